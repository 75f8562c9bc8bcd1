// Tests of the verified boards' routes through ScoreService::Handle: the game's record lines, run files and the pages.
#include "base/TextCoding.h"
#include "server/BoardReader.h"
#include "server/LevelCatalogue.h"
#include "server/ScoreService.h"
#include "tests/server/BoardRows.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A set name with a space; kSetPath is how it appears in a URL path.
constexpr const char* kSet = "My Set";
constexpr const char* kSetPath = "My%20Set";

// A store, a catalogue of one set of two levels (real levels of the game, the first with
// its solution, so it has a par), verified runs put in by SQL, and the service over them.
class BoardRoutes : public testing::Test {
protected:
    void SetUp() override
    {
        // Only level 1 is copied with its solution, so only it has a par; level 2 is listed with
        // "-" in its place.
        for (const char* file : { "level01.dat", "level01.solution", "level02.dat" })
            m_scratch.Write(
                std::string("levels/") + kSet + "/" + file, ReadFile(ZK_GAME_DIR "/classic/" + std::string(file)));
        std::string error;
        ASSERT_TRUE(LevelCatalogue::Load(m_scratch / "levels", m_catalogue, error)) << error;
        ASSERT_EQ(m_catalogue.LevelsOf(kSet).size(), 2u);
        m_level1 = m_catalogue.BySetLevel(kSet, 1);
        m_level2 = m_catalogue.BySetLevel(kSet, 2);

        // The score store, the row helper and the board reader all open the same SQLite file.
        const std::string db = m_scratch / "scores.db";
        m_store = OpenScoreStore(db, error);
        ASSERT_NE(m_store, nullptr) << error;
        BoardRows rows(db, nullptr);
        ASSERT_TRUE(rows.CreateTables(error)) << error;
        // One player name carries HTML markup, which the lines must percent-encode and the pages
        // must escape.
        for (const char* name : { "<b>Ann</b> error", "Bob" })
            ASSERT_TRUE(rows.AddPlayer(name, error)) << error;
        // The first player has the higher score (900) and Bob the fewer updates (3000), so each
        // heads one board.
        m_annRun = rows.AddRun("<b>Ann</b> error", m_level1->hash, 900, 4000, 100, error);
        m_bobRun = rows.AddRun("Bob", m_level1->hash, 500, 3000, 101, error);
        ASSERT_TRUE(error.empty()) << error;
        m_reader = OpenBoardReader(db, error);
        ASSERT_NE(m_reader, nullptr) << error;
        // The committer is stopped in TearDown, before any member is destroyed.
        m_committer = std::make_unique<GroupCommitter>(*m_store, 10);
        m_service = std::make_unique<ScoreService>(*m_store, *m_committer, m_limiter, "0.1", &m_catalogue);
        // The boards' routes under test read through this reader, as dropping its table in the
        // last test shows.
        m_service->AttachBoards(*m_reader);
    }
    void TearDown() override
    {
        if (m_committer)
            m_committer->Stop();
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Sends a GET for the target as if from loopback, with the request's other fields empty.
    HttpReply Get(const std::string& target) { return m_service->Handle({ "GET", target, "127.0.0.1", "", "" }); }

    // Returns the first header with that name, or "" when there is none.
    static std::string Header(const HttpReply& reply, const std::string& name)
    {
        for (const auto& [key, value] : reply.headers) {
            if (key == name)
                return value;
        }
        return "";
    }

    ScratchDir m_scratch;
    LevelCatalogue m_catalogue;
    // These point into m_catalogue and stay valid only as long as it does.
    const CatalogueLevel* m_level1 = nullptr;
    const CatalogueLevel* m_level2 = nullptr;
    std::unique_ptr<ScoreStore> m_store;
    std::unique_ptr<BoardReader> m_reader;
    RateLimiter m_limiter { 0, 0 };
    std::unique_ptr<GroupCommitter> m_committer;
    std::unique_ptr<ScoreService> m_service;
    Sha256Digest m_annRun {};
    Sha256Digest m_bobRun {};
};

} // namespace

TEST_F(BoardRoutes, SetRecordsAnswerTheGamesLines)
{
    ASSERT_TRUE(m_level1->par.has_value());
    // Level lines carry the level digest and its par, or "-" when there is no par. The record line
    // is the best score and the fastest line the fewest updates. Both carry the run digest, score,
    // updates and percent-encoded name.
    const std::string level1 = "level 1 " + Sha256Hex(m_level1->hash) + " " + std::to_string(*m_level1->par) + "\n";
    const std::string level2 = "level 2 " + Sha256Hex(m_level2->hash) + " -\n";
    const std::string record = "record 1 " + Sha256Hex(m_annRun) + " 900 4000 %3cb%3eAnn%3c%2fb%3e%20%65rror\n";
    const std::string fastest = "fastest 1 " + Sha256Hex(m_bobRun) + " 500 3000 Bob\n";

    const HttpReply plain = Get(std::string("/api/v1/sets/") + kSetPath);
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(plain.body, level1 + record + fastest + level2);

    const HttpReply keyed = Get(std::string("/api/v1/sets/") + kSetPath + "?key=" + Sha256Hex(BoardRows::KeyOf("Bob")));
    EXPECT_EQ(keyed.status, 200);
    // With Bob's key the level's lines gain his rank: level 1, rank 2 of 2, score 500. An unknown
    // key gets the plain lines.
    EXPECT_EQ(keyed.body, level1 + record + fastest + "rank 1 2 2 500\n" + level2);
    const HttpReply stranger
        = Get(std::string("/api/v1/sets/") + kSetPath + "?key=" + Sha256Hex(BoardRows::KeyOf("nobody")));
    EXPECT_EQ(stranger.body, plain.body);
}

TEST_F(BoardRoutes, RefusalsAndUnknownTargets)
{
    const struct {
        std::string target;
        int status;
        std::string body; // the start of it
    } cases[] = {
        { std::string("/api/v1/sets/") + kSetPath + "?key=12", 400, "refused malformed " },
        { "/api/v1/sets/classic", 404, "refused unknown-set " },
        { "/api/v1/runs/" + Sha256Hex(Sha256Of("no run")), 404, "refused unknown-run " },
        { "/levels/" + Sha256Hex(Sha256Of("no level")), 404, "refused unknown-level " },
        { "/sets/classic", 404, "refused unknown-set " },
        { "/api/v1/runs/12", 404, "Error not found" },
        { "/api/v2/sets/x", 404, "Error not found" },
    };
    // rfind at position 0 checks that the body starts with the expected text. An unknown set, run
    // or level gets a "refused" line, while a target that is no route gets the plain not-found
    // body.
    for (const auto& c : cases) {
        const HttpReply reply = Get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.body.rfind(c.body, 0), 0u) << c.target << ": " << reply.body;
    }
}

TEST_F(BoardRoutes, RunFilesDownloadTheirBytes)
{
    const HttpReply reply = Get("/api/v1/runs/" + Sha256Hex(m_annRun));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "application/octet-stream");
    // The body holds the run's bytes, checked by hashing back to the id. It is offered as a
    // download named after the id.
    EXPECT_EQ(Sha256Of(reply.body), m_annRun);
    EXPECT_EQ(Header(reply, "Content-Disposition"), "attachment; filename=\"" + Sha256Hex(m_annRun) + ".run\"");
}

// The pages link each other and the runs, show the par and escape names; "/" keeps the old
// entries under their label.
TEST_F(BoardRoutes, PagesLinkSetsLevelsAndRuns)
{
    std::vector<RankedScore> best;
    std::string error;
    // One old-protocol score goes through the committer, so the home page has an unverified entry
    // to show.
    ASSERT_TRUE(m_committer->Submit({ { "Old <i>timer</i>", 77 } }, best, error)) << error;
    const std::string levelHref = "/levels/" + Sha256Hex(m_level1->hash);
    const std::string annRun = "/api/v1/runs/" + Sha256Hex(m_annRun);

    const HttpReply home = Get("/");
    EXPECT_EQ(home.status, 200);
    EXPECT_NE(home.body.find("<a href=\"/sets/My%20Set\">My Set</a>"), std::string::npos) << home.body;
    EXPECT_NE(home.body.find("<a href=\"" + levelHref + "\">My Set level 1</a>"), std::string::npos);
    EXPECT_NE(home.body.find(annRun), std::string::npos);
    const size_t unverified = home.body.find("<h2>Unverified scores (old protocol)</h2>");
    ASSERT_NE(unverified, std::string::npos);
    // The old entry appears after its heading, with its markup escaped.
    EXPECT_GT(home.body.find("Old &lt;i&gt;timer&lt;/i&gt;"), unverified);
    EXPECT_NE(Header(home, "Content-Security-Policy"), "");

    const HttpReply set = Get(std::string("/sets/") + kSetPath);
    EXPECT_EQ(set.status, 200);
    EXPECT_NE(set.body.find("href=\"" + levelHref + "\""), std::string::npos) << set.body;
    EXPECT_NE(set.body.find("&lt;b&gt;Ann&lt;/b&gt; error</td><td class=\"score\">900</td>"), std::string::npos);
    EXPECT_NE(set.body.find("<td class=\"score\">" + std::to_string(*m_level1->par) + "</td>"), std::string::npos);
    // Only level 1 has runs, so the set has no completion to show.
    EXPECT_NE(set.body.find("Nobody has completed every level yet."), std::string::npos);
    // No raw tag from a player's name may reach the page.
    EXPECT_EQ(set.body.find("<b>"), std::string::npos);

    const HttpReply level = Get(levelHref);
    EXPECT_EQ(level.status, 200);
    EXPECT_NE(level.body.find("par " + std::to_string(*m_level1->par) + " updates"), std::string::npos);
    EXPECT_NE(level.body.find("<a href=\"" + annRun + "\" download="), std::string::npos) << level.body;
    EXPECT_NE(level.body.find("/api/v1/runs/" + Sha256Hex(m_bobRun)), std::string::npos);
    EXPECT_EQ(level.body.find("<b>"), std::string::npos);
}

// Without readable boards the game's lines fail with 503, and "/" still shows the old entries.
TEST_F(BoardRoutes, UnreadableBoardsRefuseTheLinesButKeepTheHomePage)
{
    BoardRows rows(m_scratch / "scores.db", nullptr);
    std::string error;
    // Dropping the runs table through a second connection leaves the service's reader unable to
    // read the boards.
    ASSERT_TRUE(rows.Execute("DROP TABLE runs", error)) << error;
    const HttpReply lines = Get(std::string("/api/v1/sets/") + kSetPath);
    EXPECT_EQ(lines.status, 503);
    EXPECT_EQ(lines.body.rfind("refused store-failed ", 0), 0u) << lines.body;
    const HttpReply home = Get("/");
    EXPECT_EQ(home.status, 200);
    // The home page still answers 200, with a notice in place of the records and the old entries
    // below it.
    EXPECT_NE(home.body.find("The records cannot be read now."), std::string::npos);
    EXPECT_NE(home.body.find("Unverified scores (old protocol)"), std::string::npos);
}
