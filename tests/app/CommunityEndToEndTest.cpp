// End-to-end: an author builds a two-level set in the editor, test-plays both levels and publishes the set on a real
// zonderik-server; another player finds it in the Community screen, downloads it, completes level 1, rates it and
// sends the run, which the server verifies onto the set's board; the set's page shows in Chromium with its pictures.
#include "EndToEnd.h"

#include "base/VariableStore.h"
#include "game/RunFile.h"
#include "tests/net/NetFixtures.h"
#include "tests/server/Chromium.h"
#include "tests/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string GameEnvironment()
{
    return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ZONDERIK_DEBUG=1 no_proxy= NO_PROXY= "
           "HTTP_PROXY= http_proxy=";
}

// Screen positions the scripts click (page pixels), as the editor's end-to-end tests use them.
const char* const kMenuPlay = "90 375";
const char* const kMenuEditor = "290 375";
const char* const kNewSet = "290 425";
const char* const kEdit = "90 425";
const char* const kDialogOk = "272 334";
const char* const kPaletteHandle = "10 140";
const char* const kLevelHandle = "630 80";
const char* const kSave = "592 62";
const char* const kNextColour = "70 460";
const char* const kNextLevel = "290 460";
// The level selection's Publish set (edit mode).
const char* const kPublish = "190 425";
// The main menu's Online button and the online screen's Community and Send runs.
const char* const kOnline = "550 325";
const char* const kCommunity = "545 65";
const char* const kSendRuns = "545 380";
const char* const kMouseAway = "mouse move 630 300";

std::string PaletteItem(int code)
{
    return std::to_string(24 + 40 * (code % 3)) + " " + std::to_string(24 + 40 * (code / 3));
}

std::string Cell(int x, int y)
{
    return std::to_string(40 * x + 20) + " " + std::to_string(40 * y + 20);
}

constexpr int kGreenBlock = 4;
constexpr int kBallStart = 2;

// Where the pointer rests in the editor: on the level's number, away from the board.
const char* const kRest = "mouse move 200 470";

// From step `at` in the editor on an empty level: a green column of four blocks under a ball
// start in column x, the ball starting green (the editor keeps the colour chosen for the level
// before); then the level saved and test-played to its end.
// Returns the step when the editor is back.
uint32_t PaintAndTestPlay(Script& s, uint32_t at, int x, bool setColour)
{
    s.At(at, "mouse move " + std::string(kPaletteHandle)).Click(at + 15, PaletteItem(kGreenBlock));
    s.At(at + 30, "mouse move " + Cell(x, 6)).At(at + 80, "mouse down left").At(at + 85, "mouse move " + Cell(x, 9));
    s.At(at + 90, "mouse up left");
    s.At(at + 100, "mouse move " + std::string(kPaletteHandle)).Click(at + 115, PaletteItem(kBallStart));
    s.At(at + 130, "mouse move " + Cell(x, 2)).At(at + 180, "mouse click left");
    if (setColour)
        s.Click(at + 190, kNextColour);
    s.At(at + 200, "mouse move " + std::string(kLevelHandle)).Click(at + 230, kSave);
    s.At(at + 250, kRest).At(at + 255, "key press F5");
    return at + 1300;
}

class CommunityEndToEnd : public ServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite));
        ASSERT_NO_FATAL_FAILURE(StartServer({ "--levels", fs::path(ZK_GAME_EXE).parent_path().string() }));
        m_base = "http://127.0.0.1:" + std::to_string(m_server.Port());
        WriteConfig(m_author, "author");
        WriteConfig(m_player, "player");
    }

    void WriteConfig(GameFolder& folder, const std::string& profile)
    {
        VariableStore config;
        config.SetString("LastProfile", profile);
        config.SetInt("ProfileCount", 1);
        config.SetString("ProfileName0", profile);
        config.SetInt("Difficulty", 0);
        config.SetString("OnlineServer", "127.0.0.1:" + std::to_string(m_server.Port()));
        config.SetString("OnlineConnectTimeout", "2000");
        config.SetString("OnlineTimeout", "4000");
        ASSERT_TRUE(config.Save(folder.dir / "config.dat"));
    }

    std::string m_base;
    GameFolder m_author;
    GameFolder m_player;
};

TEST_F(CommunityEndToEnd, AnAuthorPublishesAndAnotherPlayerDownloadsPlaysRatesAndReachesTheBoard)
{
    // The author: a new set, two levels painted, saved and test-played (each test play keeps a
    // completing run: the level's proof).
    Script s;
    s.Click(5, kMenuEditor).Click(20, kNewSet);
    s.At(30, "text \"mine\"").Click(60, kDialogOk);
    s.Click(85, "120 106").Click(100, kEdit);
    uint32_t at = PaintAndTestPlay(s, 120, 8, true);
    s.Click(at, kNextLevel);
    at = PaintAndTestPlay(s, at + 20, 4, false);
    // Back to the main menu, the editor's level selection, the set's first level, Publish set;
    // Enter in the name field publishes, and again to confirm the first key.
    s.At(at, "key press Escape");
    s.Click(at + 20, kMenuEditor).Click(at + 40, "70 90").Click(at + 55, "120 106").Click(at + 70, kPublish);
    s.At(at + 90, "key press Enter").At(at + 110, "key press Enter");
    ASSERT_EQ(m_author.Run(s.text, {}, at + 170, GameEnvironment()), 0) << m_author.Log();
    ASSERT_TRUE(m_author.dir.Exists("mine/level02.dat"));
    // The server replayed both proofs and lists the set: id 1, version 1, two levels.
    const std::string list = FetchBody(m_base + "/api/v1/community");
    ASSERT_EQ(list.rfind("set 1 1 2 0 0 0 ", 0), 0u) << list << m_author.Log() << m_server.Log();
    EXPECT_NE(list.find(" author mine\n"), std::string::npos) << list;

    // The other player: Online, Community (the set selected with its first level), Download;
    // then the level selection's Community branch, the set, its level 1, Play: the ball breaks
    // the column by itself.
    Script p;
    p.Click(5, kOnline).Click(25, kCommunity).At(30, kMouseAway).Click(50, "95 415").At(55, kMouseAway);
    p.At(70, "key press Escape").At(85, "key press Escape");
    p.Click(100, kMenuPlay).Click(120, "70 170").Click(140, "86 186").Click(160, "120 202").Click(175, "90 425");
    ASSERT_EQ(m_player.Run(p.text, {}, 1200, GameEnvironment()), 0) << m_player.Log();
    EXPECT_EQ(m_player.dir.Read("community/1/level01.dat"), m_author.dir.Read("mine/level01.dat"));
    ASSERT_TRUE(m_player.dir.Exists("runs/@1/level01/player.best.run")) << m_player.Log();
    RunFile run;
    std::string error;
    ASSERT_TRUE(ParseRunFile(m_player.dir.Read("runs/@1/level01/player.best.run"), run, error)) << error;
    EXPECT_EQ(run.set, "@1");
    EXPECT_EQ(run.result, RunResult::Completed);

    // Back in the Community screen the set can be rated: Rate, four stars by the keys. Then the
    // online screen's Send runs.
    Script r;
    r.Click(5, kOnline).Click(25, kCommunity).At(30, kMouseAway).Click(50, "315 415").At(55, kMouseAway);
    r.At(60, "key press Right").At(62, "key press Right").At(64, "key press Right").At(66, "key press Enter");
    r.At(90, "key press Escape").Click(105, kSendRuns).At(110, kMouseAway).At(125, "key press Enter");
    const std::vector<Shot> shots = { { 80, "community-rated.png" } };
    ASSERT_EQ(m_player.Run(r.text, shots, 160, GameEnvironment()), 0) << m_player.Log();
    ExpectReference(m_player, "community-rated.png");
    // One download, one rating of four stars.
    EXPECT_EQ(FetchBody(m_base + "/api/v1/community").rfind("set 1 1 2 400 1 1 ", 0), 0u);
    // The run was verified onto the set's board: the player holds level 1's record.
    const std::string board = FetchBody(m_base + "/api/v1/sets/@1");
    const size_t record = board.find("record 1 ");
    ASSERT_NE(record, std::string::npos) << board << m_player.Log();
    const std::string line = board.substr(record, board.find('\n', record) - record);
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), "player") << board;

    // The set's page in Chromium names the set and shows both levels' pictures, which are PNGs of
    // the board's size.
    const std::string dom = RunChromium(m_scratch, "--dump-dom", m_base + "/community/1");
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "Chromium printed no page: " << m_scratch.Read("chromium.log");
    EXPECT_NE(dom.find("mine"), std::string::npos) << dom;
    for (const char* level : { "01", "02" }) {
        const std::string src = std::string("/community/1/level") + level + ".png";
        EXPECT_NE(dom.find("src=\"" + src + "\""), std::string::npos) << dom;
        const std::string png = FetchBody(m_base + src);
        ASSERT_GT(png.size(), 24u) << src;
        EXPECT_EQ(png.substr(1, 3), "PNG") << src;
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xb8", 8)) << "640 x 440";
    }

    // The author withdraws the set from the Community screen: on their own set Report is
    // Withdraw, which asks first (Enter on its first button). The set leaves the list.
    Script w;
    w.Click(5, kOnline).Click(25, kCommunity).At(30, kMouseAway).Click(50, "420 415").At(55, kMouseAway);
    w.At(60, "key press Enter");
    ASSERT_EQ(m_author.Run(w.text, {}, 90, GameEnvironment()), 0) << m_author.Log();
    EXPECT_EQ(FetchBody(m_base + "/api/v1/community"), "page 1 of 1 0\n") << m_author.Log() << m_server.Log();
    EXPECT_EQ(HttpExchange(m_server.Port(), GameRequest(m_server.Port(), "/community/1")).status, 404);
}

} // namespace
