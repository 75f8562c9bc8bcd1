// CommunitySet: the "@<id>" names of downloaded community sets and their folders.
#include "game/CommunitySet.h"

std::string CommunitySetName(uint64_t id)
{
    return std::string(1, kCommunitySetMark) + std::to_string(id);
}

std::optional<uint64_t> CommunitySetId(std::string_view set)
{
    constexpr size_t kMaxDigits = 19; // below 2^63, so the value cannot overflow
    if (set.size() < 2 || set.size() > 1 + kMaxDigits || set[0] != kCommunitySetMark || set[1] == '0')
        return std::nullopt;
    uint64_t id = 0;
    for (const char c : set.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        id = id * 10 + static_cast<uint64_t>(c - '0');
    }
    return id;
}

std::string SetFolderName(const std::string& set)
{
    if (const auto id = CommunitySetId(set))
        return "community\\" + std::to_string(*id);
    return set;
}
