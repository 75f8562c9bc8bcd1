// Fuzz target: a loaded image drawn through its compress list (and with the other flags) at
// positions taken from the input, on pages of every depth.
//
// Input: byte 0 page depth selector, bytes 1..4 x and y (signed 16-bit), byte 5 flag selector,
// then an image file.
#include "base/Stream.h"
#include "graphics/FullScreenPage.h"
#include "graphics/Image.h"
#include "graphics/WindowedPage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    static const int depths[] = { 8, 15, 16, 24, 32, 4, 1 };
    const int depth = depths[data[0] % 7];
    const int32_t x = static_cast<int16_t>(data[1] | data[2] << 8) % 200;
    const int32_t y = static_cast<int16_t>(data[3] | data[4] << 8) % 200;
    static const uint32_t flagSets[] = { PI_COMPRESSED, PI_COMPRESSED, PI_AUTO,
        PI_TRANSPARENT | PI_MIRROR_X | PI_MIRROR_Y, PI_TRANSPARENT | PI_HALF, PI_ALPHA_MAP, PI_ALPHA_MASK, 0 };
    const uint32_t flags = flagSets[data[5] % 8];
    MemoryStream stream(data + 6, size - 6);
    CImage image;
    if (!image.Load(stream))
        return 0;
    if (!image.HasCompressList())
        image.Compress();
    WindowedPage windowed;
    FullScreenPage fullScreen;
    CGfxPage* page = &windowed;
    if (depth == 16) {
        if (!fullScreen.Create(nullptr, 96, 64, 16))
            std::abort(); // every depth here makes a page
        page = &fullScreen;
    } else if (!windowed.Create(nullptr, 96, 64, depth)) {
        std::abort();
    }
    page->SetClip(data[1] % 50, data[3] % 40, 95 - data[2] % 40, 63 - data[4] % 30);
    page->SetOrigin(data[2] % 9 - 4, data[4] % 9 - 4);
    CImage mask(image.Width(), image.Height(), 8, 0, 0);
    for (uint32_t i = 0; i < static_cast<uint32_t>(image.Width()) * image.Height(); ++i)
        mask.GetData()[i] = static_cast<uint8_t>(i * 37);
    mask.Compress();
    image.PutImage(page, x, y, flags, &mask);
    image.PutImage(page, -x, y / 2, PI_COMPRESSED);
    return 0;
}
