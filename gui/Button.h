// Button: a push button operated by mouse, Space and Enter, drawn from three images or as a 3-D box.
#pragma once

#include "gui/Widget.h"

// Style bits of a button.
enum ButtonStyleBits : int32_t {
    ButtonDown = 1, // pressed; a release inside it clicks
    ButtonEnteredUp = 2, // the pointer entered with the left button up
    ButtonArmed = 4, // the press came from the mouse and the button holds the capture
};

// Behaviour; GfxButton draws it.
class Button : public Widget {
public:
    Button(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    Button(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);

    bool HandleEvent(GuiEvent* event) override;
    virtual bool IsDown() const { return (m_style & ButtonDown) != 0; }

protected:
    Button(const Button& other) = default;
};

class GfxButton : public Button {
public:
    GfxButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    GfxButton(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);

    // Images are not owned; any may be null. A normal image sets the button's size.
    void SetImages(CImage* normal, CImage* hover, CImage* pressed);
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;
    // With a normal image only its non-key pixels belong to the button.
    bool ClientHitTest(const GuiPoint& point) override;
    bool Contains(const GuiPoint& point) override;

protected:
    GfxButton(const GfxButton& other) = default;

private:
    CImage* m_normalImage = nullptr;
    CImage* m_hoverImage = nullptr;
    CImage* m_pressedImage = nullptr;
};
