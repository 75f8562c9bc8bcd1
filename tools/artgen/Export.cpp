// Export: turns drawn pictures into the game's images and writes them as image files.
#include "tools/artgen/Export.h"

#include "graphics/Animation.h"

#include <algorithm>
#include <vector>

namespace {

// Moves a value that equals the key off it by flipping its lowest bit, so a visible pixel never
// reads as transparent: a value equal to key K becomes K ^ 1, and any other value passes through
// unchanged.
uint16_t NotKey(uint16_t value, uint16_t key)
{
    return value == key ? static_cast<uint16_t>(value ^ 1) : value;
}

} // namespace

std::unique_ptr<CImage> ToImage(const Canvas& canvas, PictureKind kind, Rgb matte)
{
    // Sizes are narrowed to 16 bits, so a canvas must be at most 65535 pixels wide and high.
    const auto w = static_cast<uint16_t>(canvas.Width()), h = static_cast<uint16_t>(canvas.Height());
    if (kind == PictureKind::AlphaMap) {
        auto img = std::make_unique<CImage>(w, h, 8, 0, 0);
        // Alpha maps keep only the top byte of each canvas pixel, one byte per pixel with rows w
        // bytes apart.
        uint8_t* px = img->GetData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[y * w + x] = static_cast<uint8_t>(canvas.Pixel(x, y) >> 24);
        return img;
    }
    const bool five = kind == PictureKind::Sequence;
    // Sequence frames use the 5-5-5 key and 15-bit depth; every other kind uses the 5-6-5 key and
    // 16 bits.
    const uint16_t key = five ? kKey555 : kKey565;
    auto img = std::make_unique<CImage>(w, h, five ? 15 : 16, 0, key);
    auto* px = reinterpret_cast<uint16_t*>(img->GetData());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = canvas.Pixel(x, y);
            uint16_t v;
            // Opaque pictures ignore coverage. For the other kinds, a pixel with alpha 127 becomes
            // the key and one with alpha 128 is blended and kept.
            if (kind != PictureKind::Opaque && (p >> 24) < 128) {
                v = key;
            } else {
                // Opaque pixels go to OverMatte with black rather than the picture's matte.
                const uint32_t c = OverMatte(p, kind == PictureKind::Opaque ? Rgb { 0, 0, 0 } : matte);
                v = NotKey(five ? Pack555(c) : Pack565(c), key);
            }
            px[y * w + x] = v;
        }
    return img;
}

bool SavePicture(const Picture& picture, const std::string& dir)
{
    const std::string path = dir + "/" + picture.name;
    if (picture.kind == PictureKind::Sequence) {
        CAnimation anim;
        for (const auto& frame : picture.frames)
            anim.AddFrame(ToImage(*frame, picture.kind, picture.matte));
        return anim.Save(path, 15);
    }
    // Only the first frame of a non-sequence picture is used, so frames must not be empty.
    std::unique_ptr<CImage> img = ToImage(*picture.frames.front(), picture.kind, picture.matte);
    if (picture.kind == PictureKind::Opaque)
        return img->Save(path, false) == 1;
    // A zero from Compress counts as failure, and nothing is saved.
    if (img->Compress(true) == 0)
        return false;
    return img->Save(path, true) == 1;
}
