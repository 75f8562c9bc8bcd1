// BoardPath: path segments, hexadecimal digests and the key query.
#include "server/BoardPath.h"

#include "base/TextCoding.h"
#include "server/GameQuery.h"

#include <cstring>

namespace {

// The hex must be exactly twice the digest size (64 digits for SHA-256); the decoded size is
// checked again before copying.
bool ReadDigest(std::string_view hex, Sha256Digest& digest)
{
    std::string bytes;
    if (hex.size() != 2 * digest.size() || !HexDecode(hex, bytes) || bytes.size() != digest.size())
        return false;
    std::memcpy(digest.data(), bytes.data(), digest.size());
    return true;
}

// The decoded set name; set is left empty when the segment names none.
bool ReadSetSegment(std::string_view segment, std::string& result)
{
    std::string set;
    for (size_t i = 0; i < segment.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(segment[i]);
        if (byte == '%') {
            if (!PercentEscapeAt(segment, i, byte))
                return false;
            i += 2;
        }
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || set.size() == kMaxSetNameBytes)
            return false;
        set.push_back(static_cast<char>(byte));
    }
    if (set.empty() || set == "." || set == "..")
        return false;
    result = std::move(set);
    return true;
}

// The rest of the path after prefix when it is one non-empty segment.
bool Segment(std::string_view path, std::string_view prefix, std::string_view& segment)
{
    // At least one byte must follow the prefix and no further '/', so "/sets/" and
    // "/api/v1/sets/A/B" name nothing.
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix)
        return false;
    segment = path.substr(prefix.size());
    return segment.find('/') == std::string_view::npos;
}

} // namespace

BoardPath ParseBoardPath(std::string_view target)
{
    BoardPath result;
    std::string_view path;
    std::string_view query;
    std::string_view segment;
    if (!SplitTarget(target, path, query))
        return result;
    if (Segment(path, "/api/v1/sets/", segment)) {
        if (!ReadSetSegment(segment, result.set))
            return result;
        // From here a malformed query keeps the SetRecords route and sets error, so the caller can
        // answer it apart from an unknown path; other routes ignore the query.
        result.route = BoardRoute::SetRecords;
        if (query.empty())
            return result;
        Sha256Digest key {};
        if (query.substr(0, 4) != "key=" || !ReadDigest(query.substr(4), key))
            result.error = "the query is not key= and 64 hexadecimal digits";
        else
            result.key = key;
        return result;
    }
    if (Segment(path, "/api/v1/runs/", segment)) {
        if (ReadDigest(segment, result.digest))
            result.route = BoardRoute::RunFile;
        return result;
    }
    if (Segment(path, "/sets/", segment)) {
        if (ReadSetSegment(segment, result.set))
            result.route = BoardRoute::SetPage;
        return result;
    }
    if (Segment(path, "/levels/", segment) && ReadDigest(segment, result.digest))
        result.route = BoardRoute::LevelPage;
    return result;
}
