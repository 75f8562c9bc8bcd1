// OnlineAnswer: the score server's addresses, the reading of its answers and their merge into the high scores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScoreTable;

struct OnlineEntry {
    std::string name; // decoded bytes (Windows-1252)
    int32_t score = 0;

    bool operator==(const OnlineEntry&) const = default;
};

// What one answer body holds.
//
// Body format: lines, each ending with the marker "<BR>" (B and R in either case); text after the
// last marker is ignored, so a body without any marker holds nothing. Per line:
//   "Version " TEXT          the newest version the server knows; TEXT starts with its number (such
//                            a line is never read as an entry)
//   NAME "+" SCORE           a high score, unless the line contains "Error" anywhere: NAME is the text
//                            before the first '+' with "%XX" escapes decoded, SCORE the decimal number
//                            after it (optional blanks and sign, digits up to the first other
//                            character, clamped to the int32 range; no digits read as 0)
// Any other line is ignored. An entry whose decoded name is longer than kMaxOnlineNameBytes is dropped:
// no name the game sends is that long, and a longer one would only burden the table, its file and the
// menus that draw it. Reading is linear in the body's size.
struct OnlineAnswer {
    static constexpr size_t kMaxOnlineNameBytes = 260;

    bool hasVersion = false;
    std::string version; // the text after "Version " of the last version line
    std::vector<OnlineEntry> entries; // in body order

    static OnlineAnswer Read(std::string_view body);
};

// Merges the entries in order: an entry whose name and score already stand at one of the table's places
// is skipped, any other is inserted where its score ranks (a score below every place stays out).
// Returns the number of entries inserted.
size_t MergeOnlineEntries(ScoreTable& table, const std::vector<OnlineEntry>& entries);

// The score server's base address from its setting: "host[:port]", optionally with "http://" or
// "https://" in front and a path of folders behind (a server under a sub-folder); blanks around it and
// trailing '/' are dropped, and "http://" is added when no scheme is given. Empty for an empty setting.
std::string OnlineServerBase(std::string_view setting);
// base + "/myscore.php?enter&ZonderikScores" followed by "&NAME&SCORE" for the table's places 1 to 10:
// every name percent-encoded (RFC 3986 unreserved characters stay, every other byte becomes "%XX", so a
// name can neither add nor split fields), every score in decimal.
std::string ScoreUploadAddress(const std::string& base, const ScoreTable& table);
// base + "/version.php?show&Versionen&Zonderik".
std::string VersionQueryAddress(const std::string& base);
