// zonderik-solve: proves that a level can be completed without losing a life and writes the keys.
#include "game/GameFiles.h"
#include "game/Simulation.h"
#include "game/SolutionFacts.h"
#include "game/Solver.h"
#include "tools/levelargs/LevelArgs.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Prints the option summary to standard error and returns 2, the exit code this tool uses for bad
// arguments, an unloadable level, a level without a ball start and a failed write. Callers return
// its value directly.
int Usage()
{
    std::fprintf(stderr,
        "usage: zonderik-solve <level> [options]\n"
        "  <level>             level file (levelNN.dat) or level text\n"
        "  -o <file>           write the solution as a key script (for zonderik-sim)\n"
        "  --max-states N      give up after N distinct states (default 40000000)\n"
        "  --memory MB         give up when the search's tables pass MB megabytes (default 3072)\n"
        "  --max-seconds S     give up after S seconds (default: no limit)\n"
        "  --speed auto|always|never   when to try the speed key (default auto: with enemies)\n"
        "  --guide G           among states with as many blocks left, go on from the least\n"
        "                      cost + G * estimated updates to the next block (default 2;\n"
        "                      0: least cost; cost: updates plus the press cost per press)\n"
        "  --press-cost C      updates a steering press counts for in that order (default 4)\n"
        "  --no-prune          keep states from which some block can no longer be reached\n"
        "  --progress S        a progress line on standard error every S seconds\n");
    return 2;
}

} // namespace

// Exit codes: 0 when the level is solved and replaying the keys completes cleanly; 1 when the
// search stops unsolved or the replay is not clean; 2 for the errors listed at Usage.
int main(int argc, char** argv)
{
    const char* levelPath = nullptr;
    const char* outPath = nullptr;
    SolverOptions options;
    unsigned long long progressSeconds = 0;
    // An option that takes a value uses the next argument only if one is present and it parses
    // within range. Otherwise the option falls through to the branch for other dashed arguments
    // and ends in usage. For example, "--press-cost 5000" is over the limit of 1000, so it prints
    // usage.
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        long long value = 0;
        const bool hasValue = n + 1 < argc;
        if (arg == "-o" && hasValue) {
            outPath = argv[++n];
        } else if (arg == "--max-states" && hasValue && ParseNumberArg(argv[n + 1], 0, 4000000000LL, value)) {
            options.maxStates = static_cast<uint64_t>(value);
            ++n;
        } else if (arg == "--memory" && hasValue && ParseNumberArg(argv[n + 1], 0, 1LL << 24, value)) {
            // Converts megabytes to bytes by a shift of 20. The default of 3072 MB gives 3072 <<
            // 20, which is 3 GiB, the same as the SolverOptions default. The cap of 1 << 24 MB
            // keeps the result within 44 bits.
            options.memoryBytes = static_cast<uint64_t>(value) << 20;
            ++n;
        } else if (arg == "--max-seconds" && hasValue && ParseNumberArg(argv[n + 1], 0, 1000000, value)) {
            options.maxSeconds = static_cast<double>(value);
            ++n;
        } else if (arg == "--guide" && hasValue && ParseNumberArg(argv[n + 1], 0, 1000000, value)) {
            options.guide = static_cast<uint32_t>(value);
            ++n;
        } else if (arg == "--no-prune") {
            options.prune = false;
        } else if (arg == "--press-cost" && hasValue && ParseNumberArg(argv[n + 1], 0, 1000, value)) {
            options.pressCost = static_cast<uint32_t>(value);
            ++n;
        } else if (arg == "--progress" && hasValue && ParseNumberArg(argv[n + 1], 0, 3600, value)) {
            progressSeconds = static_cast<unsigned long long>(value);
            ++n;
        } else if (arg == "--speed" && hasValue) {
            // The word after --speed is consumed before it is checked, so an unknown word ends in
            // usage instead of being taken as the level.
            const std::string mode = argv[++n];
            if (mode == "auto")
                options.speed = SolverSpeed::Auto;
            else if (mode == "always")
                options.speed = SolverSpeed::Always;
            else if (mode == "never")
                options.speed = SolverSpeed::Never;
            else
                return Usage();
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage();
        } else if (!levelPath) {
            // Only the first argument that is not an option becomes the level; a second one ends
            // in usage. A lone "-" is too short to count as an option, so it is also taken as a
            // level.
            levelPath = argv[n];
        } else {
            return Usage();
        }
    }
    if (!levelPath)
        return Usage();

    LevelRecord level;
    // A level that cannot be loaded exits with 2 before any search.
    if (!LoadLevelArg("zonderik-solve", levelPath, level))
        return 2;

    // With progress lines the search runs on a thread of its own, as in the level editor,
    // and this one reads the shared counter.
    SolverResult result;
    if (progressSeconds > 0) {
        SolverControl control;
        std::atomic<bool> done { false };
        // Everything is captured by reference. Only the worker writes result, and it is read after
        // join, so the join orders that write before the printing below.
        std::thread worker([&] {
            result = SolveLevel(level, options, &control);
            done = true;
        });
        const auto begin = std::chrono::steady_clock::now();
        auto next = begin + std::chrono::seconds(progressSeconds);
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto now = std::chrono::steady_clock::now();
            // Lines fall due every progressSeconds. next advances by the interval, not from now,
            // so with --progress 5 lines come at about 5, 10 and 15 s even if a wake-up is late.
            // No line is printed once the search is done.
            if (now < next || done)
                continue;
            next += std::chrono::seconds(progressSeconds);
            const double seconds = std::chrono::duration<double>(now - begin).count();
            const uint64_t states = control.statesSearched.load();
            // Elapsed time here is at least progressSeconds, which is 1 or more, so the rate never
            // divides by zero.
            std::fprintf(stderr, "  %.0f s: %llu states, %.0f states/s\n", seconds,
                static_cast<unsigned long long>(states), static_cast<double>(states) / seconds);
        }
        worker.join();
    } else {
        result = SolveLevel(level, options);
    }
    // This case is reported as an input error, before any statistics are printed.
    if (result.stop == SolverStop::NoBallStart) {
        std::fprintf(stderr, "%s: the level has no ball start\n", levelPath);
        return 2;
    }
    // The rate is based on processor time and is 0 when none was measured.
    const double rate = result.cpuSeconds > 0 ? static_cast<double>(result.statesVisited) / result.cpuSeconds : 0;
    std::printf("result: %s\n", SolverStopName(result.stop));
    std::printf("states-visited: %llu\nstates-expanded: %llu\nstates-pruned: %llu\nupdates-simulated: %llu\n",
        static_cast<unsigned long long>(result.statesVisited), static_cast<unsigned long long>(result.statesExpanded),
        static_cast<unsigned long long>(result.statesPruned), static_cast<unsigned long long>(result.updatesSimulated));
    std::printf("seconds: %.3f\ncpu-seconds: %.3f\nstates-per-second: %.0f\nmemory-mb: %.1f\n", result.seconds,
        result.cpuSeconds, rate, static_cast<double>(result.peakBytes) / (1 << 20));
    // An unsolved stop (exhausted or a limit) prints only the statistics and exits with 1.
    if (!result.Solved())
        return 1;

    if (result.mismatchUpdate != 0)
        std::printf("state-mismatch-at-update: %llu\n", static_cast<unsigned long long>(result.mismatchUpdate));
    // The keys are replayed separately from the search. The replay's outcome sets the "replay"
    // line and the exit code.
    const SolutionFacts facts = ReplaySolution(level, result.script);
    std::printf("updates: %llu\ndecisions: %u\ncolour-changes: %u\npushes: %u\nreplay: %s\n",
        static_cast<unsigned long long>(facts.updatesToComplete), facts.decisions, facts.colourChanges, facts.pushes,
        facts.Clean() ? "completed" : "FAILED");
    if (outPath) {
        // The script is written even when the replay was not clean; the exit code below still
        // reports that case with 1.
        if (!WriteFileBytes(outPath, SolutionFileText(result, facts.updatesToComplete, facts.decisions))) {
            std::fprintf(stderr, "zonderik-solve: cannot write %s\n", outPath);
            return 2;
        }
    }
    return facts.Clean() ? 0 : 1;
}
