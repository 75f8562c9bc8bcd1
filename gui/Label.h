// Label: static text aligned in its client area, optionally word-wrapped.
#pragma once

#include "gui/Widget.h"

// Behaviour; GfxLabel draws it.
class Label : public Widget {
public:
    Label(
        int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t alignment, int32_t id);

protected:
    Label(const Label& other) = default;
};

class GfxLabel : public Label {
public:
    GfxLabel(
        int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t alignment, int32_t id);

    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxLabel(const GfxLabel& other) = default;
};
