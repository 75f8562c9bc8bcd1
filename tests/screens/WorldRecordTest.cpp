// The level selection's world record and rank against a loopback server answering as the score server: the board
// fetched and kept, and the record run watched and raced, or refused.
#include "GameAppFixture.h"

#include "base/Ed25519.h"
#include "base/TextCoding.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/CommunityInstall.h"
#include "game/GameFiles.h"
#include "game/GhostChoice.h"
#include "game/InputScript.h"
#include "game/SetBoard.h"
#include "gui/TreeCtrl.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/GameScreen.h"
#include "screens/ReplayScreen.h"
#include "tests/game/RecordedPlay.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Peer = TestServer::Peer;

// The tutorial's first level as the set "wr", and a run of it played with its shipped solution.
struct ShippedRecord {
    // The level as RecordedPlay writes it. SetUpTestSuite stores these bytes as the set's level,
    // and Board() names the level by their SHA-256, so the two must stay identical for the board
    // to match.
    std::string levelBytes;
    std::string runBytes;
    // SHA-256 of runBytes. The board's record line names the run by this digest, and the test
    // servers match requested paths against its hex.
    Sha256Digest runId {};
};

// Built once, on the first call, by the static's initialising lambda. It reads the tutorial level
// and its solution and plays the solution. It then steps with empty input until a run is recorded,
// for at most 1000 steps. If no run comes out, the record is returned empty and the tests fail
// later on mismatched bytes.
const ShippedRecord& Record()
{
    static const ShippedRecord record = [] {
        ShippedRecord made;
        std::string text, solutionText, error;
        const std::string folder = std::string(ZK_SOURCE_DIR) + "/data/levels/tutorial/";
        LevelRecord level;
        InputScript solution;
        EXPECT_TRUE(ReadFileBytes(folder + "level01.txt", 1u << 20, text));
        EXPECT_TRUE(ReadFileBytes(folder + "level01.solution", 1u << 20, solutionText));
        EXPECT_TRUE(ParseLevelText(text, level, error)) << error;
        EXPECT_TRUE(ParseInputScript(solutionText, solution, error)) << error;
        RecordedPlay play(level, 3, 0, 0);
        play.Play(solution);
        for (int n = 0; n < 1000 && play.runs.empty(); ++n)
            play.Step({});
        EXPECT_EQ(play.runs.size(), 1u);
        if (play.runs.empty())
            return made;
        RunFile run = play.runs[0];
        EXPECT_EQ(run.result, RunResult::Completed);
        // Set and profile are changed before the run is written, so runBytes, and therefore runId,
        // describe the edited run rather than the one played.
        run.set = "wr";
        run.profile = "Ann Lee";
        made.levelBytes = play.LevelBytes();
        made.runBytes = WriteRunFile(run);
        made.runId = Sha256Of(made.runBytes);
        return made;
    }();
    return record;
}

// The board text the test servers send: a level line with the level's digest; a record line with
// the run digest, score 1010, the given updates and a percent-encoded name; and a rank line. With
// the default 700 updates the screen shows "1010  00:14.00", and the rank line's 3 and 41 show as
// "Rank 3 of 41".
std::string Board(uint32_t updates = 700)
{
    return "level 1 " + Sha256Hex(Sha256Of(Record().levelBytes)) + " 690\nrecord 1 " + Sha256Hex(Record().runId)
        + " 1010 " + std::to_string(updates) + " Ann%20Lee\nrank 1 3 41 880\n";
}

// Where the record run is kept, relative to the user folder.
std::string KeptRun()
{
    // Named after the first 16 hex digits of the run digest, under the set's and level's folders.
    return "runs/wr/level01/record." + Sha256Hex(Record().runId).substr(0, 16) + ".run";
}

std::string Text(int entry)
{
    // Compares against the loaded text table entries, so the expectations follow whatever words
    // the table holds.
    return TextTableStore::Instance().Find("ChooseLevel").Get(entry);
}

class WorldRecordTest : public GameAppTest {
public:
    static void SetUpTestSuite()
    {
        // Once per suite, the set "wr" is written into the game folder with the record's level as
        // its only level. Any test that edits that level must write these bytes back.
        GameAppTest::SetUpTestSuite();
        s_dir->Write("wr/setinfo.dat", LE32(1) + LE32(1) + LE32(4) + "test" + LE32(1) + LE32(2) + LE32(2003));
        s_dir->Write("wr/level01.dat", Record().levelBytes);
    }

    void TearDown() override
    {
        // Each test starts with no server, no ghost, and no fetched board, kept run, profile key
        // or community set. The error_code overload keeps a missing folder from throwing.
        app().Variables.SetString("OnlineServer", "");
        app().Variables.SetString(kGhostVariable, kGhostOff);
        std::error_code ignored;
        std::filesystem::remove_all(*s_user / "boards", ignored);
        std::filesystem::remove_all(*s_user / "runs/wr", ignored);
        std::filesystem::remove_all(*s_user / "keys", ignored);
        std::filesystem::remove_all(*s_user / "community", ignored);
    }

    // Opens the level selection and selects the set's first level; the board's request, if
    // any, is answered within the step (the virtual clock waits for it).
    ChooseLevelScreen* SelectLevel()
    {
        // A new screen on each call, so the selection reads the kept board and fetches again
        // instead of reusing an earlier screen's state.
        app().Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app(), ChooseLevelScreen::Mode::Play));
        auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
        // A missing tree or set yields nullptr after a failed expectation, which the callers'
        // ASSERT_NE then catches.
        TreeNode* set = tree ? tree->FindByText("wr") : nullptr;
        EXPECT_NE(set, nullptr);
        if (!set)
            return nullptr;
        tree->Expand(set);
        tree->SelectNode(set->children[0].get());
        // Two steps give the selection and the board request time to finish before the screen is
        // inspected.
        Step(2);
        return Top<ChooseLevelScreen>();
    }

    // The words of the open notice ("" when none is open).
    static std::string Notice()
    {
        Component* dialog = GuiManager::Instance().FindById(ChooseLevelScreen::kNoticeDialog);
        // The notice's words are taken from the first child whose id is 0; children with other ids
        // are skipped.
        for (size_t i = 0; dialog && i < dialog->ChildCount(); ++i)
            if (Component* child = dialog->ChildAt(i); child->GetId() == 0)
                return child->GetCaption();
        return {};
    }

    static bool Shown(int32_t id)
    {
        Component* c = GuiManager::Instance().FindById(id);
        return c && c->IsVisible();
    }

    void UseServer(const TestServer& server)
    {
        app().Variables.SetString("OnlineServer", "127.0.0.1:" + std::to_string(server.Port()));
    }

    ProxyEnvironment noProxy;
};

// Without a server the screen shows no board and makes no request, so the Watch button stays
// hidden.
TEST_F(WorldRecordTest, TheBoardIsFetchedWithTheProfilesKeyShownAndKeptAsLastFetched)
{
    // Never fetched: nothing shows, and without a server nothing is asked.
    ChooseLevelScreen* screen = SelectLevel();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->WorldRecord().Rows().empty());
    EXPECT_FALSE(Shown(ChooseLevelScreen::kWatchRecord));

    Ed25519KeyPair key;
    ASSERT_TRUE(Ed25519Generate(key));
    // The first 32 bytes of the private key go into the key file as a hex seed. The request must
    // then carry the matching public key.
    const std::string seedHex = HexEncode(std::string_view(reinterpret_cast<const char*>(key.privateKey.data()), 32));
    s_user->Write("keys/tester.key", seedHex + "\n");
    // Answers every request with the board, whatever the path.
    TestServer server([](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\n" + Board()); });
    UseServer(server);
    screen = SelectLevel();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string publicHex = HexEncode(std::string_view(reinterpret_cast<const char*>(key.publicKey.data()), 32));
    // The trailing space ends the match where the request line goes on, so a longer key would not
    // match.
    EXPECT_NE(requests[0].find("/api/v1/sets/wr?key=" + publicHex + " "), std::string::npos) << requests[0];
    std::vector<std::string> rows = screen->WorldRecord().Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], Text(42));
    EXPECT_EQ(rows[1], "Ann Lee");
    EXPECT_EQ(rows[2], "1010  00:14.00");
    EXPECT_EQ(rows[3], "Rank 3 of 41");
    EXPECT_FALSE(rows[4].empty()); // the date of the fetch
    EXPECT_TRUE(Shown(ChooseLevelScreen::kWatchRecord));
    EXPECT_TRUE(Shown(ChooseLevelScreen::kRaceRecord));
    Paint();
    // The fetched board is kept under the key file's name; later selections fall back to it.
    EXPECT_TRUE(s_user->Exists("boards/wr/tester.board"));

    // The server gone, the board last fetched stays; the failure is quiet.
    app().Variables.SetString("OnlineServer", "127.0.0.1:1");
    screen = SelectLevel();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->WorldRecord().Rows(), rows);
    EXPECT_EQ(GuiManager::Instance().FindById(ChooseLevelScreen::kNoticeDialog), nullptr);

    // A board the server sends damaged replaces nothing either.
    TestServer garbage([](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\nlevel 1 nonsense\n"); });
    UseServer(garbage);
    screen = SelectLevel();
    EXPECT_EQ(screen->WorldRecord().Rows(), rows);

    // An edited level is another level: the server's record is not shown for it.
    s_dir->Write("wr/level01.dat", Record().levelBytes.substr(0, Record().levelBytes.size() - 1) + "\x01");
    screen = SelectLevel();
    EXPECT_TRUE(screen->WorldRecord().Rows().empty());
    EXPECT_FALSE(Shown(ChooseLevelScreen::kWatchRecord));
    s_dir->Write("wr/level01.dat", Record().levelBytes);
}

TEST_F(WorldRecordTest, TheRecordRunIsDownloadedCheckedWatchedAndRaced)
{
    std::atomic<int> runRequests { 0 };
    // The handler runs on the server's thread, hence the atomic count. Only a path naming the
    // record's digest gets the run bytes; everything else gets the board.
    TestServer server([&runRequests](Peer& p) {
        if (p.Request().find("/api/v1/runs/" + Sha256Hex(Record().runId) + " ") != std::string::npos) {
            ++runRequests;
            p.Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + Record().runBytes);
        } else {
            p.Send("HTTP/1.0 200 OK\r\n\r\n" + Board());
        }
    });
    UseServer(server);
    ASSERT_NE(SelectLevel(), nullptr);
    ASSERT_TRUE(Shown(ChooseLevelScreen::kWatchRecord));
    Click(ChooseLevelScreen::kWatchRecord);
    // Two steps let the download finish and the viewer open.
    Step(2);
    EXPECT_EQ(runRequests.load(), 1);
    // The download is kept at KeptRun() before the viewer shows it.
    EXPECT_EQ(s_user->Read(KeptRun()), Record().runBytes);
    auto* viewer = Top<ReplayScreen>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->Refused()) << viewer->Refusal();
    Paint();
    // Closing the viewer must return to the level selection with its panel visible again.
    viewer->Close();
    Step();
    ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    EXPECT_TRUE(GuiManager::Instance().FindById(ChooseLevelScreen::kPanel)->IsVisible());

    // Race takes the run kept: no second download; the ghost plays it beside the game.
    Click(ChooseLevelScreen::kRaceRecord);
    Step(2);
    EXPECT_EQ(runRequests.load(), 1);
    // The ghost variable points at the kept file by its full path under the user folder.
    EXPECT_EQ(app().Variables.GetString(kGhostVariable), UserFolder() + BoardRunFileName("wr", 1, Record().runId));
    auto* game = Top<GameScreen>();
    ASSERT_NE(game, nullptr);
    // Thirty steps let the game advance, so the ghost has played some updates.
    Step(30);
    EXPECT_TRUE(game->Ghost().Visible());
    EXPECT_GT(game->Ghost().Updates(), 0u);
    // Leaves the game screen so it does not stay on top into the next test.
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
}

TEST_F(WorldRecordTest, ARunThatIsNotTheRecordsIsRefusedWithANotice)
{
    // The body's digest differs from the requested id, so the game must refuse the run.
    TestServer server([](Peer& p) {
        if (p.Request().find("/api/v1/runs/") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\n\r\n" + Record().runBytes + "x"); // not the bytes of the id
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\n" + Board());
    });
    UseServer(server);
    const std::string ghostBefore = app().Variables.GetString(kGhostVariable);
    ASSERT_NE(SelectLevel(), nullptr);
    Click(ChooseLevelScreen::kRaceRecord);
    Step(2);
    ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    EXPECT_EQ(Notice(), Text(49));
    // Refused: no file is kept and the ghost setting is untouched.
    EXPECT_FALSE(s_user->Exists(KeptRun()));
    EXPECT_EQ(app().Variables.GetString(kGhostVariable), ghostBefore);
    Paint();
    // The OK button closes the notice dialog.
    Click(ChooseLevelScreen::kNoticeOk);
    Step();
    Paint();
    EXPECT_EQ(GuiManager::Instance().FindById(ChooseLevelScreen::kNoticeDialog), nullptr);

    // A server that cannot be reached: the other notice, and the selection stays.
    app().Variables.SetString("OnlineServer", "127.0.0.1:1");
    // The refused run was not kept, so Watch has to download again and now fails on the
    // unreachable address.
    Click(ChooseLevelScreen::kWatchRecord);
    Step(2);
    ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    EXPECT_EQ(Notice(), Text(48));
}

// An installed community set: listed under "Community" by its name, played as "@12" from its own
// folder, and its board asked for by that name.
TEST_F(WorldRecordTest, ACommunitySetIsListedByItsNameAndPlayedAsItsId)
{
    CommunityRecord record;
    record.id = 12;
    record.version = 1;
    record.name = "Caves of Ann";
    record.author = "Ann Lee";
    record.licence = "CC0-1.0";
    // The community set goes into the user folder rather than the game folder, under its id, with
    // its record beside the level.
    s_user->Write("community/12/setinfo.dat", LE32(1) + LE32(1) + LE32(4) + "dark" + LE32(1) + LE32(2) + LE32(2003));
    s_user->Write("community/12/level01.dat", Record().levelBytes);
    s_user->Write("community/12/community.txt", WriteCommunityRecord(record));
    TestServer server([](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\n" + Board()); });
    UseServer(server);

    app().Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app(), ChooseLevelScreen::Mode::Play));
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    ASSERT_NE(tree, nullptr);
    // The branch's label is entry 3 of the Community text table, and the branch sits at the top of
    // the tree.
    TreeNode* branch = tree->FindByText(TextTableStore::Instance().Find("Community").Get(3));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(tree->GetParent(branch), nullptr);
    TreeNode* set = tree->FindByText("Caves of Ann");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(tree->GetParent(set), branch);
    // The set is listed only by its name; no node shows its id form.
    EXPECT_EQ(tree->FindByText("@12"), nullptr);
    tree->Expand(branch);
    tree->Expand(set);
    ASSERT_EQ(set->children.size(), 1u);
    tree->SelectNode(set->children[0].get());
    Step(2);
    // Selecting the level makes "@12" the current set and loads the same level bytes from the
    // community folder.
    EXPECT_EQ(app().Progress().set, "@12");
    EXPECT_EQ(LevelRecordBytes(ThePlayfield().level), Record().levelBytes);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The set id's "@" goes out percent-encoded as "%40" in the board request.
    EXPECT_NE(requests[0].find("/api/v1/sets/%4012 "), std::string::npos) << requests[0];
    ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    // The board matches because the community level has the same digest as the record's level.
    EXPECT_EQ(Top<ChooseLevelScreen>()->WorldRecord().Rows().size(), 5u);
    EXPECT_TRUE(Shown(ChooseLevelScreen::kPlay));
    EXPECT_TRUE(Shown(ChooseLevelScreen::kCommunity));
}

} // namespace
