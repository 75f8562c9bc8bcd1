// GhostChoice: the game variable "Ghost" - which recorded run, if any, races the player - and finding that run.
#pragma once

#include "game/RunFile.h"

#include <optional>
#include <string>

// "Ghost" holds "off" (also for an empty or unknown value), "best" (the profile's best
// completed run of the level being played, game/RunStore.h) or the program path of one run
// file (a chosen run, set by the runs list's Race button).
enum class GhostKind { Off, Best, Chosen };

inline constexpr char kGhostVariable[] = "Ghost";
inline constexpr char kGhostOff[] = "off";
inline constexpr char kGhostBest[] = "best";

// A path is anything naming a run file: it ends in ".run".
[[nodiscard]] GhostKind GhostKindOf(const std::string& value);
// The options' cycle: off -> best -> (chosen, when one is known) -> off, forwards or
// backwards. chosen is the path of the chosen run the options screen found when it opened
// ("" for none); a value that is neither "best" nor the chosen path counts as off.
[[nodiscard]] std::string NextGhostValue(const std::string& value, const std::string& chosen, bool forward = true);

// The run the ghost replays for the level about to be played, or none: the best run of the
// profile and level for "best"; for a path, the run in that file when its set and level are
// the ones being played. A file that does not read gives none (a line in the log says why).
[[nodiscard]] std::optional<RunFile> GhostRunFor(
    const std::string& value, const std::string& set, int level, const std::string& profile);
