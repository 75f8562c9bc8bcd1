// SentRuns: the file of answered run ids - reading, writing, removing.
#include "game/SentRuns.h"

#include "base/Codepage.h"
#include "base/HostPath.h"
#include "base/TextCoding.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/SafeName.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr size_t kIdDigits = 64;

} // namespace

std::string SentRuns::FileName(const std::string& profile)
{
    // The profile name is converted from Windows-1252 to UTF-8 for the file name, which sits under
    // an uploads folder.
    return "uploads\\" + Utf8From1252(profile) + ".sent";
}

SentRuns SentRuns::Parse(std::string_view bytes)
{
    SentRuns sent;
    size_t from = 0;
    // Lines that are not exactly 64 hex digits are skipped without error, which includes a line
    // ending in "\r\n". Text after the last '\n' is ignored.
    for (size_t end = bytes.find('\n'); end != std::string_view::npos; from = end + 1, end = bytes.find('\n', from)) {
        const std::string_view line = bytes.substr(from, end - from);
        std::string decoded;
        if (line.size() != kIdDigits || !HexDecode(line, decoded))
            continue;
        Sha256Digest id {};
        std::copy(decoded.begin(), decoded.end(), id.begin());
        // The ids go into a set, so repeated lines collapse into one id.
        sent.m_ids.insert(id);
    }
    return sent;
}

std::string SentRuns::Bytes() const
{
    std::string bytes;
    // Each id takes 64 digits plus '\n'.
    bytes.reserve(m_ids.size() * (kIdDigits + 1));
    for (const Sha256Digest& id : m_ids)
        bytes += Sha256Hex(id) + "\n";
    return bytes;
}

SentRuns SentRuns::Load(const std::string& profile)
{
    std::string bytes;
    // An unsafe profile name or an unreadable file gives an empty set rather than an error.
    if (!IsSafePathName(profile) || !ReadFileBytes(UserFolder() + FileName(profile), kMaxFileBytes, bytes))
        return {};
    return Parse(bytes);
}

bool SentRuns::Save(const std::string& profile) const
{
    return IsSafePathName(profile) && WriteFileBytes(UserWritePath(FileName(profile)), Bytes());
}

bool SentRuns::Delete(const std::string& profile)
{
    if (!IsSafePathName(profile))
        return false;
    std::error_code failed;
    // remove returns false when there was no file. The error_code form reports failure without
    // throwing.
    return std::filesystem::remove(HostPath(UserFolder() + FileName(profile)), failed);
}

void SentRuns::KeepOnly(const std::set<Sha256Digest>& keep)
{
    // Drops every id not in keep.
    std::erase_if(m_ids, [&keep](const Sha256Digest& id) { return keep.count(id) == 0; });
}
