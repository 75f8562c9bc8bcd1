// Verify: finds the run's level, replays the run through VerifyRun and prints the comparison.
#include "tools/zonderik-sim/Verify.h"

#include "base/HostPath.h"
#include "files/ProgramPath.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/RunCheck.h"
#include "game/SafeName.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Caps on the bytes read: 8 MiB for a run file and 1 MiB for a level.
constexpr uint32_t kMaxRunBytes = 8u << 20;
constexpr uint32_t kMaxLevelBytes = 1u << 20;

int Usage()
{
    std::fprintf(stderr,
        "usage: zonderik-sim --verify <run file> [--level FILE] [--data DIR]\n"
        "  --level FILE   the level to replay on (default: the run's set and level number)\n"
        "  --data DIR     the program's data folder holding the level sets\n");
    return 2;
}

// The level file by the run's set and number: the user folder's copy, else the data folder's
// (--data, else the program folder, else the build tree's game folder).
bool FindLevel(const RunFile& run, const char* dataDir, std::string& bytes)
{
    // The set name goes into a file path, so it must pass IsSafePathName before any lookup.
    if (!IsSafePathName(run.set))
        return false;
    // SetProgramFolder changes where LevelPath resolves, so it has to be called before the path is
    // built.
    if (dataDir)
        SetProgramFolder(dataDir + std::string("/"));
    if (ReadFileBytes(Playfield::LevelPath(run.set, run.level), kMaxLevelBytes, bytes))
        return true;
#ifdef ZK_BUILD_GAME_DIR
    // The build tree's game folder is tried only when no --data was given; an explicit data folder
    // that lacks the level ends the search.
    if (!dataDir) {
        SetProgramFolder(ZK_BUILD_GAME_DIR "/");
        return ReadFileBytes(Playfield::LevelPath(run.set, run.level), kMaxLevelBytes, bytes);
    }
#endif
    return false;
}

// The recorded values come first and the replayed ones follow, so the two can be compared line by
// line.
void PrintReport(const RunFile& run, const RunCheck& check)
{
    std::printf("set: %s\nlevel: %u\nprofile: %s\nrecorded-result: %s\nrecorded-updates: %u\nrecorded-score: %d\n",
        run.set.c_str(), run.level, run.profile.c_str(), RunResultName(run.result), run.updates, run.score);
    std::printf("outcome: %s\nupdates: %u\nscore: %d\nbonus: %u\nlives: %d\nlives-lost: %u\nremaining: %u\n",
        RunResultName(check.result), check.updates, check.score, check.bonus, check.lives, check.livesLost,
        check.remaining);
    std::printf("verified: %s\n", check.Verified() ? "yes" : "no");
    if (!check.Verified())
        std::printf("reason: %s\n", RunCheckFailureText(check.failure));
}

} // namespace

// --verify may appear at any position; VerifyMain then parses all the arguments.
bool WantsVerify(int argc, char** argv)
{
    for (int n = 1; n < argc; ++n)
        if (std::strcmp(argv[n], "--verify") == 0)
            return true;
    return false;
}

int VerifyMain(int argc, char** argv)
{
    const char* runPath = nullptr;
    const char* levelPath = nullptr;
    const char* dataDir = nullptr;
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        // An option counts only when a value follows it, and each option is accepted once; a
        // repeat or a stray argument prints the usage.
        const bool valued = n + 1 < argc;
        if (arg == "--verify" && valued && !runPath)
            runPath = argv[++n];
        else if (arg == "--level" && valued && !levelPath)
            levelPath = argv[++n];
        else if (arg == "--data" && valued && !dataDir)
            dataDir = argv[++n];
        else
            return Usage();
    }
    if (!runPath)
        return Usage();

    std::string bytes, error;
    RunFile run;
    // One byte more than the limit is asked for, and the size check below refuses anything longer
    // than kMaxRunBytes.
    if (!ReadFileBytes(runPath, kMaxRunBytes + 1, bytes)) {
        std::fprintf(stderr, "zonderik-sim: cannot read %s\n", runPath);
        return 2;
    }
    if (bytes.size() > kMaxRunBytes || !ParseRunFile(bytes, run, error)) {
        std::fprintf(stderr, "zonderik-sim: %s is not a run file: %s\n", runPath,
            bytes.size() > kMaxRunBytes ? "the file is too long" : error.c_str());
        return 2;
    }
    std::string level;
    // An explicit --level replaces the search by set and number; a level that is not found is
    // passed as null.
    const bool found = levelPath ? ReadFileBytes(levelPath, kMaxLevelBytes, level) : FindLevel(run, dataDir, level);
    const RunCheck check = VerifyRun(run, found ? &level : nullptr);
    // A run that cannot be replayed exits with status 2, unlike a replay that disagrees with the
    // recording.
    if (!check.Replayed()) {
        std::fprintf(stderr, "zonderik-sim: %s: %s (set %s, level %u); the run is not replayed\n", runPath,
            RunCheckFailureText(check.failure), run.set.c_str(), run.level);
        return 2;
    }
    PrintReport(run, check);
    // Status 0 means verified and 1 means replayed but not verified.
    return check.Verified() ? 0 : 1;
}
