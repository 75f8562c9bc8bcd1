// Conversion between ".igf" images or sequences and RGBA pictures, and PNG reading/writing through libpng.
#include "IgfPng.h"

#include "base/Stream.h"
#include "graphics/Animation.h"

#include <png.h>

#include <cstring>
#include <map>

namespace igfpng {

namespace {

// The RGB colour that pictures use for key pixels, in both directions of conversion.
constexpr uint32_t kMagenta = 0xFF00FF;

// Packs 8-bit RGB by keeping the top bits of each channel: 5-5-5 for format 15, 5-6-5 for 16, and
// all 24 bits otherwise. Magenta 0xFF00FF gives 0x7C1F in 15 and 0xF81F in 16.
uint32_t Native(uint32_t rgb, uint8_t format)
{
    switch (format) {
    case 15:
        return (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x3E0) | (rgb >> 3 & 0x1F);
    case 16:
        return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x7E0) | (rgb >> 3 & 0x1F);
    default:
        return rgb & 0xFFFFFF;
    }
}

// Widens a native value back to 8-bit RGB, scaling each field so its maximum becomes 255; a 5-bit
// 16 gives 16 * 255 / 31 = 131. 8-bit values are read through the palette when the index is in
// range, and otherwise as the grey v, v, v.
uint32_t Rgb(uint32_t v, uint8_t format, const CPalette* palette)
{
    switch (format) {
    case 8:
        if (palette && v < palette->Count())
            return static_cast<uint32_t>(palette->GetRed(v)) << 16 | palette->GetGreen(v) << 8 | palette->GetBlue(v);
        return v << 16 | v << 8 | v;
    case 15:
        return ((v >> 10 & 31) * 255 / 31) << 16 | ((v >> 5 & 31) * 255 / 31) << 8 | (v & 31) * 255 / 31;
    case 16:
        return ((v >> 11 & 31) * 255 / 31) << 16 | ((v >> 5 & 63) * 255 / 63) << 8 | (v & 31) * 255 / 31;
    default:
        return v & 0xFFFFFF;
    }
}

// Writes v low byte first over the format's bytes per pixel, with any byte past the third set to
// zero. Rows are taken as Width times that many bytes with no padding.
void Store(CImage& image, uint32_t x, uint32_t y, uint32_t v)
{
    const uint32_t bpp = CImage::GetFaktor(image.Format());
    uint8_t* p = image.GetData() + (static_cast<size_t>(y) * image.Width() + x) * bpp;
    for (uint32_t i = 0; i < bpp; ++i)
        p[i] = static_cast<uint8_t>(i < 3 ? v >> (8 * i) : 0);
}

} // namespace

bool ReadIgf(const std::string& path, IgfFile& file, std::string& error)
{
    // Reads kind, format and image count from the start of the file, then opens it again for the
    // loader. A count of 1 takes the single-image path. Any other count, 0 included, is loaded as
    // a sequence, which fails when it has no frames.
    FileStream head(path, SM_READ);
    if (!head.IsOpen()) {
        error = "cannot open " + path;
        return false;
    }
    file.kind = head.ReadU8();
    file.format = head.ReadU8();
    const uint32_t count = head.ReadU32();
    head.Close();
    // The output is cleared only after the header was read, so a later failure leaves file with no
    // images.
    file.images.clear();
    file.palette.reset();
    if (count == 1) {
        FileStream in(path, SM_READ);
        auto image = std::make_unique<CImage>();
        if (!image->Load(in)) {
            error = path + " is not a readable image file";
            return false;
        }
        file.images.push_back(std::move(image));
        // Only single images of kinds 6 and 7 get a palette, and only when the file has at least
        // 769 bytes. The last 768 bytes are read as 256 red, green, blue triples.
        if (file.kind == 6 || file.kind == 7) {
            // The palette block ends the file: 1 zero byte and 768 colour bytes.
            FileStream again(path, SM_READ);
            const int64_t size = again.Size();
            if (size >= 769) {
                again.Seek(size - 768, 0);
                file.palette = std::make_unique<CPalette>();
                for (uint32_t i = 0; i < 256; ++i) {
                    const uint8_t r = again.ReadU8(), g = again.ReadU8(), b = again.ReadU8();
                    file.palette->SetColor(i, r, g, b);
                }
            }
        }
        return true;
    }
    FileStream in(path, SM_READ);
    CAnimation anim;
    if (!anim.Load(in) || anim.FrameCount() == 0) {
        error = path + " is not a readable image sequence";
        return false;
    }
    if (file.format == 16)
        file.format = 15; // sequences of 16-bit header hold 5-5-5 pixels
    for (uint32_t i = 0; i < anim.FrameCount(); ++i)
        file.images.push_back(std::make_unique<CImage>(*anim.GetFrame(i)));
    return true;
}

Rgba ToRgba(const CImage& image, const CPalette* palette, bool keyAsAlpha)
{
    Rgba out;
    out.width = image.Width();
    out.height = image.Height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    // The key is cut to the format's width so it compares with GetPixel: 8 bits for format 8, 16
    // bits for 15 and 16, 24 bits for 24. A 32-bit key is kept whole.
    const uint32_t key = image.Format() == 8 ? image.Key() & 0xFF
        : image.Format() <= 16               ? image.Key() & 0xFFFF
        : image.Format() == 24               ? image.Key() & 0xFFFFFF
                                             : image.Key();
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t v = image.GetPixel(x, y);
            // In 32-bit images whose key fits in 24 bits, a pixel that differs from the key only
            // in its fourth byte still counts as key.
            if (image.Format() == 32 && key <= 0xFFFFFF)
                v &= 0xFFFFFF; // the fourth byte is padding
            uint8_t* p = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            // Key pixels become opaque magenta, or transparent black (0, 0, 0, 0) with keyAsAlpha.
            if (v == key) {
                const uint32_t c = keyAsAlpha ? 0 : kMagenta;
                p[0] = static_cast<uint8_t>(c >> 16);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c);
                p[3] = keyAsAlpha ? 0 : 255;
                continue;
            }
            const uint32_t c = Rgb(v, image.Format(), palette);
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = 255;
        }
    return out;
}

bool FromRgba(
    const Rgba& picture, uint8_t format, CImage& image, CPalette& palette, uint32_t& nudged, std::string& error)
{
    nudged = 0;
    // Init takes 16-bit sizes, which is why both sides are limited to 65535.
    if (picture.width > 0xFFFF || picture.height > 0xFFFF) {
        error = "picture larger than 65535 pixels a side";
        return false;
    }
    if (format != 8 && format != 15 && format != 16 && format != 24 && format != 32) {
        error = "format must be 8, 15, 16, 24 or 32";
        return false;
    }
    // A pixel counts as transparent when its alpha is below 128, or when it is exact magenta
    // whatever its alpha.
    auto rgbAt = [&](uint32_t x, uint32_t y, bool& transparent) {
        const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
        const uint32_t c = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        transparent = p[3] < 128 || c == kMagenta;
        return c;
    };
    std::map<uint32_t, uint32_t> indexOf;
    // Colours are numbered in a scan of rows from the top, and transparent pixels take no index.
    // The palette passed in is rewritten on every call.
    if (format == 8) {
        // Index 0 is the key (magenta); the picture's colours follow in order of appearance.
        palette.Resize(256);
        palette.SetColor(0, 0xFF, 0x00, 0xFF);
        uint32_t next = 1;
        for (uint32_t y = 0; y < picture.height; ++y)
            for (uint32_t x = 0; x < picture.width; ++x) {
                bool t;
                const uint32_t c = rgbAt(x, y, t);
                if (t || indexOf.count(c))
                    continue;
                if (next == 256) {
                    error = "more than 255 colours besides magenta for an 8-bit image";
                    return false;
                }
                palette.SetColor(
                    next, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
                indexOf[c] = next++;
            }
    }
    // The key is index 0 for 8 bits and native magenta otherwise: 0x7C1F, 0xF81F or 0xFF00FF.
    const uint32_t key = format == 8 ? 0 : Native(kMagenta, format);
    if (!image.Init(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), format, 0, key)) {
        error = "not enough memory for the picture";
        return false;
    }
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            bool t;
            const uint32_t c = rgbAt(x, y, t);
            // Only formats 15 and 16 can collide here. Opaque 0xF800F8 packs to 0x7C1F in 15 bits,
            // the key, and is flipped to 0x7C1E. Palette indices start at 1, and 24 or 32 bits
            // keep magenta exact, which is always transparent, so neither of those formats nudges.
            uint32_t v = t ? key : format == 8 ? indexOf[c] : Native(c, format);
            if (!t && v == key) {
                v ^= 1; // a near-magenta colour: one step of blue away from the key
                ++nudged;
            }
            Store(image, x, y, v);
        }
    return true;
}

// Copies each pixel's alpha byte into an 8-bit image with key 0, so fully transparent pixels
// become key and the colour is dropped. The copy assumes 8-bit rows of exactly Width bytes.
bool AlphaMapFromRgba(const Rgba& picture, CImage& image, std::string& error)
{
    if (picture.width > 0xFFFF || picture.height > 0xFFFF) {
        error = "picture larger than 65535 pixels a side";
        return false;
    }
    if (!image.Init(static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), 8, 0, 0)) {
        error = "not enough memory for the picture";
        return false;
    }
    const size_t n = static_cast<size_t>(picture.width) * picture.height;
    for (size_t i = 0; i < n; ++i)
        image.GetData()[i] = picture.pixels[4 * i + 3];
    return true;
}

bool ReadPng(const std::string& path, Rgba& picture, std::string& error)
{
    // Uses libpng's simplified API. Setting format to RGBA after the header is read has libpng
    // deliver 8-bit RGBA, and the size check runs before the buffer is allocated.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png.width > 0xFFFF || png.height > 0xFFFF) {
        png_image_free(&png);
        error = path + ": larger than 65535 pixels a side";
        return false;
    }
    picture.width = png.width;
    picture.height = png.height;
    picture.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Rgba& picture, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = picture.width;
    png.height = picture.height;
    png.format = PNG_FORMAT_RGBA;
    // Written beside the target and renamed, so a failed write leaves an older file intact.
    const std::string temp = path + ".tmp";
    // A row stride of 0 lets libpng derive it from the width. The .tmp file beside the target is
    // removed on either failure.
    if (!png_image_write_to_file(&png, temp.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace the file";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace igfpng
