// WidgetKit: building image buttons, labels and hot tips with the game's fonts.
#include "app/WidgetKit.h"

#include "app/GameResources.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Hottip.h"
#include "gui/Label.h"

#include <memory>

GfxButton* WidgetKit::CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal,
    CImage* hover, CImage* pressed, const std::string& caption, int32_t id, Component* parent) const
{
    auto button = std::make_unique<GfxButton>(x, y, width, height, caption, id);
    button->SetImages(normal, hover, pressed);
    button->SetFont(m_resources.SmallFont());
    button->SetTextAlignment(button->GetTextAlignment() | 4 | 8);
    // The raw pointer is taken before the move because the unique_ptr is empty once the owner
    // holds the widget; the returned pointer lives only as long as that owner keeps the widget.
    GfxButton* raw = button.get();
    if (parent)
        parent->AddChild(std::move(button));
    else
        GuiManager::Instance().AddChild(std::move(button));
    return raw;
}

GfxLabel* WidgetKit::CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
    int32_t id, Component* parent, int32_t alignment) const
{
    auto label = std::make_unique<GfxLabel>(x, y, width, height, text, alignment, id);
    // Labels get the large font, while buttons get the small one and hot tips the hot-tip font.
    label->SetFont(m_resources.LargeFont());
    GfxLabel* raw = label.get();
    if (parent)
        parent->AddChild(std::move(label));
    else
        GuiManager::Instance().AddChild(std::move(label));
    return raw;
}

Hottip* WidgetKit::AttachHotTip(Component* target, const std::string& text, Component* parent) const
{
    if (!target)
        return nullptr;
    // The tip starts with zero position and size and id 0; it is handed to its owner before
    // AttachTo and SetFont are called on it.
    auto tip = std::make_unique<GfxHottip>(0, 0, 0, 0, text, 0);
    GfxHottip* raw = tip.get();
    if (parent)
        parent->AddChild(std::move(tip));
    else
        GuiManager::Instance().AddChild(std::move(tip));
    raw->AttachTo(target);
    raw->SetFont(m_resources.HotTipFont());
    return raw;
}

Hottip* WidgetKit::AttachHotTipById(int32_t id, const std::string& text, Component* parent) const
{
    // When FindById gives null, AttachHotTip returns null and no tip is created.
    return AttachHotTip(GuiManager::Instance().FindById(id), text, parent);
}
