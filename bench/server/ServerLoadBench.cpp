// Benchmarks: zonderik-server under 50 concurrent keep-alive clients on loopback, per store.
#include "bench/server/ServerBench.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/server/RunTestSupport.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScratchDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

enum Store { kSqlite = 0, kPostgres = 1 };

struct Latencies {
    std::vector<double> upload; // milliseconds
    std::vector<double> version;
    int failures = 0;
};

constexpr int kClients = 50;
constexpr int kClientsForRuns = kClients;

enum Mode { kGameMix = 0, kUploadsOnly = 1, kVersionsOnly = 2, kSplit = 3, kVerifiedRuns = 4 };

// Signed uploads of one verified run each: the first easy level's solution (959 updates),
// recorded once per client under its own name and key, made distinct by the run's date, so
// every upload is replayed and stored anew. Built before the clock starts.
constexpr int kBodiesPerClient = 400;
const std::vector<std::vector<std::string>>& RunBodies(int clients)
{
    static std::vector<std::vector<std::string>> bodies;
    if (!bodies.empty())
        return bodies;
    for (int c = 0; c < clients; ++c) {
        const std::string name = "Bench " + std::to_string(c);
        RunFile run = RecordShippedRun("easy", 1, name);
        const Ed25519KeyPair key = TestKey(static_cast<uint8_t>(c + 1));
        std::vector<std::string> own;
        for (int n = 0; n < kBodiesPerClient; ++n) {
            run.date = 1765972800 + n;
            own.push_back(UploadBody(key, name, { WriteRunFile(run) }));
        }
        bodies.push_back(std::move(own));
    }
    return bodies;
}

std::string RunUploadRequest(const std::string& body)
{
    return "POST /api/v1/runs HTTP/1.1\r\nHost: bench\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One closed-loop client: sends its next request as soon as the answer arrived. An upload
// carries ten fresh pairs. In the game's mix every upload is followed by a version query,
// as the online screen sends them.
void Client(int port, int id, Mode mode, std::chrono::steady_clock::time_point until, Latencies& out)
{
    std::mt19937 random(static_cast<uint32_t>(id));
    std::unique_ptr<HttpTestConnection> connection;
    const std::string versionRequest = std::string("GET ") + kVersionTarget + " HTTP/1.1\r\nHost: bench\r\n\r\n";
    for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
        if (!connection || !connection->Connected())
            connection = std::make_unique<HttpTestConnection>(port, 10);
        const bool upload = mode == kUploadsOnly || mode == kVerifiedRuns || (mode == kGameMix && n % 2 == 0)
            || (mode == kSplit && id % 2 == 0);
        std::string request = versionRequest;
        if (mode == kVerifiedRuns) {
            const auto& own = RunBodies(kClientsForRuns)[static_cast<size_t>(id)];
            request = RunUploadRequest(own[static_cast<size_t>(n) % own.size()]);
        } else if (upload) {
            request = "GET /myscore.php?enter&ZonderikScores";
            for (int j = 0; j < 10; ++j) {
                request += "&Player%20" + std::to_string(id) + "-" + std::to_string(n) + "-" + std::to_string(j) + "&"
                    + std::to_string(random() % 100000);
            }
            request += " HTTP/1.1\r\nHost: bench\r\n\r\n";
        }
        const auto start = std::chrono::steady_clock::now();
        const HttpAnswer answer = connection->Exchange(request);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!answer.complete || answer.status != 200
            || (mode == kVerifiedRuns && answer.body.rfind("verified ", 0) != 0
                && answer.body.rfind("known ", 0) != 0)) {
            ++out.failures;
            connection.reset();
            continue;
        }
        (upload ? out.upload : out.version).push_back(ms);
        if (answer.headers.find("Connection: close") != std::string::npos)
            connection.reset();
    }
}

// Args: store, mode.
void BM_ServerLoad(benchmark::State& state)
{
    const Store store = static_cast<Store>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    ScratchDir scratch;
    std::string db = scratch / "scores.db";
    std::string error;
    if (store == kPostgres) {
        PostgresTestServer* pg = BenchPostgres(error);
        if (pg == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        db = pg->FreshSchema(error);
    }
    ServerProcess server;
    // The request log goes to a file, as it would to a journal.
    // All clients come from 127.0.0.1: the per-address cap is lifted above their number.
    if (mode == kVerifiedRuns)
        RunBodies(kClientsForRuns);
    if (!server.Start(
            { "--db", db, "--rate", "0", "--key-rate", "0", "--max-per-address", "1000", "--levels", ZK_GAME_DIR },
            scratch / "server.log", error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    // The server is our child: its processor time shows in RUSAGE_CHILDREN once it is reaped.
    rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    std::vector<Latencies> results(kClients);
    double elapsed = 0;
    for (auto _ : state) {
        elapsed = RunClients(kClients, [&](int c, std::chrono::steady_clock::time_point until) {
            Client(server.Port(), c, mode, until, results[static_cast<size_t>(c)]);
        });
        state.SetIterationTime(elapsed);
    }
    server.Stop();
    rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto cpuSeconds = [](const rusage& r) {
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
            + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };

    Latencies all;
    for (Latencies& r : results) {
        all.upload.insert(all.upload.end(), r.upload.begin(), r.upload.end());
        all.version.insert(all.version.end(), r.version.begin(), r.version.end());
        all.failures += r.failures;
    }
    const double uploads = static_cast<double>(all.upload.size());
    const double versions = static_cast<double>(all.version.size());
    state.counters["req_per_s"] = (uploads + versions) / elapsed;
    state.counters["failures"] = all.failures;
    state.counters["server_cpu_us_per_req"]
        = (cpuSeconds(after) - cpuSeconds(before)) * 1e6 / std::max(1.0, uploads + versions);
    if (uploads > 0) {
        state.counters["uploads_per_s"] = uploads / elapsed;
        state.counters["upload_p50_ms"] = Percentile(all.upload, 0.50);
        state.counters["upload_p99_ms"] = Percentile(all.upload, 0.99);
    }
    if (versions > 0) {
        state.counters["versions_per_s"] = versions / elapsed;
        state.counters["version_p50_ms"] = Percentile(all.version, 0.50);
        state.counters["version_p99_ms"] = Percentile(all.version, 0.99);
    }
    static const char* const kModes[] = { "game mix", "uploads", "versions", "25+25 flat out", "verified runs" };
    state.SetLabel(std::string(store == kSqlite ? "sqlite, " : "postgresql, ") + kModes[mode]);
}

} // namespace

// 50 clients each: the game's mix (upload, then version query), uploads only, version
// queries only, 25 clients of each kind sending as fast as they can, and signed uploads of
// one verified run each (replayed, checked and stored by the server: uploads_per_s is
// verified runs per second).
BENCHMARK(BM_ServerLoad)
    ->ArgNames({ "store", "mode" })
    ->ArgsProduct({ { kSqlite, kPostgres }, { kGameMix, kUploadsOnly, kVersionsOnly, kSplit, kVerifiedRuns } })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
