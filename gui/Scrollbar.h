// Scrollbar: a slider between two arrow buttons, reporting a position between min and max.
#pragma once

#include "gui/Widget.h"

class Button;
class CImage;
class Slider;

// Ids of the parts, for owners that give them images or edges.
enum ScrollbarPartIds : int32_t {
    ScrollbarUpId = -16,
    ScrollbarSliderId = -15,
    ScrollbarDownId = -14,
};

// Behaviour; GfxScrollbar draws it (the parts draw themselves).
class Scrollbar : public Widget {
public:
    // Style bit 31 makes it horizontal.
    Scrollbar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);
    ~Scrollbar() override;

    bool HandleEvent(GuiEvent* event) override;
    bool HandleMessage(Message* message) override;

    // The slider's range becomes max - min - page.
    virtual void SetRange(int32_t min, int32_t max, int32_t page);
    virtual void SetPosition(int32_t position);
    // Resizes the bar and places its parts for the new size.
    virtual void Layout(int32_t width, int32_t height);

    int32_t GetMax() const { return m_max; }
    // min + the slider's value.
    int32_t GetScrollPos() const;

protected:
    Scrollbar(const Scrollbar& other);
    void CreateParts();
    void PlaceParts();

    int32_t m_min = 0;
    int32_t m_max = 100;
    Button* m_up = nullptr;
    Button* m_down = nullptr;
    Slider* m_slider = nullptr;
};

// Pictures for a scroll bar's parts (not owned; any may be null): each arrow's normal, hover
// and pressed picture, and the thumb's top, middle and bottom.
struct ScrollbarImages {
    CImage* up[3] = {};
    CImage* down[3] = {};
    CImage* thumb[3] = {};
};

class GfxScrollbar : public Scrollbar {
public:
    GfxScrollbar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    // Gives the parts their pictures and places them again (an arrow's normal picture sets
    // its size). An arrow without a normal picture keeps the toolkit's drawing.
    void SetPartImages(const ScrollbarImages& images);
    // Arrows without pictures get a drawn triangle, so that the bar never shows as empty boxes.
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

    // The triangle's colour (0x00RRGGBB) on arrows without pictures.
    static constexpr uint32_t kArrowColour = 0xC8D2E6;

protected:
    // The copy's parts are new ones, without pictures.
    GfxScrollbar(const GfxScrollbar& other)
        : Scrollbar(other)
    {
    }

private:
    bool m_upPictured = false;
    bool m_downPictured = false;
};
