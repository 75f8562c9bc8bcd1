// Speed of the level solver on every shipped level (the editor's solvability check), and how fast a cancel answers.
#include "game/GameFiles.h"
#include "game/LevelText.h"
#include "game/Solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kSets[] = { "tutorial", "easy", "medium", "hard", "classic" };

struct ShippedLevel {
    std::string set;
    int number = 0;
    LevelRecord record;
};

// Every level source of every set, compiled as the level tests do (from the text form).
std::vector<ShippedLevel> LoadShippedLevels()
{
    std::vector<ShippedLevel> levels;
    for (const char* set : kSets) {
        for (int n = 1; n <= 99; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "/level%02d.txt", n);
            std::string text, error;
            if (!ReadFileBytes(std::string(ZK_SOURCE_DIR) + "/data/levels/" + set + name, 1u << 20, text))
                break;
            ShippedLevel level { set, n, {} };
            if (!ParseLevelText(text, level.record, error)) {
                std::fprintf(stderr, "%s level %d: %s\n", set, n, error.c_str());
                std::exit(1);
            }
            levels.push_back(level);
        }
    }
    return levels;
}

// Figures of the last run of each level, for the summary after the table.
struct Figures {
    double seconds = 0; // wall-clock seconds of one solve
    double cpuSeconds = 0; // processor seconds of one solve
    uint64_t states = 0;
    bool solved = false;
};
std::map<std::string, std::map<int, Figures>> g_figures;

void BM_SolveShippedLevel(benchmark::State& state, const ShippedLevel* level)
{
    SolverResult result;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        result = SolveLevel(level->record);
        seconds += result.seconds;
        cpuSeconds += result.cpuSeconds;
        benchmark::DoNotOptimize(result.statesVisited);
    }
    state.counters["states"] = static_cast<double>(result.statesVisited);
    state.counters["states/s"]
        = benchmark::Counter(static_cast<double>(result.statesVisited) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate);
    if (!result.Solved())
        state.SkipWithError(SolverStopName(result.stop));
    const double runs = static_cast<double>(state.iterations());
    g_figures[level->set][level->number]
        = Figures { seconds / runs, cpuSeconds / runs, result.statesVisited, result.Solved() };
}

// The level of the cancel test in the solver tests: two guards make the states many, and
// the block cannot be reached, so the search would run for minutes. A worker thread
// searches; after 50 ms the benchmark sets the cancel flag and times the wait for the
// search to return.
const char* const kLongSearch = R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. Br .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## vv ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

void BM_CancelAnswers(benchmark::State& state)
{
    LevelRecord level;
    std::string error;
    if (!ParseLevelText(kLongSearch, level, error))
        std::abort();
    for (auto _ : state) {
        state.PauseTiming();
        SolverControl control;
        SolverResult result;
        std::thread worker([&] { result = SolveLevel(level, SolverOptions {}, &control); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        control.cancel = true;
        worker.join();
        if (result.stop != SolverStop::Cancelled)
            state.SkipWithError(SolverStopName(result.stop));
    }
}
BENCHMARK(BM_CancelAnswers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Per set: the states of one solve of every level, states per second of wall-clock and of
// processor time (on a busy machine the two differ), and the slowest level.
void PrintSummary()
{
    std::printf("\n%-10s %6s %10s %12s %12s  %s\n", "set", "levels", "states", "states/s", "states/cpu-s",
        "slowest level (wall s, cpu s, states)");
    Figures all;
    for (const char* set : kSets) {
        const auto found = g_figures.find(set);
        if (found == g_figures.end())
            continue;
        Figures sum;
        int slowest = 0;
        double slowestSeconds = -1;
        int unsolved = 0;
        for (const auto& [number, figures] : found->second) {
            sum.seconds += figures.seconds;
            sum.cpuSeconds += figures.cpuSeconds;
            sum.states += figures.states;
            unsolved += figures.solved ? 0 : 1;
            if (figures.seconds > slowestSeconds) {
                slowestSeconds = figures.seconds;
                slowest = number;
            }
        }
        all.seconds += sum.seconds;
        all.cpuSeconds += sum.cpuSeconds;
        all.states += sum.states;
        const Figures& worst = found->second.at(slowest);
        std::printf("%-10s %6zu %10llu %12.0f %12.0f  %02d: %.3f s, %.3f s, %llu%s\n", set, found->second.size(),
            static_cast<unsigned long long>(sum.states), static_cast<double>(sum.states) / sum.seconds,
            static_cast<double>(sum.states) / sum.cpuSeconds, slowest, worst.seconds, worst.cpuSeconds,
            static_cast<unsigned long long>(worst.states), unsolved ? "  (some not solved)" : "");
    }
    std::printf("%-10s %6s %10llu %12.0f %12.0f\n", "all", "", static_cast<unsigned long long>(all.states),
        static_cast<double>(all.states) / all.seconds, static_cast<double>(all.states) / all.cpuSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    // Registered at run time: one benchmark per level file found.
    static const std::vector<ShippedLevel> levels = LoadShippedLevels();
    for (const ShippedLevel& level : levels) {
        char name[64];
        std::snprintf(name, sizeof name, "BM_SolveShippedLevel/%s/%02d", level.set.c_str(), level.number);
        benchmark::RegisterBenchmark(name, BM_SolveShippedLevel, &level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(level.set == "classic" || level.set == "hard" ? 2 : 5)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
