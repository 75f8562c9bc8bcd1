// Scaling: the letterbox arithmetic shared by the desktop backend and its tests.
#include "platform/Scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Example: a 640x480 page in 1920x1080 gives scale min(3, 2) = 2, a 1280x960 rect at x 320, y 60.
ScaleRect LetterboxRect(int32_t ow, int32_t oh, int32_t pw, int32_t ph)
{
    // The clamps keep the divisions from hitting zero and negative sizes out of the arithmetic.
    pw = std::max(1, pw);
    ph = std::max(1, ph);
    ow = std::max(0, ow);
    oh = std::max(0, oh);
    const int32_t scale = std::min(ow / pw, oh / ph);
    ScaleRect r;
    if (scale >= 1) {
        r.w = pw * scale;
        r.h = ph * scale;
    } else if (static_cast<int64_t>(ow) * ph <= static_cast<int64_t>(oh) * pw) {
        r.w = ow;
        r.h = static_cast<int32_t>(static_cast<int64_t>(ow) * ph / pw);
    } else {
        r.h = oh;
        r.w = static_cast<int32_t>(static_cast<int64_t>(oh) * pw / ph);
    }
    // At least 1 pixel each way, so callers that divide by w or h never divide by zero.
    r.w = std::max(1, r.w);
    r.h = std::max(1, r.h);
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
}

void OutputToPage(const ScaleRect& r, int32_t pw, int32_t ph, float ox, float oy, int32_t* px, int32_t* py)
{
    // Inverse of the scaling; floor then clamp send points in the bars to the nearest edge pixel:
    // output x 100 with rect x 320 maps to page x 0.
    const float fx = (ox - static_cast<float>(r.x)) * static_cast<float>(pw) / static_cast<float>(std::max(1, r.w));
    const float fy = (oy - static_cast<float>(r.y)) * static_cast<float>(ph) / static_cast<float>(std::max(1, r.h));
    *px = std::clamp(static_cast<int32_t>(std::floor(fx)), 0, std::max(0, pw - 1));
    *py = std::clamp(static_cast<int32_t>(std::floor(fy)), 0, std::max(0, ph - 1));
}

void InitialWindowSize(int32_t dw, int32_t dh, int32_t pw, int32_t ph, int32_t* w, int32_t* h)
{
    // A doubled window needs 16 spare pixels across and 48 down: 640x480 fits doubled on 1920x1080
    // but not on 1366x768.
    const bool room = dw >= 2 * pw + 16 && dh >= 2 * ph + 48;
    *w = room ? 2 * pw : pw;
    *h = room ? 2 * ph : ph;
}

void OutputSpan(int32_t p0, int32_t p1, int32_t pageSize, int32_t outputSize, int32_t* o0, int32_t* o1)
{
    pageSize = std::max(1, pageSize);
    outputSize = std::max(0, outputSize);
    // The first output pixel o with o * pageSize / outputSize >= p is ceil(p * outputSize / pageSize).
    auto first = [&](int32_t p) {
        const int64_t n = static_cast<int64_t>(std::clamp(p, 0, pageSize)) * outputSize;
        // Ceiling division; page 3 wide on output 4, page pixel 1 starts at output 2, since output
        // 1 still shows page 0.
        return static_cast<int32_t>((n + pageSize - 1) / pageSize);
    };
    *o0 = first(p0);
    *o1 = std::max(*o0, first(p1));
}

// Nearest-neighbour copy of the block's page span into dst at rect; returns the output rect it
// wrote, empty when nothing.
ScaleRect ScaleBlock(const uint32_t* block, int32_t blockPitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
    int32_t pageWidth, int32_t pageHeight, const ScaleRect& rect, uint8_t* dst, int32_t dstPitch)
{
    ScaleRect out;
    int32_t ox0, ox1, oy0, oy1;
    OutputSpan(x0, x1, pageWidth, rect.w, &ox0, &ox1);
    OutputSpan(y0, y1, pageHeight, rect.h, &oy0, &oy1);
    if (ox0 >= ox1 || oy0 >= oy1 || !block || !dst)
        return out;
    // Which block column each output column shows, worked out once for the whole block.
    std::vector<int32_t> column(static_cast<size_t>(ox1 - ox0));
    for (int32_t ox = ox0; ox < ox1; ++ox)
        column[static_cast<size_t>(ox - ox0)]
            = static_cast<int32_t>(static_cast<int64_t>(ox) * pageWidth / rect.w) - x0;
    const size_t rowBytes = static_cast<size_t>(ox1 - ox0) * 4;
    int32_t shownRow = -1;
    uint8_t* shownAt = nullptr;
    for (int32_t oy = oy0; oy < oy1; ++oy) {
        // When scaling up, several output rows share one page row; only the first is built pixel
        // by pixel.
        const int32_t py = static_cast<int32_t>(static_cast<int64_t>(oy) * pageHeight / rect.h);
        // 4 bytes per output pixel, offset by the letterbox origin.
        uint8_t* line = dst + static_cast<size_t>(rect.y + oy) * dstPitch + static_cast<size_t>(rect.x + ox0) * 4;
        if (py == shownRow) {
            std::memcpy(line, shownAt, rowBytes); // the same page row again: a plain copy
            continue;
        }
        const uint32_t* source = block + static_cast<size_t>(py - y0) * blockPitch;
        uint32_t* target = reinterpret_cast<uint32_t*>(line);
        for (size_t i = 0; i < column.size(); ++i)
            target[i] = source[column[i]];
        shownRow = py;
        shownAt = line;
    }
    // In output coordinates, bars included, so only this area needs sending on.
    out.x = rect.x + ox0;
    out.y = rect.y + oy0;
    out.w = ox1 - ox0;
    out.h = oy1 - oy0;
    return out;
}
