// ListLook: pictures for a list's background and scroll bar.
#include "screens/ListLook.h"

#include "gui/ItemView.h"
#include "gui/Scrollbar.h"
#include "screens/ScreenHost.h"

#include <cstdio>

void ApplyListLook(ScreenHost& app, ItemView& view)
{
    // The background is set even when the list has no scroll bar; only the scroll bar pictures
    // depend on one.
    view.SetBackgroundImage(app.LoadImage("gfx\\backlight.igf"));
    ApplyScrollBarLook(app, view);
}

void ApplyScrollBarLook(ScreenHost& app, ItemView& view)
{
    GfxScrollbar* bar = view.GetScrollBar();
    if (!bar)
        return;
    ScrollbarImages images;
    const char* const arrows[2] = { "up", "down" };
    // a = 0 fills the up arrow and a = 1 the down arrow; picture index i is loaded from the file
    // numbered i + 1, for example gfx\down2.igf into down[1].
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "gfx\\%s%d.igf", arrows[a], i + 1);
            (a == 0 ? images.up : images.down)[i] = app.LoadImage(name);
        }
    // The thumb's three parts, in order: top, middle and bottom.
    images.thumb[0] = app.LoadImage("gfx\\slider-top.igf");
    images.thumb[1] = app.LoadImage("gfx\\slider-middle.igf");
    images.thumb[2] = app.LoadImage("gfx\\slider-bottom.igf");
    bar->SetPartImages(images);
}
