// CommunityPath: reading the set id and action of a path.
#include "server/CommunityPath.h"

#include "game/CommunitySet.h"
#include "game/SetBundle.h"

#include <iterator>
#include <string>

namespace {

// The order matters. Entry i maps to SetActionKind value i + 1, so rating is 1, report is 2 and
// withdraw is 3.
constexpr std::string_view kActionWords[] = { "rating", "report", "withdraw" };

} // namespace

size_t CommunityBodyLimit(std::string_view path)
{
    if (path == kCommunityPath)
        return setbundle::kMaxBundleBytes;
    uint64_t id = 0;
    SetActionKind kind {};
    // The id and kind are parsed only to recognise the path, and then they are discarded.
    return ParseCommunityActionPath(path, id, kind) ? setaction::kMaxBodyBytes : 0;
}

// The path needs the prefix, '/', an id, '/' and then exactly one action word. Extra segments fail
// because the word must match whole. The id is read by CommunitySetId after prefixing
// kCommunitySetMark, so the id rules are that function's. id and kind are written only on success.
bool ParseCommunityActionPath(std::string_view path, uint64_t& id, SetActionKind& kind)
{
    if (path.size() <= kCommunityPath.size() + 1 || path.substr(0, kCommunityPath.size()) != kCommunityPath
        || path[kCommunityPath.size()] != '/')
        return false;
    const std::string_view rest = path.substr(kCommunityPath.size() + 1);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return false;
    const std::optional<uint64_t> parsed
        = CommunitySetId(std::string(1, kCommunitySetMark) + std::string(rest.substr(0, slash)));
    const std::string_view word = rest.substr(slash + 1);
    for (size_t i = 0; i < std::size(kActionWords); ++i) {
        if (parsed && word == kActionWords[i]) {
            id = *parsed;
            kind = static_cast<SetActionKind>(i + 1);
            return true;
        }
    }
    return false;
}
