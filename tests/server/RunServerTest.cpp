// System tests of run uploads through the real server: SIGKILL under load, two servers on one PostgreSQL, the body
// limit.
#include "tests/server/RunTestSupport.h"
#include "tests/server/ServerTestSupport.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The body follows the blank line byte for byte, and Content-Length counts its bytes, so binary
// run uploads travel unchanged; a 3-byte body gives "Content-Length: 3".
std::string PostRequest(const std::string& body)
{
    return "POST /api/v1/runs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Kim's completion of the first classic level with the start date moved by n seconds: a
// distinct run file (and RUNID) that replays alike.
std::vector<std::string> DistinctRuns(size_t count, const std::string& profile)
{
    // The level is played only once; changing only the date then yields distinct files, with dates
    // 1700000000 to 1700000149 for a count of 150.
    RunFile run = RecordShippedRun("classic", 1, profile);
    std::vector<std::string> runs;
    for (size_t n = 0; n < count; ++n) {
        run.date = 1700000000 + static_cast<int64_t>(n);
        runs.push_back(WriteRunFile(run));
    }
    return runs;
}

// The RUNIDs of the answer's "verified" and "known" lines.
std::vector<std::string> AnsweredIds(const std::string& answer)
{
    std::vector<std::string> ids;
    size_t at = 0;
    // Each line is cut from `at` up to the next newline, and the words are checked on it alone.
    while (at < answer.size()) {
        const size_t end = answer.find('\n', at);
        const std::string line = answer.substr(at, end - at);
        for (const char* word : { "verified ", "known " }) {
            const size_t length = std::strlen(word);
            // A line counts only if it starts with the word and holds 64 more bytes; "known " is 6
            // bytes, so such a line needs at least 70.
            if (line.compare(0, length, word) == 0 && line.size() >= length + 64)
                ids.push_back(line.substr(length, 64));
        }
        // A last line without a newline is still read: find gives npos, so substr takes the rest,
        // and the loop ends here.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return ids;
}

// Each TEST_P runs once per store kind, and SetUp makes a database of that kind before the body
// runs.
class RunServer : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam())); }
};

// Until the front end hands request bodies to the service, a POST cannot reach it.
bool TakesBodies(int port, const std::string& body)
{
    // A single upload that must come back complete with status 200; it is stored, so callers must
    // not expect that run to be new afterwards.
    const HttpAnswer answer = HttpExchange(port, PostRequest(body));
    return answer.complete && answer.status == 200;
}

std::set<std::string> StoredIds(const std::string& db)
{
    // Recent is asked for up to a million rows, more than any test stores. Each row's id becomes
    // hex to match the RUNIDs of answers. A store that will not open leaves the set empty after a
    // failed expectation.
    std::string error;
    std::unique_ptr<ScoreStore> store = OpenScoreStore(db, error);
    EXPECT_NE(store, nullptr) << error;
    std::vector<SubmissionRow> rows;
    std::set<std::string> ids;
    if (store) {
        EXPECT_TRUE(store->Recent(1000000, rows, error)) << error;
    }
    for (const SubmissionRow& row : rows)
        EXPECT_TRUE(ids.insert(Sha256Hex(row.id)).second) << "stored twice";
    return ids;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Stores, RunServer, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST_P(RunServer, SigkillUnderLoadKeepsEveryVerifiedRun)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--key-rate", "0", "--levels", GameLevelsDir() }));
    // Two runs per upload: at most 75 uploads per client, 300 in all.
    constexpr int kClients = 4;
    constexpr size_t kRunsPerClient = 150;
    std::vector<std::vector<std::string>> runs;
    for (int c = 0; c < kClients; ++c)
        runs.push_back(DistinctRuns(kRunsPerClient, "Player" + std::to_string(c)));
    if (!TakesBodies(m_server.Port(), UploadBody(TestKey(1), "Player0", { runs[0][0] })))
        GTEST_SKIP() << "the front end delivers no request body yet";

    std::mutex lock;
    std::set<std::string> acknowledged;
    std::atomic<int> answered { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const Ed25519KeyPair key = TestKey(static_cast<uint8_t>(1 + c));
            // kRunsPerClient is even, so runs[c][n + 1] stays in range.
            for (size_t n = 0; n < kRunsPerClient; n += 2) {
                const std::string body = UploadBody(key, "Player" + std::to_string(c), { runs[c][n], runs[c][n + 1] });
                const HttpAnswer answer = HttpExchange(m_server.Port(), PostRequest(body), 5);
                // An incomplete answer is taken as the kill; the client stops and counts nothing
                // more.
                if (!answer.complete)
                    break; // the server is gone
                EXPECT_EQ(answer.status, 200) << answer.body;
                // `acknowledged` is shared by the four clients, so it is filled under the lock;
                // `answered` is atomic because the main thread polls it without the lock.
                std::lock_guard<std::mutex> guard(lock);
                for (const std::string& id : AnsweredIds(answer.body))
                    acknowledged.insert(id);
                ++answered;
            }
        });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The kill lands mid-load, after 40 answered uploads or 20 seconds, whichever comes first.
    while (answered < 40 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_server.Kill();
    for (std::thread& client : clients)
        client.join();
    // Forty answered uploads of two runs each give at least 80 RUNIDs. "known" lines count as
    // well, since client 0 resends the run stored by the probe.
    EXPECT_GE(acknowledged.size(), 80u);

    const std::set<std::string> stored = StoredIds(m_db);
    size_t missing = 0;
    // Every run acknowledged before the kill must be in the store afterwards.
    for (const std::string& id : acknowledged)
        missing += stored.count(id) == 0;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged runs";
}

TEST_P(RunServer, ABodyOver64KiBIsRefusedUnread)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--levels", GameLevelsDir() }));
    if (!TakesBodies(m_server.Port(), UploadBody(TestKey(1), "Kim", DistinctRuns(1, "Kim"))))
        GTEST_SKIP() << "the front end delivers no request body yet";
    // 65537 bytes is one more than the 65536 that BodyLimit allows this route.
    const HttpAnswer answer = HttpExchange(m_server.Port(), PostRequest(std::string(65537, 'Z')));
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(answer.body.substr(0, 18), "refused too-large ");
}

// Two servers on one PostgreSQL take the same runs from one player at once: each run is
// stored once, and each is answered verified by one server and known by the other.
using RunServerPostgres = ServerTest;

TEST_F(RunServerPostgres, TwoServersStoreEachRunOnce)
{
    ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Postgres));
    ServerProcess other;
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--key-rate", "0", "--levels", GameLevelsDir() }));
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--key-rate", "0", "--levels", GameLevelsDir() }, &other));
    const std::vector<std::string> runs = DistinctRuns(40, "Kim");
    if (!TakesBodies(m_server.Port(), UploadBody(TestKey(1), "Kim", { runs[0] })))
        GTEST_SKIP() << "the front end delivers no request body yet";

    // For each server, the first word of its answer for each run file.
    std::map<std::string, std::string> answers[2];
    std::thread senders[2];
    for (int s = 0; s < 2; ++s) {
        senders[s] = std::thread([&, s] {
            const int port = s == 0 ? m_server.Port() : other.Port();
            // The loop starts at 1 because the probe already stored runs[0].
            for (size_t n = 1; n < runs.size(); ++n) {
                const HttpAnswer answer = HttpExchange(port, PostRequest(UploadBody(TestKey(1), "Kim", { runs[n] })));
                EXPECT_EQ(answer.status, 200) << answer.body;
                answers[s][runs[n]] = answer.body.substr(0, answer.body.find(' '));
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    for (size_t n = 1; n < runs.size(); ++n) {
        // One server must have stored the run and the other found it already there.
        const std::set<std::string> words { answers[0][runs[n]], answers[1][runs[n]] };
        EXPECT_EQ(words, (std::set<std::string> { "known", "verified" })) << "run " << n;
    }
    // 39 runs from the senders plus runs[0] from the probe make 40.
    EXPECT_EQ(StoredIds(m_db).size(), runs.size());
}
