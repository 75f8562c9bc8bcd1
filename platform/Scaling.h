// Scaling: where the page sits in a window of any size, and window points back to page pixels.
#pragma once

#include <cstdint>

struct ScaleRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// The largest integer multiple of the page that fits the output, centred; in an output
// smaller than the page, the largest fit with the page's aspect. Black bars fill the rest.
ScaleRect LetterboxRect(int32_t outputWidth, int32_t outputHeight, int32_t pageWidth, int32_t pageHeight);

// An output pixel position to the page pixel under it, clamped into the page.
void OutputToPage(const ScaleRect& rect, int32_t pageWidth, int32_t pageHeight, float outputX, float outputY,
    int32_t* pageX, int32_t* pageY);

// The initial window size: twice the page when the usable desktop area holds that plus
// room for a window frame (16 x 48 pixels), else the page size.
void InitialWindowSize(int32_t desktopWidth, int32_t desktopHeight, int32_t pageWidth, int32_t pageHeight,
    int32_t* width, int32_t* height);
