// Stream: the polymorphic byte-stream interface that every data reader consumes.
#pragma once

#include "base/FileHandle.h"

#include <cstdint>
#include <memory>
#include <string>

// Open modes of FileStream (they differ from PlainFile's in 3 and 4).
enum StreamMode {
    SM_READ = 1, // read an existing file
    SM_WRITE = 2, // create or replace (through a temporary file, renamed when the last copy closes)
    SM_READWRITE = 3, // read and write: create or replace, in place
    SM_APPEND = 4, // open or create, position at the end; write only
};

// Multi-byte values are little-endian. Readers must tolerate short data: a read that
// delivers less than asked sets the end flag (AtEnd), and the value read is then 0-filled.
// Copies share the underlying handle, so a copy outlives the stream it came from.
class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;

    virtual ~Stream() = default;
    virtual bool Open(const std::string& path, int mode);
    virtual void Close();
    virtual bool Flush();
    virtual bool IsOpen() const;
    virtual int64_t Size();
    virtual uint8_t ReadU8();
    virtual uint16_t ReadU16();
    virtual uint32_t ReadU32();
    virtual int32_t ReadS32();
    virtual float ReadFloat();
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;
    // Reads up to byte 10, dropping bytes 13. True when a byte 10 ended the line,
    // otherwise true only when the text is not empty.
    virtual bool ReadLine(std::string& text);
    // As above into a buffer of size bytes (size - 1 stored and a zero); always true.
    virtual bool ReadLine(char* buffer, uint32_t size);
    // Reads up to byte 10 or ';' (not stored), dropping 13; result: stored length + 1.
    virtual uint32_t ReadItem(char* buffer, uint32_t size);
    // A 32-bit count, then up to that many bytes; result: bytes appended.
    virtual uint32_t ReadString(std::string& text);
    // Bytes up to a zero byte, the end, or size - 1 stored; result: stored length + 1.
    virtual uint32_t ReadZString(char* buffer, uint32_t size);
    virtual void WriteU8(uint8_t value);
    virtual void WriteU16(uint16_t value);
    virtual void WriteU32(uint32_t value);
    virtual void WriteS32(int32_t value);
    virtual void WriteFloat(float value);
    virtual uint32_t Write(const void* buffer, uint32_t n);
    // The text and its terminating zero, then bytes 13 and 10.
    virtual void WriteLine(const char* text);
    // Formats into a 1024-character buffer; writes nothing when the text is longer.
    virtual void WritePrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void WriteItem(const char* text);
    virtual void WriteString(const std::string& text);
    virtual void WriteZString(const char* text);
    virtual int64_t Seek(int64_t distance, int origin); // origin: 0 start, 1 current, 2 end
    virtual int64_t Tell();

    bool AtEnd() const { return m_end != 0; }
    int Mode() const { return m_mode; }

protected:
    uint8_t m_open = 0;
    uint8_t m_end = 0; // the last read delivered less than was asked
    int32_t m_mode = 0;
    std::shared_ptr<FileHandle> m_handle;
};

// A Stream over a host file, opened by program file name.
class FileStream : public Stream {
public:
    FileStream() = default;
    FileStream(const std::string& path, int mode) { Open(path, mode); }

    bool Open(const std::string& path, int mode) override;
    void Close() override;
    bool Flush() override;
    bool IsOpen() const override;
    int64_t Size() override;
    uint32_t Read(void* buffer, uint32_t n) override;
    uint32_t Write(const void* buffer, uint32_t n) override;
    int64_t Seek(int64_t distance, int origin) override;
    int64_t Tell() override;
    virtual long RefCount() const; // copies sharing this stream's handle, 0 without one
};

// A Stream over bytes in memory: every reader's test entry point, and a scratch
// target for writers. Always open for reading and writing.
class MemoryStream : public Stream {
public:
    MemoryStream();
    explicit MemoryStream(std::string bytes);
    MemoryStream(const void* data, size_t size);

    bool IsOpen() const override { return true; }
    int64_t Size() override { return static_cast<int64_t>(m_data.size()); }
    uint32_t Read(void* buffer, uint32_t n) override;
    uint32_t Write(const void* buffer, uint32_t n) override;
    int64_t Seek(int64_t distance, int origin) override;
    int64_t Tell() override { return static_cast<int64_t>(m_pos); }
    bool Flush() override { return true; }

    const std::string& Bytes() const { return m_data; }

private:
    std::string m_data;
    size_t m_pos = 0;
};
