// The online screen on a fake host against loopback servers: the exchange, the proxy fields and failures; runs sent
// for verification to a server that answers as the score server's contract says.
#include "ButtonHost.h"
#include "FakeScreenHost.h"
#include "GameFolders.h"

#include "base/Ed25519.h"
#include "base/Stream.h"
#include "base/UserNotice.h"
#include "files/TextTable.h"
#include "game/InputScript.h"
#include "game/RunStore.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "screens/OnlineScreen.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

namespace {

using Peer = TestServer::Peer;

// Looks the entry up in the "Online" table on every call, so it needs the table that
// SetUpTestSuite loads before any test runs; the tests compare the screen's texts against these
// entries rather than against fixed strings.
std::string OnlineText(int entry)
{
    return TextTableStore::Instance().Find("Online").Get(entry);
}

// What a body of runs held, read as the score server reads it.
struct Upload {
    // The profile name as the body carries it: one length byte, then that many bytes, so it can be
    // at most 255 bytes long.
    std::string name;
    // The 32 bytes after the magic and the version; the signature is checked against this key, so
    // an upload signs with the key it sends along.
    Ed25519PublicKey key {};
    std::vector<std::string> runs;
    // True only when the 64 trailing bytes verify over everything before them with the key in the
    // body; a body that reads but fails this check still makes ReadUpload return true.
    bool signed_ = false;
};

// Reads width bytes starting at at as a little-endian number, beginning with the highest byte and
// shifting each one up: bytes 0x01 0x00 with width 2 give 1, bytes 0x00 0x01 give 256. The caller
// keeps at + width within bytes.
uint32_t LE(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Accepts only a POST with an octet-stream body laid out as "ZKUP", a two-byte version that must
// be 1, a 32-byte key, a name after its length byte, a run count byte, each run as a four-byte
// length and its bytes, and finally a 64-byte signature. The smallest body has an empty name and
// no runs: 38 + 1 + 1 + 64 = 104 bytes, hence the size check.
bool ReadUpload(const std::string& request, Upload& upload)
{
    const size_t start = request.find("\r\n\r\n");
    if (request.rfind("POST ", 0) != 0 || start == std::string::npos
        || request.find("Content-Type: application/octet-stream\r\n") == std::string::npos)
        return false;
    const std::string body = request.substr(start + 4);
    if (body.size() < 40 + 64 || body.compare(0, 4, "ZKUP") != 0 || LE(body, 4, 2) != 1)
        return false;
    std::copy(body.begin() + 6, body.begin() + 38, upload.key.begin());
    size_t at = 38;
    const size_t nameBytes = static_cast<uint8_t>(body[at++]);
    upload.name = body.substr(at, nameBytes);
    at += nameBytes;
    const size_t count = static_cast<uint8_t>(body[at++]);
    // Stops early when a length prefix would run past the body. That leaves fewer runs than were
    // counted, and the check below then fails.
    for (size_t i = 0; i < count && at + 4 <= body.size(); ++i) {
        const size_t length = LE(body, at, 4);
        upload.runs.push_back(body.substr(at + 4, length));
        at += 4 + length;
    }
    // The signature must fill exactly the rest of the body, and every counted run must have been
    // read; a run length that overshoots makes at + 64 differ from the size.
    if (at + 64 != body.size() || upload.runs.size() != count)
        return false;
    Ed25519Signature signature {};
    std::copy(body.end() - 64, body.end(), signature.begin());
    // The signed bytes run from the magic through the last run, so the signature covers the key
    // and the name as well as the runs.
    upload.signed_ = Ed25519Verify(upload.key, std::string_view(body).substr(0, at), signature);
    return true;
}

// Answers a body of runs as the score server does: a run scoring 13 does not replay to its score,
// a run of level 77 gets a reason this game does not know, any other is verified the first time and
// known after that.
class RunsServer {
public:
    // The handler captures this. m_stored is constructed before m_server, so no request can reach
    // Answer before the set it uses exists.
    RunsServer()
        : m_server([this](Peer& p) { Answer(p); })
    {
    }
    // Has no scheme, as a player would type the setting; the screen adds the scheme itself.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server.Port()); }
    const TestServer& Server() const { return m_server; }
    // Parses every request the server recorded, in order. A request that does not read as an
    // upload fails the test but still adds an entry, so each index matches its request.
    std::vector<Upload> Uploads() const
    {
        std::vector<Upload> uploads;
        for (const std::string& request : m_server.Requests()) {
            Upload upload;
            EXPECT_TRUE(ReadUpload(request, upload)) << request.substr(0, 200);
            uploads.push_back(upload);
        }
        return uploads;
    }
    std::string refuseAll; // a whole answer instead, e.g. "409 Conflict|refused name-taken ..."

private:
    // An unreadable or unsigned body gets 403 before refuseAll or any run is looked at, so the
    // refusal cases still need a correctly signed upload.
    void Answer(Peer& p)
    {
        Upload upload;
        if (!ReadUpload(p.Request(), upload) || !upload.signed_) {
            p.Send("HTTP/1.0 403 Forbidden\r\n\r\nrefused bad-signature the signature does not verify\n");
            return;
        }
        if (!refuseAll.empty()) {
            // Without a '|', bar is npos and bar + 1 wraps to 0, so the whole text becomes both
            // the status line and the body.
            const size_t bar = refuseAll.find('|');
            p.Send("HTTP/1.0 " + refuseAll.substr(0, bar) + "\r\n\r\n" + refuseAll.substr(bar + 1));
            return;
        }
        std::string lines;
        for (const std::string& bytes : upload.runs) {
            RunFile run;
            std::string error;
            // The hex SHA-256 of the run's bytes names the run in the answer and in m_stored; the
            // same bytes sent again get the same id.
            const std::string id = Sha256Hex(Sha256Of(bytes));
            // The checks run in this order and the first one that matches decides, so a level 77
            // run scoring 13 is answered score-differs. The answer has one line per run, in the
            // order of the body.
            if (!ParseRunFile(bytes, run, error))
                lines += "refused malformed-run " + error + "\n";
            else if (run.profile != upload.name)
                lines += "refused name-differs the run's profile name is not the upload's\n";
            else if (run.score == 13)
                lines += "refused score-differs the replay scores otherwise\n";
            else if (run.level == 77)
                lines += "refused not-yet-known a reason from a later server\n";
            else
                lines += (m_stored.insert(id).second ? "verified " : "known ") + id + " " + std::to_string(run.score)
                    + " " + std::to_string(run.updates) + "\n";
        }
        // All the runs' lines go out in one 200 answer, even when every one of them is a refusal.
        p.Send("HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + lines);
    }

    // Holds the ids answered as verified for the whole life of the server: a run sent again from a
    // new screen, or after its sent list was cleared, is answered "known".
    std::set<std::string> m_stored;
    TestServer m_server; // last: stopped before the members its handler uses
};

// The run's profile is the one that SetUp makes current through LastProfile, so the screen counts
// these runs as the current player's. RunsServer echoes updates back in its verified line.
RunFile BestRun(const std::string& set, uint16_t level, int32_t score, uint32_t updates = 100)
{
    RunFile run;
    run.set = set;
    run.level = level;
    run.profile = "Kim";
    run.result = RunResult::Completed;
    run.score = score;
    run.AppendKeys(SIM_RIGHT, updates);
    return run;
}

class OnlineScreenTest : public ::testing::Test {
protected:
    // Loads the texts once for the whole suite; OnlineText and every status comparison depend on
    // them.
    static void SetUpTestSuite()
    {
        FileStream texts(std::string(ZK_GAME_DIR) + "/data/zonderik.dat", SM_READ);
        ASSERT_TRUE(TextTableStore::Instance().Load(texts, false));
    }

    // Gives places 1 to 10 the scores 1000 down to 100 in steps of 100. Places 1 and 2 are then
    // renamed to names with a blank, '&' and '+', which the upload address has to percent-encode.
    void SetUp() override
    {
        for (uint32_t p = 1; p <= 10; ++p)
            host.scores.SetEntry(p, static_cast<int32_t>(1100 - 100 * p), "Local " + std::to_string(p));
        host.scores.SetEntry(1, 1000, "Name One");
        host.scores.SetEntry(2, 900, "A&B+C");
        // Keys, sent lists and runs belong to this profile, and BestRun uses the same name.
        host.variables.SetString("LastProfile", "Kim");
    }

    // Pops and collects every screen, then deletes the GuiManager's children, so that a widget
    // found by id in the next test belongs to that test's screen.
    void TearDown() override
    {
        host.screens.PopAll();
        host.screens.Collect();
        GuiManager::Instance().DeleteAllChildren();
    }

    // Returns the screen on top of the stack. Tests that pop every screen call Open again rather
    // than keep the old reference.
    OnlineScreen& Open()
    {
        EXPECT_TRUE(host.screens.Push(std::make_unique<OnlineScreen>(host)));
        return *static_cast<OnlineScreen*>(host.screens.Top());
    }

    // Sends the message straight to the screen's HandleEvent instead of through the GuiManager,
    // with only the button id set.
    static void Click(OnlineScreen& screen, int32_t id)
    {
        GuiMessage message;
        message.msg = MsgButtonClicked;
        message.id = id;
        screen.HandleEvent(&message);
    }

    // Steps the screen until the exchange is over; false after maxMs.
    static bool Settle(OnlineScreen& screen, int maxMs = 8000)
    {
        // The deadline ends the loop if an exchange never finishes. Each round calls the client's
        // Wait(20) and then PollInput, so the screen sees what has arrived.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (screen.Busy() && std::chrono::steady_clock::now() < deadline) {
            screen.Client().Wait(20);
            screen.PollInput();
        }
        // Busy is read once more here, so an exchange that ends right at the deadline still counts
        // as settled.
        return !screen.Busy();
    }

    static bool Shown(int32_t id) { return GuiManager::Instance().FindById(id) != nullptr; }

    // Send runs, answering the first upload's question with Continue when it comes.
    static bool SendRuns(OnlineScreen& screen)
    {
        // The question appears only while the profile has no key, so Continue is clicked only when
        // the dialog is there; the same helper works for a first send and for later ones.
        Click(screen, OnlineScreen::kSendRuns);
        if (Shown(OnlineScreen::kUploadDialog))
            Click(screen, OnlineScreen::kUploadContinue);
        return Settle(screen);
    }

    static bool SendEnabled()
    {
        // A Send button that is missing counts as disabled.
        Component* send = GuiManager::Instance().FindById(OnlineScreen::kSend);
        return send && send->IsEnabled();
    }

    static std::string Field(int32_t id)
    {
        Component* field = GuiManager::Instance().FindById(id);
        return field ? field->GetCaption() : "<none>";
    }

    static void Type(int32_t id, const std::string& text)
    {
        // Setting the caption stands in for typing. A field that is missing is passed over, and
        // the test's later checks then fail.
        if (Component* field = GuiManager::Instance().FindById(id))
            field->SetCaption(text);
    }

    // scratch refers into folders, so folders has to be declared, and therefore constructed,
    // first.
    GameFolders folders;
    const ScratchDir& scratch = folders.User();
    ProxyEnvironment noProxy;
    ButtonHost host;
};

TEST_F(OnlineScreenTest, SendsEncodedScoresMergesTheAnswerSavesItAndAsksForTheVersion)
{
    // Requests containing "/version.php?" get a version line. Every other request gets three
    // entries: one new name, the name already at place 1 with its own score, and the A&B+C name
    // with 901 instead of 900.
    TestServer server([](Peer& p) {
        if (p.Request().find("/version.php?") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\n\r\nVersion 1<BR>");
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\nRemote%20One+5000<BR>Name%20One+1000<BR>A%26B%2BC+901<BR>");
    });
    OnlineScreen& screen = Open();
    // Without a server the screen says how to set one; the console's set shows in the field at once.
    EXPECT_EQ(screen.StatusText(), OnlineText(19));
    EXPECT_EQ(screen.DetailText(), OnlineText(20));
    // With no server set, Send makes no request and stays enabled.
    Click(screen, OnlineScreen::kSend);
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(SendEnabled());
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    // Set after the screen has opened, as the console would set it. The next PollInput copies the
    // value into the field and switches the status to entry 6.
    host.variables.SetString("OnlineServer", address);
    screen.PollInput();
    EXPECT_EQ(Field(OnlineScreen::kServer), address);
    EXPECT_EQ(screen.StatusText(), OnlineText(6));

    // Send disables itself at once and shows entry 9 while the exchange runs.
    Click(screen, OnlineScreen::kSend);
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(screen.StatusText(), OnlineText(9));
    ASSERT_TRUE(Settle(screen)) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), OnlineText(13)) << screen.DetailText(); // 1 is above 0.1
    EXPECT_FALSE(SendEnabled()); // the exchange is done

    const std::vector<std::string> requests = server.Requests();
    // The score request comes first; the version query follows only after its answer has been
    // merged and saved.
    ASSERT_EQ(requests.size(), 2u);
    // Each of the ten places goes out as a name and then a score; the blank, '&' and '+' become
    // %20, %26 and %2B.
    EXPECT_NE(requests[0].find("GET http://" + address
                  + "/myscore.php?enter&ZonderikScores&Name%20One&1000&A%26B%2BC&900&Local%203&800&Local%204&700"
                    "&Local%205&600&Local%206&500&Local%207&400&Local%208&300&Local%209&200&Local%2010&100 HTTP/1.0"),
        std::string::npos)
        << requests[0];
    EXPECT_NE(
        requests[1].find("GET http://" + address + "/version.php?show&Versionen&Zonderik HTTP/1.0"), std::string::npos)
        << requests[1];

    // Remote One is new; Name One is present; A&B+C with another score is entered.
    EXPECT_EQ(host.scores.NameAt(1), "Remote One");
    EXPECT_EQ(host.scores.NameAt(2), "Name One");
    EXPECT_EQ(host.scores.NameAt(3), "A&B+C");
    EXPECT_EQ(host.scores.ScoreAt(3), 901);
    // The old A&B+C entry with 900 stays one place below the new one with 901.
    EXPECT_EQ(host.scores.NameAt(4), "A&B+C");
    // Two entries came in, Remote One at place 1 and A&B+C 901 at place 3. The old places 9 and 10
    // therefore drop out, and Local 8 moves from place 8 to place 10.
    EXPECT_EQ(host.scores.NameAt(10), "Local 8");
    // The saved file holds the merged table, place for place.
    ScoreTable saved(10, 0, 1);
    ASSERT_TRUE(saved.LoadTable(scratch / "scores.dat"));
    for (uint32_t p = 1; p <= 10; ++p) {
        EXPECT_EQ(saved.NameAt(p), host.scores.NameAt(p));
        EXPECT_EQ(saved.ScoreAt(p), host.scores.ScoreAt(p));
    }
    // The server setting comes through the exchange unchanged.
    EXPECT_EQ(host.variables.GetString("OnlineServer"), address);
}

TEST_F(OnlineScreenTest, TypedProxyWithCredentialsCarriesThemToTheProxy)
{
    // The test server stands in for a proxy: it sees the absolute address and the proxy's headers.
    TestServer proxy([](Peer& p) {
        // The proxy answers both requests: the version query gets 0 and the score request gets an
        // empty body.
        if (p.Request().find("/version.php?") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\n\r\nVersion 0<BR>");
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\n");
    });
    // This host never resolves, so a request can only arrive by going through the proxy.
    host.variables.SetString("OnlineServer", "scores.invalid:8080");
    OnlineScreen& screen = Open();
    // The blanks around the value and the credentials before '@' are taken off the host. The port
    // field then overrides the host's own port 1.
    Type(OnlineScreen::kProxyHost, " alice:s3cret@127.0.0.1:1 ");
    Type(OnlineScreen::kProxyPort, std::to_string(proxy.Port())); // the port field wins
    Click(screen, OnlineScreen::kSend);
    ASSERT_TRUE(Settle(screen)) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), OnlineText(14)) << screen.DetailText(); // 0 is not above 0.1
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Through a proxy, the request line carries the score server's absolute address, not the
    // proxy's.
    EXPECT_EQ(requests[0].rfind("GET http://scores.invalid:8080/myscore.php?enter&ZonderikScores&", 0), 0u)
        << requests[0];
    // The credentials from the host field arrive as a Basic Proxy-Authorization header.
    EXPECT_NE(requests[0].find("Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"), std::string::npos) << requests[0];
    // An empty answer changes nothing, but the table is written all the same.
    EXPECT_EQ(host.scores.NameAt(1), "Name One");
    // scores.dat exists even though nothing was merged.
    EXPECT_TRUE(scratch.Exists("scores.dat"));
}

TEST_F(OnlineScreenTest, FailuresBeforeAndAfterSendingShowTheirReasonAndEnableSendAgain)
{
    // The score request succeeds and the version query gets 404, so only the last case gets as far
    // as merging.
    TestServer server([](Peer& p) {
        if (p.Request().find("/version.php?") != std::string::npos)
            p.Send("HTTP/1.0 404 Not Found\r\n\r\n");
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\nRemote+5000<BR>");
    });
    const std::string good = "127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        std::string server;
        std::string proxyHost;
        std::string reason;
        bool merged; // the score answer arrived before the failure
    };
    const Case cases[] = {
        { "ftp://" + good, "", OnlineText(35), false },
        { good, "not a host", OnlineText(23), false },
        { good, "127.0.0.1:99999", OnlineText(23), false },
        // Nothing listens: the refusal in plain words, not the system's error number.
        { "127.0.0.1:" + std::to_string(UnusedPort()), "", OnlineText(27), false },
        { good, "127.0.0.1:" + std::to_string(UnusedPort()), OnlineText(27), false },
        // The version query fails after the scores were merged and saved.
        { good, "", OnlineText(21) + " 404.", true },
    };
    // Each round puts place 1 back and removes scores.dat, so merged and saved reflect this case
    // alone.
    for (const Case& c : cases) {
        host.scores.SetEntry(1, 1000, "Name One");
        std::filesystem::remove(scratch / "scores.dat");
        host.variables.SetString("OnlineServer", c.server);
        OnlineScreen& screen = Open();
        Type(OnlineScreen::kProxyHost, c.proxyHost);
        Click(screen, OnlineScreen::kSend);
        ASSERT_TRUE(Settle(screen)) << c.reason;
        // Every failure shows entry 8 as its status and its own reason as the detail, and Send is
        // enabled again for another try.
        EXPECT_EQ(screen.StatusText(), OnlineText(8)) << c.reason;
        EXPECT_EQ(screen.DetailText(), c.reason);
        EXPECT_TRUE(SendEnabled()) << c.reason;
        EXPECT_EQ(host.scores.NameAt(1), c.merged ? "Remote" : "Name One") << c.reason;
        EXPECT_EQ(scratch.Exists("scores.dat"), c.merged) << c.reason;
        // Pops the screen before the next round, so Open makes a fresh screen that reads the new
        // setting.
        host.screens.PopAll();
        host.screens.Collect();
    }
}

// Every kind of failure has a sentence of its own in the text table, without codes or the
// client's terms; those naming a host name the one the player typed.
TEST_F(OnlineScreenTest, EveryFailureKindHasPlainWordsOfItsOwn)
{
    OnlineScreen& screen = Open();
    // The names come from the last request and the proxy setting; nothing needs to resolve.
    ASSERT_TRUE(screen.Client().Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", 80));
    screen.Client().Cancel();
    // The proxy name that ProxyNotFound is expected to name; the port and the empty credentials
    // play no part here.
    screen.Client().SetProxy("proxy.example.invalid", 3128, "", "");
    const HttpFailure kinds[] = { HttpFailure::NoNetwork, HttpFailure::BadAddress, HttpFailure::ServerNotFound,
        HttpFailure::ProxyNotFound, HttpFailure::Refused, HttpFailure::Unreachable, HttpFailure::Timeout,
        HttpFailure::BrokenOff, HttpFailure::BadAnswer, HttpFailure::TooLarge, HttpFailure::Untrusted,
        HttpFailure::SecureFailed, HttpFailure::ProxyRefused, HttpFailure::Redirect };
    // Collects the texts, so two kinds sharing one sentence fail the test.
    std::set<std::string> seen;
    for (const HttpFailure kind : kinds) {
        const std::string text = screen.FailureReason(kind);
        const int k = static_cast<int>(kind);
        // Each text must be new, contain no "Invalid Index" and no '%', end with a full stop and
        // use none of the listed terms.
        EXPECT_TRUE(seen.insert(text).second) << k << ": " << text;
        EXPECT_EQ(text.find("Invalid Index"), std::string::npos) << k;
        EXPECT_EQ(text.find('%'), std::string::npos) << k << ": " << text;
        EXPECT_EQ(text.back(), '.') << k << ": " << text;
        for (const char* jargon : { "(0", "curl", "Request Block", "URL", "Host/Proxy", "Winsock" })
            EXPECT_EQ(text.find(jargon), std::string::npos) << k << ": " << text;
    }
    // ServerNotFound names the host of the last request and ProxyNotFound names the proxy setting,
    // each followed by the full stop.
    EXPECT_NE(screen.FailureReason(HttpFailure::ServerNotFound).find(" 127.0.0.1."), std::string::npos);
    EXPECT_NE(screen.FailureReason(HttpFailure::ProxyNotFound).find(" proxy.example.invalid."), std::string::npos);
}

TEST_F(OnlineScreenTest, ATableThatCannotBeSavedIsAFailure)
{
    // The same answer for every request, so a version query would succeed too if one were made.
    TestServer server([](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\nRemote+5000<BR>"); });
    // scores.dat is a folder: the table cannot replace it.
    std::filesystem::create_directory(scratch / "scores.dat");
    host.variables.SetString("OnlineServer", "127.0.0.1:" + std::to_string(server.Port()));
    OnlineScreen& screen = Open();
    Click(screen, OnlineScreen::kSend);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), OnlineText(8));
    // Entry 22 says the table could not be written, and Send is enabled again.
    EXPECT_EQ(screen.DetailText(), OnlineText(22));
    EXPECT_TRUE(SendEnabled());
    EXPECT_EQ(server.Requests().size(), 1u); // no version query after the failure
}

TEST_F(OnlineScreenTest, SendRunsAsksOnceThenSendsEachBestRunUntilAnsweredAndListsTheAnswers)
{
    RunsServer server;
    host.variables.SetString("OnlineServer", server.Address());
    // Three runs of the current profile. Level 3 of easy scores 13, which RunsServer refuses as
    // score-differs.
    ASSERT_TRUE(RunStore::Save(BestRun("medium", 1, 500)));
    ASSERT_TRUE(RunStore::Save(BestRun("easy", 3, 13)));
    ASSERT_TRUE(RunStore::Save(BestRun("easy", 2, 200)));
    // A run of another profile, at a level the current profile also has; it must not go out.
    RunFile ann = BestRun("easy", 2, 900);
    ann.profile = "Ann";
    ASSERT_TRUE(RunStore::Save(ann)); // another profile's
    OnlineScreen& screen = Open();

    // The first time the question comes; Cancel (and Escape's twin) leaves everything as it was.
    Click(screen, OnlineScreen::kSendRuns);
    ASSERT_TRUE(Shown(OnlineScreen::kUploadDialog));
    const std::string question = GuiManager::Instance().FindById(OnlineScreen::kUploadText)->GetCaption();
    EXPECT_NE(question.find("Kim"), std::string::npos) << question;
    // Cancel creates no key and starts nothing.
    Click(screen, OnlineScreen::kUploadCancel);
    EXPECT_FALSE(Shown(OnlineScreen::kUploadDialog));
    EXPECT_FALSE(scratch.Exists("keys/Kim.key"));
    EXPECT_FALSE(screen.Busy());

    Click(screen, OnlineScreen::kSendRuns);
    // Continue creates the key file before anything is sent, then starts the upload.
    Click(screen, OnlineScreen::kUploadContinue);
    EXPECT_TRUE(scratch.Exists("keys/Kim.key"));
    EXPECT_TRUE(screen.Busy());
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(screen.StatusText(), OnlineText(41));
    ASSERT_TRUE(Settle(screen)) << screen.StatusText();
    // Entry 42 once the answers have been read, and Send is enabled again.
    EXPECT_EQ(screen.StatusText(), OnlineText(42)) << screen.DetailText();
    EXPECT_TRUE(SendEnabled());
    // One line per run, sorted by set and level, each as "set level: " followed by a text: 45 for
    // verified, 54 for score-differs.
    const std::vector<std::string> listed
        = { "easy 2: " + OnlineText(45), "easy 3: " + OnlineText(54), "medium 1: " + OnlineText(45) };
    EXPECT_EQ(screen.RunLines(), listed);
    std::vector<Upload> uploads = server.Uploads();
    // All three runs go in one body, and the other profile's run stays out.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].signed_);
    EXPECT_EQ(uploads[0].name, "Kim");
    ASSERT_EQ(uploads[0].runs.size(), 3u);
    EXPECT_EQ(uploads[0].runs[0], scratch.Read("runs/easy/level02/Kim.best.run")); // the file's bytes as stored

    // Everything answered: nothing goes out, and no question comes again.
    Click(screen, OnlineScreen::kSendRuns);
    EXPECT_FALSE(Shown(OnlineScreen::kUploadDialog));
    EXPECT_FALSE(screen.Busy());
    // Entry 43: every best run already has an answer, the refused one included.
    EXPECT_EQ(screen.StatusText(), OnlineText(43));
    EXPECT_EQ(server.Server().Requests().size(), 1u);

    // A better best run goes out again, as does one whose reason this game does not know;
    // a run the server stored before comes back as known. On a new visit of the screen too.
    host.screens.PopAll();
    host.screens.Collect();
    // A higher score replaces level 2's best run, so that level counts as unanswered again.
    ASSERT_TRUE(RunStore::Save(BestRun("easy", 2, 300)));
    // Level 77 gets a reason that this game does not know.
    ASSERT_TRUE(RunStore::Save(BestRun("hard", 77, 50)));
    scratch.Write("uploads/Kim.sent", ""); // forgotten: the server knows medium 1 already
    // A new screen with the same server, whose m_stored still holds medium 1 from the first send.
    OnlineScreen& again = Open();
    ASSERT_TRUE(SendRuns(again));
    // With the sent list emptied, the score-differs run goes out again as well. Medium 1 comes
    // back as known and shows entry 46, and the unknown reason is shown by its code in
    // parentheses.
    EXPECT_EQ(again.RunLines(),
        (std::vector<std::string> { "easy 2: " + OnlineText(45), "easy 3: " + OnlineText(54),
            "hard 77: refused by the server (not-yet-known)", "medium 1: " + OnlineText(46) }));
    // A second send carries only the run with the unknown reason: refusals the game does not know
    // are not remembered, and every other answer is.
    ASSERT_TRUE(SendRuns(again));
    EXPECT_EQ(again.RunLines(), (std::vector<std::string> { "hard 77: refused by the server (not-yet-known)" }));
    uploads = server.Uploads();
    ASSERT_EQ(uploads.size(), 3u);
    // The key made at Continue is used again, and the question does not come back.
    EXPECT_EQ(uploads[1].key, uploads[0].key); // the same key each time
    // The third body holds only level 77.
    EXPECT_EQ(uploads[2].runs.size(), 1u);
}

TEST_F(OnlineScreenTest, ManyRunsGoInBodiesOfAtMost32)
{
    RunsServer server;
    host.variables.SetString("OnlineServer", server.Address());
    // Forty levels of one set, each with its own score.
    for (uint16_t level = 1; level <= 40; ++level)
        ASSERT_TRUE(RunStore::Save(BestRun("long", level, 100 + level)));
    OnlineScreen& screen = Open();
    ASSERT_TRUE(SendRuns(screen)) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), OnlineText(42)) << screen.DetailText();
    const std::vector<Upload> uploads = server.Uploads();
    // The 40 runs go out as a body of 32 and one of the remaining 8. The listing still has one
    // line per run, the last one for level 40.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].runs.size(), 32u);
    EXPECT_EQ(uploads[1].runs.size(), 8u);
    ASSERT_EQ(screen.RunLines().size(), 40u);
    EXPECT_EQ(screen.RunLines()[39], "long 40: " + OnlineText(45));
}

TEST_F(OnlineScreenTest, ARefusalOfTheWholeBodyOrAnAnswerThatDoesNotReadRemembersNothing)
{
    struct Case {
        std::string answer; // status line | body
        std::string status;
        std::string detail;
    };
    // A whole-body refusal shows entry 44 with its reason's own text (64, 66 or 67), or, for a
    // reason the game does not know, a sentence built around its code. A non-200 answer that is no
    // refusal, and a 200 answer without a readable line for the run, are plain failures with entry
    // 8.
    const Case cases[] = {
        { "409 Conflict|refused name-taken another key owns the name\n", OnlineText(44), OnlineText(64) },
        { "429 Too Many Requests|refused too-many slow down\n", OnlineText(44), OnlineText(66) },
        { "503 Service Unavailable|refused store-failed the disk is full\n", OnlineText(44), OnlineText(67) },
        { "418 Teapot|refused brewing tea\n", OnlineText(44), "The server refused the runs (brewing)." },
        { "502 Bad Gateway|<html>proxy</html>", OnlineText(8), OnlineText(21) + " 502." },
        { "200 OK|verified nothing\n", OnlineText(8), OnlineText(32) },
        { "200 OK|", OnlineText(8), OnlineText(32) }, // no line for the run
    };
    RunsServer server;
    host.variables.SetString("OnlineServer", server.Address());
    ASSERT_TRUE(RunStore::Save(BestRun("easy", 1, 100)));
    // refuseAll is set before each round. The signature is checked first, so every body still has
    // to be correctly signed.
    for (const Case& c : cases) {
        server.refuseAll = c.answer;
        OnlineScreen& screen = Open();
        ASSERT_TRUE(SendRuns(screen)) << c.answer;
        EXPECT_EQ(screen.StatusText(), c.status) << c.answer;
        EXPECT_EQ(screen.DetailText(), c.detail) << c.answer;
        EXPECT_TRUE(SendEnabled()) << c.answer;
        // No run is listed, and none is recorded as answered.
        EXPECT_TRUE(screen.RunLines().empty()) << c.answer;
        host.screens.PopAll();
        host.screens.Collect();
    }
    // Nothing was remembered: the run goes out again.
    server.refuseAll.clear();
    OnlineScreen& screen = Open();
    ASSERT_TRUE(SendRuns(screen));
    EXPECT_EQ(screen.RunLines(), (std::vector<std::string> { "easy 1: " + OnlineText(45) }));
    // Seven rounds sent one body each and the last send one more, 7 + 1 = 8 requests, so the run
    // went out every time.
    EXPECT_EQ(server.Server().Requests().size(), std::size(cases) + 1);
}

TEST_F(OnlineScreenTest, ADamagedKeyStopsSendingAndIsNeverReplacedSilently)
{
    RunsServer server;
    host.variables.SetString("OnlineServer", server.Address());
    ASSERT_TRUE(RunStore::Save(BestRun("easy", 1, 100)));
    // A key file that does not parse.
    scratch.Write("keys/Kim.key", "not a key\n");
    // Clears earlier notices, so the count below belongs to this test alone.
    ResetNotices();
    OnlineScreen& screen = Open();
    // Two rounds, and the second must meet the same dialog rather than the first-upload question
    // that a missing key file brings.
    for (int round = 0; round < 2; ++round) {
        Click(screen, OnlineScreen::kSendRuns);
        // Nothing is sent: the status is entry 44 and the screen is not busy.
        EXPECT_FALSE(screen.Busy());
        EXPECT_EQ(screen.StatusText(), OnlineText(44));
        ASSERT_TRUE(Shown(OnlineScreen::kUploadDialog)) << round;
        EXPECT_FALSE(Shown(OnlineScreen::kUploadContinue)); // only Close: nothing to agree to
        const std::string text = GuiManager::Instance().FindById(OnlineScreen::kUploadText)->GetCaption();
        // The dialog names the file that the damaged key was moved to.
        EXPECT_NE(text.find("keys/Kim.key.bad"), std::string::npos) << text;
        Click(screen, OnlineScreen::kUploadCancel);
        EXPECT_FALSE(Shown(OnlineScreen::kUploadDialog));
    }
    // The damaged bytes are kept as they were under the .bad name, and no new key takes the old
    // one.
    EXPECT_EQ(scratch.Read("keys/Kim.key.bad"), "not a key\n");
    EXPECT_FALSE(scratch.Exists("keys/Kim.key"));
    EXPECT_TRUE(server.Server().Requests().empty());
    // Only one notice across both rounds.
    EXPECT_EQ(TakeNotices().size(), 1u);
    ResetNotices();
}

} // namespace
