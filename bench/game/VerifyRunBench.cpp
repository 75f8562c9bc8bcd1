// What verifying one submitted run costs the server's CPU: the replay of a shipped level's solution run, and the
// signature check.
#include "base/Ed25519.h"
#include "game/GameFiles.h"
#include "game/LevelText.h"
#include "game/RunCheck.h"
#include "game/ScriptRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

struct Submitted {
    std::string levelBytes;
    std::string runBytes;
    uint32_t updates = 0;
};

// The level's shipped solution played as the game records it, in the form a server receives.
Submitted Record(const char* set, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s/data/levels/%s/level%02d", ZK_SOURCE_DIR, set, n);
    std::string text, solutionText, error;
    LevelRecord level;
    InputScript solution;
    if (!ReadFileBytes(std::string(name) + ".txt", 1u << 20, text) || !ParseLevelText(text, level, error)
        || !ReadFileBytes(std::string(name) + ".solution", 1u << 20, solutionText)
        || !ParseInputScript(solutionText, solution, error))
        std::abort();
    ScriptRun play(level, 3, 0, 0);
    play.Play(solution);
    for (int step = 0; step < 1000 && play.Runs().empty(); ++step)
        play.Step({});
    if (play.Runs().empty() || play.Runs()[0].result != RunResult::Completed)
        std::abort();
    return { play.LevelBytes(), WriteRunFile(play.Runs()[0]), play.Runs()[0].updates };
}

// A run read from its bytes and replayed against the level, as the server does per run.
void BM_VerifyRun(benchmark::State& state, const char* set, int n)
{
    const Submitted submitted = Record(set, n);
    for (auto _ : state) {
        RunFile run;
        std::string error;
        if (!ParseRunFile(submitted.runBytes, run, error))
            std::abort();
        const RunCheck check = VerifyRun(run, &submitted.levelBytes);
        benchmark::DoNotOptimize(check);
        if (!check.Verified())
            std::abort();
    }
    state.counters["updates"] = submitted.updates;
    state.counters["us_per_1000_updates"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * submitted.updates / 1000.0,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK_CAPTURE(BM_VerifyRun, easy_01, "easy", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VerifyRun, classic_01, "classic", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VerifyRun, hard_04, "hard", 4)->Unit(benchmark::kMicrosecond);

// The signature over an upload body of a few runs (about 4 KiB).
void BM_CheckSignature(benchmark::State& state)
{
    Ed25519KeyPair pair;
    Ed25519Signature signature {};
    const std::string body(4096, 'r');
    if (!Ed25519Generate(pair) || !Ed25519Sign(pair.privateKey, body, signature))
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(Ed25519Verify(pair.publicKey, body, signature));
}
BENCHMARK(BM_CheckSignature)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
