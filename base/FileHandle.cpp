// FileHandle: stdio over a host file, with the temporary-file-and-rename rule for replacing writes.
#include "base/FileHandle.h"

#include "base/HostPath.h"
#include "base/UserNotice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// mkstemp creates its file with mode 0600, so a new target gets the usual creation mode instead:
// with umask 022, 0666 & ~022 gives 0644.
mode_t NewFileMode()
{
    // The umask can only be read by setting it; put it straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::unique_ptr<FileHandle> FileHandle::Open(const std::string& name, FileAccess access)
{
    std::unique_ptr<FileHandle> handle(new FileHandle);
    handle->m_access = access;
    handle->m_target = HostPath(name);
    if (handle->m_target.empty())
        return nullptr;

    switch (access) {
    case FileAccess::Read: {
        struct stat st;
        // stat comes first because opening a folder for reading can succeed on POSIX; a folder or
        // a missing file gives null.
        if (::stat(handle->m_target.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return nullptr;
        handle->m_file = std::fopen(handle->m_target.c_str(), "rb");
        break;
    }
    case FileAccess::WriteReplace: {
        struct stat st;
        if (::stat(handle->m_target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            NoticeSaveFailed(handle->m_target, "a folder has its name");
            return nullptr;
        }
        // An existing target's permission bits are carried over to the temporary file, so the
        // rename does not change them; otherwise the umask-derived mode is used.
        const mode_t mode = ::stat(handle->m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
        // The temporary file lies in the target's folder, so the rename on Close stays within one
        // file system; mkstemp replaces the six X's with a unique suffix and creates the file.
        std::string temp = handle->m_target + ".tmp-XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) {
            NoticeSaveFailed(handle->m_target, std::strerror(errno));
            return nullptr;
        }
        ::fchmod(fd, mode);
        handle->m_file = ::fdopen(fd, "wb");
        // When fdopen fails, the descriptor and the empty temporary file are removed, leaving the
        // target untouched.
        if (!handle->m_file) {
            NoticeSaveFailed(handle->m_target, std::strerror(errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return nullptr;
        }
        handle->m_temp = temp;
        break;
    }
    // Append and ReadWriteReplace write in place, with no temporary file and no rename.
    case FileAccess::Append:
        handle->m_file = std::fopen(handle->m_target.c_str(), "ab");
        break;
    case FileAccess::ReadWriteReplace:
        handle->m_file = std::fopen(handle->m_target.c_str(), "w+b");
        break;
    }
    if (!handle->m_file)
        return nullptr;
    return handle;
}

FileHandle::~FileHandle()
{
    Close();
}

void FileHandle::PrepareFor(bool writing)
{
    // Standard C requires a flush or positioning call between a write and a following read, and a
    // positioning call between a read and a following write; a zero seek from the current position
    // meets both. Only ReadWriteReplace can both read and write.
    const int op = writing ? 2 : 1;
    if (m_lastOp != 0 && m_lastOp != op && m_access == FileAccess::ReadWriteReplace)
        std::fseek(m_file, 0, SEEK_CUR);
    m_lastOp = op;
}

size_t FileHandle::Read(void* buffer, size_t n)
{
    if (!m_file || !CanRead() || n == 0)
        return 0;
    PrepareFor(false);
    return std::fread(buffer, 1, n, m_file);
}

size_t FileHandle::Write(const void* buffer, size_t n)
{
    if (!m_file || !CanWrite() || n == 0)
        return 0;
    PrepareFor(true);
    const size_t written = std::fwrite(buffer, 1, n, m_file);
    // A short write marks the handle failed, which later stops Close from renaming over the
    // target.
    if (written != n)
        Fail(errno);
    return written;
}

bool FileHandle::Flush()
{
    if (!m_file)
        return false;
    if (std::fflush(m_file) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

void FileHandle::Fail(int error)
{
    if (!m_failed)
        m_error = error;
    m_failed = true;
}

int64_t FileHandle::Seek(int64_t distance, int origin)
{
    if (!m_file)
        return -1;
    // Any origin other than 1 or 2 is treated as the start of the file.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (::fseeko(m_file, static_cast<off_t>(distance), whence) != 0)
        return -1;
    // The seek itself satisfies stdio's rule, so the next read or write needs no extra seek.
    m_lastOp = 0;
    return ::ftello(m_file);
}

int64_t FileHandle::Tell()
{
    if (!m_file)
        return -1;
    return ::ftello(m_file);
}

int64_t FileHandle::Size()
{
    if (!m_file)
        return 0;
    // Buffered writes are flushed so that fstat counts them; a failing fstat also gives 0, the
    // same as an empty file.
    std::fflush(m_file);
    struct stat st;
    if (::fstat(::fileno(m_file), &st) != 0)
        return 0;
    return st.st_size;
}

bool FileHandle::Close()
{
    if (!m_file)
        return false;
    if (std::fflush(m_file) != 0)
        Fail(errno);
    // For a replacing write, the data is forced to storage before the rename, so the target name
    // is switched only after the new contents are stored.
    if (!m_temp.empty() && !m_failed && ::fsync(::fileno(m_file)) != 0)
        Fail(errno);
    if (std::fclose(m_file) != 0)
        Fail(errno);
    m_file = nullptr;
    if (!m_temp.empty()) {
        // The rename happens only when no write, flush, sync or close failed; a failed rename also
        // marks the handle failed.
        if (!m_failed && std::rename(m_temp.c_str(), m_target.c_str()) != 0)
            Fail(errno);
        if (m_failed) {
            ::unlink(m_temp.c_str());
            // errno can still be 0 after a short fwrite, hence the fallback wording.
            NoticeSaveFailed(m_target, m_error != 0 ? std::strerror(m_error) : "the write came up short");
        } else {
            ForgetNotice("save:" + m_target);
        }
        // With m_temp cleared and m_file null, a later Close, such as the destructor's, returns
        // false without renaming again.
        m_temp.clear();
    }
    return !m_failed;
}
