// PullIn: a panel that hides at a screen edge leaving a titled handle, and slides out while the pointer is over it.
#pragma once

#include "gui/Widget.h"

// Behaviour; GfxPullIn draws it. Style & 3: handle side 0 top, 1 bottom, 2 right, 3 left
// (the panel hides at the opposite edge of the screen).
class PullIn : public Widget {
public:
    PullIn(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style);

    void RecalcClientRect() override;
    // Slides towards the pointer or back; elapsed in seconds.
    void Update(float elapsed) override;
    bool HandleEvent(GuiEvent* event) override;

    // The handle strip in window coordinates.
    GuiRect GetHandleRect() const;

protected:
    PullIn(const PullIn& other) = default;

    int32_t m_handleSize = 20;
    float m_speedHide = 200.0f; // pixels per second
    float m_speedShow = 800.0f;
    float m_offset = 0.0f; // pixels slid out
};

class GfxPullIn : public PullIn {
public:
    GfxPullIn(
        int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style);

    void DrawContent(CGfxPage* page) override;
    void DrawBackground(CGfxPage* page) override;
    using Widget::DrawBackground;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxPullIn(const GfxPullIn& other) = default;
};
