// Dialog: a window draggable by its frame, with an optional title bar, optionally kept on the screen.
#pragma once

#include "gui/Widget.h"

// Style bits of a dialog.
enum DialogStyleBits : int32_t {
    DialogTitle = 1,
    DialogStayOnScreen = 2,
};

// Behaviour; GfxDialog draws it.
class Dialog : public Widget {
public:
    Dialog(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style);

    void RecalcClientRect() override;
    bool HandleEvent(GuiEvent* event) override;
    // The title bar in window coordinates; false without one.
    bool GetTitleRect(GuiRect& rect) const;

protected:
    Dialog(const Dialog& other) = default;

    int32_t m_titleHeight = 20;
};

class GfxDialog : public Dialog {
public:
    GfxDialog(
        int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style);

    void DrawContent(CGfxPage* page) override;
    void DrawBackground(CGfxPage* page) override;
    using Widget::DrawBackground;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxDialog(const GfxDialog& other) = default;
};
