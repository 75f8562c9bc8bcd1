// FileHandle: one open host file, shared by stream copies; writes that replace a file go
// through a temporary name and are renamed into place when the handle closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// How a host file is opened. Replace modes create or truncate the target.
enum class FileAccess {
    Read, // existing file, read only
    WriteReplace, // write only; written to a temporary file, renamed over the target on close
    Append, // open or create, position at the end, write only, in place
    ReadWriteReplace, // read and write, created or truncated in place
};

class FileHandle {
public:
    // Opens the program file name (mapped through HostPath). Returns null on failure.
    static std::unique_ptr<FileHandle> Open(const std::string& name, FileAccess access);

    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool CanRead() const { return m_access == FileAccess::Read || m_access == FileAccess::ReadWriteReplace; }
    bool CanWrite() const { return m_access != FileAccess::Read; }

    // Byte access; results are byte counts. A short write marks the handle failed.
    size_t Read(void* buffer, size_t n);
    size_t Write(const void* buffer, size_t n);
    bool Flush();
    int64_t Seek(int64_t distance, int origin); // origin 0 start, 1 current, 2 end; -1 on failure
    int64_t Tell();
    int64_t Size();

    // Closes the file. For a temporary write the target is replaced only when every
    // write succeeded; otherwise the temporary file is removed and the old file stays.
    // Returns false when the data did not reach the target; a failed replacing write is
    // reported through NoticeSaveFailed (base/UserNotice.h).
    bool Close();

private:
    FileHandle() = default;
    void PrepareFor(bool writing);
    // Marks the handle failed, keeping the first error number for the report.
    void Fail(int error);

    FILE* m_file = nullptr;
    FileAccess m_access = FileAccess::Read;
    std::string m_target; // host path of the file
    std::string m_temp; // host path written to, when it differs from the target
    bool m_failed = false; // a write or flush came up short
    int m_error = 0; // errno of the first failure
    int m_lastOp = 0; // 1 read, 2 write: stdio needs a seek between the two
};
