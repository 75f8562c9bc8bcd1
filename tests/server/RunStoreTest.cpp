// Tests of the verified-run tables in both stores: the upgrade of a version-1 database, and two servers on one
// PostgreSQL.
#include "server/GroupCommitter.h"
#include "tests/server/ServerTestSupport.h"

#include <sqlite3.h>

#include <thread>

namespace {

class RunStore : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam())); }

    // Runs SQL on the test's database, whichever its kind.
    void Execute(const std::string& sql)
    {
        std::string error;
        if (GetParam() == StoreKind::Postgres) {
            ASSERT_TRUE(m_pg->Execute(sql, error, m_db)) << error;
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        error = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << error;
    }
};

VerifiedRun SomeRun(uint8_t seed, int32_t score)
{
    VerifiedRun run;
    run.id.fill(seed);
    run.levelHash.fill(0xAB);
    run.set = "classic";
    run.level = 1;
    run.score = score;
    run.updates = 2000u + seed;
    run.bytes = "ZKRN" + std::string(1, static_cast<char>(seed));
    return run;
}

RunSubmission Submission(uint8_t key, const std::string& name, std::vector<VerifiedRun> runs)
{
    RunSubmission submission;
    submission.key.fill(key);
    submission.name = name;
    submission.runs = std::move(runs);
    return submission;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Stores, RunStore, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// A database as the first version of the server left it: its scores stay and rank as
// before, the run and community tables appear, and the upgrade happens once.
TEST_P(RunStore, AVersionOneDatabaseIsUpgradedInPlace)
{
    const bool pg = GetParam() == StoreKind::Postgres;
    const std::string blob = pg ? "'\\x4b696d'::bytea" : "x'4b696d'";
    ASSERT_NO_FATAL_FAILURE(Execute(std::string("CREATE TABLE zk_schema (version integer NOT NULL);")
        + "CREATE TABLE scores (id " + (pg ? "bigserial" : "INTEGER") + " PRIMARY KEY" + (pg ? "" : " AUTOINCREMENT")
        + ", name " + (pg ? "bytea" : "BLOB")
        + " NOT NULL, score integer NOT NULL CHECK (score >= 0), created bigint NOT NULL, UNIQUE (name, score));"
        + "CREATE TABLE board (id bigint PRIMARY KEY, name " + (pg ? "bytea" : "BLOB")
        + " NOT NULL, score integer NOT NULL, created bigint NOT NULL);"
        + "CREATE INDEX board_rank ON board (score DESC, id);" + "INSERT INTO scores (name, score, created) VALUES ("
        + blob + ", 1234, 77);" + "INSERT INTO board (id, name, score, created) VALUES (1, " + blob + ", 1234, 77);"
        + "INSERT INTO zk_schema (version) VALUES (1);"));

    for (int open = 0; open < 2; ++open) {
        std::string error;
        std::unique_ptr<ScoreStore> store = OpenScoreStore(m_db, error);
        ASSERT_NE(store, nullptr) << error;
        std::vector<RankedScore> best;
        ASSERT_TRUE(store->Best(10, best, error)) << error;
        ASSERT_EQ(best.size(), 1u);
        EXPECT_EQ(best[0].name, "Kim");
        EXPECT_EQ(best[0].score, 1234);
        std::vector<RunSubmissionResult> results;
        const RunSubmission submission = Submission(1, "Kim", { SomeRun(static_cast<uint8_t>(open), 500) });
        ASSERT_TRUE(store->AddRuns({ &submission }, 100, results, error)) << error;
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].claim, NameClaim::Owned);
        EXPECT_EQ(results[0].added, std::vector<bool> { true });
    }

    // A database newer than this server is refused.
    ASSERT_NO_FATAL_FAILURE(Execute("INSERT INTO zk_schema (version) VALUES (" + std::to_string(kSchemaVersion + 1) + ")"));
    std::string error;
    EXPECT_EQ(OpenScoreStore(m_db, error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// A name is its first key's for good, whatever the case, and a key keeps its first name.
TEST_P(RunStore, NamesAndKeysStayBound)
{
    std::string error;
    std::unique_ptr<ScoreStore> store = OpenScoreStore(m_db, error);
    ASSERT_NE(store, nullptr) << error;
    std::vector<RunSubmissionResult> results;
    const RunSubmission first = Submission(1, "Kim", { SomeRun(1, 10) });
    const RunSubmission otherName = Submission(1, "Lee", { SomeRun(2, 20) });
    const RunSubmission otherKey = Submission(2, "kIM", { SomeRun(3, 30) });
    const RunSubmission again = Submission(1, "KIM", { SomeRun(1, 10), SomeRun(4, 40) });
    ASSERT_TRUE(store->AddRuns({ &first, &otherName, &otherKey, &again }, 100, results, error)) << error;
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].claim, NameClaim::Owned);
    EXPECT_EQ(results[1].claim, NameClaim::KeyBound);
    EXPECT_EQ(results[2].claim, NameClaim::Taken);
    EXPECT_EQ(results[3].claim, NameClaim::Owned);
    EXPECT_TRUE(results[1].added.empty() && results[2].added.empty());
    EXPECT_EQ(results[3].added, (std::vector<bool> { false, true }));

    std::vector<SubmissionRow> rows;
    ASSERT_TRUE(store->Recent(10, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    for (const SubmissionRow& row : rows)
        EXPECT_EQ(row.name, "Kim"); // as first written
}

// Two servers, each with its own store and writer, on one PostgreSQL: the same runs sent to
// both at once are stored once, and a name contested by two keys goes to one of them.
using RunStorePostgres = ServerTest;

TEST_F(RunStorePostgres, TwoServersStoreEachRunOnceAndGiveANameToOneKey)
{
    ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Postgres));
    std::string error;
    std::unique_ptr<ScoreStore> stores[2];
    for (auto& store : stores) {
        store = OpenScoreStore(m_db, error);
        ASSERT_NE(store, nullptr) << error;
    }
    // Client c of each server sends under its own key and the name "Name<c>", which the
    // same client of the other server contests; both send the same runs.
    constexpr int kRounds = 60;
    std::vector<RunSubmissionResult> outcomes[2][4];
    {
        GroupCommitter committers[2] = { GroupCommitter(*stores[0], 10), GroupCommitter(*stores[1], 10) };
        std::vector<std::thread> clients;
        for (int server = 0; server < 2; ++server) {
            for (int client = 0; client < 4; ++client) {
                clients.emplace_back([&, server, client] {
                    for (int round = 0; round < kRounds; ++round) {
                        const RunSubmission submission = Submission(static_cast<uint8_t>(10 + server * 4 + client),
                            "Name" + std::to_string(client),
                            { SomeRun(static_cast<uint8_t>(round), round),
                                SomeRun(static_cast<uint8_t>(100 + client), 7) });
                        RunSubmissionResult result;
                        std::string failure;
                        EXPECT_TRUE(committers[server].SubmitRuns(submission, result, failure)) << failure;
                        outcomes[server][client].push_back(result);
                    }
                });
            }
        }
        for (std::thread& client : clients)
            client.join();
    }

    // Each name went to one key, on every round.
    for (int client = 0; client < 4; ++client) {
        ASSERT_EQ(outcomes[0][client].size(), static_cast<size_t>(kRounds));
        ASSERT_EQ(outcomes[1][client].size(), static_cast<size_t>(kRounds));
        const bool firstOwns = outcomes[0][client][0].claim == NameClaim::Owned;
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(outcomes[0][client][round].claim, firstOwns ? NameClaim::Owned : NameClaim::Taken);
            EXPECT_EQ(outcomes[1][client][round].claim, firstOwns ? NameClaim::Taken : NameClaim::Owned);
        }
    }
    std::vector<SubmissionRow> rows;
    ASSERT_TRUE(stores[0]->Recent(100000, rows, error)) << error;
    std::set<Sha256Digest> ids;
    for (const SubmissionRow& row : rows)
        EXPECT_TRUE(ids.insert(row.id).second) << "stored twice: " << Sha256Hex(row.id);
    // Every run went in under some owned name: rounds 0..59 and the four shared runs.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kRounds + 4));
}
