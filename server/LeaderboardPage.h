// LeaderboardPage: the HTML pages the server shows: the home page with the old best entries, and the verified boards
// per set and level.
#pragma once

#include "server/BoardReader.h"
#include "server/ScoreStore.h"

#include <optional>
#include <string>
#include <vector>

// Escapes text for HTML content and attribute values (& < > " ').
std::string EscapeHtml(const std::string& utf8);

// Every page is a complete HTML5 document in UTF-8 that needs no script and no outside
// resource and narrows to a phone's width. Player names are Windows-1252 and are converted
// and escaped, so any name shows as text; set names are taken as Windows-1252 as well
// (the game's code page, as a run file holds them). Dates are UTC, YYYY-MM-DD.

// A table of rank, name, score and arrival date for the entries given, best first.
std::string RenderLeaderboardPage(const std::vector<RankedScore>& best);

// A level as the pages name and link it.
struct PageLevel {
    std::string set;
    uint16_t number = 0;
    Sha256Digest hash {};
};

// "/": links to the sets, the newest records (each with its level when the catalogue knows
// it), and the old protocol's best entries under "Unverified scores (old protocol)".
struct HomePage {
    std::vector<std::string> sets;
    struct Record {
        std::optional<PageLevel> level;
        BoardEntry entry;
    };
    std::vector<Record> records;
    bool recordsMissing = false; // the records could not be read
    std::vector<RankedScore> unverified;
};
std::string RenderHomePage(const HomePage& home);

// "/sets/SET": the players' summed best scores, the whole-set completions, and a row per
// level with its record, fastest completion and par, linking to the level's page.
struct SetPage {
    std::string set;
    std::vector<SetStanding> totals;
    std::vector<SetStanding> completions; // totals are updates
    struct Level {
        PageLevel level;
        std::optional<BoardEntry> record;
        std::optional<BoardEntry> fastest;
        std::optional<uint32_t> par;
    };
    std::vector<Level> levels;
};
std::string RenderSetPage(const SetPage& set);

// "/levels/LEVELHASH": the level's par, its best-score board and its fewest-updates board;
// every entry links its run file (/api/v1/runs/RUNID) for download.
struct LevelPage {
    PageLevel level;
    std::optional<uint32_t> par;
    std::vector<BoardEntry> best;
    std::vector<BoardEntry> fastest;
};
std::string RenderLevelPage(const LevelPage& level);

// What the other pages of the server share with these: the document up to the heading (the
// title escaped UTF-8; extraStyle a <style> element of their own or empty), the document's end,
// a date (UTC, YYYY-MM-DD) and a Windows-1252 text converted and escaped.
namespace page {
std::string Head(const std::string& title, const char* extraStyle = "");
const char* Tail();
std::string Date(int64_t seconds);
std::string Text1252(const std::string& text1252);
} // namespace page
