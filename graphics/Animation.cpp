// CAnimation: sequence files (the image file layout with many images), frame position and drawing.
//
// Layout, little-endian: u8 kind (not used), u8 format (16 read as 15), u32 image count, then per
// image u16 width, u16 height, u32 key and height x RowBytes pixel bytes. No list, no palette.
// The count is bounded by the data: reading stops at the first frame the stream cannot complete.
#include "graphics/Animation.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "graphics/Palette.h"

CAnimation::CAnimation(Stream& stream)
{
    (void)Load(stream); // a failed load leaves the animation empty: the caller tests that
}

void CAnimation::Clear()
{
    m_frames.clear();
    m_frameCount = 0;
    m_position = 0;
}

bool CAnimation::Load(const std::string& path)
{
    FileStream file(path, SM_READ);
    if (!file.IsOpen()) {
        DebugPrint("Fehler: Animation.Load Could'nt load %s.", path.c_str());
        return false;
    }
    return Load(static_cast<Stream&>(file));
}

bool CAnimation::Load(Stream& stream)
{
    if (!stream.IsOpen())
        return false;
    stream.ReadU8(); // kind
    uint8_t format = stream.ReadU8();
    const uint32_t count = stream.ReadU32();
    Clear();
    if (stream.AtEnd()) {
        stream.Close();
        DebugPrint("Fehler: Animation.Load Damaged file, %lu of %lu frames read.", 0ul, 0ul);
        return false;
    }
    if (format == 16)
        format = 15;
    if (format != 8 && format != 15 && format != 24 && format != 32) {
        stream.Close();
        DebugPrint("Fehler: Animation.Load Unsupported Format %u.", format);
        return false;
    }
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        auto frame = std::make_unique<CImage>();
        if (!frame->LoadAt(stream, format)) {
            ok = false;
            break;
        }
        m_frames.push_back(std::move(frame));
        ++m_frameCount;
    }
    stream.Close();
    if (!ok) {
        // The complete frames stay usable; the rest of the sequence is lost.
        DebugPrint("Fehler: Animation.Load Damaged file, %lu of %lu frames read.",
            static_cast<unsigned long>(m_frameCount), static_cast<unsigned long>(count));
    }
    return ok;
}

bool CAnimation::Save(Stream& stream, uint8_t format) const
{
    if (!stream.IsOpen())
        return false;
    stream.WriteU8(1);
    stream.WriteU8(format);
    stream.WriteU32(m_frameCount);
    const uint8_t stored = format == 16 ? 15 : format;
    for (const auto& frame : m_frames) {
        if (frame->Format() == stored) {
            if (!frame->SaveAt(stream))
                return false;
            continue;
        }
        CImage copy(*frame);
        CPalette grey;
        for (uint32_t c = 0; c < 256; ++c)
            grey.SetColor(c, static_cast<uint8_t>(c), static_cast<uint8_t>(c), static_cast<uint8_t>(c));
        if (copy.Convert(stored, &grey) == ConvertResult::Failed || !copy.SaveAt(stream))
            return false;
    }
    return true;
}

bool CAnimation::Save(const std::string& path, uint8_t format) const
{
    FileStream file(path, SM_WRITE);
    if (!file.IsOpen()) {
        DebugPrint("Fehler: Animation.Save Could'nt save %s.", path.c_str());
        return false;
    }
    const bool ok = Save(file, format);
    file.Close();
    return ok;
}

void CAnimation::SetPosition(uint32_t n)
{
    if (n < m_frameCount)
        m_position = n;
    else
        DebugPrint("Fehler: Animation.SetPosition Position %lu out of Range.", static_cast<unsigned long>(n));
}

int CAnimation::PutAnimation(CGfxPage* page, int32_t x, int32_t y, uint32_t flags, CImage* maskImage)
{
    CImage* frame = GetFrame(m_position);
    if (frame == nullptr) {
        DebugPrint("Fehler: Animation.PutAnimation No Image found.");
        return 0;
    }
    return frame->PutImage(page, x, y, flags, maskImage);
}

CImage* CAnimation::GetFrame(uint32_t i) const
{
    return i < m_frames.size() ? m_frames[i].get() : nullptr;
}

void CAnimation::AddFrame(std::unique_ptr<CImage> frame)
{
    if (!frame)
        return;
    m_frames.push_back(std::move(frame));
    ++m_frameCount;
}
