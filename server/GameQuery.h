// GameQuery: reads the request target of the game's score upload and version query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest name the server takes, in bytes. The game's own name fields set no limit; 260
// bytes is the longest name the game gives itself (a login or profile name), and ten such
// names percent-encoded still fit an 8 KiB request line.
constexpr size_t kMaxNameBytes = 260;
// The game's table has ten places; an upload carries at most that many pairs.
constexpr size_t kMaxUploadPairs = 10;

struct ScorePair {
    std::string name; // Windows-1252 bytes, decoded
    int32_t score = 0; // 0 .. 2^31-1

    bool operator==(const ScorePair&) const = default;
};

enum class GameRoute {
    NotFound, // any other path or query
    Upload, // /myscore.php?enter&ZonderikScores&NAME&SCORE...
    Version, // /version.php?show&Versionen&Zonderik
    Leaderboard, // / (any query)
};

struct GameQuery {
    GameRoute route = GameRoute::NotFound;
    // Upload only: the valid pairs in request order. A place with an empty name (a short
    // score file on the client leaves such places) is skipped, not stored.
    std::vector<ScorePair> pairs;
    // Upload only: non-empty when the request is malformed; then pairs is empty and nothing
    // of the request may be stored. Plain ASCII, no line marker.
    std::string error;
};

// Target form: origin form "/path?query" or absolute form "http://host:port/path?query"
// (scheme compared without case, authority dropped), as the game sends it with or without
// a proxy. The path is compared exactly; the query is split at '&' into fields that are
// not key=value pairs. Upload: the fields "enter" and "ZonderikScores", then name and
// score fields in turn. A name is percent-encoded: '%' and two hexadecimal digits give
// one byte, any other byte stands for itself; a bad escape, byte 0, a control byte
// (below 0x20, 0x7F, or one of the five unassigned Windows-1252 bytes 0x81, 0x8D, 0x8F,
// 0x90, 0x9D) or more than kMaxNameBytes bytes make the request malformed. A score is
// one or more decimal digits with a value up to 2^31-1. More than kMaxUploadPairs pairs
// or a name without its score are malformed too. Linear in the input; any bytes are safe.
GameQuery ParseGameQuery(std::string_view target);

// Percent-decodes a name field (rules above). False with a reason on malformed input.
bool DecodeNameField(std::string_view field, std::string& name, std::string& error);

// The origin-form path and the query (after '?', empty without one) of a target in either
// form above; false for a target that names no resource here.
bool SplitTarget(std::string_view target, std::string_view& path, std::string_view& query);

// The origin-form path of a target (absolute form reduced as above, query dropped); the
// target itself up to any '?' when it has neither form. For logs.
std::string_view TargetPath(std::string_view target);
