// ServerTestSupport: the fixture of the system tests: a store of either kind, a server process, requests.
#pragma once

#include "server/AdminCommand.h"
#include "server/ScoreStore.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(const testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgresql";
}

using Pairs = std::vector<std::pair<std::string, long long>>;

class ServerTest : public testing::Test {
protected:
    // A fresh database of the kind: an SQLite file in the scratch folder, or a schema of
    // the test process's PostgreSQL cluster.
    void MakeDatabase(StoreKind kind)
    {
        if (kind == StoreKind::Sqlite) {
            m_db = m_scratch / "scores.db";
            return;
        }
        std::string error;
        m_pg = PostgresTestServer::Shared(error);
        ASSERT_NE(m_pg, nullptr) << error;
        m_db = m_pg->FreshSchema(error);
        ASSERT_FALSE(m_db.empty()) << error;
    }

    // Starts the server on the database with the rate limit off unless args set it.
    void StartServer(std::vector<std::string> args = {}, ServerProcess* server = nullptr)
    {
        server = server ? server : &m_server;
        args.insert(args.begin(), { "--db", m_db });
        bool rate = false;
        for (const std::string& arg : args)
            rate = rate || arg == "--rate";
        if (!rate)
            args.insert(args.end(), { "--rate", "0" });
        std::string error;
        ASSERT_TRUE(server->Start(args, m_scratch / "server.log", error)) << error;
    }

    HttpAnswer GameGet(const std::string& target, int port = 0)
    {
        return HttpExchange(port ? port : m_server.Port(), GameRequest(port ? port : m_server.Port(), target));
    }
    HttpAnswer UploadPairs(const Pairs& pairs, int port = 0) { return GameGet(UploadTarget(pairs), port); }

    // zonderik-server admin on the database: the exit status, and what it printed.
    int Admin(std::vector<std::string> args, std::string* printed = nullptr)
    {
        args.insert(args.begin(), { "--db", m_db });
        std::string out, err;
        const int status = RunAdminCommand(args, out, err);
        if (printed)
            *printed = out + err;
        return status;
    }

    // Every stored entry, best first, read through a store of its own.
    std::vector<RankedScore> AllStored()
    {
        std::string error;
        std::unique_ptr<ScoreStore> store = OpenScoreStore(m_db, error);
        EXPECT_NE(store, nullptr) << error;
        std::vector<RankedScore> all;
        if (store) {
            EXPECT_TRUE(store->Best(100000000, all, error)) << error;
        }
        return all;
    }

    ScratchDir m_scratch;
    std::string m_db;
    PostgresTestServer* m_pg = nullptr;
    ServerProcess m_server;
};

// Keep-alive upload clients on threads, each sending uploads of fresh unique pairs until
// told to stop, a deadline passes or a count is reached; they remember what was
// acknowledged with 200. Bounded in time and count.
class UploadLoad {
public:
    struct Result {
        std::set<std::pair<std::string, int32_t>> acknowledged;
        std::map<int, int> statuses; // complete answers by status
        int incomplete = 0; // requests without a complete answer (connection ended)
    };

    UploadLoad(int port, int clients, double seconds, int maxUploadsPerClient, const std::string& prefix,
        const Pairs& sharedPairs = {})
    {
        for (int c = 0; c < clients; ++c) {
            m_threads.emplace_back([=, this] {
                Result mine;
                const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                std::unique_ptr<HttpTestConnection> connection;
                int failures = 0;
                for (int n = 0; n < maxUploadsPerClient && !m_stop && std::chrono::steady_clock::now() < until; ++n) {
                    Pairs pairs;
                    for (int j = 0; j < 10; ++j) {
                        if (!sharedPairs.empty() && j % 2 == 1)
                            pairs.push_back(sharedPairs[(static_cast<size_t>(n * 7 + c * 3 + j)) % sharedPairs.size()]);
                        else
                            pairs.emplace_back(
                                prefix + std::to_string(c) + "-" + std::to_string(n) + "-" + std::to_string(j),
                                n * 10 + j);
                    }
                    if (!connection || !connection->Connected())
                        connection = std::make_unique<HttpTestConnection>(port, 5);
                    const HttpAnswer answer
                        = connection->Exchange("GET " + UploadTarget(pairs) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                    if (!answer.complete) {
                        ++mine.incomplete;
                        connection.reset();
                        if (++failures > 20)
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        continue;
                    }
                    ++mine.statuses[answer.status];
                    if (answer.status == 200) {
                        ++m_acknowledgedUploads;
                        for (const auto& [name, score] : pairs)
                            mine.acknowledged.emplace(name, static_cast<int32_t>(score));
                    }
                }
                std::lock_guard<std::mutex> lock(m_lock);
                m_result.acknowledged.insert(mine.acknowledged.begin(), mine.acknowledged.end());
                for (const auto& [status, count] : mine.statuses)
                    m_result.statuses[status] += count;
                m_result.incomplete += mine.incomplete;
            });
        }
    }
    ~UploadLoad() { Finish(); }

    void Stop() { m_stop = true; }
    const Result& Finish()
    {
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
        return m_result;
    }
    // Uploads answered with 200 so far.
    int AcknowledgedUploads() const { return m_acknowledgedUploads; }
    // Waits until `count` uploads are acknowledged, at most `seconds`.
    bool WaitForAcknowledged(int count, double seconds) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_acknowledgedUploads < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_acknowledgedUploads >= count;
    }

private:
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop { false };
    std::mutex m_lock;
    Result m_result;
    std::atomic<int> m_acknowledgedUploads { 0 };
};
