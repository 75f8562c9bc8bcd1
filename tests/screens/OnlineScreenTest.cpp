// The online screen on a fake host against loopback servers: the exchange, the proxy fields and failures.
#include "FakeScreenHost.h"
#include "GameFolders.h"

#include "base/Stream.h"
#include "files/TextTable.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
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

// The fake host with real buttons, so the screen's Send button can be disabled and enabled.
class ButtonHost : public FakeScreenHost {
public:
    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t w, int32_t h, CImage*, CImage*, CImage*,
        const std::string& caption, int32_t id, Component* parent) override
    {
        buttons.push_back({ id, caption, { x, y, x + w, y + h } });
        auto button = std::make_unique<GfxButton>(x, y, w, h, caption, id);
        GfxButton* raw = button.get();
        if (parent)
            parent->AddChild(std::move(button));
        else
            GuiManager::Instance().AddChild(std::move(button));
        return raw;
    }
};

std::string OnlineText(int entry)
{
    return TextTableStore::Instance().Find("Online").Get(entry);
}

class OnlineScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileStream texts(std::string(ZK_GAME_DIR) + "/data/zonderik.dat", SM_READ);
        ASSERT_TRUE(TextTableStore::Instance().Load(texts, false));
    }

    void SetUp() override
    {
        for (uint32_t p = 1; p <= 10; ++p)
            host.scores.SetEntry(p, static_cast<int32_t>(1100 - 100 * p), "Local " + std::to_string(p));
        host.scores.SetEntry(1, 1000, "Name One");
        host.scores.SetEntry(2, 900, "A&B+C");
    }

    void TearDown() override
    {
        host.screens.PopAll();
        host.screens.Collect();
        GuiManager::Instance().DeleteAllChildren();
    }

    OnlineScreen& Open()
    {
        EXPECT_TRUE(host.screens.Push(std::make_unique<OnlineScreen>(host)));
        return *static_cast<OnlineScreen*>(host.screens.Top());
    }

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
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (screen.Busy() && std::chrono::steady_clock::now() < deadline) {
            screen.Client().Wait(20);
            screen.PollInput();
        }
        return !screen.Busy();
    }

    static bool SendEnabled()
    {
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
        if (Component* field = GuiManager::Instance().FindById(id))
            field->SetCaption(text);
    }

    GameFolders folders;
    const ScratchDir& scratch = folders.User();
    ProxyEnvironment noProxy;
    ButtonHost host;
};

TEST_F(OnlineScreenTest, SendsEncodedScoresMergesTheAnswerSavesItAndAsksForTheVersion)
{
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
    Click(screen, OnlineScreen::kSend);
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(SendEnabled());
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    host.variables.SetString("OnlineServer", address);
    screen.PollInput();
    EXPECT_EQ(Field(OnlineScreen::kServer), address);
    EXPECT_EQ(screen.StatusText(), OnlineText(6));

    Click(screen, OnlineScreen::kSend);
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(screen.StatusText(), OnlineText(9));
    ASSERT_TRUE(Settle(screen)) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), OnlineText(13)) << screen.DetailText(); // 1 is above 0.1
    EXPECT_FALSE(SendEnabled()); // the exchange is done

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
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
    EXPECT_EQ(host.scores.NameAt(4), "A&B+C");
    EXPECT_EQ(host.scores.NameAt(10), "Local 8");
    ScoreTable saved(10, 0, 1);
    ASSERT_TRUE(saved.LoadTable(scratch / "scores.dat"));
    for (uint32_t p = 1; p <= 10; ++p) {
        EXPECT_EQ(saved.NameAt(p), host.scores.NameAt(p));
        EXPECT_EQ(saved.ScoreAt(p), host.scores.ScoreAt(p));
    }
    EXPECT_EQ(host.variables.GetString("OnlineServer"), address);
}

TEST_F(OnlineScreenTest, TypedProxyWithCredentialsCarriesThemToTheProxy)
{
    // The test server stands in for a proxy: it sees the absolute address and the proxy's headers.
    TestServer proxy([](Peer& p) {
        if (p.Request().find("/version.php?") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\n\r\nVersion 0<BR>");
        else
            p.Send("HTTP/1.0 200 OK\r\n\r\n");
    });
    host.variables.SetString("OnlineServer", "scores.invalid:8080");
    OnlineScreen& screen = Open();
    Type(OnlineScreen::kProxyHost, " alice:s3cret@127.0.0.1:1 ");
    Type(OnlineScreen::kProxyPort, std::to_string(proxy.Port())); // the port field wins
    Click(screen, OnlineScreen::kSend);
    ASSERT_TRUE(Settle(screen)) << screen.StatusText();
    EXPECT_EQ(screen.StatusText(), OnlineText(14)) << screen.DetailText(); // 0 is not above 0.1
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET http://scores.invalid:8080/myscore.php?enter&ZonderikScores&", 0), 0u)
        << requests[0];
    EXPECT_NE(requests[0].find("Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"), std::string::npos) << requests[0];
    // An empty answer changes nothing, but the table is written all the same.
    EXPECT_EQ(host.scores.NameAt(1), "Name One");
    EXPECT_TRUE(scratch.Exists("scores.dat"));
}

TEST_F(OnlineScreenTest, FailuresBeforeAndAfterSendingShowTheirReasonAndEnableSendAgain)
{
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
    for (const Case& c : cases) {
        host.scores.SetEntry(1, 1000, "Name One");
        std::filesystem::remove(scratch / "scores.dat");
        host.variables.SetString("OnlineServer", c.server);
        OnlineScreen& screen = Open();
        Type(OnlineScreen::kProxyHost, c.proxyHost);
        Click(screen, OnlineScreen::kSend);
        ASSERT_TRUE(Settle(screen)) << c.reason;
        EXPECT_EQ(screen.StatusText(), OnlineText(8)) << c.reason;
        EXPECT_EQ(screen.DetailText(), c.reason);
        EXPECT_TRUE(SendEnabled()) << c.reason;
        EXPECT_EQ(host.scores.NameAt(1), c.merged ? "Remote" : "Name One") << c.reason;
        EXPECT_EQ(scratch.Exists("scores.dat"), c.merged) << c.reason;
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
    screen.Client().SetProxy("proxy.example.invalid", 3128, "", "");
    const HttpFailure kinds[] = { HttpFailure::NoNetwork, HttpFailure::BadAddress, HttpFailure::ServerNotFound,
        HttpFailure::ProxyNotFound, HttpFailure::Refused, HttpFailure::Unreachable, HttpFailure::Timeout,
        HttpFailure::BrokenOff, HttpFailure::BadAnswer, HttpFailure::TooLarge, HttpFailure::Untrusted,
        HttpFailure::SecureFailed, HttpFailure::ProxyRefused, HttpFailure::Redirect };
    std::set<std::string> seen;
    for (const HttpFailure kind : kinds) {
        const std::string text = screen.FailureReason(kind);
        const int k = static_cast<int>(kind);
        EXPECT_TRUE(seen.insert(text).second) << k << ": " << text;
        EXPECT_EQ(text.find("Invalid Index"), std::string::npos) << k;
        EXPECT_EQ(text.find('%'), std::string::npos) << k << ": " << text;
        EXPECT_EQ(text.back(), '.') << k << ": " << text;
        for (const char* jargon : { "(0", "curl", "Request Block", "URL", "Host/Proxy", "Winsock" })
            EXPECT_EQ(text.find(jargon), std::string::npos) << k << ": " << text;
    }
    EXPECT_NE(screen.FailureReason(HttpFailure::ServerNotFound).find(" 127.0.0.1."), std::string::npos);
    EXPECT_NE(screen.FailureReason(HttpFailure::ProxyNotFound).find(" proxy.example.invalid."), std::string::npos);
}

TEST_F(OnlineScreenTest, ATableThatCannotBeSavedIsAFailure)
{
    TestServer server([](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\nRemote+5000<BR>"); });
    // scores.dat is a folder: the table cannot replace it.
    std::filesystem::create_directory(scratch / "scores.dat");
    host.variables.SetString("OnlineServer", "127.0.0.1:" + std::to_string(server.Port()));
    OnlineScreen& screen = Open();
    Click(screen, OnlineScreen::kSend);
    ASSERT_TRUE(Settle(screen));
    EXPECT_EQ(screen.StatusText(), OnlineText(8));
    EXPECT_EQ(screen.DetailText(), OnlineText(22));
    EXPECT_TRUE(SendEnabled());
    EXPECT_EQ(server.Requests().size(), 1u); // no version query after the failure
}

} // namespace
