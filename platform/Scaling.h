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

// The output pixels [*o0, *o1) that show page pixels [p0, p1) when a page of pageSize pixels
// spans outputSize output pixels. Nearest neighbour: output pixel o shows page pixel
// o * pageSize / outputSize (rounded down), so an integer factor k repeats each pixel k times.
void OutputSpan(int32_t p0, int32_t p1, int32_t pageSize, int32_t outputSize, int32_t* o0, int32_t* o1);

// Draws the page pixels [x0, x1) x [y0, y1), already in the output's 32-bit format (block:
// blockPitch pixels from one row to the next, its first pixel being page pixel (x0, y0)),
// scaled into rect of the output (dst: row 0 of the output, dstPitch bytes per row; rect inside
// the output). Returns the output rectangle written (empty when nothing shows).
ScaleRect ScaleBlock(const uint32_t* block, int32_t blockPitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
    int32_t pageWidth, int32_t pageHeight, const ScaleRect& rect, uint8_t* dst, int32_t dstPitch);

// The initial window size: twice the page when the usable desktop area holds that plus
// room for a window frame (16 x 48 pixels), else the page size.
void InitialWindowSize(int32_t desktopWidth, int32_t desktopHeight, int32_t pageWidth, int32_t pageHeight,
    int32_t* width, int32_t* height);
