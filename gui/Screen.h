// Screen: an invisible full-screen container that holds one game screen's widgets.
#pragma once

#include "gui/Widget.h"

class Screen : public Widget {
public:
    Screen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);

    // Draws nothing: only the children show.
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    Screen(const Screen& other) = default;
};
