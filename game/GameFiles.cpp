// GameFiles: PlainFile-based whole-file helpers.
#include "game/GameFiles.h"

#include "base/PlainFile.h"

#include <algorithm>

bool ReadFileBytes(const std::string& path, uint32_t maxBytes, std::string& bytes)
{
    // Cleared first so that a failed open leaves bytes empty, as the header promises.
    bytes.clear();
    PlainFile file;
    if (!file.Open(path, PF_READ))
        return false;
    const int64_t size = std::max<int64_t>(0, file.Size());
    // The buffer is sized to the smaller of the file size and maxBytes, and then trimmed to the
    // count Read returns, so a short read never leaves trailing zero bytes.
    bytes.resize(static_cast<size_t>(std::min<int64_t>(size, maxBytes)));
    const uint32_t got = file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(got);
    file.Close();
    return true;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    PlainFile file;
    if (!file.Open(path, PF_WRITE))
        return false;
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return file.Close();
}
