// System tests of the protocol over real sockets, against both stores from one table of cases.
#include "tests/server/GameClientModel.h"
#include "tests/server/ServerTestSupport.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

class ServerProtocol : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        ASSERT_NO_FATAL_FAILURE(StartServer({ "--version", "7" }));
    }

    // The server's answer to an upload without pairs: its best entries.
    GameReading Best()
    {
        const HttpAnswer answer = UploadPairs({});
        EXPECT_EQ(answer.status, 200);
        return ReadLikeGame(answer.body);
    }
};

using Entries = std::vector<std::pair<std::string, int32_t>>;

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Stores, ServerProtocol, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

TEST_P(ServerProtocol, UploadAnswersTheBestFirstWithTiesByArrival)
{
    HttpAnswer answer = UploadPairs({ { "Anna", 100 }, { "Bert", 300 } });
    ASSERT_TRUE(answer.complete);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "Bert+300<BR>Anna+100<BR>");

    // Carla ties with Bert and arrived later; Dora and Emil tie within one request.
    answer = UploadPairs({ { "Carla", 300 }, { "Dora", 50 }, { "Emil", 50 } });
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(ReadLikeGame(answer.body).entries,
        (Entries { { "Bert", 300 }, { "Carla", 300 }, { "Anna", 100 }, { "Dora", 50 }, { "Emil", 50 } }));
    EXPECT_NE(answer.headers.find("Content-Length: "), std::string::npos) << "the game needs the length";
}

TEST_P(ServerProtocol, EachPairIsStoredOnce)
{
    UploadPairs({ { "Same", 500 }, { "Same", 500 }, { "Same", 400 } });
    const HttpAnswer again = UploadPairs({ { "Same", 500 }, { "same", 500 } });
    EXPECT_EQ(ReadLikeGame(again.body).entries, (Entries { { "Same", 500 }, { "same", 500 }, { "Same", 400 } }));
    EXPECT_EQ(AllStored().size(), 3u);
}

TEST_P(ServerProtocol, AnswerHoldsTheBestTen)
{
    Pairs first;
    Pairs second;
    for (int i = 0; i < 10; ++i) {
        first.emplace_back("first" + std::to_string(i), 100 + i);
        second.emplace_back("second" + std::to_string(i), 200 + i);
    }
    UploadPairs(first);
    const GameReading reading = ReadLikeGame(UploadPairs(second).body);
    ASSERT_EQ(reading.entries.size(), 10u);
    EXPECT_EQ(reading.entries.front(), (std::pair<std::string, int32_t>("second9", 209)));
    EXPECT_EQ(reading.entries.back(), (std::pair<std::string, int32_t>("second0", 200)));
    EXPECT_EQ(AllStored().size(), 20u);
}

TEST_P(ServerProtocol, NamesSurviveTheGamesEncodingAndReading)
{
    // Blank, '+', '&', '<', the line marker, "Error", '%', Windows-1252 letters, the longest name.
    const Pairs pairs { { "Name One", 900 }, { "a+b", 800 }, { "x&y", 700 }, { "<BR>", 600 }, { "Error", 500 },
        { "50%", 400 }, { "\xC4rger \xDF", 300 }, { std::string(kMaxNameBytes, '~'), 200 } };
    const HttpAnswer answer = UploadPairs(pairs);
    ASSERT_EQ(answer.status, 200) << answer.body;

    // The game merges the answer into its table of ten: every name arrives intact.
    ScoreTable table(10, 0, 1);
    MergeLikeGame(table, ReadLikeGame(answer.body));
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(table.NameAt(static_cast<uint32_t>(i + 1)), pairs[i].first) << i;
        EXPECT_EQ(table.ScoreAt(static_cast<uint32_t>(i + 1)), pairs[i].second) << i;
    }
    // Merging the same answer again changes nothing.
    MergeLikeGame(table, ReadLikeGame(UploadPairs(pairs).body));
    EXPECT_EQ(table.NameAt(9), "");
}

TEST_P(ServerProtocol, VersionQueryAnswersTheConfiguredNumber)
{
    const HttpAnswer answer = GameGet(kVersionTarget);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "Version 7<BR>");
    // Origin form with a Host header, as through a reverse proxy.
    const HttpAnswer proxied = HttpExchange(m_server.Port(),
        std::string("GET ") + kVersionTarget + " HTTP/1.1\r\nHost: scores.example\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(proxied.body, "Version 7<BR>");
}

TEST_P(ServerProtocol, OtherTargetsAndMethodsAreRefused)
{
    UploadPairs({ { "Kept", 10 } });
    const int port = m_server.Port();
    const struct {
        std::string request;
        int status;
    } cases[] = {
        { GameRequest(port, "/myscore.php"), 404 },
        { GameRequest(port, "/myscore.php?enter&OtherScores&a&1"), 404 },
        { GameRequest(port, "/myscore.php?show&ZonderikScores"), 404 },
        { GameRequest(port, "/version.php"), 404 },
        { GameRequest(port, "/version.php?show&Versionen&Other"), 404 },
        { GameRequest(port, "/index.php"), 404 },
        { GameRequest(port, "/favicon.ico"), 404 },
        { "GET * HTTP/1.1\r\nHost: x\r\n\r\n", 404 },
        { "POST /myscore.php?enter&ZonderikScores&p&1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405 },
        { "HEAD /myscore.php?enter&ZonderikScores&h&1 HTTP/1.1\r\nHost: x\r\n\r\n", 405 },
        { "DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", 405 },
        { "BREW / HTTP/1.1\r\n\r\n", 400 },
        { "GET /a?b?c HTTP/1.0\r\n\r\n", 404 },
        // The HTTP library refuses a version it does not speak itself, with a body of its own.
        { "GET / HTTP/2.0\r\n\r\n", 505 },
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = HttpExchange(port, c.request);
        EXPECT_EQ(answer.status, c.status) << c.request;
        if (!c.request.starts_with("HEAD") && c.status != 505) {
            EXPECT_EQ(answer.body.rfind("Error ", 0), 0u) << c.request << answer.body;
        }
    }
    EXPECT_EQ(ReadLikeGame(UploadPairs({}).body).entries, (Entries { { "Kept", 10 } }));
}

TEST_P(ServerProtocol, MalformedUploadsGetAnErrorLineAndStoreNothing)
{
    UploadPairs({ { "Kept", 10 } });
    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "&p" + std::to_string(i) + "&" + std::to_string(i);
    const std::string fields[] = {
        "&Good&5&bad%4&1",
        "&Good&5&bad%zz&1",
        "&Good&5&bad%00&1",
        "&Good&5&bad%0D%0A&1",
        "&Good&5&" + std::string(kMaxNameBytes + 1, 'n') + "&1",
        "&Good&5&bad&-1",
        "&Good&5&bad&2147483648",
        "&Good&5&bad&1.5",
        "&Good&5&bad&",
        "&Good&5&bad",
        eleven,
    };
    for (const std::string& field : fields) {
        const HttpAnswer answer = GameGet("/myscore.php?enter&ZonderikScores" + field);
        EXPECT_EQ(answer.status, 400) << field;
        EXPECT_EQ(answer.body.rfind("Error ", 0), 0u) << answer.body;
        EXPECT_EQ(answer.body.find("<BR>"), answer.body.size() - 4) << answer.body;
        EXPECT_TRUE(ReadLikeGame(answer.body).entries.empty());
    }
    // A raw control byte inside the request line.
    EXPECT_EQ(
        HttpExchange(m_server.Port(), "GET /myscore.php?enter&ZonderikScores&a\x01&1 HTTP/1.0\r\n\r\n").status, 400);
    EXPECT_EQ(ReadLikeGame(UploadPairs({}).body).entries, (Entries { { "Kept", 10 } }));
    EXPECT_EQ(AllStored().size(), 1u);
}

TEST_P(ServerProtocol, RequestLinesOver8KiBAreRefusedAndBounded)
{
    // Ten names of 260 bytes, every byte escaped: the longest the game can send, under 8 KiB.
    Pairs longest;
    for (int i = 0; i < 10; ++i)
        longest.emplace_back(std::string(kMaxNameBytes - 1, '!') + static_cast<char>('a' + i), i);
    const std::string fits = GameRequest(m_server.Port(), UploadTarget(longest));
    ASSERT_LT(fits.find("\r\n"), 8190u);
    EXPECT_EQ(HttpExchange(m_server.Port(), fits).status, 200);

    const std::string over = "GET /myscore.php?enter&ZonderikScores&" + std::string(8200, 'x') + "&1 HTTP/1.0\r\n\r\n";
    HttpTestConnection connection(m_server.Port());
    const HttpAnswer answer = connection.Exchange(over);
    EXPECT_EQ(answer.status, 414);
    EXPECT_EQ(answer.body.rfind("Error ", 0), 0u);
    EXPECT_TRUE(connection.ClosedByServer());

    // 64 KiB without a line end: answered and cut off after the server's budget.
    HttpTestConnection flood(m_server.Port());
    flood.Send("GET /" + std::string(64 * 1024, 'y'));
    const HttpAnswer cut = flood.Receive();
    EXPECT_EQ(cut.status, 414);
    EXPECT_TRUE(flood.ClosedByServer());
    EXPECT_EQ(AllStored().size(), 10u);
}

TEST_P(ServerProtocol, RestartKeepsTheData)
{
    UploadPairs({ { "Before", 42 }, { "Stop", 41 } });
    EXPECT_EQ(m_server.Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    EXPECT_EQ(ReadLikeGame(UploadPairs({ { "After", 43 } }).body).entries,
        (Entries { { "After", 43 }, { "Before", 42 }, { "Stop", 41 } }));
}

TEST_P(ServerProtocol, NewerSchemaIsRefused)
{
    EXPECT_EQ(m_server.Stop(), 0);
    std::string error;
    if (GetParam() == StoreKind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_db.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE zk_schema SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        ASSERT_TRUE(m_pg->Execute("UPDATE zk_schema SET version = 99", error, m_db)) << error;
    }
    ServerProcess refused;
    EXPECT_FALSE(refused.Start({ "--db", m_db }, m_scratch / "refused.log", error));
    EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;
}

TEST_P(ServerProtocol, LogsOneLinePerRequest)
{
    GameGet(kVersionTarget);
    UploadPairs({ { "Logged", 1 } });
    GameGet("/nothing%0Ahere");
    EXPECT_EQ(m_server.Stop(), 0);
    const std::string log = m_server.Log();
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(log.substr(at, end - at));
    std::vector<std::string> requests;
    for (const std::string& line : lines) {
        if (line.rfind("zonderik-server:", 0) != 0)
            requests.push_back(line);
    }
    ASSERT_EQ(requests.size(), 3u) << log;
    const std::string expected[]
        = { " 127.0.0.1 /version.php 200 ", " 127.0.0.1 /myscore.php 200 ", " 127.0.0.1 /nothing%0Ahere 404 " };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(requests[i].find(expected[i]), std::string::npos) << requests[i];
        EXPECT_EQ(requests[i].substr(requests[i].size() - 2), "us");
        EXPECT_EQ(requests[i][4], '-') << "starts with the date";
    }
}

TEST_P(ServerProtocol, LeaderboardPageShowsTheBestHundredEscaped)
{
    for (int batch = 0; batch < 11; ++batch) {
        Pairs pairs;
        for (int i = 0; i < 10; ++i)
            pairs.emplace_back("p" + std::to_string(batch * 10 + i), batch * 10 + i);
        UploadPairs(pairs);
    }
    UploadPairs({ { "<b>bold</b> & co", 1000 } });
    const HttpAnswer page = HttpExchange(m_server.Port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.headers.find("text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;b&gt;bold&lt;/b&gt; &amp; co"), std::string::npos);
    size_t rows = 0;
    for (size_t at = 0; (at = page.body.find("<tr><td", at)) != std::string::npos; ++at)
        ++rows;
    EXPECT_EQ(rows, 100u);
    EXPECT_NE(page.body.find(">p109<"), std::string::npos);
    EXPECT_EQ(page.body.find(">p9<"), std::string::npos) << "rank 101 and below stay off the page";
}

// The rate limit per client address; behind a trusted proxy the forwarded address counts.
TEST_P(ServerProtocol, RateLimitAnswers429)
{
    EXPECT_EQ(m_server.Stop(), 0);
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--rate", "2", "--burst", "3", "--trusted-proxy", "127.0.0.1" }));
    const auto from = [&](const std::string& client) {
        return HttpExchange(m_server.Port(),
            std::string("GET ") + kVersionTarget + " HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 192.0.2.9, " + client
                + "\r\nConnection: close\r\n\r\n");
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(from("198.51.100.1").status, 200) << i;
    const HttpAnswer refused = from("198.51.100.1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, "Error too many requests<BR>");
    EXPECT_EQ(from("198.51.100.2").status, 200) << "another client has its own bucket";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(from("198.51.100.1").status, 200) << "a token came back after half a second";
    // An upload refused by the limit stores nothing.
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(UploadPairs({ { "Limited" + std::to_string(i), i } }).status);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 429), statuses.end());
    EXPECT_EQ(AllStored().size(), static_cast<size_t>(std::count(statuses.begin(), statuses.end(), 200)));
}
