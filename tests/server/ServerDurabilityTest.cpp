// System tests of what survives: SIGKILL under load, a stop with requests in flight, two servers on one PostgreSQL.
#include "tests/server/GameClientModel.h"
#include "tests/server/ServerTestSupport.h"

#include <sqlite3.h>

namespace {

class ServerDurability : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam())); }

    void ExpectAllStored(const std::set<std::pair<std::string, int32_t>>& acknowledged)
    {
        std::set<std::pair<std::string, int32_t>> stored;
        for (const RankedScore& entry : AllStored())
            EXPECT_TRUE(stored.emplace(entry.name, entry.score).second) << "stored twice: " << entry.name;
        size_t missing = 0;
        for (const auto& pair : acknowledged)
            missing += stored.count(pair) == 0;
        EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged pairs";
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Stores, ServerDurability, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST_P(ServerDurability, SigkillUnderLoadKeepsEveryAcknowledgedUpload)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    UploadLoad load(m_server.Port(), 8, 10.0, 5000, "kill");
    EXPECT_TRUE(load.WaitForAcknowledged(100, 10.0));
    m_server.Kill();
    const UploadLoad::Result& result = load.Finish();
    EXPECT_GE(result.acknowledged.size(), 1000u);
    EXPECT_EQ(result.statuses.size(), 1u) << "only 200 answers before the kill";

    if (GetParam() == StoreKind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    ExpectAllStored(result.acknowledged);

    // The server starts again on what the kill left.
    ASSERT_NO_FATAL_FAILURE(StartServer());
    EXPECT_EQ(UploadPairs({}).status, 200);
}

TEST_P(ServerDurability, StopFinishesTheRequestsInFlight)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    UploadLoad load(m_server.Port(), 8, 10.0, 5000, "stop");
    EXPECT_TRUE(load.WaitForAcknowledged(100, 10.0));
    EXPECT_EQ(m_server.Stop(10), 0);
    const UploadLoad::Result& result = load.Finish();
    for (const auto& [status, count] : result.statuses)
        EXPECT_EQ(status, 200) << count << " answers";
    EXPECT_NE(m_server.Log().find("zonderik-server: stopped"), std::string::npos);
    ExpectAllStored(result.acknowledged);
}

// Two stateless servers on two ports share one PostgreSQL database: uploads to both at
// once, partly of the same pairs, are all kept exactly once and both rank alike.
using ServerPostgres = ServerTest;

TEST_F(ServerPostgres, TwoServersShareOneDatabase)
{
    ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Postgres));
    ServerProcess other;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartServer({}, &other));

    Pairs shared;
    for (int i = 0; i < 40; ++i)
        shared.emplace_back("shared" + std::to_string(i), 1000 + i % 7);
    std::set<std::pair<std::string, int32_t>> acknowledged;
    int uploads = 0;
    {
        UploadLoad first(m_server.Port(), 4, 1.5, 300, "one", shared);
        UploadLoad second(other.Port(), 4, 1.5, 300, "two", shared);
        for (UploadLoad* load : { &first, &second }) {
            const UploadLoad::Result& result = load->Finish();
            EXPECT_EQ(result.incomplete, 0);
            ASSERT_EQ(result.statuses.size(), 1u);
            EXPECT_EQ(result.statuses.begin()->first, 200);
            uploads += result.statuses.begin()->second;
            acknowledged.insert(result.acknowledged.begin(), result.acknowledged.end());
        }
    }
    EXPECT_GE(uploads, 100);

    std::set<std::pair<std::string, int32_t>> stored;
    for (const RankedScore& entry : AllStored())
        EXPECT_TRUE(stored.emplace(entry.name, entry.score).second) << "stored twice: " << entry.name;
    EXPECT_EQ(stored, acknowledged);

    const HttpAnswer a = UploadPairs({});
    const HttpAnswer b = UploadPairs({}, other.Port());
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(ReadLikeGame(a.body).entries.size(), 10u);
}
