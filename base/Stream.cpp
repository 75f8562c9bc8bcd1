// Stream defaults (typed access, lines, items, strings) and the file and memory streams.
#include "base/Stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// ---- base defaults ----

bool Stream::Open(const std::string&, int) { return false; }
// Closing on the base only clears the open flag; FileStream overrides it to drop its handle as
// well.
void Stream::Close() { m_open = 0; }
// The base has no storage, so it flushes nothing, is never open and has size 0; the file and
// memory streams override these.
bool Stream::Flush() { return false; }
bool Stream::IsOpen() const { return false; }
int64_t Stream::Size() { return 0; }

namespace {

// Builds T from sizeof(T) bytes, lowest first: bytes 0x34 then 0x12 give 0x1234 for a uint16_t.
template <typename T>
T ReadLE(Stream& s)
{
    // Zeroed in advance, so any byte a Read leaves untouched still counts as 0.
    uint8_t bytes[sizeof(T)] = {};
    s.Read(bytes, sizeof(T));
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(v);
}

// Emits the lowest byte first, so 0x1234 as a uint16_t writes 0x34 then 0x12, the order ReadLE
// expects.
template <typename T>
void WriteLE(Stream& s, T value)
{
    uint8_t bytes[sizeof(T)];
    const uint64_t v = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    s.Write(bytes, sizeof(T));
}

}  // namespace

uint8_t Stream::ReadU8() { return ReadLE<uint8_t>(*this); }
uint16_t Stream::ReadU16() { return ReadLE<uint16_t>(*this); }
uint32_t Stream::ReadU32() { return ReadLE<uint32_t>(*this); }
// The unsigned bits are taken as they are, so 0xFFFFFFFF reads as -1.
int32_t Stream::ReadS32() { return static_cast<int32_t>(ReadLE<uint32_t>(*this)); }

// The 32 bits are copied into the float unchanged, with no numeric conversion, mirroring
// WriteFloat.
float Stream::ReadFloat()
{
    const uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool Stream::ReadLine(std::string& text)
{
    text.clear();
    for (;;) {
        const uint8_t c = ReadU8();
        // The end flag is checked after the read, because the byte read past the end is a zero
        // fill, not data.
        if (m_end)
            break;
        if (c == 10)
            return true;
        if (c != 13)
            text += static_cast<char>(c);
    }
    // A last line "cd" with no byte 10 gives "cd" and true; the call after it gives "" and false.
    // An empty line "\n" still gives true.
    return !text.empty();
}

bool Stream::ReadLine(char* buffer, uint32_t size)
{
    if (size == 0)
        return true;
    uint32_t stored = 0;
    for (;;) {
        const uint8_t c = ReadU8();
        if (m_end || c == 10)
            break;
        // Bytes beyond size - 1 are read and dropped until the line ends, so the next call starts
        // on the next line.
        if (c != 13 && stored + 1 < size)
            buffer[stored++] = static_cast<char>(c);
    }
    // stored never passes size - 1, so the terminating zero always fits.
    buffer[stored] = 0;
    return true;
}

uint32_t Stream::ReadItem(char* buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    uint32_t stored = 0;
    for (;;) {
        const uint8_t c = ReadU8();
        if (m_end || c == 10 || c == ';')
            break;
        if (c != 13 && stored + 1 < size)
            buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    // An empty item gives 1, and only size 0 gives 0; the end of the stream is told by AtEnd, not
    // by the result.
    return stored + 1;
}

uint32_t Stream::ReadString(std::string& text)
{
    text.clear();
    const uint32_t count = ReadU32();
    // A stream too short for the count itself leaves text empty and gives 0.
    if (m_end)
        return 0;
    // Chunked, so an absurd count costs no more memory than the stream holds.
    char chunk[4096];
    uint32_t total = 0;
    while (total < count) {
        const uint32_t want = std::min<uint32_t>(sizeof chunk, count - total);
        const uint32_t got = Read(chunk, want);
        text.append(chunk, got);
        total += got;
        // A short chunk means the stream ran out, so the result is below the count: a count of
        // 10000 over 5000 remaining bytes reads 4096, then 904, and gives 5000.
        if (got < want)
            break;
    }
    return total;
}

uint32_t Stream::ReadZString(char* buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    uint32_t stored = 0;
    // Unlike ReadLine, it stops reading at size - 1 bytes, so the rest of a long string stays in
    // the stream.
    while (stored + 1 < size) {
        const uint8_t c = ReadU8();
        if (m_end || c == 0)
            break;
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return stored + 1;
}

void Stream::WriteU8(uint8_t value) { WriteLE(*this, value); }
void Stream::WriteU16(uint16_t value) { WriteLE(*this, value); }
void Stream::WriteU32(uint32_t value) { WriteLE(*this, value); }
void Stream::WriteS32(int32_t value) { WriteLE(*this, static_cast<uint32_t>(value)); }

void Stream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

// The base cannot store bytes, so the typed writes on it go nowhere.
uint32_t Stream::Write(const void*, uint32_t) { return 0; }

void Stream::WriteLine(const char* text)
{
    // strlen + 1 includes the text's zero, which is written ahead of CR LF.
    Write(text, static_cast<uint32_t>(std::strlen(text) + 1));
    const uint8_t crlf[2] = {13, 10};
    Write(crlf, 2);
}

void Stream::WritePrintf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative length is a formatting error; 1024 or more means vsnprintf cut the text (1024
    // characters need 1025 bytes), so nothing is written rather than part of it.
    if (length < 0 || length >= static_cast<int>(sizeof buffer))
        return;
    Write(buffer, static_cast<uint32_t>(length));
}

void Stream::WriteItem(const char* text)
{
    if (text[0] != 0)
        Write(text, static_cast<uint32_t>(std::strlen(text)));
    // An empty text writes only the ';'.
    Write(";", 1);
}

void Stream::WriteString(const std::string& text)
{
    // The length goes first as a 32-bit little-endian count, the form ReadString reads.
    WriteU32(static_cast<uint32_t>(text.size()));
    Write(text.data(), static_cast<uint32_t>(text.size()));
}

void Stream::WriteZString(const char* text)
{
    if (text[0] != 0)
        Write(text, static_cast<uint32_t>(std::strlen(text)));
    const uint8_t zero = 0;
    Write(&zero, 1);
}

int64_t Stream::Seek(int64_t, int) { return 0; }
int64_t Stream::Tell() { return 0; }

// ---- FileStream ----

bool FileStream::Open(const std::string& path, int mode)
{
    // A stream that holds a file refuses a second Open; Close it first.
    if (m_handle)
        return false;
    FileAccess access;
    switch (mode) {
    case SM_READ: access = FileAccess::Read; break;
    case SM_WRITE: access = FileAccess::WriteReplace; break;
    case SM_READWRITE: access = FileAccess::ReadWriteReplace; break;
    case SM_APPEND: access = FileAccess::Append; break;
    // An unknown mode fails before any state changes.
    default: return false;
    }
    std::unique_ptr<FileHandle> handle = FileHandle::Open(path, access);
    if (!handle)
        return false;
    // State is set only once a handle exists, so a failed Open leaves the stream as it was.
    m_handle = std::move(handle);
    m_mode = mode;
    m_open = 1;
    m_end = 0;
    return true;
}

void FileStream::Close()
{
    // Copies keep the handle alive; the host file closes with the last reference.
    m_handle.reset();
    m_open = 0;
    m_mode = 0;
}

bool FileStream::Flush() { return m_handle && m_handle->Flush(); }
bool FileStream::IsOpen() const { return m_handle != nullptr; }
int64_t FileStream::Size() { return m_handle ? m_handle->Size() : 0; }

uint32_t FileStream::Read(void* buffer, uint32_t n)
{
    // A closed or write-only stream reads as if at its end: the flag is set and the buffer zeroed,
    // so typed reads give 0.
    if (!m_handle || !m_open || m_mode == SM_WRITE || m_mode == SM_APPEND) {
        m_end = 1;
        if (n)
            std::memset(buffer, 0, n);
        return 0;
    }
    const uint32_t got = static_cast<uint32_t>(m_handle->Read(buffer, n));
    if (got < n)
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, n - got);
    // The flag tracks only the last read; a full read clears it again.
    m_end = got < n ? 1 : 0;
    return got;
}

uint32_t FileStream::Write(const void* buffer, uint32_t n)
{
    // Only read mode refuses; append and both writing modes pass the bytes to the handle.
    if (!m_handle || m_mode == SM_READ)
        return 0;
    return static_cast<uint32_t>(m_handle->Write(buffer, n));
}

int64_t FileStream::Seek(int64_t distance, int origin)
{
    if (!m_handle)
        return 0;
    const int64_t pos = m_handle->Seek(distance, origin);
    // A failed seek reports the position it left unchanged instead of an error.
    return pos < 0 ? m_handle->Tell() : pos;
}

int64_t FileStream::Tell() { return m_handle ? m_handle->Tell() : 0; }
long FileStream::RefCount() const { return m_handle ? m_handle.use_count() : 0; }

// ---- MemoryStream ----

MemoryStream::MemoryStream()
{
    // Starts open for reading and writing at position 0.
    m_open = 1;
    m_mode = SM_READWRITE;
}

MemoryStream::MemoryStream(std::string bytes) : MemoryStream() { m_data = std::move(bytes); }

MemoryStream::MemoryStream(const void* data, size_t size) : MemoryStream()
{
    m_data.assign(static_cast<const char*>(data), size);
}

uint32_t MemoryStream::Read(void* buffer, uint32_t n)
{
    // After a Seek past the data, nothing is left, so the read ends with a zero fill.
    const size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
    const uint32_t got = static_cast<uint32_t>(std::min<size_t>(left, n));
    if (got)
        std::memcpy(buffer, m_data.data() + m_pos, got);
    if (got < n)
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, n - got);
    m_pos += got;
    m_end = got < n ? 1 : 0;
    return got;
}

uint32_t MemoryStream::Write(const void* buffer, uint32_t n)
{
    if (m_pos > m_data.size())
        m_data.resize(m_pos, '\0');
    const size_t overlap = std::min<size_t>(n, m_data.size() - m_pos);
    // The overlapping bytes are overwritten and the rest appended: "abcd" at position 2 with "xyz"
    // gives "abxyz".
    m_data.replace(m_pos, overlap, static_cast<const char*>(buffer), n);
    m_pos += n;
    return n;
}

int64_t MemoryStream::Seek(int64_t distance, int origin)
{
    // Origin 1 counts from the position, 2 from the end, and any other value from the start.
    int64_t base = origin == 1 ? static_cast<int64_t>(m_pos) : origin == 2 ? static_cast<int64_t>(m_data.size()) : 0;
    const int64_t target = base + distance;
    // A negative target leaves the position as it was; a target past the end is allowed.
    if (target >= 0)
        m_pos = static_cast<size_t>(target);
    return static_cast<int64_t>(m_pos);
}
