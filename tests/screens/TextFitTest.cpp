// Every screen and dialog of the game, with the shipped texts and with every text made very long,
// long names in the score table, the profile and the sets: no glyph is drawn outside the place
// of the widget (or screen column) that drew it.
#include "TextFitFixture.h"

#include "app/NoticeBanner.h"
#include "base/HostPath.h"
#include "base/UserNotice.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/GhostChoice.h"
#include "game/InputScript.h"
#include "game/PlayRecords.h"
#include "game/Playfield.h"
#include "game/ProfileKey.h"
#include "game/RunStore.h"
#include "game/ScoreTable.h"
#include "game/SentRuns.h"
#include "game/SetBoard.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/TextPlace.h"
#include "gui/Container.h"
#include "gui/Edit.h"
#include "gui/Hottip.h"
#include "gui/ListCtrl.h"
#include "gui/TreeCtrl.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/CommunityScreen.h"
#include "screens/EditScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/InfoScreen.h"
#include "screens/MasteredScreen.h"
#include "screens/OnlineScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ProfilesScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/RunsScreen.h"
#include "screens/ScreenWidgets.h"
#include "screens/TestPlayScreen.h"
#include "tests/net/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace {

// `push` keeps the screens below, as a pause menu over a game needs; otherwise the new screen
// replaces the current one.
template <class T> void Open(bool push = false)
{
    CGameApp& app = *GameAppTest::s_app;
    if (push)
        app.Screens().Push(std::make_unique<T>(app));
    else
        app.Screens().ChangeScreen(std::make_unique<T>(app));
}

void Type(int32_t fieldId, const std::string& text)
{
    // A missing field, or one that is not an Edit, ends the helper through the failed ASSERT
    // before any character is sent.
    auto* field = dynamic_cast<Edit*>(GuiManager::Instance().FindById(fieldId));
    ASSERT_NE(field, nullptr) << fieldId;
    // One EvChar event per byte goes straight to the field; the cast through unsigned char keeps
    // bytes of 128 and above from becoming negative key codes.
    for (char c : text) {
        GuiEvent event {};
        event.type = EvChar;
        event.key = static_cast<unsigned char>(c);
        field->HandleEvent(&event);
    }
}

void ClickId(int32_t id)
{
    // The paint after the click lays out whatever the click opened, so the next FindById or Type
    // finds it.
    GameAppTest::Click(id);
    GameAppTest::Paint();
}

// The level list in play mode with level n of the set chosen.
void SelectLevel(const char* set, size_t n)
{
    // The tree lists sets as nodes and their levels as children; `n` is 1-based, so children[n -
    // 1] is level n.
    CGameApp& app = GameAppTest::app();
    app.Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app, ChooseLevelScreen::Mode::Play));
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    ASSERT_NE(tree, nullptr);
    TreeNode* node = tree->FindByText(set);
    ASSERT_NE(node, nullptr) << set;
    tree->Expand(node);
    // Fails when the set has fewer than n levels, before children[n - 1] could be read out of
    // range.
    ASSERT_GE(node->children.size(), n) << set;
    tree->SelectNode(node->children[n - 1].get());
    GameAppTest::Paint();
}

// A level of the set "broken" (see the suite's set-up): the list says why it cannot be played.
void SelectUnplayable(size_t n)
{
    SelectLevel("broken", n);
    // The reason label must begin with entry 31 of the "ChooseLevel" table, so the level was
    // listed as unplayable and not merely selected.
    const std::string reason = ScreenWidgets::CaptionOf(ChooseLevelScreen::kReasonLabel);
    const std::string prefix = TextTableStore::Instance().Find("ChooseLevel").Get(31);
    ASSERT_EQ(reason.compare(0, prefix.size(), prefix), 0) << reason;
}

// A loopback port that takes connections and never answers: the online screen's proxy, so a
// request to any server name stays open without a name lookup.
class SilentProxy {
public:
    // Binding to port 0 lets the system choose a free loopback port, and getsockname reads back
    // which one.
    SilentProxy()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // On any failed call the port stays 0, which OpenOnlineWithSilentProxy takes as "no proxy"
        // and returns null.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    // Only a socket that was opened is closed.
    ~SilentProxy()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // Copies are deleted because two objects would close the same socket.
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;
    uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// How an exchange can end badly: a failure of the client, or an answer with a status other than 200.
struct OnlineEnd {
    const char* name;
    // A client failure carries status 0; an answer that did arrive carries failure None and its
    // status.
    HttpFailure failure;
    int32_t status;
};

// Each entry becomes the scene "online_failed_" plus its name; the last two are answers with
// statuses 503 and 407 rather than client failures.
constexpr OnlineEnd kOnlineEnds[] = {
    { "no_network", HttpFailure::NoNetwork, 0 },
    { "bad_address", HttpFailure::BadAddress, 0 },
    { "server_not_found", HttpFailure::ServerNotFound, 0 },
    { "proxy_not_found", HttpFailure::ProxyNotFound, 0 },
    { "refused", HttpFailure::Refused, 0 },
    { "unreachable", HttpFailure::Unreachable, 0 },
    { "timeout", HttpFailure::Timeout, 0 },
    { "broken_off", HttpFailure::BrokenOff, 0 },
    { "bad_answer", HttpFailure::BadAnswer, 0 },
    { "too_large", HttpFailure::TooLarge, 0 },
    { "untrusted", HttpFailure::Untrusted, 0 },
    { "secure_failed", HttpFailure::SecureFailed, 0 },
    { "proxy_refused", HttpFailure::ProxyRefused, 0 },
    { "redirect", HttpFailure::Redirect, 0 },
    { "status_code", HttpFailure::None, 503 },
    { "proxy_login", HttpFailure::None, 407 },
};

// The online screen for a server with the longest name a player might type, behind a proxy that never
// answers; null when it did not open.
OnlineScreen* OpenOnlineWithSilentProxy()
{
    // One proxy for the whole program: the static keeps its port open across every scene that uses
    // it.
    static SilentProxy proxy;
    if (proxy.Port() == 0)
        return nullptr;
    // A 200-character host name plus port makes the widest server line the screen shows; since the
    // request goes through the proxy, the name is never looked up.
    GameAppTest::app().GameVariables().SetString("OnlineServer", std::string(200, 'w') + ".example:8080");
    Open<OnlineScreen>();
    GameAppTest::Paint();
    auto* screen = GameAppTest::Top<OnlineScreen>();
    if (screen == nullptr)
        return nullptr;
    GuiManager& gui = GuiManager::Instance();
    // The proxy fields are set after the screen opens, so the next Send goes to the silent port.
    gui.FindById(OnlineScreen::kProxyHost)->SetCaption("127.0.0.1");
    gui.FindById(OnlineScreen::kProxyPort)->SetCaption(std::to_string(proxy.Port()));
    return screen;
}

// A click straight to the screen: a step would wait for the answer that never comes.
void ClickOn(OnlineScreen& screen, int32_t id)
{
    // HandleEvent is called on the screen directly so the click takes effect without an update
    // step.
    GuiMessage click;
    click.msg = MsgButtonClicked;
    click.id = id;
    screen.HandleEvent(&click);
}

// The online screen after Send, ended as the client would end it.
void ShowOnlineEnd(const OnlineEnd& end)
{
    OnlineScreen* screen = OpenOnlineWithSilentProxy();
    ASSERT_NE(screen, nullptr);
    ClickOn(*screen, OnlineScreen::kSend);
    // The send stays busy because the proxy never answers, which leaves room to hand in the end
    // below.
    ASSERT_TRUE(screen->Busy());
    // The answer is built by hand: its status is always set, while an error text and failure are
    // added only for client failures.
    HttpMessage answer;
    answer.status = end.status;
    if (end.failure != HttpFailure::None) {
        answer.error = "failed";
        answer.failure = end.failure;
    }
    // HandleMessage gives the screen the answer as the client would, ending the busy state and
    // filling the detail text the test paints.
    screen->HandleMessage(&answer);
    ASSERT_FALSE(screen->Busy());
    ASSERT_NE(screen->DetailText(), "");
    GameAppTest::Paint();
}

// Send runs on the online screen for the profile (its key made on the way), the best runs of the set
// with the widest name at levels 1..count waiting, and the answer given as the client would give it.
// Without a status no answer comes: the scene is the first upload's question, or the damaged key's.
void ShowRunsAnswer(int count, int32_t status = 0, const std::string& body = "", bool damagedKey = false)
{
    // Removing the key, its ".bad" copy and the sent-runs file makes every scene start from a
    // first upload for this profile.
    const std::string profile = GameAppTest::app().ProfileName();
    for (const std::string& file :
        { ProfileKey::FileName(profile), ProfileKey::FileName(profile) + ".bad", SentRuns::FileName(profile) })
        std::filesystem::remove(HostPath(UserFolder() + file));
    // A key file holding only "damaged" gives the damaged-key question instead of the first-upload
    // one.
    if (damagedKey) {
        ASSERT_TRUE(WriteFileBytes(UserWritePath(ProfileKey::FileName(profile)), "damaged"));
    }
    // One completed run per level 1..count, all in the set named by 60 W's, so every level has a
    // best run waiting to be sent.
    for (int level = 1; level <= count; ++level) {
        RunFile run;
        run.set = std::string(60, 'W');
        run.level = static_cast<uint16_t>(level);
        run.profile = profile;
        run.result = RunResult::Completed;
        run.AppendKeys(SIM_RIGHT, 10);
        ASSERT_TRUE(RunStore::Save(run));
    }
    OnlineScreen* screen = OpenOnlineWithSilentProxy();
    ASSERT_NE(screen, nullptr);
    ClickOn(*screen, OnlineScreen::kSendRuns);
    // Send runs always opens the upload dialog first, whether the key is missing or damaged.
    ASSERT_NE(GuiManager::Instance().FindById(OnlineScreen::kUploadDialog), nullptr);
    // Status 0 stops at that question: the scene shows the dialog and nothing is sent.
    if (status == 0) {
        GameAppTest::Paint();
        return;
    }
    // Continue starts the upload, which stays busy until the answer built below is handed in.
    ClickOn(*screen, OnlineScreen::kUploadContinue);
    ASSERT_TRUE(screen->Busy());
    HttpMessage answer;
    answer.status = status;
    answer.body = body;
    screen->HandleMessage(&answer);
    ASSERT_FALSE(screen->Busy());
    GameAppTest::Paint();
}

// An answer line for each way the server answers a run, in order.
std::string EveryRunAnswer()
{
    // A verified and a known line with the widest figures, then one refused line per code, the
    // last a code no client knows.
    const std::string id(64, '0');
    std::string body = "verified " + id + " 2000000000 360000\nknown " + id + " -2000000000 1\n";
    for (const char* code : { "unknown-level", "level-hash-differs", "rules-version-differs", "malformed-run",
             "not-completed", "does-not-complete", "updates-differ", "score-differs", "bonus-differs", "lives-differ",
             "over-cap", "name-differs", "hidden-name", "some-reason-from-a-later-server-version" })
        body += std::string("refused ") + code + " why\n";
    return body;
}
// Two accepted lines plus fourteen refused codes make 16 lines, one for each level 1..16 that
// ShowRunsAnswer saves.
constexpr int kEveryRunAnswer = 16;

// A run of the set "long"'s level (see the suite's set-up) that the viewer can play.
RunFile LongLevelRun()
{
    // The hash comes from the level file as written, so the viewer accepts the run.
    RunFile run;
    run.set = "long";
    run.level = 1;
    run.profile = "Kim";
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(*GameAppTest::s_dir / "long/level01.dat", 1u << 20, bytes));
    run.levelHash = Sha256Of(bytes);
    // Space once, then 80 updates of Right with the speed key held.
    run.AppendKeys(SIM_SPACE, 1);
    run.AppendKeys(SIM_RIGHT | SIM_SPEED, 80);
    return run;
}

// The viewer on the run, steps updates on at its fastest (none: the run is to be refused).
void OpenReplay(const RunFile& run, int steps)
{
    // With steps 0 the run is expected to be refused and no update is played; any other count
    // expects the viewer to accept it.
    const std::string path = *GameAppTest::s_dir / "fit.run";
    ASSERT_TRUE(WriteFileBytes(path, WriteRunFile(run)));
    GameAppTest::app().Screens().ChangeScreen(ReplayScreen::OfFile(GameAppTest::app(), path, [] {}));
    auto* viewer = GameAppTest::Top<ReplayScreen>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Refused(), steps == 0) << viewer->Refusal();
    if (!viewer->Refused()) {
        // kSpeedCount is passed as the speed so the steps cover as much of the run as they can.
        viewer->ChangeSpeed(ReplayScreen::kSpeedCount);
        GameAppTest::Step(steps);
    }
    GameAppTest::Paint();
}

// The community screen against a server listing a set with the longest names the list allows,
// its question for a report open.
void ShowCommunityList()
{
    // Static so the server lives for the whole program; only a community list request gets the set
    // line, anything else gets a 404 with a refusal line.
    static TestServer server([](TestServer::Peer& p) {
        if (p.Request().find("/api/v1/community?") == std::string::npos) {
            p.Send("HTTP/1.0 404 Not Found\r\n\r\nrefused unknown-set no such set\n");
            return;
        }
        // Each number is the largest its field can hold, including the 64-bit limits, and the
        // names are 100 and 64 W's, the widest a listed set can be.
        p.Send("HTTP/1.0 200 OK\r\n\r\nset 9223372036854775807 4294967295 99 500 4294967295 18446744073709551615 1 "
            + std::string(64, 'a') + " " + std::string(100, 'W') + " " + std::string(64, 'W')
            + "\npage 4294967295 of 4294967295 18446744073709551615\n");
    });
    CGameApp& app = GameAppTest::app();
    app.GameVariables().SetString("OnlineServer", "127.0.0.1:" + std::to_string(server.Port()));
    app.Screens().ChangeScreen(std::make_unique<CommunityScreen>(app, CommunityScreen::From::Online));
    // Two update steps give the screen room to fetch the list before it is painted.
    GameAppTest::Step(2);
    GameAppTest::Paint();
    ClickId(CommunityScreen::kReport);
    // The question opens only for a set selected from the list.
    ASSERT_NE(GuiManager::Instance().FindById(CommunityScreen::kReportDialog), nullptr);
    // An 80-character reason is typed into the open question, the longest text it shows.
    Type(CommunityScreen::kReasonField, std::string(80, 'W'));
}

// A named way to bring up one screen state; `open` may end early through a failed ASSERT, which
// the test checks with HasFatalFailure.
struct Scene {
    std::string name;
    std::function<void()> open;
};

std::vector<Scene> WithOnlineEnds(std::vector<Scene> scenes)
{
    // `end` refers into the constexpr array, which lives for the whole program, so capturing it by
    // reference is sound.
    for (const OnlineEnd& end : kOnlineEnds)
        scenes.push_back({ std::string("online_failed_") + end.name, [&end] { ShowOnlineEnd(end); } });
    return scenes;
}

const std::vector<Scene>& Scenes()
{
    // Built once: FitCase stores indexes into this vector, so its order must stay fixed for the
    // whole run.
    static const std::vector<Scene> scenes = WithOnlineEnds({
        { "main_menu", [] { Open<MainMenuScreen>(); } },
        { "choose_level",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Play));
                GameAppTest::Paint();
            } },
        { "choose_level_preview",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Play));
                auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
                ASSERT_NE(tree, nullptr);
                // Expanding another set as well as "long" widens the tree, so the preview shows
                // next to a longer list.
                for (const char* name : { "Easy", "long" })
                    if (TreeNode* set = tree->FindByText(name))
                        tree->Expand(set);
                TreeNode* set = tree->FindByText("long");
                ASSERT_NE(set, nullptr);
                ASSERT_FALSE(set->children.empty());
                tree->SelectNode(set->children[0].get());
                GameAppTest::Paint();
            } },
        { "choose_level_records",
            [] {
                // The widest figures: counters at their largest, the lowest score, two hours.
                std::string bytes;
                ASSERT_TRUE(ReadFileBytes(Playfield::LevelPath("long", 1), 1u << 20, bytes));
                RunFile run;
                run.set = "long";
                run.level = 1;
                run.levelHash = Sha256Of(bytes);
                run.result = RunResult::Completed;
                // The lowest score and the most updates a run file takes, so the record lines show
                // their widest figures.
                run.score = INT32_MIN;
                run.updates = RunFile::kMaxUpdates;
                PlayRecords records;
                records.Count(run);
                // After Count has made the level's entry, its counters are raised to their largest
                // value for the widest figures.
                records.levels[0].attempts = records.levels[0].completions = records.levels[0].livesLost = UINT32_MAX;
                ASSERT_TRUE(SavePlayRecords(kLongName, records));
                // The score server's board as last fetched: the longest name, the widest figures.
                const std::string board = "level 1 " + Sha256Hex(run.levelHash) + " 4294967295\nrecord 1 "
                    + std::string(64, 'a') + " -2147483648 4294967295 " + std::string(100, 'W')
                    + "\nrank 1 4294967295 4294967295 -2147483648\n";
                ASSERT_TRUE(SaveBoardCache("long", kLongName, board, 253402300799));
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Play));
                auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
                ASSERT_NE(tree, nullptr);
                TreeNode* set = tree->FindByText("long");
                ASSERT_NE(set, nullptr);
                tree->Expand(set);
                tree->SelectNode(set->children[0].get());
                GameAppTest::Paint();
                Component* watch = GuiManager::Instance().FindById(ChooseLevelScreen::kWatchRecord);
                // The watch button appears only when a record exists for the level, which proves
                // the board was read.
                ASSERT_TRUE(watch && watch->IsVisible());
                // The records and the board cache are removed again so later scenes do not show
                // them.
                std::filesystem::remove(HostPath(UserFolder() + PlayRecordsPath(kLongName)));
                std::filesystem::remove_all(HostPath(UserFolder() + "boards"));
            } },
        { "choose_level_builtin_preview",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Play));
                auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
                ASSERT_NE(tree, nullptr);
                TreeNode* set = tree->FindByText("Tutorial");
                ASSERT_NE(set, nullptr);
                tree->Expand(set);
                ASSERT_FALSE(set->children.empty());
                tree->SelectNode(set->children[0].get());
                GameAppTest::Paint();
            } },
        { "choose_level_edit",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Edit));
                GameAppTest::Paint();
            } },
        { "new_set_dialog",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Edit));
                ClickId(ChooseLevelScreen::kNewSet);
                Type(ChooseLevelScreen::kNameField, std::string(80, 'W'));
                Type(ChooseLevelScreen::kTextField, std::string(80, 'W'));
            } },
        { "new_set_dialog_refusal",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Edit));
                ClickId(ChooseLevelScreen::kNewSet);
                Type(ChooseLevelScreen::kNameField, "..");
                ClickId(ChooseLevelScreen::kOkButton);
            } },
        { "delete_dialog",
            [] {
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<ChooseLevelScreen>(GameAppTest::app(), ChooseLevelScreen::Mode::Edit));
                auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
                ASSERT_NE(tree, nullptr);
                TreeNode* set = tree->FindByText("long");
                ASSERT_NE(set, nullptr);
                tree->Expand(set);
                tree->SelectNode(set->children[0].get());
                ClickId(ChooseLevelScreen::kDelete);
            } },
        { "editor",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<EditScreen>();
                GameAppTest::Paint();
            } },
        { "editor_ask",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<EditScreen>();
                GameAppTest::Paint();
                // Clearing the level leaves a change unsaved, so Back opens the question instead
                // of leaving.
                ClickId(EditScreen::kClear);
                ClickId(EditScreen::kBack);
            } },
        { "editor_notice",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<EditScreen>();
                GameAppTest::Paint();
                ClickId(EditScreen::kClear);
                // No ball start: the test play says so in a notice.
                GameAppTest::PressKey(EditScreen::kKeyTestPlay);
                GameAppTest::Paint();
            } },
        { "editor_check",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<EditScreen>();
                GameAppTest::Paint();
                ClickId(EditScreen::kCheck);
                EditScreen* editor = GameAppTest::Top<EditScreen>();
                // Up to 20000 update steps while the checker is active; a null editor also ends
                // the loop.
                for (int i = 0; i < 20000 && editor && editor->Checker().Active(); ++i)
                    GameAppTest::Step();
                GameAppTest::Paint();
            } },
        { "game",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<GameScreen>();
                GameAppTest::Step();
                GameAppTest::Paint();
            } },
        { "pause",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<GameScreen>();
                GameAppTest::Step();
                Open<PauseScreen>(true);
                GameAppTest::Paint();
            } },
        { "game_over",
            [] {
                // With score 0 no name is asked; the next scene's score opens the high-score
                // entry.
                GameAppTest::app().Variables.SetInt("score", 0);
                Open<GameOverScreen>();
                GameAppTest::Paint();
            } },
        { "game_over_high_score",
            [] {
                GameAppTest::app().Variables.SetInt("score", 2100000000);
                Open<GameOverScreen>();
                GameAppTest::Paint();
                Type(19, std::string(80, 'W'));
            } },
        { "mastered",
            [] {
                Open<MasteredScreen>();
                GameAppTest::Paint();
            } },
        { "info_pages",
            [] {
                Open<InfoScreen>();
                GameAppTest::Paint();
            } },
        { "options",
            [] {
                GameAppTest::app().Screens().ChangeScreen(std::make_unique<OptionsScreen>(GameAppTest::app(), false));
                GameAppTest::Paint();
            } },
        { "options_ghost_chosen_then_best",
            [] {
                VariableStore& variables = GameAppTest::app().GameVariables();
                // A chosen ghost is shown first; Previous moves to the "My best" choice, and the
                // variable is reset to off so later scenes start without a ghost.
                variables.SetString(kGhostVariable, "runs\\long\\level01\\someone.000001.run");
                GameAppTest::app().Screens().ChangeScreen(std::make_unique<OptionsScreen>(GameAppTest::app(), false));
                GameAppTest::Paint();
                ClickId(OptionsScreen::kGhostPrevious); // "My best"
                GameAppTest::Paint();
                variables.SetString(kGhostVariable, kGhostOff);
            } },
        { "profiles",
            [] {
                Open<ProfilesScreen>();
                GameAppTest::Paint();
            } },
        { "profile_name_dialog",
            [] {
                Open<ProfilesScreen>();
                GameAppTest::Paint();
                ClickId(ProfilesScreen::kNewId);
                Type(ProfilesScreen::kNameFieldId, std::string(80, 'W'));
            } },
        { "profile_name_refused",
            [] {
                Open<ProfilesScreen>();
                GameAppTest::Paint();
                ClickId(ProfilesScreen::kNewId);
                Type(ProfilesScreen::kNameFieldId, "a/b");
                ClickId(ProfilesScreen::kOkId);
            } },
        { "profile_name_taken",
            [] {
                // A listed name typed again in capitals.
                VariableStore& vars = GameAppTest::app().GameVariables();
                // One listed profile, so typing its name in capitals must be refused as taken.
                vars.SetInt("ProfileCount", 1);
                vars.SetString("ProfileName0", "Tester");
                Open<ProfilesScreen>();
                GameAppTest::Paint();
                ClickId(ProfilesScreen::kNewId);
                Type(ProfilesScreen::kNameFieldId, "TESTER");
                ClickId(ProfilesScreen::kOkId);
                const Component* refusal = GuiManager::Instance().FindById(ProfilesScreen::kRefusalId);
                ASSERT_NE(refusal, nullptr);
                ASSERT_NE(refusal->GetCaption(), "");
            } },
        { "profile_delete_question",
            [] {
                // The question names the profile: a long name wraps inside the dialog.
                VariableStore& vars = GameAppTest::app().GameVariables();
                vars.SetInt("ProfileCount", 1);
                // The listed profile is the current one, whose name UseTexts has made 57
                // characters long.
                vars.SetString("ProfileName0", vars.GetString("LastProfile"));
                Open<ProfilesScreen>();
                GameAppTest::Paint();
                auto* list = dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(ProfilesScreen::kListId));
                ASSERT_NE(list, nullptr);
                list->SetSelection(0);
                ClickId(ProfilesScreen::kDeleteId);
                // The question must be open, or the scene would check only the list.
                ASSERT_NE(GuiManager::Instance().FindById(ProfilesScreen::kDeleteQuestionId), nullptr);
            } },
        { "options_over_pause",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<GameScreen>();
                GameAppTest::Step();
                Open<PauseScreen>(true);
                // Options pushed over the pause menu over a game: three screens in the stack.
                GameAppTest::app().Screens().Push(std::make_unique<OptionsScreen>(GameAppTest::app(), true));
                GameAppTest::Paint();
            } },
        { "game_level_complete",
            [] {
                GameAppTest::app().Progress().set = "long";
                GameAppTest::app().Progress().level = 1;
                Open<GameScreen>();
                GameAppTest::Step();
                // The last block gone after a long, rich level: the widest figures the banner shows.
                Playfield& field = ThePlayfield();
                // complete set to 1 with a score of 1999999999, a bonus of 65535 and 4000000000
                // updates gives the banner its widest figures.
                field.complete = 1;
                field.levelStartScore = 0;
                field.score = 1999999999;
                field.levelBonus = 65535;
                field.playUpdates = 4000000000u;
                GameAppTest::Paint();
            } },
        { "choose_level_locked",
            [] {
                // The player (a new profile) has solved nothing in the set: level 2 waits for level 1.
                SelectLevel("locked", 2);
                // A non-empty reason proves level 2 is listed as locked and not simply playable.
                ASSERT_NE(ScreenWidgets::CaptionOf(ChooseLevelScreen::kReasonLabel), "");
            } },
        { "choose_level_no_ball_start", [] { SelectUnplayable(1); } },
        { "choose_level_no_blocks", [] { SelectUnplayable(2); } },
        { "choose_level_damaged", [] { SelectUnplayable(3); } },
        { "test_play",
            [] {
                LevelRecord level;
                std::string error;
                ASSERT_TRUE(ParseLevelText(kDeadly, level, error)) << error;
                GameAppTest::app().Screens().Push(
                    std::make_unique<TestPlayScreen>(GameAppTest::app(), level, 99, [](TestPlayScreen::End) {}));
                GameAppTest::Step();
                GameAppTest::Paint();
            } },
        { "test_play_replay",
            [] {
                LevelRecord level;
                std::string error;
                ASSERT_TRUE(ParseLevelText(kDeadly, level, error)) << error;
                InputScript solution;
                // 500 updates of Right, given as the solution, so the test play plays it back.
                solution.Append(SIM_RIGHT, 500);
                GameAppTest::app().Screens().Push(std::make_unique<TestPlayScreen>(
                    GameAppTest::app(), level, 99, [](TestPlayScreen::End) {}, &solution));
                GameAppTest::Step();
                ASSERT_TRUE(GameAppTest::Top<TestPlayScreen>()->PlayingBack());
                GameAppTest::Paint();
            } },
        { "game_over_mastered_high_score",
            [] {
                GameAppTest::app().Variables.SetInt("score", 2100000000);
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<GameOverScreen>(GameAppTest::app(), GameOverScreen::Ending::Mastered));
                GameAppTest::Paint();
                Type(19, std::string(80, 'W'));
            } },
        { "online_send_without_server",
            [] {
                Open<OnlineScreen>();
                GameAppTest::Paint();
                ClickId(OnlineScreen::kSend);
                GameAppTest::Step();
            } },
        { "online",
            [] {
                Open<OnlineScreen>();
                GameAppTest::Paint();
            } },
        { "community_without_server",
            [] {
                // An empty server shows the screen's state for having nowhere to fetch from.
                GameAppTest::app().GameVariables().SetString("OnlineServer", "");
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<CommunityScreen>(GameAppTest::app(), CommunityScreen::From::Online));
                GameAppTest::Paint();
            } },
        { "community_list", [] { ShowCommunityList(); } },
        { "online_first_upload_question", [] { ShowRunsAnswer(1); } },
        { "online_damaged_key", [] { ShowRunsAnswer(1, 0, "", true); } },
        { "online_runs_answered", [] { ShowRunsAnswer(kEveryRunAnswer, 200, EveryRunAnswer()); } },
        { "online_runs_name_taken", [] { ShowRunsAnswer(1, 409, "refused name-taken taken\n"); } },
        { "online_runs_refused_otherwise",
            [] { ShowRunsAnswer(1, 418, "refused some-reason-from-a-later-server-version why\n"); } },
        { "replay_over", [] { OpenReplay(LongLevelRun(), 200); } },
        { "replay_refused",
            [] {
                RunFile run = LongLevelRun();
                // A rules version one above the game's makes the viewer refuse the run, which is
                // why 0 steps are passed.
                run.rulesVersion = static_cast<uint16_t>(kRulesVersion + 1);
                OpenReplay(run, 0);
            } },
        { "runs",
            [] {
                // Two runs for the current profile on the same level, one completed and one lost
                // with a score of 2100000000, so the list has both kinds of line.
                RunFile run = LongLevelRun();
                run.profile = GameAppTest::app().ProfileName();
                ASSERT_TRUE(RunStore::Save(run));
                run.result = RunResult::Died;
                run.score = 2100000000;
                ASSERT_TRUE(RunStore::Save(run));
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<RunsScreen>(GameAppTest::app(), "long", 1, [] {}));
                GameAppTest::Paint();
            } },
        { "runs_none",
            [] {
                // Level 2 has no stored runs, so the screen shows its empty list.
                GameAppTest::app().Screens().ChangeScreen(
                    std::make_unique<RunsScreen>(GameAppTest::app(), "long", 2, [] {}));
                GameAppTest::Paint();
            } },
    });
    return scenes;
}

struct FitCase {
    std::string name;
    size_t scene;
    Texts texts;
};

// gtest prints a parameter with this instead of dumping its bytes, so failures show the case's
// name.
void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<FitCase> FitCases()
{
    // Two cases per scene, one with the shipped texts and one with every text lengthened.
    std::vector<FitCase> cases;
    for (size_t i = 0; i < Scenes().size(); ++i) {
        cases.push_back({ Scenes()[i].name + "_shipped_texts", i, Texts::Shipped });
        cases.push_back({ Scenes()[i].name + "_long_texts", i, Texts::Long });
    }
    return cases;
}

class TextFitSceneTest : public TextFitTest, public ::testing::WithParamInterface<FitCase> {
public:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, since s_dir and the shared sets are made there.
        GameAppTest::SetUpTestSuite();
        // A built-in set with its own description.
        std::filesystem::create_directory_symlink(std::filesystem::path(ZK_GAME_DIR) / "tutorial", *s_dir / "tutorial");
        // A set of our own whose description is longer than any line.
        const std::string text = Lengthen("A set whose description goes on and on");
        // The set description file is written as little-endian fields with the description's byte
        // length before its text.
        s_dir->Write("long/setinfo.dat",
            LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(1) + LE32(2) + LE32(2003));
        LevelRecord record;
        std::string error;
        ASSERT_TRUE(ParseLevelText(kDeadly, record, error)) << error;
        record.SetMessage(Lengthen("A level message") + " " + std::string(120, 'M'));
        // The level file is the raw bytes of the LevelRecord, so the message set above is stored
        // exactly as made.
        s_dir->Write("long/level01.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
        // A set whose folder name is wider than the level list.
        const std::string wide(60, 'W');
        // The same description and level under a 60-character folder name, wider than the level
        // list's column.
        s_dir->Write(wide + "/setinfo.dat",
            LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(1) + LE32(2) + LE32(2003));
        s_dir->Write(wide + "/level01.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
        // Levels that cannot be played, one for each reason: no ball start, no blocks, damaged.
        std::string noStart = kDeadly;
        // Replacing the ball start "@@" with empty floor gives a level with no ball start, and
        // replacing "Br" gives one with no blocks.
        noStart.replace(noStart.find("@@"), 2, "..");
        std::string noBlocks = kDeadly;
        noBlocks.replace(noBlocks.find("Br"), 2, "..");
        WriteSet("broken", { noStart.c_str(), noBlocks.c_str() });
        WriteSet("locked", { kDeadly, kDeadly });
        // 100 bytes of 0x01 make a third level file that cannot be read as a level.
        s_dir->Write("broken/level03.dat", std::string(100, '\x01'));
    }
};

TEST_P(TextFitSceneTest, NoGlyphLeavesItsPlace)
{
    const FitCase& c = GetParam();
    UseTexts(c.texts);
    Scenes()[c.scene].open();
    // A scene that failed an ASSERT while opening is not checked, so its half-built state reports
    // nothing extra.
    if (HasFatalFailure())
        return;
    const std::vector<std::string> faults = Check();
    std::string list;
    // At most the first 40 glyphs are listed, though the count printed is the full one.
    for (size_t i = 0; i < faults.size() && i < 40; ++i)
        list += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " glyphs out of place:" << list;
}

// Tests are named by FitCase names, so each scene shows once with "_shipped_texts" and once with
// "_long_texts".
INSTANTIATE_TEST_SUITE_P(Screens, TextFitSceneTest, ::testing::ValuesIn(FitCases()),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// The set description under the preview does not fit its line: it ends with an ellipsis, and a
// tip of the manager's own shows it whole when the pointer rests on it.
TEST_F(TextFitSceneTest, ACutSetDescriptionShowsWholeInItsHotTip)
{
    UseTexts(Texts::Shipped);
    size_t scene = 0;
    // Looks the scene up by name, so the order of Scenes() does not matter here.
    while (Scenes()[scene].name != "choose_level_builtin_preview")
        ++scene;
    Scenes()[scene].open();
    Paint();
    auto* description = dynamic_cast<Widget*>(GuiManager::Instance().FindById(ChooseLevelScreen::kSetTextLabel));
    ASSERT_NE(description, nullptr);
    EXPECT_NE(description->GetCaption().find("Learn the game: one new idea in every level."), std::string::npos);
    // The description is too long for its line, so the widget reports its text as cut.
    EXPECT_TRUE(description->TextCut());
    Hottip* tip = nullptr;
    GuiManager& gui = GuiManager::Instance();
    // The tip is looked up among the manager's own top-level children by what it is attached to.
    for (size_t i = 0; i < gui.ChildCount(); ++i)
        if (auto* t = dynamic_cast<Hottip*>(gui.ChildAt(i)); t && t->GetAttached() == description)
            tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->ShownText(), description->GetCaption());
    // Check shows every tip and paints; the whole description in the tip must also keep to its
    // place.
    EXPECT_TRUE(Check().empty());
    EXPECT_TRUE(tip->IsVisible());
}

// The info screen's six pages, each with its pictures and paragraphs.
TEST_F(TextFitTest, EveryInfoPageFits)
{
    // Both text kinds, each over the six pages, with Next clicked after every page.
    for (Texts texts : { Texts::Shipped, Texts::Long }) {
        UseTexts(texts);
        Open<InfoScreen>();
        Paint();
        for (int page = 0; page < 6; ++page) {
            const std::vector<std::string> faults = Check();
            // Only the first glyph out of place is printed, with the page counted from 1.
            EXPECT_TRUE(faults.empty()) << "page " << page + 1 << ": " << faults.size()
                                        << " glyphs out of place, first " << (faults.empty() ? "" : faults.front());
            Click(InfoScreen::kNext);
            Paint();
        }
    }
}

// Every notice over the screen, each alone, with the longest names in its sentence: a profile
// name, a set name, paths inside and outside the user folder.
TEST_F(TextFitTest, EveryNoticeStaysInsideItsBanner)
{
    const std::string set(60, 'W');
    // One path inside the test folder and one outside it under a folder name of 120 D's, so both
    // forms a notice names are as long as they can be.
    const std::string inside = s_dir->Path() + "/" + set + "/" + kLongName;
    const std::string outside = "/media/" + std::string(120, 'D') + "/zonderik";
    struct NoticeCase {
        const char* name;
        NoticeKind kind;
        std::vector<std::string> args;
    };
    const NoticeCase notices[] = {
        { "settings kept", NoticeKind::SettingsKept, { inside + ".dat.bad" } },
        { "settings lost", NoticeKind::SettingsLost, {} },
        { "scores kept", NoticeKind::ScoresKept, { outside + "/scores.dat.bad" } },
        { "scores lost", NoticeKind::ScoresLost, {} },
        { "progress kept", NoticeKind::ProgressKept, { kLongName, set, inside + ".profile.bad" } },
        { "progress lost", NoticeKind::ProgressLost, { kLongName, set } },
        { "save failed", NoticeKind::SaveFailed, { inside + ".profile", "No space left on device" } },
        { "folder not writable", NoticeKind::FolderNotWritable, { outside } },
        { "folder not created", NoticeKind::FolderNotCreated, { outside } },
    };
    // After each check the frame time moves past the banner's showing time, so the next notice is
    // checked on its own.
    auto expectFits = [](const std::string& what) {
        const std::vector<std::string> faults = Check();
        EXPECT_TRUE(faults.empty()) << what << ": " << faults.size() << " glyphs out of place, first "
                                    << (faults.empty() ? "" : faults.front());
        // The next notice stands alone.
        app().OnFrameTime(NoticeBanner::kShowSeconds + 1.0f);
    };
    ResetNotices();
    for (Texts texts : { Texts::Shipped, Texts::Long }) {
        UseTexts(texts);
        for (const NoticeCase& notice : notices) {
            PostNotice(notice.name, { notice.kind, notice.args, notice.name });
            expectFits(notice.name);
        }
        // Both screenshot notices, the saved one and the one carrying a long error, are checked
        // with each text kind too.
        app().ScreenshotTaken(true, "");
        expectFits("screenshot saved");
        app().ScreenshotTaken(false, "cannot write " + outside + "/screenshots/zonderik-2024-01-01_12-00-00.png");
        expectFits("screenshot not saved");
        ResetNotices();
    }
    // Three notices at once, each far longer than the page holds: the banner keeps to the page.
    const std::string reason = Lengthen(Lengthen(std::string(2000, 'r')));
    for (int i = 0; i < 3; ++i)
        PostNotice("three " + std::to_string(i), { NoticeKind::SaveFailed, { inside, reason }, "three" });
    Paint();
    // Records only the lowest bottom edge of any glyph drawn in the paint.
    struct Lowest : TextObserver {
        void OnGlyph(const GlyphDrawn& g) override { bottom = std::max(bottom, g.glyph.bottom); }
        int32_t bottom = 0;
    } lowest;
    SetTextObserver(&lowest);
    Paint();
    SetTextObserver(nullptr);
    // The three notices must reach below 240 yet end no lower than the page's height, so the
    // banner grows but keeps to the page.
    EXPECT_GT(lowest.bottom, 240);
    EXPECT_LE(lowest.bottom, static_cast<int32_t>(app().GetPage()->Height()));
    expectFits("three at once");
    ResetNotices();
}

} // namespace
