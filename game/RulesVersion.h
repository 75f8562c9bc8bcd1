// RulesVersion: the number of the rules' behaviour, recorded in every run so that a replay under other rules is
// refused.
#pragma once

#include <cstdint>

// Raise by one in the same commit as any change that can alter how a recorded run plays out:
// the update step (game/PlayfieldRules.cpp), level start, the level record's reading, the key
// mapping of Simulation, or the game's pause-menu retry. Runs recorded under another number
// are refused by VerifyRun (game/RunCheck.h), never replayed to a wrong outcome.
constexpr uint16_t kRulesVersion = 1;
