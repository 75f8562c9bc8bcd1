// ListLook: pictures for a list's background and scroll bar.
#include "screens/ListLook.h"

#include "gui/Button.h"
#include "gui/ItemView.h"
#include "gui/Scrollbar.h"
#include "gui/Slider.h"
#include "screens/ScreenHost.h"

void ApplyListLook(ScreenHost& app, ItemView& view)
{
    view.SetBackgroundImage(app.LoadImage("gfx\\backlight.igf"));
    GfxScrollbar* bar = view.GetScrollBar();
    if (!bar)
        return;
    if (auto* up = dynamic_cast<GfxButton*>(bar->FindById(ScrollbarUpId)); up && app.LoadImage("gfx\\up1.igf"))
        up->SetImages(app.LoadImage("gfx\\up1.igf"), app.LoadImage("gfx\\up2.igf"), app.LoadImage("gfx\\up3.igf"));
    if (auto* down = dynamic_cast<GfxButton*>(bar->FindById(ScrollbarDownId)); down && app.LoadImage("gfx\\down1.igf"))
        down->SetImages(
            app.LoadImage("gfx\\down1.igf"), app.LoadImage("gfx\\down2.igf"), app.LoadImage("gfx\\down3.igf"));
    if (auto* thumb = dynamic_cast<GfxSlider*>(bar->FindById(ScrollbarSliderId)))
        thumb->SetThumbImages(app.LoadImage("gfx\\slider-top.igf"), app.LoadImage("gfx\\slider-middle.igf"),
            app.LoadImage("gfx\\slider-bottom.igf"));
    // The arrows' pictures set their size: place the parts again.
    const GuiPoint size = bar->GetSize();
    bar->Layout(size.x, size.y);
}
