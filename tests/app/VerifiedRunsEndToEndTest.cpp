// End-to-end: the game plays two shipped levels, sends its runs to a real zonderik-server on either store, and the
// verified records come back on the server's pages in Chromium and in the game's level selection, where the record
// run is downloaded and watched.
#include "EndToEnd.h"
#include "ShippedPlay.h"

#include "base/VariableStore.h"
#include "net/HttpClient.h"
#include "tests/net/NetFixtures.h"
#include "tests/server/Chromium.h"
#include "tests/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The main menu's Online button, the online screen's Send runs, somewhere with nothing under it.
const char* const kOnlineAt = "550 325";
const char* const kSendRunsAt = "545 380";
const char* const kMouseAway = "mouse move 630 300";
// The level selection's Watch WR button (beside Play and Runs).
const char* const kWatchRecordAt = "mouse move 310 425";
// The Play button is clicked on this step of ChooseFirstLevel; the probe stops soon after.
constexpr uint32_t kProbeSteps = 150;

std::string GameEnvironment()
{
    return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ZONDERIK_DEBUG=1 no_proxy= NO_PROXY= "
           "HTTP_PROXY= http_proxy=";
}

class VerifiedRunsEndToEnd : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        // The server verifies against the very files the game plays: the build's game folder.
        ASSERT_NO_FATAL_FAILURE(StartServer({ "--levels", fs::path(ZK_GAME_EXE).parent_path().string() }));
        m_base = "http://127.0.0.1:" + std::to_string(m_server.Port());
        CopyShippedSets(m_game);
        VariableStore config;
        config.SetString("LastProfile", "tester");
        config.SetInt("ProfileCount", 1);
        config.SetString("ProfileName0", "tester");
        config.SetString("OnlineServer", "127.0.0.1:" + std::to_string(m_server.Port()));
        config.SetString("OnlineConnectTimeout", "2000");
        config.SetString("OnlineTimeout", "4000");
        ASSERT_TRUE(config.Save(m_game.dir / "config.dat"));
    }

    // Plays level 1 of the set in the tree's row with its shipped solution, to completion.
    void PlayFirstLevel(int row)
    {
        // A first run leaves the level early: its run tells on which step the level's first
        // update came, and which set the row holds.
        GameFolder probe;
        CopyShippedSets(probe);
        ASSERT_EQ(probe.Run(ChooseFirstLevel(row), {}, kProbeSteps), 0) << probe.Log();
        const auto left = RecordedRuns(probe);
        ASSERT_EQ(left.size(), 1u) << probe.Log();
        const uint32_t firstStep = kProbeSteps - left[0].second.updates + 1;
        const InputScript solution = ShippedSolution(left[0].second.set);
        const uint32_t end = firstStep + static_cast<uint32_t>(solution.TotalUpdates()) + 400;
        ASSERT_EQ(m_game.Run(ChooseFirstLevel(row) + KeyEvents(solution, firstStep), {}, end, GameEnvironment()), 0)
            << m_game.Log();
        bool completed = false;
        for (const auto& [path, run] : RecordedRuns(m_game))
            completed
                = completed || (run.set == left[0].second.set && run.level == 1 && run.result == RunResult::Completed);
        ASSERT_TRUE(completed) << "level 1 of " << left[0].second.set << " was not completed\n" << m_game.Log();
        // The server knows a set by its folder's name, which the tree may spell in capitals.
        std::string folder = left[0].second.set;
        for (char& c : folder)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_sets.push_back(folder);
    }

    std::string m_base;
    GameFolder m_game;
    std::vector<std::string> m_sets;
};

TEST_P(VerifiedRunsEndToEnd, PlayedRunsAreVerifiedShownAndTheRecordIsWatched)
{
    ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(0));
    ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(1));

    // Online, Send runs, Continue on the question (Enter: it has the focus).
    Script send;
    send.At(5, std::string("mouse move ") + kOnlineAt)
        .At(6, "mouse click left")
        .At(10, std::string("mouse move ") + kSendRunsAt)
        .At(11, "mouse click left")
        .At(12, kMouseAway)
        .At(20, "key press Enter");
    ASSERT_EQ(m_game.Run(send.text, {}, 60, GameEnvironment()), 0) << m_game.Log();
    EXPECT_NE(m_game.Log().find("Online status: Runs sent."), std::string::npos) << m_game.Log();
    EXPECT_EQ(m_game.dir.Read("uploads/tester.sent").size(), 2u * 65u) << "both best runs answered for";

    // The server replayed and stored both: each set's board names the player on level 1.
    std::vector<std::string> recordIds;
    for (const std::string& set : m_sets) {
        const std::string board = FetchBody(m_base + "/api/v1/sets/" + set);
        const size_t record = board.find("record 1 ");
        ASSERT_NE(record, std::string::npos) << set << ":\n" << board << m_server.Log();
        const std::string line = board.substr(record, board.find('\n', record) - record);
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), "tester") << line;
        recordIds.push_back(line.substr(9, 64));
        const std::string run = FetchBody(m_base + "/api/v1/runs/" + recordIds.back());
        EXPECT_EQ(Sha256Hex(Sha256Of(run)), recordIds.back()) << "the run downloads whole";
    }

    // The page of the first set, rendered by Chromium: the player on the board and a link to the record run.
    const std::string dom = RunChromium(m_scratch, "--dump-dom", m_base + "/sets/" + m_sets[0]);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "Chromium printed no page: " << m_scratch.Read("chromium.log");
    EXPECT_NE(dom.find("tester"), std::string::npos) << dom;
    const size_t levelLink = dom.find("/levels/");
    ASSERT_NE(levelLink, std::string::npos) << dom;
    const std::string levelPage
        = RunChromium(m_scratch, "--dump-dom", m_base + dom.substr(levelLink, std::string("/levels/").size() + 64));
    EXPECT_NE(levelPage.find("/api/v1/runs/" + recordIds[0]), std::string::npos) << levelPage;

    // The level selection fetches the set's board on opening it and shows Watch WR for level 1:
    // it downloads the record run, keeps it and opens the replay viewer.
    std::string select = ChooseFirstLevel(0);
    select.replace(select.find("45 mouse move 90 425"), 20, std::string("45 ") + kWatchRecordAt);
    ASSERT_EQ(m_game.Run(select, { { 80, "record-watched.png" } }, 90, GameEnvironment()), 0) << m_game.Log();
    bool cached = false, kept = false;
    for (const auto& entry : fs::recursive_directory_iterator(m_game.dir.Path())) {
        const std::string name = entry.path().filename().string();
        cached = cached || (name == "tester.board" && entry.path().parent_path().parent_path().filename() == "boards");
        kept = kept || name == "record." + recordIds[0].substr(0, 16) + ".run";
    }
    EXPECT_TRUE(cached) << "the board as last fetched is kept";
    EXPECT_TRUE(kept) << "the record run was downloaded and kept\n" << m_game.Log();
    // The replay viewer plays the downloaded record (the same picture on either store).
    ExpectReference(m_game, "record-watched.png");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, VerifiedRunsEndToEnd, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

} // namespace
