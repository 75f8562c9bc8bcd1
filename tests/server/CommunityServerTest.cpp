// System tests of community sets through the real server: a publication whose levels verify runs at once and after a
// restart, and a body over the limit refused unread.
#include "tests/server/CommunityTestSupport.h"
#include "tests/server/ServerTestSupport.h"

#include <filesystem>

namespace {

std::string PostRequest(const std::string& path, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CommunityServer : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        // The server's own sets hold none of the published levels: it knows them only from
        // the publication.
        const std::filesystem::path folder = m_scratch / "levels/other";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(GameLevelsDir() + "/classic/level05.dat", folder / "level01.dat");
        m_args = { "--levels", m_scratch / "levels", "--key-rate", "0" };
    }
    HttpAnswer Post(const std::string& path, const std::string& body)
    {
        return HttpExchange(m_server.Port(), PostRequest(path, body));
    }
    // Kim's run of the classic level as level `number` of set @1, its date moved by `date`.
    HttpAnswer PostRun(uint16_t level, int64_t date)
    {
        RunFile run = RecordedProof(level);
        run.set = "@1";
        run.date += date;
        return Post("/api/v1/runs", UploadBody(TestKey(1), "Kim", { WriteRunFile(run) }));
    }

    std::vector<std::string> m_args;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Stores, CommunityServer, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST_P(CommunityServer, PublishedLevelsVerifyRunsAtOnceAndAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(m_args));
    EXPECT_EQ(PostRun(1, 0).body.substr(0, 22), "refused unknown-level ");

    const std::string bundle = BundleBytes(AuthorKey(1), ClassicBundle("Kim", "Hills", 2));
    HttpAnswer answer = Post("/api/v1/community", bundle);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body, "published 1 1 " + Sha256Hex(SetBundleHash(bundle)) + "\n");
    EXPECT_EQ(PostRun(1, 1).body.substr(0, 9), "verified ");
    answer = HttpExchange(m_server.Port(), GameRequest(m_server.Port(), "/api/v1/sets/%401"));
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find("record 1 "), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find("level 2 " + Sha256Hex(Sha256Of(ClassicLevel(2))) + " -\n"), std::string::npos);

    // A body past the bundle's limit is refused before it is read.
    answer = Post("/api/v1/community", std::string(300 * 1024, 'Z'));
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(answer.body.substr(0, 18), "refused too-large ");

    ASSERT_EQ(m_server.Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartServer(m_args));
    EXPECT_EQ(PostRun(2, 2).body.substr(0, 9), "verified ");
    EXPECT_EQ(PostRun(1, 1).body.substr(0, 6), "known ");
}
