// SheetImage: turns the game's images (any stored format) into Cairo pictures for review sheets.
#include "tools/contact-sheet/SheetImage.h"

uint32_t ImagePixel(const CImage& image, int x, int y)
{
    const uint32_t v = image.GetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    // wide stretches an n-bit channel to 0..255 with rounding: 5-bit 16 gives (16 x 255 + 15) / 31
    // = 132, and 31 gives 255.
    auto wide = [](uint32_t c, int bits) { return (c * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); };
    switch (image.Format()) {
    case 8:
        return v << 24 | 0xFFFFFF;
    case 15:
        if (v == image.Key())
            return 0;
        return 0xFF000000u | wide(v >> 10 & 31, 5) << 16 | wide(v >> 5 & 31, 5) << 8 | wide(v & 31, 5);
    case 16:
        if (v == image.Key())
            return 0;
        return 0xFF000000u | wide(v >> 11 & 31, 5) << 16 | wide(v >> 5 & 63, 6) << 8 | wide(v & 31, 5);
    case 24:
    case 32:
        // Only the colour bits are compared with the key, so a 32-bit pixel's top byte does not
        // matter, and every shown pixel is made opaque.
        if ((v & 0xFFFFFF) == (image.Key() & 0xFFFFFF))
            return 0;
        return 0xFF000000u | (v & 0xFFFFFF);
    default:
        return 0;
    }
}

std::unique_ptr<Canvas> ImageCanvas(const CImage& image, int scale)
{
    auto c = std::make_unique<Canvas>(image.Width() * scale, image.Height() * scale);
    cairo_surface_t* s = c->Surface();
    // Cairo needs the flush before the pixel data is written directly, and mark_dirty after it.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t p = ImagePixel(image, x, y);
            const uint32_t a = p >> 24;
            // The surface takes premultiplied colour, so each channel is scaled by alpha with
            // rounding: white at alpha 128 becomes 128 per channel. Each source pixel fills a
            // scale x scale block.
            auto pre = [a](uint32_t ch) { return (ch * a + 127) / 255; };
            const uint32_t v = a << 24 | pre(p >> 16 & 0xFF) << 16 | pre(p >> 8 & 0xFF) << 8 | pre(p & 0xFF);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    *reinterpret_cast<uint32_t*>(data + (y * scale + dy) * stride + (x * scale + dx) * 4) = v;
        }
    cairo_surface_mark_dirty(s);
    return c;
}
