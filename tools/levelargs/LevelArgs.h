// LevelArgs: what zonderik-sim and zonderik-solve share on their command lines - numbers and the level file.
#pragma once

#include "game/LevelRecord.h"

#include <cstdio>

// A whole decimal number in [low, high]. A minus sign is only taken where low is negative,
// so "-0" is no count. False for anything else; the tool then prints its usage.
[[nodiscard]] bool ParseNumberArg(const char* text, long long low, long long high, long long& value);

// Reads the level named on the command line: a level file (levelNN.dat) or level text.
// False after writing the reason to errors ("<tool>: cannot read <path>" or "<path>: <what
// does not parse>"); the tool then ends with status 2.
[[nodiscard]] bool LoadLevelArg(const char* tool, const char* path, LevelRecord& level, std::FILE* errors = stderr);
