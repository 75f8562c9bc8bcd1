// ParUpdates: the par of a level - the updates its solution takes when replayed as a recorded run counts them.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"

#include <cstdint>
#include <optional>

// The updates the script takes to complete the level and its closing updates, replayed as a
// run with 3 lives (so it compares with a player's fewest updates); none when it does not
// complete without losing a life. The game's level selection and the score server share it.
[[nodiscard]] std::optional<uint32_t> ParUpdates(const LevelRecord& level, const InputScript& script);
