// CommunityQuery: reads the request targets of the community sets that players browse: the game's API and the browser
// pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The list's sorts are the game's (game/CommunityList.h: Newest, Downloads, Rating, and
// CommunitySortName); declared here alone, so that this header does not bring the game's list
// into the server's sources.
enum class CommunitySort;

enum class CommunityRoute {
    NotFound, // none of the paths below
    List, // /api/v1/community?sort=&q=&page=
    Details, // /api/v1/community/ID
    Package, // /api/v1/community/ID/package[?version=V]
    ListPage, // /community?sort=&q=&page=
    SetPage, // /community/ID
    LevelPicture, // /community/ID/levelNN.png
    LevelFile, // /api/v1/community/ID/levelNN.dat: the latest version's level file (a preview; no download counted)
};

struct CommunityQuery {
    CommunityRoute route = CommunityRoute::NotFound;
    uint64_t id = 0; // Details, Package, SetPage, LevelPicture, LevelFile: the set's id, 1 or more
    uint32_t version = 0; // Package: the version asked for, 0 for the latest
    uint16_t level = 0; // LevelPicture, LevelFile: 1..99
    // List, ListPage: the sort, the search text (folded by the reader; empty: every set) and the
    // page, 1-based.
    CommunitySort sort {}; // Newest
    std::string search;
    uint32_t page = 1;
    // Non-empty when the route's query is malformed (plain ASCII); the route is still set.
    std::string error;
};

inline constexpr size_t kMaxCommunitySearchBytes = 100;
inline constexpr uint32_t kMaxCommunityPage = 1000000;

// Target in either form GameQuery reads (origin or absolute). ID is a decimal number of 1 to 19
// digits without a leading zero that fits in a signed 64-bit integer; NN two digits 01..99;
// anything else in the path names nothing (NotFound).
//
// The list's query is "key=value" parts joined by '&', each key at most once, in any order:
//   sort  newest | downloads | rating (default newest)
//   q     the search text: '+' stands for a blank and '%' with two hexadecimal digits for a
//         byte (as a browser's form and PercentEncode write it); at most 100 bytes decoded, no
//         control byte (below 0x20, 0x7F)
//   page  1..1000000 in decimal without a leading zero (default 1)
// An empty query or empty parts ("&&") are allowed. Any other key, a repeated key or a bad
// value is malformed. The package takes no query or "version=V" (V 1..2147483647, no leading
// zero); the other routes take no query. Linear in the input; any bytes are safe.
CommunityQuery ParseCommunityQuery(std::string_view target);

// The list query that reads back as the given sort, search and page (defaults left out); "" when
// every value is the default. For the pages' links.
std::string CommunityListQuery(CommunitySort sort, std::string_view search, uint32_t page);
