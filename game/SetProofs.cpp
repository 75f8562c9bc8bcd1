// SetProofs: the runs of each level looked up, checked against the level file and replayed.
#include "game/SetProofs.h"

#include "base/Codepage.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/LevelRecord.h"
#include "game/Playfield.h"
#include "game/RunCheck.h"
#include "game/RunStore.h"
#include "game/SafeName.h"

#include <algorithm>
#include <cstdio>

namespace {

// As RunStore: more than any run file holds.
constexpr uint32_t kMaxRunFileBytes = 8u << 20;
// FindSetProofs looks at levels 1 to 99 at most. That keeps every number within the two digits
// that SolverProofName's "level%02d" writes.
constexpr int kMaxSetLevels = 99;

// Any failed step gives nullopt: a refused set or profile name, a failed read, or a file that does
// not parse. The level then falls back to unproven.
std::optional<RunFile> ReadSolverProof(const std::string& set, int level, const std::string& profile)
{
    std::string bytes, why;
    RunFile run;
    if (!IsSafePathName(set) || !IsSafePathName(profile)
        || !ReadFileBytes(UserFolder() + SolverProofName(set, level, profile), kMaxRunFileBytes, bytes)
        || !ParseRunFile(bytes, run, why))
        return std::nullopt;
    return run;
}

// The best stored run is put first, then the recent ones. BestProof sorts them with a stable sort,
// so runs that rank equal keep this order.
std::vector<RunFile> PlayedRuns(const std::string& set, int level, const std::string& profile)
{
    RunStore::Listing listing = RunStore::Load(set, level, profile);
    std::vector<RunFile> runs;
    if (listing.best)
        runs.push_back(std::move(listing.best->run));
    for (RunStore::Stored& stored : listing.recent)
        runs.push_back(std::move(stored.run));
    return runs;
}

} // namespace

// The result follows the order of levels, which FindSetProofs fills from level 1 upward.
std::vector<int> SetProofs::Missing() const
{
    std::vector<int> missing;
    for (const LevelProof& level : levels)
        if (!level.Proven())
            missing.push_back(level.number);
    return missing;
}

std::optional<RunFile> BestProof(const std::string& levelBytes, std::vector<RunFile> runs)
{
    const Sha256Digest hash = Sha256Of(levelBytes);
    // Only runs that completed, were played on exactly these level bytes and under the current
    // rules version are kept for the costly replay.
    std::erase_if(runs, [&hash](const RunFile& run) {
        return run.result != RunResult::Completed || run.levelHash != hash || run.rulesVersion != kRulesVersion;
    });
    // The best first; the replay, the costly part, only until one holds.
    std::stable_sort(runs.begin(), runs.end(), RunStore::Better);
    for (RunFile& run : runs)
        if (VerifyRun(run, &levelBytes).Verified())
            return std::move(run);
    return std::nullopt;
}

SetProofs FindSetProofs(const std::string& set, const std::string& profile)
{
    SetProofs proofs;
    for (int n = 1; n <= kMaxSetLevels; ++n) {
        LevelProof level;
        level.number = n;
        // The first level whose file cannot be read ends the set. If level 3 is missing, levels 4
        // and up are never looked at.
        if (!ReadFileBytes(Playfield::LevelPath(set, n), kLevelFileSize + 1, level.levelBytes))
            break;
        if (std::optional<RunFile> played = BestProof(level.levelBytes, PlayedRuns(set, n, profile))) {
            level.source = LevelProof::Source::Played;
            level.run = std::move(*played);
        } else if (std::optional<RunFile> solver = ReadSolverProof(set, n, profile)) {
            // The solver's run goes through the same hash, rules and replay check as played runs.
            // A solver proof of a level edited since leaves the level with Source None.
            if (std::optional<RunFile> proof = BestProof(level.levelBytes, { std::move(*solver) })) {
                level.source = LevelProof::Source::Solver;
                level.run = std::move(*proof);
            }
        }
        // Levels without a proof are kept too, with Source None, so that Missing can name them.
        proofs.levels.push_back(std::move(level));
    }
    return proofs;
}

std::string SolverProofName(const std::string& set, int level, const std::string& profile)
{
    char folder[16];
    // For example, level 7 gives "level07".
    std::snprintf(folder, sizeof folder, "level%02d", level);
    return "proofs\\" + set + "\\" + folder + "\\" + Utf8From1252(profile) + ".run";
}

bool SaveSolverProof(const RunFile& run)
{
    // Both names become parts of the path, so if either is refused nothing is written.
    if (!IsSafePathName(run.set) || !IsSafePathName(run.profile))
        return false;
    // UserWritePath creates the folders on the way; the file is written under a temporary name.
    return WriteFileBytes(UserWritePath(SolverProofName(run.set, run.level, run.profile)), WriteRunFile(run));
}
