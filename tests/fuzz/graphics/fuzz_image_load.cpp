// Fuzz target: CImage::Load on arbitrary bytes; a loaded list must cover the image exactly.
#include "base/Stream.h"
#include "graphics/Image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    CImage image;
    if (!image.Load(stream))
        return 0;
    if (image.HasCompressList()
        && !CImage::CompressListValid(image.CompressList(), image.CompressListBytes(), image.Width(), image.Height()))
        std::abort();
    // The loaded pixels are all readable.
    uint32_t sum = 0;
    for (uint32_t y = 0; y < image.Height(); y += 7)
        for (uint32_t x = 0; x < image.Width(); x += 7)
            sum += image.GetPixel(x, y);
    MemoryStream out;
    if (!image.Save(out, image.HasCompressList()))
        std::abort(); // a loaded image always writes back into memory
    return static_cast<int>(sum & 0);
}
