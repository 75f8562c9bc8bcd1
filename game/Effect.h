// Effect: one moving thing on the board besides the ball (burst, enemy, debris, sparkle).
#pragma once

#include <cstdint>

enum EffectKind : int32_t {
    EFFECT_BURST = 0,
    EFFECT_ENEMY = 1,
    EFFECT_DEBRIS1 = 2, // debris kinds 2 and 3 behave alike and differ only in their picture
    EFFECT_DEBRIS2 = 3,
    EFFECT_SPARKLE = 4,
};

// Direction flags of enemies and of the hit test.
enum Direction : int32_t { DIR_NONE = 0, DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 4, DIR_DOWN = 8 };

// Positions are board pixels: a burst is centred on (x, y); enemies, debris and
// sparkles have their top-left corner there. colour is a colour number 0..5, or 6 for
// grey (see kColourRgb); the renderer turns it into a pixel value of its page.
struct Effect {
    int32_t kind = EFFECT_BURST;
    int32_t x = 0;
    int32_t y = 0;
    uint16_t colour = 0;
    uint16_t frame = 0;
    int32_t flags = DIR_RIGHT;
    int32_t dx = 0;
    int32_t dy = 0;

    bool operator==(const Effect&) const = default;
};
