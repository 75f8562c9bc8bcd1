// ShippedPlay: end-to-end helpers for playing the shipped sets - linking them in, the runs recorded, keys from a
// script.
#pragma once

#include "EndToEnd.h"

#include "game/InputScript.h"
#include "game/RunFile.h"

#include <string>
#include <utility>
#include <vector>

// The game's folder with copies of the shipped sets: the game writes each profile's progress
// into the set's folder, and the build's game folder must stay as every test finds it.
void CopyShippedSets(GameFolder& folder);
// The run files the game recorded (not the best copies), by path.
std::vector<std::pair<std::string, RunFile>> RecordedRuns(const GameFolder& folder);
// The driver's key events that hold the script's keys from step first on (default controls:
// the speed key is Space).
std::string KeyEvents(const InputScript& script, uint32_t first);
// The shipped solution of level 1 of the set.
InputScript ShippedSolution(const std::string& set);
