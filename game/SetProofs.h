// SetProofs: for every level of a player's own set, a run that completes the level file as it now is - what a set
// needs before it is published - and the solver's proofs kept for that.
#pragma once

#include "game/RunFile.h"

#include <optional>
#include <string>
#include <vector>

// Where a level's proof comes from, in the order they are looked for: the profile's best
// completing run of the level file as it is now (played in play mode or in the editor's test
// play, both kept by RunStore), else a run the solver's solution made (the publish dialog's
// Check, kept in the user folder as proofs\<set>\levelNN\<profile>.run). A run fits only when
// its level hash is the file's present hash and VerifyRun replays it to its claimed completion,
// so a run of a level edited since never proves the edited level.
struct LevelProof {
    enum class Source { None, Played, Solver };
    int number = 0; // 1-based
    std::string levelBytes; // the level file as read
    Source source = Source::None;
    RunFile run; // the proof (Source None: empty)

    [[nodiscard]] bool Proven() const { return source != Source::None; }
};

struct SetProofs {
    std::vector<LevelProof> levels; // level 1 upwards, up to the first missing file

    // The numbers of the levels without a proof, lowest first.
    [[nodiscard]] std::vector<int> Missing() const;
    // Whether the set has levels and every one has a proof.
    [[nodiscard]] bool Complete() const { return !levels.empty() && Missing().empty(); }
};

// The proofs of the set's levels for the profile (the set's level files as the game reads
// them: the user folder's first).
[[nodiscard]] SetProofs FindSetProofs(const std::string& set, const std::string& profile);

// The best of the runs that proves the level file's bytes (see above), or nullopt.
[[nodiscard]] std::optional<RunFile> BestProof(const std::string& levelBytes, std::vector<RunFile> runs);

// "proofs\<set>\levelNN\<profile>.run" relative to the user folder (the profile in UTF-8).
[[nodiscard]] std::string SolverProofName(const std::string& set, int level, const std::string& profile);
// Keeps the run as the solver's proof of its set's level for its profile, replacing the one
// before. False when a name is refused or the file cannot be written.
[[nodiscard]] bool SaveSolverProof(const RunFile& run);
