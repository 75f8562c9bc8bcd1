// The community screen on a fake host against a loopback server answering as the score server's community routes:
// the list, its orders, search and pages; the preview from the first level and the install from the package; a hostile package refused;
// update, remove, rate and report.
#include "ButtonHost.h"
#include "FakeScreenHost.h"
#include "GameFolders.h"

#include "base/Stream.h"
#include "base/TextCoding.h"
#include "files/TextTable.h"
#include "game/CommunityInstall.h"
#include "game/CommunitySet.h"
#include "game/GameProgress.h"
#include "game/ProfileKey.h"
#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "gui/GuiManager.h"
#include "gui/ListCtrl.h"
#include "screens/CommunityScreen.h"
#include "screens/CommunityText.h"
#include "tests/game/Fixtures.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Peer = TestServer::Peer;

std::string Text(int entry)
{
    // This lookup depends on SetUpTestSuite having loaded the game's text table.
    return TextTableStore::Instance().Find("Community").Get(entry);
}

std::string Level(const char* blockRow)
{
    // Only the caller's row varies between levels, so tests can move the block without rebuilding
    // the rest of the level.
    return LevelRecordBytes(MakeLevel({ "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
                                          "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", blockRow },
        "colour red\n"));
}

// A set of the author's: levels one block apart, the first one's block where given.
std::string Bundle(const char* firstRow, size_t levels = 2)
{
    ProfileKey key;
    // A fixed seed makes every call sign with the same key, so bundles built at different times
    // share one author key.
    Ed25519PrivateKey seed {};
    seed.fill(3);
    EXPECT_TRUE(key.FromSeed(seed));
    SetBundle bundle;
    bundle.author = "Ann Lee";
    bundle.name = "Caves";
    bundle.description = "Two dark rooms";
    bundle.levels.push_back({ Level(firstRow), "proof" });
    // The filler levels all use the same row, so bundles differ only in their first level.
    while (bundle.levels.size() < levels)
        bundle.levels.push_back({ Level("## .. Br .. .. .. .. .. .. .. .. .. .. .. .. ##"), "proof" });
    std::string bytes;
    // If the write fails, the test that built the bundle fails with it.
    EXPECT_TRUE(WriteSetBundle(key, bundle, bytes));
    return bytes;
}

// The request line with the target's scheme and host left out: "GET /api/v1/... HTTP/1.0".
std::string RequestLine(const std::string& request)
{
    std::string line = request.substr(0, request.find("\r\n"));
    const size_t scheme = line.find(" http://");
    if (scheme != std::string::npos) {
        const size_t path = line.find('/', scheme + 8);
        // When no slash follows the host, nothing is erased.
        line.erase(scheme + 1, path == std::string::npos ? 0 : path - scheme - 1);
    }
    return line;
}

const char* const kFirstRow = "## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##";

// The community routes of the score server for two sets: 12 ("Caves", whole) and 9 (its
// signature broken). Signed actions are read as the server reads them.
class CommunityServer {
public:
    // The handler may run while the test calls SetPackage or Actions, which is why those and
    // Answer share m_mutex.
    CommunityServer()
        : m_server([this](Peer& p) { Answer(p); })
    {
        SetPackage(12, Bundle(kFirstRow), 1);
        std::string broken = Bundle(kFirstRow);
        // Flipping the lowest bit of the last byte keeps the size but breaks the signature.
        broken[broken.size() - 1] = static_cast<char>(broken.back() ^ 1);
        SetPackage(9, broken, 4);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server.Port()); }
    std::vector<std::string> Requests() const { return m_server.Requests(); }
    size_t Count(const std::string& start) const
    {
        size_t n = 0;
        for (const std::string& request : Requests())
            n += RequestLine(request).rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    void SetPackage(uint64_t id, const std::string& bytes, uint32_t version)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list reads m_packages on each request, so replacing a package changes both the bytes
        // served and the hash listed for it.
        m_packages[id] = { bytes, version };
    }
    std::vector<SetAction> Actions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_actions;
    }

private:
    void Answer(Peer& p)
    {
        const std::string& request = p.Request();
        const std::string line = RequestLine(request);
        std::lock_guard<std::mutex> lock(m_mutex);
        // The query is ignored: every sort, search and page gets the same two sets and "page 1 of
        // 3" with 45 sets in all, which the tests read back as the count and the page label.
        if (line.rfind("GET /api/v1/community?", 0) == 0) {
            std::string body;
            for (const uint64_t id : { uint64_t { 12 }, uint64_t { 9 } }) {
                const auto& [bytes, version] = m_packages[id];
                // The hash is computed from the package's current bytes. The first test expects
                // this line's figures to show as a rating of 4.5 from 2 votes.
                body += "set " + std::to_string(id) + " " + std::to_string(version) + " 2 450 2 17 1700000000 "
                    + Sha256Hex(SetBundleHash(bytes)) + " Ann%20Lee " + (id == 12 ? "Caves" : "Broken") + "\n";
            }
            p.Send("HTTP/1.0 200 OK\r\n\r\n" + body + "page 1 of 3 45\n");
            return;
        }
        for (const uint64_t id : { uint64_t { 12 }, uint64_t { 9 } }) {
            const std::string path = "/api/v1/community/" + std::to_string(id);
            // Request lines of both HTTP/1.0 and HTTP/1.1 are answered.
            if (line == "GET " + path + "/package HTTP/1.0" || line == "GET " + path + "/package HTTP/1.1") {
                p.Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + m_packages[id].first);
                return;
            }
            // Only the bundle's first level is sent, so a preview needs no package download.
            if (line.rfind("GET " + path + "/level01.dat HTTP/1.", 0) == 0) {
                SetBundle bundle;
                std::string error;
                // A bundle that does not parse leaves the loop and gets the 404 below.
                if (!ParseSetBundle(m_packages[id].first, bundle, error))
                    break;
                p.Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + bundle.levels[0].level);
                return;
            }
            if (line.rfind("POST " + path + "/", 0) == 0) {
                AnswerAction(p, id, request);
                return;
            }
        }
        // Any other request, including one for a set other than 12 or 9, gets a 404 with a refusal
        // line.
        p.Send("HTTP/1.0 404 Not Found\r\n\r\nrefused unknown-set no such set\n");
    }

    void AnswerAction(Peer& p, uint64_t id, const std::string& request)
    {
        // The signed action is the request body after the blank line that ends the headers.
        const size_t start = request.find("\r\n\r\n");
        SetAction action;
        std::string error;
        if (start == std::string::npos || !ParseSetAction(request.substr(start + 4), action, error)
            || !VerifySetAction(action) || action.setId != id) {
            p.Send("HTTP/1.0 403 Forbidden\r\n\r\nrefused bad-signature the signature does not verify\n");
            return;
        }
        // The action is recorded before set 9's refusal, so Actions() lists refused actions too.
        m_actions.push_back(action);
        // Set 9's verified actions are still refused, which RefusalsAndFailuresAreSaidPlainly
        // expects to see as the hidden-name message.
        if (id == 9) {
            p.Send("HTTP/1.0 403 Forbidden\r\n\r\nrefused name-hidden the name is hidden\n");
            return;
        }
        if (action.kind == SetActionKind::Rating)
            p.Send("HTTP/1.0 200 OK\r\n\r\nrated 12 " + std::to_string(action.stars) + " 425 3\n");
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\nreported 12\n");
    }

    // mutable so that the const Actions() can lock it.
    mutable std::mutex m_mutex;
    std::map<uint64_t, std::pair<std::string, uint32_t>> m_packages;
    std::vector<SetAction> m_actions;
    TestServer m_server; // last: stopped before the members its handler uses
};

class CommunityScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The suite loads the text table from the game's data file once, and every Text() call
        // relies on it.
        FileStream texts(std::string(ZK_GAME_DIR) + "/data/zonderik.dat", SM_READ);
        ASSERT_TRUE(TextTableStore::Instance().Load(texts, false));
    }

    void SetUp() override
    {
        // Progress and the signing key are kept under profile "Kim", and the screen finds the
        // loopback server through OnlineServer.
        host.variables.SetString("LastProfile", "Kim");
        host.variables.SetString("OnlineServer", server.Address());
    }

    void TearDown() override
    {
        // Screens are popped and collected, then the global GuiManager is emptied, so the next
        // test starts with no screen and no widget left over.
        host.screens.PopAll();
        host.screens.Collect();
        GuiManager::Instance().DeleteAllChildren();
    }

    CommunityScreen& Open()
    {
        EXPECT_TRUE(host.screens.Push(std::make_unique<CommunityScreen>(host, CommunityScreen::From::Online)));
        auto& screen = *static_cast<CommunityScreen*>(host.screens.Top());
        // Opening starts the list request and the first preview, so Open waits for both.
        EXPECT_TRUE(Settle(screen));
        return screen;
    }

    // Steps the screen until no request is on its way; false after maxMs.
    static bool Settle(CommunityScreen& screen, int maxMs = 8000)
    {
        // The do-while polls at least once even when nothing is busy, so work started by a message
        // gets its first step.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            screen.PollInput();
        } while (screen.Busy() && std::chrono::steady_clock::now() < deadline);
        // Returns false on timeout while a request is still running.
        return !screen.Busy();
    }

    static void Send(CommunityScreen& screen, int32_t msg, int32_t id, int32_t p1 = 0)
    {
        GuiMessage message;
        message.msg = msg;
        message.id = id;
        message.p1 = p1;
        screen.HandleEvent(&message);
    }
    // Clicks and selections go to HandleEvent as GUI messages, without passing through the
    // widgets.
    static void Click(CommunityScreen& screen, int32_t id) { Send(screen, MsgButtonClicked, id); }
    static void SelectRow(CommunityScreen& screen, int32_t row)
    {
        // p1 carries the row. Selecting a row starts a preview fetch, so the helper waits for it.
        Send(screen, MsgListSelChanged, CommunityScreen::kList, row);
        EXPECT_TRUE(Settle(screen));
    }
    static bool Visible(int32_t id)
    {
        Component* c = GuiManager::Instance().FindById(id);
        return c && c->IsVisible();
    }
    static std::string Caption(int32_t id)
    {
        Component* c = GuiManager::Instance().FindById(id);
        return c ? c->GetCaption() : "<none>";
    }

    GameFolders folders;
    // This is a reference into folders, so folders must be declared, and therefore built, before
    // it.
    const ScratchDir& dir = folders.User();
    ProxyEnvironment noProxy;
    CommunityServer server;
    // host comes after server, and SetUp copies server.Address() into host.variables.
    ButtonHost host;
};

TEST_F(CommunityScreenTest, ListsPreviewsFromTheFirstLevelAndInstallsThePackage)
{
    CommunityScreen& screen = Open();
    ASSERT_EQ(screen.Page().sets.size(), 2u) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), FormatText(Text(kCommunitySetCount).c_str(), 45u));
    // The trailing space makes the prefix match end exactly at the end of the target.
    EXPECT_EQ(server.Count("GET /api/v1/community?sort=newest&page=1 "), 1u);
    // The first set is selected: its figures and its first level, fetched alone (looking is not a
    // download).
    ASSERT_NE(screen.Selected(), nullptr);
    EXPECT_EQ(screen.Selected()->id, 12u);
    const std::vector<std::string> lines = screen.DetailLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Caves");
    EXPECT_EQ(lines[1], FormatText(Text(kCommunityAuthor).c_str(), "Ann Lee"));
    EXPECT_EQ(lines[4], FormatText(Text(kCommunityRating).c_str(), "4.5", 2u));
    EXPECT_EQ(lines[5], Text(kCommunityNotInstalled));
    EXPECT_TRUE(screen.PreviewShown());
    EXPECT_EQ(server.Count("GET /api/v1/community/12/level01.dat "), 1u);
    EXPECT_EQ(server.Count("GET /api/v1/community/12/package "), 0u);
    EXPECT_TRUE(Visible(CommunityScreen::kDownload));
    EXPECT_FALSE(Visible(CommunityScreen::kRemove));
    EXPECT_FALSE(Visible(CommunityScreen::kRate));
    // The list is page 1 of 3, so there is no previous page but there is a next one.
    EXPECT_FALSE(Visible(CommunityScreen::kPreviousPage));
    EXPECT_TRUE(Visible(CommunityScreen::kNextPage));

    Click(screen, CommunityScreen::kDownload);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), Text(kCommunityDownloaded));
    EXPECT_EQ(server.Count("GET /api/v1/community/12/package "), 1u);
    ASSERT_TRUE(InstalledCommunitySet(12).has_value());
    EXPECT_EQ(InstalledCommunitySet(12)->name, "Caves");
    EXPECT_EQ(InstalledCommunitySet(12)->server, "http://" + server.Address());
    // The whole package is unpacked, level02 included, although the preview fetched only level01.
    EXPECT_TRUE(dir.Exists("community/12/level02.dat"));
    EXPECT_FALSE(Visible(CommunityScreen::kDownload));
    EXPECT_TRUE(Visible(CommunityScreen::kRemove));
    EXPECT_EQ(screen.DetailLines()[5], FormatText(Text(kCommunityInstalled).c_str(), 1u));
    // Rating waits for a completed level.
    EXPECT_EQ(screen.DetailLines().back(), Text(kCommunityRateLater));
}

TEST_F(CommunityScreenTest, OrdersSearchAndPagesAskTheServer)
{
    CommunityScreen& screen = Open();
    // sort=rating stays for the search and for the next page.
    Click(screen, CommunityScreen::kSortRating);
    ASSERT_TRUE(Settle(screen));
    if (Component* field = GuiManager::Instance().FindById(CommunityScreen::kSearchField))
        field->SetCaption("caves & co");
    Send(screen, MsgEditEnter, CommunityScreen::kSearchField);
    ASSERT_TRUE(Settle(screen));
    Click(screen, CommunityScreen::kNextPage);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(server.Count("GET /api/v1/community?sort=rating&page=1 "), 1u);
    // The query is percent-encoded, with space as %20 and & as %26, so the & cannot split the
    // query string.
    EXPECT_EQ(server.Count("GET /api/v1/community?sort=rating&q=caves%20%26%20co&page=1 "), 1u);
    EXPECT_EQ(server.Count("GET /api/v1/community?sort=rating&q=caves%20%26%20co&page=2 "), 1u);
    // Every list answer says page 1 of 3, so the label shows 1 even after Next.
    EXPECT_EQ(Caption(CommunityScreen::kPageLabel), FormatText(Text(kCommunityPage).c_str(), 1u, 3u));
}

TEST_F(CommunityScreenTest, AHostilePackageIsRefusedAndNothingIsWritten)
{
    CommunityScreen& screen = Open();
    // Row 1 is set 9, whose package fails its signature check.
    SelectRow(screen, 1);
    ASSERT_EQ(screen.Selected()->id, 9u);
    Click(screen, CommunityScreen::kDownload);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), Text(kCommunityTooLarge + 4)); // BadSignature
    // Nothing from the refused package reaches the user folder.
    EXPECT_FALSE(dir.Exists("community/9"));
    EXPECT_TRUE(Visible(CommunityScreen::kDownload));
}

TEST_F(CommunityScreenTest, UpdateKeepsProgressThenRateReportAndRemove)
{
    {
        CommunityScreen& screen = Open();
        Click(screen, CommunityScreen::kDownload);
        ASSERT_TRUE(Settle(screen));
        ASSERT_TRUE(InstalledCommunitySet(12).has_value());
    }
    // The player completes level 1; the server gets a new version with another first level.
    GameProgress progress;
    // Progress is saved under the community set's name for profile Kim, marking level 1 as
    // completed.
    progress.set = CommunitySetName(12);
    progress.progress[0] = 1;
    ASSERT_TRUE(progress.SaveProgress("Kim"));
    // Version 2 has its block moved in the first level, so it is listed with a new hash.
    server.SetPackage(12, Bundle("## .. .. .. Br .. .. .. .. .. .. .. .. .. .. ##", 2), 2);
    // The first screen and its widgets are dropped before a fresh one opens, as TearDown does.
    host.screens.PopAll();
    host.screens.Collect();
    GuiManager::Instance().DeleteAllChildren();

    CommunityScreen& screen = Open();
    EXPECT_EQ(screen.DetailLines()[5], FormatText(Text(kCommunityNewer).c_str(), 2u, 1u));
    EXPECT_EQ(Caption(CommunityScreen::kDownload), Text(kCommunityUpdate));
    Click(screen, CommunityScreen::kDownload);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(InstalledCommunitySet(12)->version, 2u);
    // Updating keeps the player's progress file.
    EXPECT_TRUE(dir.Exists("community/12/Kim.profile"));

    // Rate: four stars, signed by the profile's key.
    ASSERT_TRUE(Visible(CommunityScreen::kRate));
    Click(screen, CommunityScreen::kRate);
    ASSERT_NE(GuiManager::Instance().FindById(CommunityScreen::kRateDialog), nullptr);
    // kStar1 + 3 is the fourth star.
    Click(screen, CommunityScreen::kStar1 + 3);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), FormatText(Text(kCommunityRated).c_str(), 4u, "4.3", 3u));
    ProfileKey key;
    // The profile's key must now load as Ready, and its public half must match the key in the
    // recorded rating.
    ASSERT_EQ(ProfileKey::Load("Kim", key), ProfileKey::Status::Ready);
    // Report with a reason typed in the question.
    Click(screen, CommunityScreen::kReport);
    if (Component* field = GuiManager::Instance().FindById(CommunityScreen::kReasonField))
        field->SetCaption("a level cannot be won");
    Click(screen, CommunityScreen::kReportSend);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), Text(kCommunityReported));
    const std::vector<SetAction> actions = server.Actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, SetActionKind::Rating);
    EXPECT_EQ(actions[0].stars, 4);
    EXPECT_EQ(actions[0].key, key.Public());
    EXPECT_EQ(actions[1].kind, SetActionKind::Report);
    EXPECT_EQ(actions[1].reason, "a level cannot be won");

    // Remove asks first; Cancel keeps the set, Remove takes it with its progress.
    Click(screen, CommunityScreen::kRemove);
    // Answering no closes the question and leaves the files in place.
    Click(screen, CommunityScreen::kRemoveNo);
    EXPECT_TRUE(dir.Exists("community/12/level01.dat"));
    Click(screen, CommunityScreen::kRemove);
    ASSERT_NE(GuiManager::Instance().FindById(CommunityScreen::kRemoveDialog), nullptr);
    Click(screen, CommunityScreen::kRemoveYes);
    EXPECT_EQ(screen.StatusText(), Text(kCommunityRemoved));
    // Removal takes the whole set folder, the progress file included.
    EXPECT_FALSE(dir.Exists("community/12"));
    EXPECT_TRUE(Visible(CommunityScreen::kDownload));
    EXPECT_FALSE(Visible(CommunityScreen::kRemove));
}

TEST_F(CommunityScreenTest, RefusalsAndFailuresAreSaidPlainly)
{
    {
        // A refused action: the server's code in the player's words.
        CommunityScreen& screen = Open();
        // Row 1 is set 9, whose verified actions the server refuses with the hidden-name code.
        SelectRow(screen, 1);
        Click(screen, CommunityScreen::kReport);
        if (Component* field = GuiManager::Instance().FindById(CommunityScreen::kReasonField))
            field->SetCaption("spam");
        // Enter in the reason field sends the report just as the send button does.
        Send(screen, MsgEditEnter, CommunityScreen::kReasonField);
        ASSERT_TRUE(Settle(screen));
        EXPECT_EQ(screen.StatusText(), Text(kCommunityNameHidden));
    }
    // TearDown is run by hand to reset screens and GUI between the three cases; gtest runs it once
    // more at the end.
    TearDown();
    // No server set.
    host.variables.SetString("OnlineServer", "");
    EXPECT_EQ(Open().StatusText(), Text(kCommunityNoServer));
    TearDown();
    // Nothing listens on the port.
    uint16_t closedPort = 0;
    {
        // Starting a server and destroying it leaves a port that nothing listens on.
        TestServer gone([](Peer&) {});
        closedPort = gone.Port();
    }
    host.variables.SetString("OnlineServer", "127.0.0.1:" + std::to_string(closedPort));
    const std::string status = Open().StatusText();
    // The status begins with the connect message given an empty detail and must carry more text
    // after it.
    EXPECT_EQ(status.rfind(FormatText(Text(kCommunityCannotConnect).c_str(), ""), 0), 0u) << status;
    EXPECT_GT(status.size(), std::string(FormatText(Text(kCommunityCannotConnect).c_str(), "")).size());
}

} // namespace
