// Benchmarks: publishing a 20-level community set on zonderik-server, every level's proof replayed, per store.
#include "bench/server/ServerBench.h"
#include "game/ProfileKey.h"
#include "game/RunFile.h"
#include "game/SetBundle.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/server/RunTestSupport.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScratchDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

enum Store { kSqlite = 0, kPostgres = 1 };

constexpr int kLevels = 20;

// Twenty shipped levels with their solutions recorded as proofs: the hard set's twelve, then the
// medium set's first eight - long levels, so the replays weigh as much as an author's set would.
std::vector<SetBundleLevel> TwentyLevels()
{
    std::vector<SetBundleLevel> levels;
    for (int n = 1; n <= kLevels; ++n) {
        const std::string set = n <= 12 ? "hard" : "medium";
        const uint16_t number = static_cast<uint16_t>(n <= 12 ? n : n - 12);
        char name[32];
        std::snprintf(name, sizeof name, "/%s/level%02d.dat", set.c_str(), number);
        levels.push_back({ ReadWholeFile(GameLevelsDir() + name), WriteRunFile(RecordShippedRun(set, number, "Kim")) });
    }
    return levels;
}

std::string PostRequest(const std::string& body)
{
    return "POST /api/v1/community HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
           "Content-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One publication after another, each a new set of the same author (its own name), timed from
// the request's first byte to the answer's last: the body read, the signature checked, twenty
// proofs replayed, the set stored durably.
void BM_PublishTwentyLevels(benchmark::State& state)
{
    const bool postgres = state.range(0) == kPostgres;
    ScratchDir scratch;
    std::string db = scratch / "scores.db";
    std::string error;
    if (postgres) {
        PostgresTestServer* pg = BenchPostgres(error);
        if (pg == nullptr || (db = pg->FreshSchema(error)).empty()) {
            state.SkipWithError(("no PostgreSQL: " + error).c_str());
            return;
        }
    }
    ServerProcess server;
    if (!server.Start({ "--db", db, "--levels", GameLevelsDir(), "--rate", "0", "--key-rate", "0" },
            scratch / "server.log", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Ed25519PrivateKey seed {};
    seed.fill(7);
    ProfileKey key;
    if (!key.FromSeed(seed)) {
        state.SkipWithError("no key");
        return;
    }
    SetBundle bundle;
    bundle.author = "Kim";
    bundle.description = "Twenty levels, each proven.";
    bundle.levels = TwentyLevels();
    std::vector<double> millis;
    int published = 0;
    for (auto _ : state) {
        bundle.name = "Set " + std::to_string(published + 1);
        std::string body;
        if (!WriteSetBundle(key, bundle, body)) {
            state.SkipWithError("the bundle does not write");
            return;
        }
        const std::string request = PostRequest(body);
        const auto start = std::chrono::steady_clock::now();
        const HttpAnswer answer = HttpExchange(server.Port(), request, 10);
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (answer.status != 200 || answer.body.rfind("published ", 0) != 0) {
            state.SkipWithError(("refused: " + answer.body).c_str());
            return;
        }
        ++published;
    }
    state.counters["sets"] = published;
    state.counters["p50_ms"] = Percentile(millis, 0.50);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
}

} // namespace

BENCHMARK(BM_PublishTwentyLevels)
    ->ArgName("store")
    ->Arg(kSqlite)
    ->Arg(kPostgres)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
