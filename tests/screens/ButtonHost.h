// ButtonHost: the fake screen host with real buttons and labels, so that screens can show, hide and caption them.
#pragma once

#include "FakeScreenHost.h"

#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"

#include <memory>

// The fake host with real buttons, so a screen's buttons can be disabled, hidden and captioned.
class ButtonHost : public FakeScreenHost {
public:
    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t w, int32_t h, CImage*, CImage*, CImage*,
        const std::string& caption, int32_t id, Component* parent) override
    {
        buttons.push_back({ id, caption, { x, y, x + w, y + h } });
        auto button = std::make_unique<GfxButton>(x, y, w, h, caption, id);
        GfxButton* raw = button.get();
        if (parent)
            parent->AddChild(std::move(button));
        else
            GuiManager::Instance().AddChild(std::move(button));
        return raw;
    }
    // Real labels too, so the dialog's text can be read.
    GfxLabel* CreateLabel(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, int32_t id,
        Component* parent, int32_t alignment) override
    {
        auto label = std::make_unique<GfxLabel>(x, y, w, h, text, alignment, id);
        return parent ? parent->AddChild(std::move(label)) : GuiManager::Instance().AddChild(std::move(label));
    }
};
