// CommunitySet: how a set downloaded from the score server's community is named in the game and in run files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A community set is known by its server id: its set name is "@" and the id in decimal
// ("@12"), which is a safe folder name (SafeName) and which no set of the player's may take
// (a new set's name may not start with '@'). Its files live in the user folder under
// "community\<id>\" (levels, setinfo.dat, the profiles' progress). The score server names the
// set the same way in its boards and replays its levels' runs by their hashes.
inline constexpr char kCommunitySetMark = '@';

// "@<id>".
std::string CommunitySetName(uint64_t id);
// The id of a community set name: "@" and 1..19 decimal digits without a leading zero, the
// value at least 1. nullopt for every other name.
std::optional<uint64_t> CommunitySetId(std::string_view set);
inline bool IsCommunitySet(std::string_view set)
{
    return CommunitySetId(set).has_value();
}
// The set's folder relative to the user or program folder: "community\<id>" for a community
// set, else the name itself.
std::string SetFolderName(const std::string& set);
