// Scaling: the letterbox arithmetic shared by the desktop backend and its tests.
#include "platform/Scaling.h"

#include <algorithm>
#include <cmath>

ScaleRect LetterboxRect(int32_t ow, int32_t oh, int32_t pw, int32_t ph)
{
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
    r.w = std::max(1, r.w);
    r.h = std::max(1, r.h);
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
}

void OutputToPage(const ScaleRect& r, int32_t pw, int32_t ph, float ox, float oy, int32_t* px, int32_t* py)
{
    const float fx = (ox - static_cast<float>(r.x)) * static_cast<float>(pw) / static_cast<float>(std::max(1, r.w));
    const float fy = (oy - static_cast<float>(r.y)) * static_cast<float>(ph) / static_cast<float>(std::max(1, r.h));
    *px = std::clamp(static_cast<int32_t>(std::floor(fx)), 0, std::max(0, pw - 1));
    *py = std::clamp(static_cast<int32_t>(std::floor(fy)), 0, std::max(0, ph - 1));
}

void InitialWindowSize(int32_t dw, int32_t dh, int32_t pw, int32_t ph, int32_t* w, int32_t* h)
{
    const bool room = dw >= 2 * pw + 16 && dh >= 2 * ph + 48;
    *w = room ? 2 * pw : pw;
    *h = room ? 2 * ph : ph;
}
