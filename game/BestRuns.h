// BestRuns: every best run a profile has kept, over all sets and levels - what goes to the score server.
#pragma once

#include "base/Sha256.h"

#include <cstdint>
#include <string>
#include <vector>

struct BestRun {
    std::string set;
    uint16_t level = 0;
    std::string bytes; // the run file as stored
    Sha256Digest id {}; // SHA-256 of bytes: the run's id on the server
};

// The files runs/<set>/levelNN/<profile>.best.run of the user folder (game/RunStore.h), sorted by
// set and level. A file is listed only when it reads as a completed run of the profile for that
// set and level; any other is left out here (the level selection sets a damaged one aside).
std::vector<BestRun> ListBestRuns(const std::string& profile);
