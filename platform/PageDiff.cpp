// PageDiff: row comparison, then the first and last differing byte of each changed row.
#include "platform/PageDiff.h"

#include <algorithm>
#include <cstring>

std::vector<PageBand> ChangedBands(const uint8_t* before, const uint8_t* after, int32_t width, int32_t height,
    int32_t pitch, int bitsPerPixel, int32_t mergeGap)
{
    std::vector<PageBand> bands;
    // Any missing buffer or non-positive size yields no bands rather than an error.
    if (!before || !after || width <= 0 || height <= 0 || pitch <= 0 || bitsPerPixel <= 0)
        return bands;
    // Pixels narrower than a byte are not located inside the row: such rows count whole.
    const int32_t bytesPerPixel = bitsPerPixel >= 8 ? (bitsPerPixel + 7) / 8 : 0;
    // Below 8 bits the row length is rounded up to whole bytes, e.g. 10 pixels at 1 bit compare 2
    // bytes.
    const size_t rowBytes = bytesPerPixel ? static_cast<size_t>(width) * bytesPerPixel
                                          : (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* a = before + static_cast<size_t>(y) * pitch;
        const uint8_t* b = after + static_cast<size_t>(y) * pitch;
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        int32_t x0 = 0, x1 = width;
        if (bytesPerPixel) {
            size_t first = 0, last = rowBytes - 1;
            // Both scans end because memcmp found at least one differing byte in the row.
            while (a[first] == b[first])
                ++first;
            while (a[last] == b[last])
                --last;
            // Byte offsets become pixel columns: at 16 bits, first byte 5 and last byte 9 give x0
            // = 2 and x1 = 5.
            x0 = static_cast<int32_t>(first / bytesPerPixel);
            x1 = static_cast<int32_t>(last / bytesPerPixel) + 1;
        }
        // y1 is exclusive, so y - y1 counts the unchanged rows between. A band ending at y1 = 5
        // merges row 9 (rows 5..8 unchanged, gap 4) under the default gap, but not row 10.
        if (!bands.empty() && y - bands.back().y1 <= mergeGap) {
            PageBand& band = bands.back();
            band.x0 = std::min(band.x0, x0);
            band.x1 = std::max(band.x1, x1);
            band.y1 = y + 1;
        } else {
            bands.push_back({ x0, y, x1, y + 1 });
        }
    }
    return bands;
}
