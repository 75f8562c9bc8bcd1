// BoardPath: reads the request targets of the verified boards: the game's API and the browser pages.
#pragma once

#include "base/Sha256.h"

#include <optional>
#include <string>
#include <string_view>

enum class BoardRoute {
    NotFound, // none of the paths below
    SetRecords, // /api/v1/sets/SET or /api/v1/sets/SET?key=KEYHEX
    RunFile, // /api/v1/runs/RUNID
    SetPage, // /sets/SET (any query)
    LevelPage, // /levels/LEVELHASH (any query)
};

struct BoardPath {
    BoardRoute route = BoardRoute::NotFound;
    std::string set; // SetRecords, SetPage: the set's folder name, decoded
    Sha256Digest digest {}; // RunFile: the run's id; LevelPage: the level's hash
    std::optional<Sha256Digest> key; // SetRecords: the player's key when asked for
    // SetRecords only: non-empty when the query is malformed (plain ASCII).
    std::string error;
};

// Longest set name, in bytes, as a run file holds it.
constexpr size_t kMaxSetNameBytes = 100;

// Target in either form GameQuery reads (origin or absolute). SET is one path segment,
// percent-decoded ('%' and two hexadecimal digits give a byte, other bytes stand for
// themselves): 1 to kMaxSetNameBytes bytes, not "." or "..", with no '/', '\', control
// byte (below 0x20, 0x7F) or bad escape; otherwise the path names nothing (NotFound).
// RUNID and LEVELHASH are 64 hexadecimal digits (either case); anything else names
// nothing. The set API takes no query or exactly "key=" and 64 hexadecimal digits; any
// other query is malformed. Linear in the input; any bytes are safe.
BoardPath ParseBoardPath(std::string_view target);
// Links write SET with PercentEncode (base/TextCoding.h), which this reads back.
