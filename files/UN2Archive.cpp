// CUN2Archive: reads and writes the UN2 archive layout.
//
// Layout (integers unsigned 32-bit little-endian, strings a 32-bit length then the bytes):
//   0   7 bytes  magic "UniData"
//   7   16 bytes header rest, ignored by the reader (the writer stores zeros)
//   23  u32      entry count C
//   27  C records: name (string), offset (u32), size (u32), reserved (u32, ignored)
// The entries' data lie elsewhere in the file; nothing is compressed.
#include "files/UN2Archive.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "base/TextCoding.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t kMinRecordSize = 16; // empty name: length, offset, size, reserved

// Reads a little-endian u32; bytes that are missing read as zero.
template <typename ReadFn> uint32_t ReadU32(ReadFn& read, bool& complete)
{
    uint8_t b[4] = { 0, 0, 0, 0 };
    const uint32_t got = read(b, 4);
    complete = got == 4;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
        | static_cast<uint32_t>(b[3]) << 24;
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

} // namespace

void CUN2Archive::Reset()
{
    m_entries.clear();
    m_path.clear();
    m_file.Close();
}

template <typename ReadFn> bool CUN2Archive::ReadDirectory(ReadFn&& read, uint64_t available)
{
    char header[kUN2HeaderSize];
    if (read(header, kUN2HeaderSize) < kUN2HeaderSize)
        return false;
    if (std::memcmp(header, kUN2Magic, sizeof kUN2Magic) != 0) {
        DebugPrint("Invalid UN2");
        return false;
    }
    bool complete = true;
    const uint32_t count = ReadU32(read, complete);

    // The count is not trusted for the allocation: every record takes at least 16 bytes.
    const uint64_t room = available > kUN2HeaderSize + 4 ? available - kUN2HeaderSize - 4 : 0;
    m_entries.reserve(static_cast<size_t>(std::min<uint64_t>(count, room / kMinRecordSize + 1)));

    // A directory cut short keeps the record during which the data ran out (its name cut
    // there, its missing numbers zero); records that would start past the end are not made.
    for (uint32_t i = 0; i < count && complete; ++i) {
        UN2Entry entry;
        uint8_t lengthBytes[4] = { 0, 0, 0, 0 };
        const uint32_t got = read(lengthBytes, 4);
        if (got == 0)
            break;
        const uint32_t length = static_cast<uint32_t>(lengthBytes[0]) | static_cast<uint32_t>(lengthBytes[1]) << 8
            | static_cast<uint32_t>(lengthBytes[2]) << 16 | static_cast<uint32_t>(lengthBytes[3]) << 24;
        complete = got == 4;
        // Chunked, so an absurd length costs no more memory than the data holds.
        char chunk[4096];
        uint32_t done = 0;
        while (complete && done < length) {
            const uint32_t want = std::min<uint32_t>(sizeof chunk, length - done);
            const uint32_t n = read(chunk, want);
            entry.name.append(chunk, n);
            done += n;
            complete = n == want;
        }
        if (complete)
            entry.offset = ReadU32(read, complete);
        if (complete)
            entry.size = ReadU32(read, complete);
        if (complete)
            ReadU32(read, complete); // reserved
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool CUN2Archive::Open(const std::string& path)
{
    Reset();
    if (!m_file.Open(path, PF_READ))
        return false;
    m_path = path;
    const int64_t size = m_file.Size();
    auto read = [this](void* buffer, uint32_t n) { return m_file.Read(buffer, n); };
    if (!ReadDirectory(read, size > 0 ? static_cast<uint64_t>(size) : 0)) {
        Reset();
        return false;
    }
    return true;
}

bool CUN2Archive::Open(Stream& stream)
{
    Reset();
    const int64_t size = stream.Size();
    auto read = [&stream](void* buffer, uint32_t n) { return stream.Read(buffer, n); };
    if (!ReadDirectory(read, size > 0 ? static_cast<uint64_t>(size) : 0)) {
        Reset();
        return false;
    }
    return true;
}

int32_t CUN2Archive::FindEntry(const std::string& name) const
{
    const size_t limit = std::min<size_t>(m_entries.size(), std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < limit; ++i)
        if (EqualsNoCase(m_entries[i].name, name))
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t CUN2Archive::EntryOffset(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return 0;
    return m_entries[static_cast<size_t>(index)].offset;
}

uint32_t CUN2Archive::EntrySize(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return 0;
    return m_entries[static_cast<size_t>(index)].size;
}

bool WriteUN2(Stream& out, const std::vector<UN2File>& files)
{
    if (files.size() > std::numeric_limits<uint32_t>::max())
        return false;
    uint64_t directorySize = kUN2HeaderSize + 4;
    for (const UN2File& f : files)
        directorySize += kMinRecordSize + f.name.size();

    std::string directory(kUN2Magic, sizeof kUN2Magic);
    directory.append(kUN2HeaderSize - sizeof kUN2Magic, '\0');
    PutU32(directory, static_cast<uint32_t>(files.size()));
    uint64_t offset = directorySize;
    for (const UN2File& f : files) {
        if (f.name.size() > std::numeric_limits<uint32_t>::max() || offset + f.data.size() > UINT32_MAX)
            return false;
        PutU32(directory, static_cast<uint32_t>(f.name.size()));
        directory += f.name;
        PutU32(directory, static_cast<uint32_t>(offset));
        PutU32(directory, static_cast<uint32_t>(f.data.size()));
        PutU32(directory, 0);
        offset += f.data.size();
    }
    if (out.Write(directory.data(), static_cast<uint32_t>(directory.size())) != directory.size())
        return false;
    for (const UN2File& f : files)
        if (out.Write(f.data.data(), static_cast<uint32_t>(f.data.size())) != f.data.size())
            return false;
    return true;
}
