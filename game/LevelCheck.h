// LevelCheck: whether a level can be played, and why not - checked before a level is offered or started.
#pragma once

#include "game/LevelRecord.h"

#include <string>

// What keeps a level from being played. The editor opens such levels all the same; only
// play refuses them, so that an empty or broken level never counts as solved.
enum class LevelFault {
    None, // playable
    Missing, // no level file of that number
    Damaged, // the file is not a whole level record
    NoBallStart,
    NoBlocks, // nothing counted to clear: it could never be won by play
};

// The fault of a record as it stands (ball start and counted blocks only).
[[nodiscard]] LevelFault CheckLevelRecord(const LevelRecord& record);
// The fault of the level file the game would read for level number of the set.
[[nodiscard]] LevelFault CheckLevelFile(const std::string& set, int number);
// The same for the bytes of a level file.
[[nodiscard]] LevelFault CheckLevelBytes(const std::string& bytes);
