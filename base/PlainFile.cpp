// PlainFile: open modes mapped onto FileHandle accesses; integers little-endian.
#include "base/PlainFile.h"

#include <algorithm>
#include <cstring>

PlainFile::~PlainFile() { Close(); }

bool PlainFile::Open(const std::string& path, int mode)
{
    // A second Open on an open file is refused; the open file is not closed.
    if (m_handle)
        return false;
    FileAccess access;
    switch (mode) {
    case PF_READ: access = FileAccess::Read; break;
    case PF_WRITE: access = FileAccess::WriteReplace; break;
    case PF_APPEND: access = FileAccess::Append; break;
    case PF_READWRITE: access = FileAccess::ReadWriteReplace; break;
    // Mode numbers outside 1..4 are refused before any file is touched.
    default: return false;
    }
    m_handle = FileHandle::Open(path, access);
    if (!m_handle)
        return false;
    m_mode = mode;
    m_canRead = m_handle->CanRead();
    m_canWrite = m_handle->CanWrite();
    return true;
}

bool PlainFile::Close()
{
    if (!m_handle)
        return false;
    // The state is reset even when the handle's Close fails; only the result tells whether the
    // data reached the file.
    const bool ok = m_handle->Close();
    m_handle.reset();
    m_mode = 0;
    m_canRead = m_canWrite = false;
    return ok;
}

uint32_t PlainFile::Read(void* buffer, uint32_t n)
{
    // Reset first, so LastRead reports 0 for a call that cannot read.
    m_lastRead = 0;
    if (!m_handle || !m_canRead)
        return 0;
    m_lastRead = static_cast<uint32_t>(m_handle->Read(buffer, n));
    return m_lastRead;
}

uint8_t PlainFile::ReadByte()
{
    uint8_t value = 0;
    // A failed read leaves 0, the same as a 0 byte; LastRead tells the two apart.
    Read(&value, 1);
    return value;
}

int32_t PlainFile::ReadInt()
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    Read(bytes, 4);
    // Little-endian: bytes 01 02 00 00 give 513. The top byte is widened to unsigned before the
    // 24-bit shift, so it does not land in the sign bit of int.
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

uint32_t PlainFile::ReadString(std::string& text)
{
    // The length is read as unsigned, so a stored -1 asks for 4294967295 bytes; reading then stops
    // at the end of the file instead.
    const uint32_t length = static_cast<uint32_t>(ReadInt());
    uint32_t count = 0;
    // Read in chunks so an absurd length costs no more memory than the file holds.
    char chunk[4096];
    while (count < length) {
        const uint32_t want = std::min<uint32_t>(sizeof chunk, length - count);
        const uint32_t got = Read(chunk, want);
        // Appends to text, keeping whatever the caller had in it.
        text.append(chunk, got);
        count += got;
        if (got < want)
            break;
    }
    return count;
}

uint32_t PlainFile::Write(const void* buffer, uint32_t n)
{
    m_lastWrite = 0;
    if (!m_handle || !m_canWrite)
        return 0;
    m_lastWrite = static_cast<uint32_t>(m_handle->Write(buffer, n));
    return m_lastWrite;
}

uint32_t PlainFile::WriteInt(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // Lowest byte first, matching ReadInt: 513 is written as 01 02 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    return Write(bytes, 4);
}

uint32_t PlainFile::WriteString(const std::string& text)
{
    // Checked here, so nothing, not even the length prefix, is written to a file that cannot be
    // written.
    if (!m_handle || !m_canWrite)
        return 0;
    uint32_t written = WriteInt(static_cast<int32_t>(text.size()));
    // For an empty string the body write returns 0, so the total is 4.
    written += Write(text.data(), static_cast<uint32_t>(text.size()));
    return written;
}
