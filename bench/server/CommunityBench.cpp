// Benchmarks: the community list of zonderik-server over 10,000 sets, every sort, deep pages and searches, per store.
#include "bench/server/ServerBench.h"
#include "tests/server/BoardRows.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScratchDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <thread>

namespace {

enum Store { kSqlite = 0, kPostgres = 1 };

constexpr int kSets = 10000;
constexpr int kAuthors = 500;
constexpr int kClients = 8;
// Paced: each client starts a request every 80 ms (100 requests a second in all), the load of a
// busy community; flat out: each sends its next as soon as the last was answered.
constexpr auto kPace = std::chrono::milliseconds(80);
enum Mode { kPaced = 0, kFlatOut = 1 };

// 500 authors and 10,000 sets of one version each, put in by one SQL statement per table.
// Downloads, ratings and dates are spread so that every sort has ties; every 100th set is
// hidden or withdrawn.
std::string FillSql(bool postgres)
{
    const std::string numbers = postgres ? "generate_series(1, N) AS n(i)" : "n";
    const auto series = [&](int count) {
        return postgres ? std::string()
                        : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                + std::to_string(count) + ") ";
    };
    const auto from = [&](int count) {
        std::string text = numbers;
        const size_t at = text.find('N');
        if (at != std::string::npos)
            text.replace(at, 1, std::to_string(count));
        return text;
    };
    const auto bytes = [&](const std::string& expression) {
        return postgres ? "convert_to(" + expression + ", 'LATIN1')" : "CAST(" + expression + " AS BLOB)";
    };
    const auto key = [&](const std::string& number) {
        return postgres ? "convert_to(lpad(CAST(" + number + " AS text), 32, '0'), 'LATIN1')"
                        : "CAST(printf('%032d', " + number + ") AS BLOB)";
    };
    std::string sql = series(kAuthors) + "INSERT INTO players (key, name, name_fold, created) SELECT " + key("i") + ", "
        + bytes("'Author ' || i") + ", " + bytes("'author ' || i") + ", 1000 FROM " + from(kAuthors) + ";";
    sql += series(kSets)
        + "INSERT INTO community_sets (id, key, name, name_fold, created, updated, latest, levels, downloads,"
          " rating100, ratings, hidden, withdrawn) SELECT i, "
        + key("i % " + std::to_string(kAuthors) + " + 1") + ", " + bytes("'Set number ' || i") + ", "
        + bytes("'set number ' || i")
        + ", 1000, 1600000000 + (i * 7919) % 100000, 1, 1 + i % 30, (i * 31) % 997,"
          " 100 + (i * 13) % 401, i % 50, CASE WHEN i % 100 = 1 THEN 1 ELSE 0 END,"
          " CASE WHEN i % 100 = 2 THEN 1 ELSE 0 END FROM "
        + from(kSets) + ";";
    sql += series(kSets)
        + "INSERT INTO set_versions (set_id, version, hash, bundle, levels, description, licence, created)"
          " SELECT i, 1, "
        + key("i") + ", " + bytes("'bundle ' || i") + ", 1 + i % 30, " + bytes("''") + ", 0, 1600000000 FROM "
        + from(kSets) + ";";
    return sql;
}

struct Latencies {
    std::vector<double> list; // milliseconds
    std::vector<double> search;
    std::vector<double> page;
    int failures = 0;
};

// One closed-loop client: in turn a list page of a random sort and page (1..500), a search by
// a set's or an author's name part, and the HTML list page.
void Client(int port, int id, Mode mode, std::chrono::steady_clock::time_point until, Latencies& out)
{
    auto next = std::chrono::steady_clock::now() + kPace * id / kClients;
    static const char* const kSorts[] = { "newest", "downloads", "rating" };
    std::mt19937 random(static_cast<uint32_t>(id));
    std::unique_ptr<HttpTestConnection> connection;
    for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
        if (mode == kPaced) {
            std::this_thread::sleep_until(next);
            next += kPace;
        }
        if (!connection || !connection->Connected())
            connection = std::make_unique<HttpTestConnection>(port, 10);
        const int kind = n % 3;
        std::string target;
        const std::string sort = kSorts[random() % 3];
        if (kind == 0) {
            target = "/api/v1/community?sort=" + sort + "&page=" + std::to_string(1 + random() % 500);
        } else if (kind == 1) {
            target = "/api/v1/community?sort=" + sort + "&q="
                + (random() % 2 ? "NUMBER%20" + std::to_string(random() % 1000)
                                : "author%20" + std::to_string(random() % 500));
        } else {
            target = "/community?sort=" + sort + "&page=" + std::to_string(1 + random() % 500);
        }
        const auto start = std::chrono::steady_clock::now();
        const HttpAnswer answer = connection->Exchange("GET " + target + " HTTP/1.1\r\nHost: bench\r\n\r\n");
        // The first round opens the server's database sessions and prepares its statements:
        // not timed, as a server in service has them open.
        if (n < 3)
            continue;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!answer.complete || answer.status != 200) {
            ++out.failures;
            connection.reset();
            continue;
        }
        (kind == 0 ? out.list : kind == 1 ? out.search : out.page).push_back(ms);
    }
}

void BM_CommunityList(benchmark::State& state)
{
    const Store store = static_cast<Store>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    ScratchDir scratch;
    std::string db = scratch / "scores.db";
    std::string error;
    PostgresTestServer* pg = nullptr;
    if (store == kPostgres) {
        pg = BenchPostgres(error);
        if (pg == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        db = pg->FreshSchema(error);
    }
    ServerProcess server;
    if (!server.Start({ "--db", db, "--rate", "0", "--max-per-address", "1000", "--levels", ZK_GAME_DIR },
            scratch / "server.log", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BoardRows rows(db, pg);
    if (!rows.Execute(FillSql(store == kPostgres), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (store == kPostgres)
        (void)rows.Execute("ANALYZE", error);

    std::vector<Latencies> results(kClients);
    double elapsed = 0;
    for (auto _ : state) {
        elapsed = RunClients(kClients, [&](int c, std::chrono::steady_clock::time_point until) {
            Client(server.Port(), c, mode, until, results[static_cast<size_t>(c)]);
        });
        state.SetIterationTime(elapsed);
    }
    server.Stop();

    Latencies all;
    for (Latencies& r : results) {
        all.list.insert(all.list.end(), r.list.begin(), r.list.end());
        all.search.insert(all.search.end(), r.search.begin(), r.search.end());
        all.page.insert(all.page.end(), r.page.begin(), r.page.end());
        all.failures += r.failures;
    }
    state.counters["req_per_s"] = static_cast<double>(all.list.size() + all.search.size() + all.page.size()) / elapsed;
    state.counters["failures"] = all.failures;
    state.counters["list_p50_ms"] = Percentile(all.list, 0.50);
    state.counters["list_p99_ms"] = Percentile(all.list, 0.99);
    state.counters["search_p50_ms"] = Percentile(all.search, 0.50);
    state.counters["search_p99_ms"] = Percentile(all.search, 0.99);
    state.counters["page_p50_ms"] = Percentile(all.page, 0.50);
    state.counters["page_p99_ms"] = Percentile(all.page, 0.99);
    state.SetLabel(
        std::string(store == kSqlite ? "sqlite" : "postgresql") + (mode == kPaced ? ", paced" : ", flat out"));
}

} // namespace

// 8 keep-alive clients on loopback, paced to 100 requests a second in all, or flat out.
BENCHMARK(BM_CommunityList)
    ->ArgNames({ "store", "mode" })
    ->ArgsProduct({ { kSqlite, kPostgres }, { kPaced, kFlatOut } })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
