// ScreenWidgets: building the shared dialogs, buttons and fields and dressing scroll bars.
#include "screens/ScreenWidgets.h"

#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "screens/ListLook.h"
#include "screens/ScreenHost.h"

#include <memory>

namespace ScreenWidgets {

void ApplyScrollBarImages(ScreenHost& app, ItemView& view)
{
    ApplyScrollBarLook(app, view);
}

GfxDialog* OpenDialog(
    ScreenHost& app, int32_t id, const std::string& caption, int32_t x, int32_t y, int32_t width, int32_t height)
{
    GuiManager& gui = GuiManager::Instance();
    auto dialog = std::make_unique<GfxDialog>(x, y, width, height, caption, id, DialogTitle | DialogStayOnScreen);
    dialog->SetFont(app.LargeFont());
    dialog->SetBackgroundImage(app.LoadImage("gfx\\backlight.igf"));
    GfxDialog* raw = gui.AddChild(std::move(dialog));
    gui.GetRoot()->SetModal(raw);
    return raw;
}

GfxButton* SmallButton(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
    int32_t id, Component* parent)
{
    GfxButton* button = app.CreateImageButton(x, y, width, height, app.LoadImage("gfx\\mbutton1.igf"),
        app.LoadImage("gfx\\mbutton2.igf"), app.LoadImage("gfx\\mbutton3.igf"), caption, id, parent);
    if (button)
        button->SetFont(app.LargeFont());
    return button;
}

GfxEdit* EditField(ScreenHost& app, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent)
{
    auto field = std::make_unique<GfxEdit>(x, y, width, height, id, 0);
    field->SetFont(app.LargeFont());
    field->SetCaption(text);
    GfxEdit* raw = field.get();
    if (parent)
        parent->AddChild(std::move(field));
    else
        GuiManager::Instance().AddChild(std::move(field));
    return raw;
}

std::string CaptionOf(int32_t id)
{
    Component* component = GuiManager::Instance().FindById(id);
    return component ? component->GetCaption() : std::string();
}

} // namespace ScreenWidgets
