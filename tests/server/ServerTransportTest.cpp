// System tests of the transport as an attacker meets it: slow and idle crowds, connection caps, refusal floods, bodies.
#include "server/ScoreService.h"
#include "tests/server/ServerTestSupport.h"

#include <fcntl.h>
#include <regex>
#include <sys/resource.h>

namespace {

// "Another address" on loopback: Linux routes all of 127.0.0.0/8 to it.
constexpr const char* kAttacker = "127.0.0.2";

// Raw sockets connected from one source address, for crowds that only trickle bytes or idle.
class Crowd {
public:
    Crowd(int port, size_t count, const char* source)
    {
        for (size_t i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in local {};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &local.sin_addr);
            sockaddr_in server {};
            server.sin_family = AF_INET;
            server.sin_port = htons(static_cast<uint16_t>(port));
            server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
                || ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            m_sockets.push_back({ fd, false });
        }
    }
    ~Crowd()
    {
        for (const Socket& socket : m_sockets)
            ::close(socket.fd);
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    size_t Size() const { return m_sockets.size(); }

    void SendAll(const std::string& bytes)
    {
        for (const Socket& socket : m_sockets) {
            if (!socket.ended)
                (void)::send(socket.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    // How many sockets the server has ended (end of stream or reset), waiting up to
    // `seconds` until all of them have.
    size_t Ended(double seconds)
    {
        const auto until
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        for (;;) {
            std::vector<pollfd> polls;
            for (const Socket& socket : m_sockets)
                polls.push_back({ socket.fd, static_cast<short>(socket.ended ? 0 : POLLIN), 0 });
            ::poll(polls.data(), polls.size(), 20);
            size_t ended = 0;
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    char sink[4096];
                    const ssize_t n = ::recv(m_sockets[i].fd, sink, sizeof sink, MSG_DONTWAIT);
                    m_sockets[i].ended = m_sockets[i].ended || n <= 0;
                }
                ended += m_sockets[i].ended;
            }
            if (ended == m_sockets.size() || std::chrono::steady_clock::now() >= until)
                return ended;
        }
    }

private:
    struct Socket {
        int fd;
        bool ended;
    };
    std::vector<Socket> m_sockets;
};

// The sum of the counts of the summary lines "N WHAT from ADDRESS in S s (WHY)", and how
// many such lines there were.
std::pair<uint64_t, size_t> Summarised(
    const std::string& log, const std::string& what, const std::string& address, const std::string& why)
{
    const std::regex line("zonderik-server: ([0-9]+) " + what + " from "
        + std::regex_replace(address, std::regex("\\."), "\\.") + " in [0-9]+ s \\(" + why + "\\)");
    uint64_t sum = 0;
    size_t lines = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        sum += std::stoull((*it)[1]);
        ++lines;
    }
    return { sum, lines };
}

class ServerTransport : public ServerTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite)); }

    // A version query from 127.0.0.1 on a fresh connection must be answered within a second.
    void ExpectAnsweredPromptly(const char* when)
    {
        const auto start = std::chrono::steady_clock::now();
        const HttpAnswer answer = HttpExchange(m_server.Port(), GameRequest(m_server.Port(), kVersionTarget), 1.0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(answer.complete) << when;
        EXPECT_EQ(answer.status, 200) << when;
        EXPECT_LT(seconds, 1.0) << when;
    }
};

} // namespace

// 300 connections from one address, each sending a byte of its request head every 2 s, hold
// no thread: another client is answered within a second all along, and the head deadline
// ends all 300, summarised in the log rather than a line each.
TEST_F(ServerTransport, SlowHeadsHoldNoThreadAndMeetTheirDeadline)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--max-per-address", "1000" }));
    Crowd slow(m_server.Port(), 300, kAttacker);
    ASSERT_EQ(slow.Size(), 300u);
    slow.SendAll("GET /version.php?show&Versionen&Zonderik HTTP/1.1\r\nX-Slow: ");
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 24; ++tick) { // 12 s: past the 10 s head deadline
        if (tick % 4 == 0)
            slow.SendAll("s");
        ExpectAnsweredPromptly(("after " + std::to_string(tick * 500) + " ms").c_str());
        std::this_thread::sleep_until(start + std::chrono::milliseconds(500 * (tick + 1)));
    }
    EXPECT_EQ(slow.Ended(2.0), 300u) << "every slow head is ended by its deadline";
    EXPECT_EQ(m_server.Stop(), 0);
    const auto [count, lines] = Summarised(
        m_server.Log(), "connections ended", kAttacker, "request head not complete in " + std::to_string(10) + " s");
    EXPECT_EQ(count, 300u) << m_server.Log();
    EXPECT_LE(lines, 2u);
}

// Thousands of idle connections from one address: another client is still answered within
// a second, the server holds them all until they have been idle for 5 s, then ends them.
TEST_F(ServerTransport, IdleCrowdHoldsNoThread)
{
    // Each connection takes a descriptor here and one in the server (which inherits the limit).
    rlimit files {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    const size_t wanted = 3000;
    const size_t count = std::min<size_t>(wanted, files.rlim_cur > 400 ? (files.rlim_cur - 400) / 2 : 0);
    if (count < wanted)
        std::printf("the open-file limit (%llu) allows %zu idle connections of %zu\n",
            static_cast<unsigned long long>(files.rlim_cur), count, wanted);
    ASSERT_GE(count, 500u);

    ASSERT_NO_FATAL_FAILURE(StartServer({ "--max-per-address", "5000" }));
    Crowd idle(m_server.Port(), count, kAttacker);
    ASSERT_EQ(idle.Size(), count);
    for (int i = 0; i < 4; ++i) {
        ExpectAnsweredPromptly(("probe " + std::to_string(i)).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(idle.Ended(0), 0u) << "the server holds every idle connection";
    EXPECT_EQ(idle.Ended(8.0), count) << "and ends them once they have been idle for 5 s";
}

// The caps per address and in all refuse at once (the connection ends), and each kind of
// refusal is one log line per address, not one per connection.
TEST_F(ServerTransport, ConnectionCapsRefuseAndAreSummarised)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--max-per-address", "16", "--max-connections", "24" }));
    Crowd first(m_server.Port(), 40, kAttacker);
    EXPECT_EQ(first.Ended(1.0), 24u);
    Crowd second(m_server.Port(), 20, "127.0.0.3");
    EXPECT_EQ(second.Ended(1.0), 12u) << "8 places were left in all";
    EXPECT_EQ(first.Ended(0), 24u) << "the accepted ones stay";
    EXPECT_EQ(m_server.Stop(), 0);
    const std::string log = m_server.Log();
    EXPECT_EQ(
        Summarised(log, "connections refused", kAttacker, "over 16 per address"), (std::pair<uint64_t, size_t>(24, 1)))
        << log;
    EXPECT_EQ(
        Summarised(log, "connections refused", "127.0.0.3", "over 24 in all"), (std::pair<uint64_t, size_t>(12, 1)))
        << log;
}

// A flood of requests refused by the rate limit writes a few summary lines, not a line each.
TEST_F(ServerTransport, RefusedRequestFloodWritesABoundedLog)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({ "--rate", "1", "--burst", "1" }));
    HttpTestConnection connection(m_server.Port(), 5);
    std::map<int, uint64_t> statuses;
    for (int i = 0; i < 3000; ++i) {
        const HttpAnswer answer = connection.Exchange(GameRequest(m_server.Port(), kVersionTarget));
        ASSERT_TRUE(answer.complete) << i;
        ++statuses[answer.status];
    }
    EXPECT_GE(statuses[429], 2990u);
    EXPECT_EQ(m_server.Stop(), 0);
    const std::string log = m_server.Log();
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 10) << log;
    EXPECT_EQ(Summarised(log, "requests refused", "127.0.0.1", "rate limit, 429").first, statuses[429]) << log;
}

// Bodies are read only up to ScoreService::BodyLimit: a declared length past it is refused
// unread, a chunked body past it ends the connection as it crosses it.
TEST_F(ServerTransport, BodiesPastTheLimitAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string target = "/api/v1/runs";
    const size_t limit = ScoreService::BodyLimit(target);
    const std::string head = "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n";

    HttpTestConnection declared(m_server.Port(), 2);
    const HttpAnswer unread = declared.Exchange(head + "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n");
    EXPECT_EQ(unread.status, 413) << "answered before any of the body was sent";
    EXPECT_EQ(unread.body.rfind("refused too-large ", 0), 0u) << unread.body;
    EXPECT_TRUE(declared.ClosedByServer());

    HttpTestConnection chunked(m_server.Port(), 2);
    ASSERT_TRUE(chunked.Send(head + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "2000\r\n" + std::string(0x2000, 'c') + "\r\n";
    for (size_t sent = 0; sent <= limit + 0x2000 && chunked.Send(chunk); sent += 0x2000) { }
    // The library cannot answer in the middle of a body: the connection ends instead.
    EXPECT_FALSE(chunked.Receive().complete);
    EXPECT_TRUE(chunked.ClosedByServer());
    EXPECT_EQ(m_server.Stop(), 0);
    EXPECT_EQ(Summarised(m_server.Log(), "requests refused", "127.0.0.1", "body over the limit, connection closed"),
        (std::pair<uint64_t, size_t>(1, 1)));
}

// A body that trickles in is ended by its deadline, as a head is.
TEST_F(ServerTransport, TricklingBodyMeetsItsDeadline)
{
    const std::string target = "/api/v1/runs";
    if (ScoreService::BodyLimit(target) < 100)
        GTEST_SKIP() << "no target takes a body of 100 bytes yet";
    ASSERT_NO_FATAL_FAILURE(StartServer());
    HttpTestConnection trickle(m_server.Port(), 1);
    ASSERT_TRUE(trickle.Send("POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n"));
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    for (int i = 0; i < 15 && !ended; ++i) {
        ended = !trickle.Send("b") || trickle.ClosedByServer();
        ExpectAnsweredPromptly("while a body trickles");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(ended);
    EXPECT_GE(seconds, 9.0);
    EXPECT_LT(seconds, 13.0);
}
