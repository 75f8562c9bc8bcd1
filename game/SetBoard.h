// SetBoard: the score server's board of a level set (records, fastest runs, the player's rank), its reading and its
// cache per profile and set in the user folder.
#pragma once

#include "base/Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RunFile;

// One stored run as the board names it.
struct BoardRun {
    Sha256Digest id {}; // SHA-256 of the run file's bytes
    int32_t score = 0;
    uint32_t updates = 0;
    std::string name; // the player's public name, Windows-1252 bytes

    bool operator==(const BoardRun&) const = default;
};

// The player's place on a level's best-score board.
struct BoardRank {
    uint32_t rank = 0; // 1..count
    uint32_t count = 0;
    int32_t score = 0;

    bool operator==(const BoardRank&) const = default;
};

struct BoardLevel {
    uint16_t number = 0; // 1..99
    Sha256Digest hash {}; // SHA-256 of the level file the server knows
    std::optional<uint32_t> par; // updates of the shipped solution
    std::optional<BoardRun> record; // the best score
    std::optional<BoardRun> fastest; // the fewest updates
    std::optional<BoardRank> rank; // only when the request named the player's key

    bool operator==(const BoardLevel&) const = default;
};

struct SetBoard {
    static constexpr size_t kMaxBytes = 256 * 1024;

    std::vector<BoardLevel> levels; // in level order, numbers rising

    // Level n, or null when the server does not know it.
    [[nodiscard]] const BoardLevel* Level(int n) const;
    bool operator==(const SetBoard&) const = default;
};

// Reads the body of the server's answer to GET /api/v1/sets/SET, strictly. Lines end in "\n";
// fields are parted by one blank; numbers are decimal without sign (SCORE may take a '-') or
// leading zero; hashes are 64 lower-case hex digits:
//   level N LEVELHASH PAR                  starts level N's group; PAR a number or "-"
//   record N RUNID SCORE UPDATES NAME      the best score on level N
//   fastest N RUNID SCORE UPDATES NAME     the fewest updates on level N
//   rank N RANK COUNT SCORE                the key's place (1 <= RANK <= COUNT) of COUNT players
// N is 1..99 and rises from group to group; a record, fastest or rank line belongs to the level
// line just before it (same N), at most one of each. NAME is percent-encoded: letters, digits and
// "-._~" stand for themselves, any other byte is "%XX"; decoded it is 1..100 bytes. Anything else
// (another word, a missing or extra field, a cut last line, more than kMaxBytes) is refused with
// error saying why; board is then unspecified.
[[nodiscard]] bool ParseSetBoard(std::string_view body, SetBoard& board, std::string& error);

// The board as last fetched, with the time of the fetch.
struct CachedBoard {
    int64_t fetched = 0; // seconds since 1970-01-01 UTC
    SetBoard board;
};

// The cache file: the line "zonderik-board 1", the line "fetched SECONDS", then the server's body
// as it came (what ParseSetBoard reads).
[[nodiscard]] std::string WriteBoardCache(std::string_view body, int64_t fetched);
[[nodiscard]] bool ParseBoardCache(std::string_view bytes, CachedBoard& cached, std::string& error);

// "boards\<set>\<profile>.board" relative to the user folder (the profile in UTF-8, as for its
// other files); "" when the set or profile cannot name a file.
[[nodiscard]] std::string BoardCacheName(const std::string& set, const std::string& profile);
// Writes the cache under a temporary name and renames it. False when it cannot be written.
[[nodiscard]] bool SaveBoardCache(
    const std::string& set, const std::string& profile, std::string_view body, int64_t fetched);
// The cached board, or none. The cache is no data of the player's: a damaged one is deleted
// (a line in the log says why) and the board is simply fetched again.
[[nodiscard]] std::optional<CachedBoard> LoadBoardCache(const std::string& set, const std::string& profile);

// The server's addresses below its base ("http://host:port"): the board of a set, with the
// player's public key (64 hex digits) when one is given, and one stored run.
[[nodiscard]] std::string SetBoardAddress(const std::string& base, const std::string& set, const std::string& keyHex);
[[nodiscard]] std::string BoardRunAddress(const std::string& base, const Sha256Digest& id);

// A downloaded run checked before it is kept: its bytes' SHA-256 must be the id the board gave,
// the run file must read and be of the level (hash) the board names. False with error saying why.
[[nodiscard]] bool CheckBoardRun(
    const std::string& bytes, const Sha256Digest& id, const Sha256Digest& levelHash, RunFile& run, std::string& error);
// Where a downloaded record run of the level is kept, relative to the user folder:
// "runs\<set>\levelNN\record.<first 16 hex digits of the id>.run" (beside the profile's runs,
// which RunStore never takes it for).
[[nodiscard]] std::string BoardRunFileName(const std::string& set, int level, const Sha256Digest& id);
