// CUN2Archive: the directory of a UN2 archive (many named files in one), and a writer for it.
#pragma once

#include "base/PlainFile.h"

#include <cstdint>
#include <string>
#include <vector>

class Stream;

// One named file inside an archive. Offset and size are bytes from the start of the
// archive file; they are taken from the directory as they stand and checked against
// the archive's size only when an entry is opened.
struct UN2Entry {
    std::string name; // as callers spell it, backslash separators; compared without case
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Reads the directory of a UN2 archive. The archive file stays open until the next
// Open or destruction, but lookups never read from it: the data file system opens
// the archive again for every entry it serves.
class CUN2Archive final {
public:
    CUN2Archive() = default;
    CUN2Archive(const CUN2Archive&) = delete;
    CUN2Archive& operator=(const CUN2Archive&) = delete;

    // Reads the directory of the archive file at path (a program file name). False when
    // the file cannot be opened, its header is short (both silent) or its magic is wrong
    // ("Invalid UN2" on the debug output); the table is then empty.
    [[nodiscard]] virtual bool Open(const std::string& path);

    // The same for an archive held in a stream (tests, tools); the stream is not kept.
    [[nodiscard]] bool Open(Stream& stream);

    // Index of the first entry whose name equals name ignoring ASCII case, or -1.
    // No separator translation: "gfx/a.igf" does not find "gfx\a.igf".
    int32_t FindEntry(const std::string& name) const;
    // Offset of entry index, 0 for an index outside the table.
    uint32_t EntryOffset(int32_t index) const;
    // Size of entry index, 0 for an index outside the table.
    uint32_t EntrySize(int32_t index) const;

    const std::vector<UN2Entry>& Entries() const { return m_entries; }
    const std::string& Path() const { return m_path; }

private:
    // Reads the header and directory through read (a function filling a buffer and
    // returning the bytes delivered). available is the byte count of the whole archive.
    template <typename ReadFn> bool ReadDirectory(ReadFn&& read, uint64_t available);
    void Reset();

    PlainFile m_file;
    std::string m_path;
    std::vector<UN2Entry> m_entries;
};

// The archive's magic, at offset 0, followed by 16 bytes that readers ignore.
inline constexpr char kUN2Magic[7] = { 'U', 'n', 'i', 'D', 'a', 't', 'a' };
inline constexpr uint32_t kUN2HeaderSize = 23;

// One file to pack: its name inside the archive and its bytes.
struct UN2File {
    std::string name;
    std::string data;
};

// Writes a complete archive: header, directory in the given order, then the data of
// every file in the same order. False when a write comes up short or the archive
// would not fit 32-bit offsets.
[[nodiscard]] bool WriteUN2(Stream& out, const std::vector<UN2File>& files);
