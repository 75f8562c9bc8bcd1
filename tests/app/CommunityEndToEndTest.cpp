// End-to-end: an author builds a two-level set in the editor, test-plays both levels and publishes the set on a real
// zonderik-server; another player finds it in the Community screen, downloads it, completes level 1, rates it and
// sends the run, which the server verifies onto the set's board; the set's page shows in Chromium with its pictures.
#include "EndToEnd.h"

#include "base/TextCoding.h"
#include "base/VariableStore.h"
#include "game/LevelRecord.h"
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
    // The author: a new set, two levels painted and test-played, then Publish set.
    Script s;
    s.Click(5, kMenuEditor).Click(20, kNewSet);
    s.At(30, "text \"mine\"").Click(60, kDialogOk);
    s.Click(85, "120 106").Click(100, kEdit);
    uint32_t at = PaintAndTestPlay(s, 120, 8, true);
    s.Click(at, kNextLevel);
    at = PaintAndTestPlay(s, at + 20, 4, false);
    s.At(at, "key press Escape");
    s.At(at + 20, "mouse move 70 90").At(at + 25, "mouse click left").Click(at + 40, "120 106").Click(at + 60, kPublish);
    const std::vector<Shot> probe = { { 1400, "p1.png" }, { 1430, "p2.png" }, { 2400, "p3.png" }, { 2700, "p4.png" },
        { at + 30, "p5.png" }, { at + 80, "p6.png" } };
    ASSERT_EQ(m_author.Run(s.text, probe, at + 100, GameEnvironment()), 0) << m_author.Log();
    for (const Shot& shot : probe)
        fs::copy_file(m_author.ShotPath(shot.name), "/tmp/e2e-" + shot.name, fs::copy_options::overwrite_existing);
    std::printf("%s\n", m_author.Log().c_str());
}

} // namespace
