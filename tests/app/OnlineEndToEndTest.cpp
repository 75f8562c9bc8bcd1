// End-to-end runs of the online screen: the game against a real zonderik-server, directly, through tinyproxy
// and over TLS, and against a scripted server that fails in every way; scores.dat checked after each run.
#include "EndToEnd.h"

#include "ScratchDir.h"
#include "base/ProgramVersion.h"
#include "base/VariableStore.h"
#include "game/InputScript.h"
#include "game/LevelText.h"
#include "game/ProfileKey.h"
#include "game/RunFile.h"
#include "game/ScoreTable.h"
#include "game/SetBundle.h"
#include "net/HttpClient.h"
#include "screens/OnlineAnswer.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"
#include "tests/server/ServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using Peer = TestServer::Peer;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// Where the widgets are (page pixels): the main menu's Online button, the online screen's buttons and fields.
const char* const kClickOnline = "mouse move 550 325";
const char* const kClickSend = "mouse move 420 445";
const char* const kClickBack = "mouse move 580 445";
const char* const kMouseAway = "mouse move 630 300";
const char* const kClickSendRuns = "mouse move 545 380";
// The server field, left out of the picture comparison: it shows an ephemeral port.
const PixelRect kServerField = { 200, 370, 400, 390 }; // left, top, right, bottom

// The game's environment: SDL's dummy drivers, debug output (the status lines) and no proxy unless given.
std::string GameEnvironment(const std::string& proxy = "")
{
    return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ZONDERIK_DEBUG=1 no_proxy= NO_PROXY= "
           "HTTP_PROXY= http_proxy="
        + proxy;
}

// A script put together step by step.
class Script {
public:
    Script& At(int step, const std::string& command)
    {
        m_text += std::to_string(step) + " " + command + "\n";
        return *this;
    }
    // A click at the position the move command names, on the next step.
    Script& Click(int step, const std::string& move) { return At(step, move).At(step + 1, "mouse click left"); }
    // The console opened, one command typed and entered, the console closed (seven steps).
    Script& Console(int step, const std::string& command)
    {
        return At(step, "key press F11")
            .At(step + 2, "text \"" + command + "\"")
            .At(step + 3, "key press Enter")
            .At(step + 6, "key press F11");
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

const Entries kLocal = {
    { "Name One", 5000 },
    { "A&B+C", 4500 },
    { "Gr\xF6\xDF"
      "e 100%",
        4000 },
    { "Four", 3500 },
    { "Five", 3000 },
    { "Six", 2500 },
    { "Seven", 2000 },
    { "Eight", 1500 },
    { "Nine", 1000 },
    { "Ten", 500 },
};

std::string ScoresFile(const Entries& entries)
{
    std::string bytes;
    for (const auto& [name, score] : entries)
        bytes += LE32(score) + LE32(static_cast<int32_t>(name.size())) + name;
    return bytes;
}

Entries ReadScores(const std::string& path)
{
    ScoreTable table(10, 0, 1);
    Entries entries;
    if (!table.LoadTable(path))
        return entries;
    for (uint32_t p = 1; p <= 10; ++p)
        entries.push_back({ table.NameAt(p), table.ScoreAt(p) });
    return entries;
}

// What the screen showed, in order: the text after "Online status: " of every status line in the debug output.
std::vector<std::string> StatusLines(const std::string& log)
{
    static const std::string kMark = "Online status: ";
    std::vector<std::string> lines;
    for (size_t at = log.find(kMark); at != std::string::npos; at = log.find(kMark, at + 1)) {
        const size_t start = at + kMark.size();
        lines.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void WriteConfig(const GameFolder& folder, const std::vector<std::pair<std::string, std::string>>& values)
{
    VariableStore config;
    config.SetString("LastProfile", "tester");
    config.SetInt("ProfileCount", 1);
    config.SetString("ProfileName0", "tester");
    for (const auto& [name, value] : values)
        config.SetString(name, value);
    ASSERT_TRUE(config.Save(folder.dir / "config.dat"));
}

// What the server holds, best first: the answer to an upload without entries.
Entries ServerEntries(int port)
{
    Entries entries;
    const std::string body
        = FetchBody("http://127.0.0.1:" + std::to_string(port) + "/myscore.php?enter&ZonderikScores");
    for (const OnlineEntry& e : OnlineAnswer::Read(body).entries)
        entries.push_back({ e.name, e.score });
    return entries;
}

bool Holds(const Entries& entries, const std::pair<std::string, int32_t>& entry)
{
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// A real score server on a fresh SQLite file; --top 20 so that ServerEntries sees every entry of a test.
// Without a version it answers its own default, the version it was built as.
class ScoreServer {
public:
    explicit ScoreServer(const ScratchDir& scratch, const std::string& version = "")
    {
        std::vector<std::string> args = { "--db", scratch / "scores.db", "--top", "20", "--rate", "0" };
        if (!version.empty())
            args.insert(args.end(), { "--version", version });
        std::string error;
        m_ok = m_process.Start(args, scratch / "server.log", error);
        m_error = error;
    }
    bool Running() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_process.Port(); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    std::string Log() const { return m_process.Log(); }

private:
    ServerProcess m_process;
    bool m_ok = false;
    std::string m_error;
};

// A TLS terminator in front of the plain-HTTP score server: every request read over TLS goes to the server
// on a connection of its own (with "Connection: close", so the answer ends with the connection), and the
// answer goes back over TLS. Every wait is bounded.
TestServer::Handler RelayTo(int port, std::atomic<int>& relayed)
{
    return [port, &relayed](Peer& peer) {
        std::string request = peer.Request();
        const size_t keep = request.find("Connection: keep-alive\r\n");
        if (keep != std::string::npos)
            request.replace(keep, 24, "Connection: close\r\n");
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        ++relayed;
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready { fd, POLLIN, 0 };
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
        peer.Send(answer);
    };
}

// The answer to the n-th request (from 1) of the failure run.
void FailingAnswer(Peer& peer, int n)
{
    switch (n) {
    case 1:
        peer.Send("HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found");
        break;
    case 2:
        peer.Send("HTTP/1.0 502 Bad Gateway\r\n\r\n<html>Bad Gateway</html>");
        break;
    case 3:
        peer.HoldUntilClosed(5000); // accepts and never answers
        break;
    case 4:
        peer.Send("SSH-2.0-OpenSSH_9.2\r\n\x01\x02\x03 garbage <BR> Intruder+99999<BR>\r\n\r\n");
        break;
    case 5:
        peer.Send("HTTP/1.0 200 OK\r\n\r\n" + std::string(2 * 1024 * 1024, 'x') + "Intruder+99999<BR>");
        break;
    case 6:
        peer.Send("HTTP/1.0 200 OK\r\n\r\nIntruder+99999 and no line marker");
        break;
    default:
        peer.Send("HTTP/1.0 200 OK\r\n\r\nVersion 0<BR>");
        break;
    }
}

class OnlineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { folder.dir.Write("scores.dat", ScoresFile(kLocal)); }

    ScratchDir scratch;
    GameFolder folder;
};

TEST_F(OnlineEndToEnd, ExchangesWithTheRealServerDirectlyAndOverTlsWithATrustedCaOnly)
{
    ScoreServer server(scratch);
    ASSERT_TRUE(server.Running()) << server.Error();
    // Another player's entries: one ranks first, one ranks below every local place.
    ASSERT_NE(FetchBody("http://" + server.Address()
                  + "/myscore.php?enter&ZonderikScores&Remote%20One&6000&Remote%20Two&450"),
        "");
    TestCertificates certificates;
    ASSERT_TRUE(MakeTestCertificates(scratch, certificates)) << scratch.Read("openssl.log");
    std::atomic<int> relayed { 0 };
    TestServer::Options tls;
    tls.certFile = certificates.certFile;
    tls.keyFile = certificates.keyFile;
    TestServer terminator(RelayTo(server.Port(), relayed), tls);

    WriteConfig(folder,
        { { "OnlineCaFile", certificates.caFile }, { "OnlineConnectTimeout", "2000" }, { "OnlineTimeout", "4000" } });
    Script script;
    script.Click(5, kClickOnline)
        .At(10, kMouseAway)
        .Console(30, "set OnlineServer \"" + server.Address() + "\"")
        .Click(40, kClickSend)
        .At(50, kMouseAway)
        // Again over TLS, with the test CA trusted.
        .Click(80, kClickBack)
        .Click(90, kClickOnline)
        .Console(100, "set OnlineServer \"https://127.0.0.1:" + std::to_string(terminator.Port()) + "\"")
        .Click(110, kClickSend)
        // Once more without the CA: the server's certificate is refused.
        .Console(130, "erase OnlineCaFile")
        .Click(140, kClickBack)
        .Click(150, kClickOnline)
        .Click(160, kClickSend);
    const std::vector<Shot> shots = { { 20, "online-no-server.png" }, { 70, "online-exchanged.png" } };
    ASSERT_EQ(folder.Run(script.Text(), shots, 180, GameEnvironment()), 0) << folder.Log();
    ExpectReference(folder, "online-no-server.png");
    ExpectReference(folder, "online-exchanged.png", { kServerField });

    const std::vector<std::string> expected = {
        "No score server set. | Type its address above, or in the console (F11): set OnlineServer \"host:port\"",
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "Your game is up to date.", // the server's default is the version it was built as
        // Over TLS.
        "Press Send to exchange high scores.",
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "Your game is up to date.",
        // Without the CA.
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Connection failed. | The secure connection failed: the server's certificate is not trusted.",
    };
    EXPECT_EQ(Join(StatusLines(folder.Log())), Join(expected)) << folder.Log();
    EXPECT_EQ(relayed.load(), 2); // the upload and the version query; the refused run reached nobody

    // The server holds the ten entries, names intact; the answer was merged into scores.dat.
    const Entries held = ServerEntries(server.Port());
    for (const auto& entry : kLocal)
        EXPECT_TRUE(Holds(held, entry)) << entry.first << "\n" << server.Log();
    Entries merged = { { "Remote One", 6000 } };
    merged.insert(merged.end(), kLocal.begin(), kLocal.begin() + 9);
    EXPECT_EQ(ReadScores(folder.dir / "scores.dat"), merged);
}

TEST_F(OnlineEndToEnd, ThroughTinyproxyTypedIntoTheFieldsAndFromHttpProxyWithBasicAuthorisation)
{
    ScoreServer server(scratch, "0");
    ASSERT_TRUE(server.Running()) << server.Error();
    TinyProxy proxy(scratch, "alice", "s3cret");
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    const std::string proxyPort = std::to_string(proxy.Port());
    WriteConfig(folder,
        { { "OnlineServer", server.Address() }, { "OnlineConnectTimeout", "2000" }, { "OnlineTimeout", "4000" } });

    // Typed: first without credentials (the proxy asks for them), then with them in front of the host.
    Script typed;
    typed.Click(5, kClickOnline)
        .Click(10, "mouse move 300 60")
        .At(14, "text \"127.0.0.1\"")
        .Click(20, "mouse move 300 90")
        .At(24, "text \"" + proxyPort + "\"")
        .Click(30, kClickSend)
        .Click(40, "mouse move 200 60")
        .At(44, "text \"alice:s3cret@\"")
        .Click(50, kClickSend);
    ASSERT_EQ(folder.Run(typed.Text(), {}, 70, GameEnvironment()), 0) << folder.Log();
    const std::vector<std::string> typedExpected = {
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Connection failed. | The proxy asks for a login: type user:password@ before the proxy host.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "Your game is up to date.",
    };
    EXPECT_EQ(Join(StatusLines(folder.Log())), Join(typedExpected)) << folder.Log() << proxy.Log();

    // From the environment, credentials included: the fields show the proxy and Send uses it as it is.
    Script fromEnvironment;
    fromEnvironment.Click(5, kClickOnline).Click(10, kClickSend);
    ASSERT_EQ(
        folder.Run(fromEnvironment.Text(), {}, 30, GameEnvironment("http://alice:s3cret@127.0.0.1:" + proxyPort)), 0)
        << folder.Log();
    const std::vector<std::string> environmentExpected = {
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "Your game is up to date.",
    };
    EXPECT_EQ(Join(StatusLines(folder.Log())), Join(environmentExpected)) << folder.Log() << proxy.Log();

    // Both exchanges went through the proxy (the upload and the version query each time); the request
    // without credentials reached the proxy only.
    const std::string proxyLog = proxy.Log();
    auto count = [&proxyLog](const std::string& text) {
        size_t n = 0;
        for (size_t at = proxyLog.find(text); at != std::string::npos; at = proxyLog.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("GET http://" + server.Address() + "/myscore.php?enter&ZonderikScores&Name%20One&5000&"), 3u)
        << proxyLog;
    EXPECT_EQ(count("Established connection to host"), 4u) << proxyLog;
    const Entries held = ServerEntries(server.Port());
    for (const auto& entry : kLocal)
        EXPECT_TRUE(Holds(held, entry)) << entry.first;
    EXPECT_EQ(ReadScores(folder.dir / "scores.dat"), kLocal);
}

TEST_F(OnlineEndToEnd, AServerAnsweringAHigherVersionOffersTheUpdate)
{
    // The game's own version with its last part one higher: "0.1" gives "0.2", a numeric step
    // on the same form, so only the part-by-part rule tells it apart.
    std::vector<uint32_t> parts = LeadingVersion(ProgramVersion());
    ASSERT_FALSE(parts.empty()) << ProgramVersion();
    ++parts.back();
    std::string higher;
    for (uint32_t part : parts)
        higher += (higher.empty() ? "" : ".") + std::to_string(part);
    ScoreServer server(scratch, higher);
    ASSERT_TRUE(server.Running()) << server.Error();
    WriteConfig(folder,
        { { "OnlineServer", server.Address() }, { "OnlineConnectTimeout", "2000" }, { "OnlineTimeout", "4000" } });
    Script script;
    script.Click(5, kClickOnline).Click(10, kClickSend);
    ASSERT_EQ(folder.Run(script.Text(), {}, 30, GameEnvironment()), 0) << folder.Log();
    const std::vector<std::string> expected = {
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "A newer version of the game exists.",
    };
    EXPECT_EQ(Join(StatusLines(folder.Log())), Join(expected)) << folder.Log() << server.Log();
    EXPECT_NE(server.Log().find("version " + higher), std::string::npos) << server.Log();
}

TEST_F(OnlineEndToEnd, FailuresShowOnTheScreenWithinTheTimeoutAndLeaveScoresDatWhole)
{
    std::atomic<int> requests { 0 };
    TestServer scripted([&requests](Peer& peer) { FailingAnswer(peer, ++requests); });
    WriteConfig(folder,
        { { "OnlineServer", "127.0.0.1:" + std::to_string(UnusedPort()) }, { "OnlineConnectTimeout", "1000" },
            { "OnlineTimeout", "1500" } });
    Script script;
    script.Click(5, kClickOnline).Click(10, kClickSend); // nothing listens
    script.Console(20, "set OnlineServer \"127.0.0.1:" + std::to_string(scripted.Port()) + "\"");
    for (int i = 0; i < 6; ++i)
        script.Click(30 + 10 * i, kClickSend).At(34 + 10 * i, kMouseAway); // no hot tip over the texts
    const std::vector<Shot> shots = { { 38, "online-failed.png" } }; // after the 404
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(folder.Run(script.Text(), shots, 100, GameEnvironment()), 0) << folder.Log();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ExpectReference(folder, "online-failed.png", { kServerField });

    // Plain words on screen; the client's own terms (with the system's error number) only in
    // the debug output.
    const std::vector<std::string> lines = StatusLines(folder.Log());
    const std::vector<std::string> expected = {
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Connection failed. | The connection was refused.",
        "Press Send to exchange high scores.",
        "Sending scores...",
        "Connection failed. | The server answered with status 404.",
        "Sending scores...",
        "Connection failed. | The server answered with status 502.",
        "Sending scores...",
        "Connection failed. | The server did not answer.",
        "Sending scores...",
        "Connection failed. | The server's answer could not be read.",
        "Sending scores...",
        "Connection failed. | The server's answer was too long.",
        "Sending scores...",
        "Scores exchanged. One moment...",
        "Your game is up to date.",
    };
    EXPECT_EQ(Join(lines), Join(expected)) << folder.Log();
    EXPECT_NE(folder.Log().find("Online request failed: Could not connect to server ("), std::string::npos)
        << folder.Log();
    EXPECT_EQ(requests.load(), 7);
    // The silent server cost the total timeout once, not the whole default.
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(folder.dir.Read("scores.dat"), ScoresFile(kLocal));
}

// The profile's best run of a level as the run store keeps it.
void WriteBestRun(const GameFolder& folder, const std::string& set, uint16_t level, int32_t score)
{
    RunFile run;
    run.set = set;
    run.level = level;
    run.profile = "tester";
    run.result = RunResult::Completed;
    run.score = score;
    run.AppendKeys(SIM_RIGHT, 500);
    char name[64];
    std::snprintf(name, sizeof name, "runs/%s/level%02d/tester.best.run", set.c_str(), level);
    folder.dir.Write(name, WriteRunFile(run));
}

TEST_F(OnlineEndToEnd, SendRunsAsksBeforeTheFirstKeyAndListsTheServersAnswerPerRun)
{
    // A server answering as the score server's contract says, one line per run in body order.
    std::atomic<int> posts { 0 };
    TestServer scripted([&posts](Peer& peer) {
        ++posts;
        if (peer.Request().rfind("POST ", 0) != 0 || peer.Request().find("/api/v1/runs HTTP/1.0") == std::string::npos)
            return (void)peer.Send("HTTP/1.0 404 Not Found\r\n\r\n");
        const std::string id(64, 'c');
        peer.Send("HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nverified " + id
            + " 1200 500\nknown " + id + " 800 500\nrefused score-differs the replay scores 700\n");
    });
    WriteConfig(folder,
        { { "OnlineServer", "127.0.0.1:" + std::to_string(scripted.Port()) }, { "OnlineConnectTimeout", "2000" },
            { "OnlineTimeout", "4000" } });
    WriteBestRun(folder, "easy", 2, 1200);
    WriteBestRun(folder, "easy", 10, 800);
    WriteBestRun(folder, "medium", 4, 900);
    Script script;
    script.Click(5, kClickOnline)
        .Click(10, kClickSendRuns)
        .At(12, kMouseAway)
        // The question has Continue in focus: Enter answers it from the keyboard.
        .At(20, "key press Enter")
        .At(22, kMouseAway);
    const std::vector<Shot> shots = { { 16, "online-upload-question.png" }, { 30, "online-runs-answered.png" } };
    ASSERT_EQ(folder.Run(script.Text(), shots, 40, GameEnvironment()), 0) << folder.Log();
    ExpectReference(folder, "online-upload-question.png", { kServerField });
    ExpectReference(folder, "online-runs-answered.png", { kServerField });

    EXPECT_EQ(posts.load(), 1);
    const std::vector<std::string> expected = {
        "Press Send to exchange high scores.",
        "Sending runs...",
        "Runs sent.",
    };
    EXPECT_EQ(Join(StatusLines(folder.Log())), Join(expected)) << folder.Log();
    // The key was made in the user folder, and the final answers are remembered.
    EXPECT_EQ(folder.dir.Read("keys/tester.key").size(), 65u);
    EXPECT_EQ(folder.dir.Read("uploads/tester.sent").size(), 3u * 65u);
}

// The community screen from the online screen against a scripted server: the list with the
// selected set's first level, then Download installs the set's package.
TEST_F(OnlineEndToEnd, TheCommunityScreenListsPreviewsAndDownloadsASet)
{
    LevelRecord level;
    std::string error;
    std::string text = "colour red\ngrid\n## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    text += "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n## .. .. Br .. .. .. .. .. .. .. .. Br .. .. ##\n";
    for (int row = 3; row < 10; ++row)
        text += "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n";
    text += "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    ASSERT_TRUE(ParseLevelText(text, level, error)) << error;
    Ed25519PrivateKey seed {};
    seed.fill(9);
    ProfileKey key;
    ASSERT_TRUE(key.FromSeed(seed));
    SetBundle bundle;
    bundle.author = "Ann Lee";
    bundle.name = "Two Blocks";
    bundle.description = "Two red blocks";
    bundle.levels = { { LevelRecordBytes(level), "proof" } };
    std::string package;
    ASSERT_TRUE(WriteSetBundle(key, bundle, package));
    const std::string list = "set 12 1 1 450 2 17 1765972800 " + Sha256Hex(SetBundleHash(package))
        + " Ann%20Lee Two%20Blocks\nset 9 3 12 0 0 4 1765886400 " + std::string(64, 'e') + " Bo Caves\npage 1 of 1 2\n";
    TestServer scripted([&](Peer& p) {
        if (p.Request().find("/api/v1/community?sort=newest&page=1 ") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\n\r\n" + list);
        else if (p.Request().find("/api/v1/community/12/level01.dat ") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + LevelRecordBytes(level));
        else if (p.Request().find("/api/v1/community/12/package ") != std::string::npos)
            p.Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + package);
        else
            p.Send("HTTP/1.0 404 Not Found\r\n\r\nrefused unknown-set no such set\n");
    });
    WriteConfig(folder, { { "OnlineServer", "127.0.0.1:" + std::to_string(scripted.Port()) } });
    Script script;
    script.Click(5, kClickOnline)
        .Click(10, "mouse move 545 65") // Community
        .At(12, kMouseAway)
        .Click(20, "mouse move 95 415") // Download
        .At(22, kMouseAway);
    const std::vector<Shot> shots = { { 18, "community-list.png" }, { 30, "community-downloaded.png" } };
    ASSERT_EQ(folder.Run(script.Text(), shots, 40, GameEnvironment()), 0) << folder.Log();
    ExpectReference(folder, "community-list.png");
    ExpectReference(folder, "community-downloaded.png");
    EXPECT_EQ(folder.dir.Read("community/12/level01.dat"), LevelRecordBytes(level));
    EXPECT_NE(folder.dir.Read("community/12/community.txt").find("name Two%20Blocks\n"), std::string::npos);
}

} // namespace
