// CImage file form (".igf"): single images with optional compress list and palette, and the per-image record.
//
// Layout, little-endian: u8 kind (1 plain, 5 + compress list, 6 + palette, 7 both), u8 pixel format
// (8, 15, 16, 24, 32), u32 image count; per image u16 width, u16 height, u32 key, then
// height x RowBytes pixel bytes; after a single image, kinds 5/7: u32 list length and the list;
// kinds 6/7: a zero byte and 256 x (red, green, blue). No magic number, no checksum: every count
// is checked against what the stream can still deliver before anything is allocated.
#include "graphics/Image.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "graphics/Palette.h"
#include "graphics/StreamRead.h"

#include <vector>

namespace {

bool KnownFormat(uint8_t format)
{
    return format == 8 || format == 15 || format == 16 || format == 24 || format == 32;
}

} // namespace

bool CImage::Save(const std::string& path, bool withCompressList, const CPalette* palette) const
{
    FileStream file(path, SM_WRITE);
    if (!file.IsOpen()) {
        DebugPrint("Fehler: Image.Save Could'nt save %s.", path.c_str());
        return false;
    }
    const bool result = Save(file, withCompressList, palette);
    file.Close();
    return result;
}

bool CImage::Save(Stream& stream, bool withCompressList, const CPalette* palette) const
{
    if (!stream.IsOpen())
        return false;
    uint8_t kind = 1;
    if (withCompressList)
        kind = palette ? 7 : 5;
    else if (palette)
        kind = 6;
    stream.WriteU8(kind);
    stream.WriteU8(m_format);
    stream.WriteU32(1);
    if (!SaveAt(stream))
        return false;
    bool ok = true;
    if (withCompressList) {
        stream.WriteU32(CompressListBytes());
        ok = gfxio::WriteAll(stream, m_compressList.data(), m_compressList.size());
    }
    if (palette) {
        uint8_t block[1 + 256 * 3] = {};
        for (uint32_t i = 0; i < 256 && i < palette->Count(); ++i) {
            block[1 + 3 * i] = palette->GetRed(i);
            block[2 + 3 * i] = palette->GetGreen(i);
            block[3 + 3 * i] = palette->GetBlue(i);
        }
        ok = gfxio::WriteAll(stream, block, sizeof block) && ok;
    }
    return ok;
}

bool CImage::SaveAt(Stream& stream) const
{
    if (!stream.IsOpen()) {
        DebugPrint("Fehler: Image.SaveAt Could'nt save Image.");
        return false;
    }
    stream.WriteU16(m_width);
    stream.WriteU16(m_height);
    stream.WriteU32(m_key);
    const uint64_t bytes = static_cast<uint64_t>(m_height) * RowBytes();
    if (bytes != 0 && (!m_pixels || !gfxio::WriteAll(stream, m_pixels.get(), bytes))) {
        DebugPrint("Fehler: Image.SaveAt Could'nt save Image.");
        return false;
    }
    return true;
}

bool CImage::LoadAt(Stream& stream, uint8_t format)
{
    if (!stream.IsOpen()) {
        DebugPrint("Fehler: Image.LoadAt Could'nt load Image.");
        return false;
    }
    const uint16_t width = stream.ReadU16();
    const uint16_t height = stream.ReadU16();
    const uint32_t key = stream.ReadU32();
    const uint64_t bytes = static_cast<uint64_t>(height) * RowBytes(width, format);
    std::vector<uint8_t> pixels;
    if (stream.AtEnd() || !gfxio::ReadExactly(stream, bytes, pixels)) {
        DebugPrint("Fehler: Image.LoadAt Could'nt load Image.");
        return false;
    }
    CImage image;
    if (!image.Init(width, height, format, 0, key))
        return false;
    if (bytes)
        std::copy(pixels.begin(), pixels.end(), image.m_pixels.get());
    *this = std::move(image);
    return true;
}

bool CImage::Load(Stream& stream)
{
    if (!stream.IsOpen())
        return false;
    const uint8_t kind = stream.ReadU8();
    const uint8_t format = stream.ReadU8();
    stream.ReadU32(); // image count: a single image is read
    const uint16_t width = stream.ReadU16();
    const uint16_t height = stream.ReadU16();
    const uint32_t key = stream.ReadU32();
    bool ok = !stream.AtEnd();
    if (!ok)
        DebugPrint("Fehler: Image.Load File too short.");
    if (ok && !KnownFormat(format)) {
        DebugPrint("Fehler: Image.Load Unsupported Format %u.", format);
        ok = false;
    }
    std::vector<uint8_t> pixels;
    if (ok && !gfxio::ReadExactly(stream, static_cast<uint64_t>(height) * RowBytes(width, format), pixels)) {
        DebugPrint("Fehler: Image.Load Image data is shorter than its header says (%u x %u).", width, height);
        ok = false;
    }
    std::vector<uint8_t> list;
    if (ok && kind == 5) {
        const uint32_t length = stream.ReadU32();
        if (stream.AtEnd() || !gfxio::ReadExactly(stream, length, list)
            || !CompressListValid(list.data(), list.size(), width, height)) {
            // The image itself is intact: it loads without the list, which Compress can rebuild.
            DebugPrint("Fehler: Image.Load Damaged CompressList dropped.");
            list.clear();
        }
    }
    stream.Close();
    if (!ok)
        return false;
    CImage image;
    if (!image.Init(width, height, format, 0, key))
        return false;
    std::copy(pixels.begin(), pixels.end(), image.m_pixels.get());
    image.m_compressList = std::move(list);
    *this = std::move(image);
    return true;
}
