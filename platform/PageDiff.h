// PageDiff: the rectangles in which two frames of the same page differ, for partial presentation.
#pragma once

#include <cstdint>
#include <vector>

// A changed part of the page, in page pixels: columns [x0, x1), rows [y0, y1).
struct PageBand {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool operator==(const PageBand&) const = default;
};

// Compares two frames of width x height pixels of bitsPerPixel (1..32) stored with the same
// pitch (bytes per row). Changed rows that lie at most mergeGap unchanged rows apart form one
// band, whose columns span every changed pixel of its rows (whole rows below 8 bits per
// pixel). Bands come top to bottom and do not overlap; none when the frames are equal.
std::vector<PageBand> ChangedBands(const uint8_t* before, const uint8_t* after, int32_t width, int32_t height,
    int32_t pitch, int bitsPerPixel, int32_t mergeGap = 4);
