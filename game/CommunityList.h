// CommunityList: the score server's answers about community level sets - the list, one set's details, the answers
// to a rating and a report, a refusal - and the addresses they come from.
#pragma once

#include "base/Sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every answer is lines ending in "\n", fields parted by one blank, numbers decimal without
// sign or leading zero, hashes 64 lower-case hex digits; names and texts are percent-encoded
// Windows-1252 bytes (letters, digits and "-._~" stand for themselves, any other byte is "%XX"),
// so no field holds a blank. The readers are strict: another word, a missing or extra field, a
// number out of range, a cut last line or a body over kMaxBytes is refused with error saying why.
//
// GET /api/v1/community?sort=S&q=TEXT&page=N, the list (ParseCommunityList):
//   set ID VERSION LEVELS RATING100 RATINGS DOWNLOADS UPDATED HASH AUTHOR NAME     0..20 of them
//   page N of M TOTAL                                                              last, once
// ID and VERSION at least 1, LEVELS 1..99, RATING100 0..500 (the mean stars times 100), UPDATED
// Unix seconds of the latest version, HASH its bundle's, AUTHOR 1..100 and NAME 1..64 bytes
// decoded; N and M at least 1, TOTAL at least the lines listed.
//
// GET /api/v1/community/ID, one set (ParseCommunityDetail): its set line (ID as asked), then
//   licence SPDXID                 1..64 letters, digits, '.', '-' or '+'
//   description TEXT               0..1000 bytes decoded; the blank after the word always there
//   level N LEVELHASH              N from 1 to LEVELS, each once, in order
//
// The answer to a rating: "rated ID STARS RATING100 RATINGS"; to a report: "reported ID"; to a
// withdrawal: "withdrawn ID". A refusal (any status): "refused CODE TEXT", or "refused CODE N TEXT"
// for the level-bound codes of a publication, TEXT a short English phrase (blanks allowed).
struct CommunityEntry {
    uint64_t id = 0;
    uint32_t version = 0;
    uint32_t levels = 0;
    uint32_t rating100 = 0;
    uint32_t ratings = 0;
    uint64_t downloads = 0;
    int64_t updated = 0;
    Sha256Digest hash {};
    std::string author; // Windows-1252 bytes
    std::string name; // Windows-1252 bytes

    bool operator==(const CommunityEntry&) const = default;
};

struct CommunityPage {
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr size_t kSetsPerPage = 20;

    std::vector<CommunityEntry> sets;
    uint32_t page = 1;
    uint32_t pages = 1;
    uint64_t total = 0;
};

struct CommunityDetail {
    static constexpr size_t kMaxBytes = 64 * 1024;

    CommunityEntry set;
    std::string licence;
    std::string description; // Windows-1252 bytes
    std::vector<Sha256Digest> levelHashes; // level 1 first
};

[[nodiscard]] bool ParseCommunityList(std::string_view body, CommunityPage& page, std::string& error);
[[nodiscard]] bool ParseCommunityDetail(std::string_view body, CommunityDetail& detail, std::string& error);

struct CommunityRating {
    uint64_t id = 0;
    uint32_t stars = 0;
    uint32_t rating100 = 0;
    uint32_t ratings = 0;
};
// The answers to a rating, a report and a withdrawal of the set id.
[[nodiscard]] bool ParseCommunityRated(std::string_view body, uint64_t id, CommunityRating& rating, std::string& error);
[[nodiscard]] bool ParseCommunityDone(std::string_view body, std::string_view word, uint64_t id, std::string& error);

struct CommunityRefusal {
    std::string code; // "unknown-set", "name-hidden" ...
    uint32_t level = 0; // the level a publication's refusal names, else 0
    std::string text;
};
// One line "refused CODE [N] TEXT" (a last line end optional); false for anything else.
[[nodiscard]] bool ParseCommunityRefusal(std::string_view body, CommunityRefusal& refusal);

// The mean stars of a RATING100 with one decimal: 425 -> "4.3".
[[nodiscard]] std::string CommunityMeanStars(uint32_t rating100);

enum class CommunitySort { Newest, Downloads, Rating };
inline constexpr int kCommunitySortCount = 3;
// "newest", "downloads", "rating".
const char* CommunitySortName(CommunitySort sort);

// The longest search text the list takes, in bytes.
inline constexpr size_t kMaxCommunityQueryBytes = 100;

// The server's addresses below its base ("http://host:port"): a page of the list (the query
// percent-encoded, cut to kMaxCommunityQueryBytes; left out when empty), one set, its package
// (the latest version), a level's file, and a signed action (word "rating", "report" or "withdraw").
[[nodiscard]] std::string CommunityListAddress(
    const std::string& base, CommunitySort sort, std::string_view query, uint32_t page);
[[nodiscard]] std::string CommunitySetAddress(const std::string& base, uint64_t id);
[[nodiscard]] std::string CommunityPackageAddress(const std::string& base, uint64_t id);
// The latest version's level file number (1..99): the preview's, not counted as a download.
[[nodiscard]] std::string CommunityLevelAddress(const std::string& base, uint64_t id, int number);
[[nodiscard]] std::string CommunityActionAddress(const std::string& base, uint64_t id, std::string_view word);
