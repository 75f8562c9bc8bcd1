// PlainFile: a thin wrapper over one host file with little-endian integers and length-prefixed strings.
#pragma once

#include "base/FileHandle.h"

#include <cstdint>
#include <memory>
#include <string>

// Open modes of PlainFile.
enum PlainFileMode {
    PF_READ = 1,       // read an existing file
    PF_WRITE = 2,      // create or replace (through a temporary file, renamed on Close)
    PF_APPEND = 3,     // open or create, position at the end; write only
    PF_READWRITE = 4,  // read and write: create or replace, in place
};

class PlainFile {
public:
    PlainFile() = default;
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    // False when already open or the file cannot be opened. The path is a program
    // file name (backslashes, any case), mapped through HostPath.
    bool Open(const std::string& path, int mode);
    // False when not open, or when a replacing write could not be completed
    // (the previous file is then left as it was).
    bool Close();
    bool IsOpen() const { return m_handle != nullptr; }

    uint8_t ReadByte();                      // 0 when not readable or at the end
    int32_t ReadInt();                       // bytes not read stay 0
    uint32_t Read(void* buffer, uint32_t n);  // bytes read
    // A 32-bit length n, then up to n bytes appended, stopping at the end of the file.
    uint32_t ReadString(std::string& text);

    uint32_t WriteInt(int32_t value);
    uint32_t Write(const void* buffer, uint32_t n);
    uint32_t WriteString(const std::string& text);  // 4 + length when written

    // Size of the open file in bytes (0 when not open); readers use it to bound counts.
    int64_t Size() const { return m_handle ? m_handle->Size() : 0; }
    int64_t Tell() const { return m_handle ? m_handle->Tell() : 0; }

    uint32_t LastRead() const { return m_lastRead; }
    uint32_t LastWrite() const { return m_lastWrite; }

private:
    std::unique_ptr<FileHandle> m_handle;
    int m_mode = 0;
    bool m_canRead = false;
    bool m_canWrite = false;
    uint32_t m_lastRead = 0;
    uint32_t m_lastWrite = 0;
};
