// RunStore: the recorded runs kept in the user folder, per level and profile - the best completed run and the last
// ones.
#pragma once

#include "game/RunFile.h"

#include <optional>
#include <string>
#include <vector>

// Files under the user folder (docs/run-format.md):
//   runs/<set>/levelNN/<profile>.best.run   the profile's best completed run of the level
//   runs/<set>/levelNN/<profile>.NNNNNN.run the last runs, numbered upwards from 000001
// The profile's name is spelt in UTF-8, as for its progress file. Each file is written
// under a temporary name and renamed, so an interrupted save leaves the old file or the new.
class RunStore {
public:
    static constexpr size_t kKeptRuns = 20;

    struct Stored {
        std::string path; // program file name
        RunFile run;
    };
    struct Listing {
        std::optional<Stored> best;
        std::vector<Stored> recent; // oldest first
    };

    // "runs\<set>\levelNN", relative to the user folder.
    static std::string FolderName(const std::string& set, int level);
    // Adds the run as the newest of its profile and level, deletes what falls past the last
    // kKeptRuns, and makes a completed run the best one when it scores more than the best
    // (or as much in fewer updates) or the best was played on another level file (one edited since). False when a name
    // is refused or a file cannot be written.
    [[nodiscard]] static bool Save(const RunFile& run);
    // The runs kept for the profile and level. A file that does not read whole is set aside
    // as "<file>.bad" with one notice (base/UserNotice.h) and left out.
    [[nodiscard]] static Listing Load(const std::string& set, int level, const std::string& profile);
    // Whether a completed run a is better than b: more score, then fewer updates.
    [[nodiscard]] static bool Better(const RunFile& a, const RunFile& b);
};

// A run's header for the level about to be played: rules version, set, level, difficulty,
// profile, the level file's hash (as the game reads it: the user folder's copy first) and
// the date now.
[[nodiscard]] RunFile NewRun(const std::string& set, int level, int32_t difficulty, const std::string& profile);
