// Slider: a thumb moving along a track; value 0..range follows the thumb's pixel position.
#pragma once

#include "gui/Widget.h"

// Style bits of a slider.
constexpr int32_t SliderDragging = 1;
constexpr int32_t SliderHorizontal = static_cast<int32_t>(0x80000000u);

// Behaviour; GfxSlider draws it.
class Slider : public Widget {
public:
    Slider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    bool HandleEvent(GuiEvent* event) override;

    // Thumb rectangle in client coordinates (the whole slider when range is 0).
    virtual void GetThumbRect(GuiRect& rect) const;
    virtual void SetValue(int32_t value);
    virtual void SetThumbPos(int32_t pixels);
    virtual void ScrollBy(int32_t delta);
    virtual int32_t GetValue() const { return m_value; }
    // thumbSize 0 means 20 when range is not 0, else 0.
    virtual void SetRange(int32_t range, int32_t thumbSize);
    virtual void SetSize(int32_t width, int32_t height);

    int32_t GetRange() const { return m_range; }
    int32_t GetThumbPos() const { return m_thumbPos; }
    int32_t GetThumbSize() const { return m_thumbSize; }
    int32_t GetPageStep() const { return m_pageStep; }
    bool IsHorizontal() const { return (m_style & SliderHorizontal) != 0; }

protected:
    Slider(const Slider& other) = default;
    int32_t TrackLength() const { return IsHorizontal() ? m_width : m_height; }
    int32_t FreeLength() const { return TrackLength() - m_thumbSize; }

    int32_t m_thumbSize = 0;
    int32_t m_range = 0;
    int32_t m_thumbPos = 0;
    int32_t m_value = 0;
    int32_t m_dragOffset = 0;
    int32_t m_pageStep = 1;
};

class GfxSlider : public Slider {
public:
    GfxSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    // Images are not owned.
    void SetThumbImages(CImage* top, CImage* middle, CImage* bottom);
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxSlider(const GfxSlider& other) = default;

private:
    CImage* m_topImage = nullptr;
    CImage* m_middleImage = nullptr;
    CImage* m_bottomImage = nullptr;
};
