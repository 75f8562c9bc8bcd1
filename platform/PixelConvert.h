// PixelConvert: turns a page's pixels into a 32-bit display format in one pass (lookup table per depth).
#pragma once

#include "platform/PagePresenter.h"

#include <cstdint>
#include <vector>

// A 32-bit target pixel: each 8-bit channel at its shift; alpha is OR-ed into every pixel
// (0xFF000000 for formats with an alpha channel, 0 otherwise).
struct TargetFormat {
    uint8_t redShift = 16;
    uint8_t greenShift = 8;
    uint8_t blueShift = 0;
    uint32_t alpha = 0xFF000000u;
    bool operator==(const TargetFormat&) const = default;
};

// The 8-bit value of a channel stored under mask, its bits repeated downwards so that a
// full channel gives 255 (5-bit 31 -> 255, 6-bit 32 -> 130).
uint8_t ExpandChannel(uint32_t pixel, uint32_t mask);

// The plain path: reads every pixel of any page depth (1..32) and writes width x height
// target pixels; dstPitch in bytes. Tests compare the fast path against it.
void ConvertPageReference(const PagePixels& page, const TargetFormat& target, uint8_t* dst, int32_t dstPitch);

// The fast path. 15/16-bit and palette pages go through a lookup table that is rebuilt only
// when the format, masks, palette or target change; 24/32-bit pages are shifted per pixel.
class PageConverter {
public:
    // False (nothing written) for a page without memory or with an unknown depth.
    bool Convert(const PagePixels& page, const TargetFormat& target, uint8_t* dst, int32_t dstPitch);

private:
    void Prepare(const PagePixels& page, const TargetFormat& target);
    std::vector<uint32_t> m_table;
    uint8_t m_depth = 0;
    uint32_t m_masks[3] = { 0, 0, 0 };
    TargetFormat m_target;
    std::vector<uint8_t> m_palette;
    bool m_valid = false;
};
