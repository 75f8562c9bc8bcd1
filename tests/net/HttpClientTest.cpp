// Tests of the client against a loopback server: request bytes, responses, redirects, failures, cancel.
#include "net/HttpClient.h"
#include "base/Debug.h"
#include "net/HttpError.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Peer = TestServer::Peer;

// Sends a fixed answer.
TestServer::Handler Answer(std::string bytes)
{
    // The bytes are captured by value, so the handler still holds them after the argument is gone,
    // and every connection gets the same answer.
    return [bytes](Peer& peer) { peer.Send(bytes); };
}

std::string PortText(const TestServer& server)
{
    return std::to_string(server.Port());
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is registered before any request is made, so it hears every message;
        // TearDown removes it again.
        client.AddListener(&recorder);
        // Short limits keep the failing cases quick.
        client.Connection().SetTimeouts(2000, 3000);
    }
    void TearDown() override { client.RemoveListener(&recorder); }

    // Gets the address and waits for the one message it ends in.
    const HttpMessage& Fetch(const std::string& url, uint16_t port = 80)
    {
        // A false return from Get is reported with the connection's error text, but the wait below
        // still runs and then fails in its turn.
        EXPECT_TRUE(client.Get(url, port)) << client.Connection().LastError();
        EXPECT_TRUE(PollUntil(client, recorder, 1, 5000));
        static const HttpMessage none;
        // When nothing arrived the static empty message is returned, so checks fail on its fields
        // instead of reading from an empty vector; the returned reference into the recorder is
        // only valid until its messages are cleared or added to.
        return recorder.messages.empty() ? none : recorder.messages.back();
    }

    HttpClient client;
    Recorder recorder;
};

} // namespace

TEST_F(HttpClientTest, RequestWithoutProxyHasTheAbsoluteAddressAndKeepAlive)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    const std::string authority = "127.0.0.1:" + PortText(server);
    const HttpMessage& r = Fetch(server.Url("version.php?show&Versionen&Zonderik"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    ASSERT_EQ(server.Requests().size(), 1u);
    // Even without a proxy the target is in absolute form, with Host carrying the port and
    // Connection: keep-alive, over HTTP/1.0.
    EXPECT_EQ(server.Requests()[0],
        "GET http://" + authority
            + "/version.php?show&Versionen&Zonderik HTTP/1.0\r\n"
              "Host: "
            + authority + "\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(client.Connection().GetState(), HttpConnection::Complete);
    // RequestBlock reproduces the bytes that were sent exactly, so the recorded request and the
    // server's copy must match.
    EXPECT_EQ(client.Connection().LastRequest().RequestBlock(), server.Requests()[0]);
}

TEST_F(HttpClientTest, PortArgumentAndAddressForms)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
    const std::string authority = "127.0.0.1:" + PortText(server);
    // Without a '/' after the host the target ends in '/'; blanks go out as they are.
    const std::pair<std::string, std::string> cases[] = {
        { "127.0.0.1", "GET http://" + authority + "/ HTTP/1.0\r\n" },
        { "http://127.0.0.1/a b", "GET http://" + authority + "/a b HTTP/1.0\r\n" },
    };
    for (const auto& [address, line] : cases) {
        recorder.messages.clear();
        // These addresses carry no port, so the port argument decides where the request goes and
        // which authority it names.
        EXPECT_EQ(Fetch(address, server.Port()).status, 200) << address;
        // Only the request line is compared, as a prefix of what the server received.
        EXPECT_EQ(server.Requests().back().substr(0, line.size()), line);
    }
}

TEST_F(HttpClientTest, RequestThroughAProxyCarriesProxyHeaders)
{
    // The test server plays the proxy; the origin host is never looked up by the client.
    TestServer proxy(Answer("HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\nproxied"));
    client.SetProxy("127.0.0.1", proxy.Port(), "user", "pass");
    // The .invalid domain never resolves, so a successful answer shows the request went to the
    // proxy by address.
    const HttpMessage& r = Fetch("http://scores.invalid/myscore.php?enter&ZonderikScores&A&10", 80);
    EXPECT_EQ(r.body, "proxied");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // The proxy request swaps Connection for Proxy-Connection and adds a Basic credential header
    // built from the user and password given to SetProxy; the default port 80 is left out of Host.
    EXPECT_EQ(proxy.Requests()[0],
        "GET http://scores.invalid/myscore.php?enter&ZonderikScores&A&10 HTTP/1.0\r\n"
        "Host: scores.invalid\r\n"
        "Proxy-Connection: keep-alive\r\n"
        "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");

    // Without a user there is no authorisation header.
    client.SetProxy("127.0.0.1", proxy.Port(), "", "");
    recorder.messages.clear();
    // A port other than 80 in the address appears in both the target and Host.
    Fetch("http://scores.invalid:8080/x");
    EXPECT_EQ(proxy.Requests().back(),
        "GET http://scores.invalid:8080/x HTTP/1.0\r\nHost: scores.invalid:8080\r\n"
        "Proxy-Connection: keep-alive\r\n\r\n");
}

TEST_F(HttpClientTest, HttpsThroughAProxyAsksForATunnel)
{
    // The test server plays a proxy that refuses the tunnel; the CONNECT request is what it saw.
    TestServer proxy(Answer("HTTP/1.0 403 Forbidden\r\n\r\n"));
    client.SetProxy("127.0.0.1", proxy.Port(), "user", "pass");
    const HttpMessage& r = Fetch("https://secure.invalid/scores");
    EXPECT_EQ(r.error, "Proxy refused the connection (403)");
    EXPECT_EQ(r.failure, HttpFailure::ProxyRefused);
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // For https the client asks the proxy for a CONNECT tunnel to host:443; the refusing 403
    // becomes a ProxyRefused failure whose text carries the status.
    EXPECT_EQ(proxy.Requests()[0],
        "CONNECT secure.invalid:443 HTTP/1.0\r\nHost: secure.invalid:443\r\n"
        "Proxy-Connection: keep-alive\r\n"
        "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
}

TEST_F(HttpClientTest, NoProxyHostsGoDirect)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\ndirect"));
    // The proxy points at an unused port, so a request sent through it could not connect; a
    // "direct" body shows the no-proxy list sent it straight to the server.
    client.SetProxy("127.0.0.1", UnusedPort(), "", "");
    client.Connection().SetNoProxy("localhost,127.0.0.1");
    EXPECT_EQ(Fetch(server.Url("x")).body, "direct");
}

TEST_F(HttpClientTest, EnvironmentProxyAppliesOnlyThroughReadSystemProxy)
{
    ProxyEnvironment guard;
    // Both environment proxies point at unused ports, so only a request that ignored them can
    // reach the server and get "direct".
    ProxyEnvironment::Set("http_proxy", "http://127.0.0.1:" + std::to_string(UnusedPort()));
    ProxyEnvironment::Set("https_proxy", "http://127.0.0.1:" + std::to_string(UnusedPort()));
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\ndirect"));
    EXPECT_EQ(Fetch(server.Url("x")).body, "direct");
}

TEST_F(HttpClientTest, RequestBodyGoesWithItsLength)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
    HttpConnection& connection = client.Connection();
    HttpMessage request;
    request.method = "GET";
    request.body = "a=1&b=2";
    // Sent straight through the connection: even a GET with a body gets a lowercase content-length
    // header after the others.
    ASSERT_TRUE(connection.Send(request, server.Url("form"), 80));
    ASSERT_TRUE(PollUntil(client, recorder, 1, 5000));
    const std::string authority = "127.0.0.1:" + PortText(server);
    EXPECT_EQ(server.Requests()[0],
        "GET http://" + authority + "/form HTTP/1.0\r\nHost: " + authority
            + "\r\nConnection: keep-alive\r\ncontent-length: 7\r\n\r\na=1&b=2");
}

TEST_F(HttpClientTest, PostSendsTheBodyAsGivenWithItsTypeAndLength)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\nverified"));
    const std::string authority = "127.0.0.1:" + PortText(server);
    // Every byte value, a NUL and a CR LF among them, goes out untouched.
    std::string body;
    // All 256 byte values followed by an empty-line sequence and more text; the body must go out
    // whole, not be cut or read as the end of the headers.
    for (int i = 0; i < 256; ++i)
        body += static_cast<char>(i);
    body += "\r\n\r\nafter";
    ASSERT_TRUE(client.Post(server.Url("api/v1/runs"), 80, "application/octet-stream", body));
    ASSERT_TRUE(PollUntil(client, recorder, 1, 5000));
    EXPECT_EQ(recorder.messages.back().body, "verified");
    ASSERT_EQ(server.Requests().size(), 1u);
    // Here content-length is 265: 256 bytes, then 4 for the CR LF CR LF, then 5 for "after".
    EXPECT_EQ(server.Requests()[0],
        "POST http://" + authority + "/api/v1/runs HTTP/1.0\r\nHost: " + authority
            + "\r\nConnection: keep-alive\r\nContent-Type: application/octet-stream\r\ncontent-length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body);

    // Through a proxy the POST keeps its body and gains the proxy's headers.
    TestServer proxy(Answer("HTTP/1.0 200 OK\r\n\r\n"));
    client.SetProxy("127.0.0.1", proxy.Port(), "user", "pass");
    recorder.messages.clear();
    // An empty body still gets content-length: 0.
    ASSERT_TRUE(client.Post("http://scores.invalid/api/v1/runs", 80, "text/plain", ""));
    ASSERT_TRUE(PollUntil(client, recorder, 1, 5000));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0],
        "POST http://scores.invalid/api/v1/runs HTTP/1.0\r\nHost: scores.invalid\r\nProxy-Connection: keep-alive\r\n"
        "Proxy-Authorization: Basic dXNlcjpwYXNz\r\nContent-Type: text/plain\r\ncontent-length: 0\r\n\r\n");
    EXPECT_EQ(client.Connection().LastRequest().RequestBlock(), proxy.Requests()[0]);
}

TEST_F(HttpClientTest, RedirectOfAPostFailsWithoutSendingAgain)
{
    TestServer target(Answer("HTTP/1.0 200 OK\r\n\r\nwrong place"));
    for (const char* status :
        { "301 Moved Permanently", "302 Found", "303 See Other", "307 Temporary Redirect", "308 Permanent Redirect" }) {
        // Each redirect status sends the client to the target; for a POST none of them may be
        // followed.
        TestServer server(Answer(std::string("HTTP/1.0 ") + status + "\r\nLocation: " + target.Url("x") + "\r\n\r\n"));
        recorder.messages.clear();
        ASSERT_TRUE(client.Post(server.Url("api/v1/runs"), 80, "application/octet-stream", "body"));
        ASSERT_TRUE(PollUntil(client, recorder, 1, 5000)) << status;
        const HttpMessage& r = recorder.messages.back();
        EXPECT_EQ(r.status, 0) << status;
        EXPECT_EQ(r.failure, HttpFailure::Redirect) << status;
        EXPECT_EQ(r.error, HttpError::PostRedirect) << status;
        // No further request finishes after the failure, so the same client does not try again.
        EXPECT_FALSE(client.Wait(50));
        EXPECT_EQ(recorder.messages.size(), 1u) << status;
    }
    EXPECT_TRUE(target.Requests().empty());

    // A GET on the same client afterwards follows its redirect again.
    TestServer again(Answer("HTTP/1.0 302 Found\r\nLocation: " + target.Url("y") + "\r\n\r\n"));
    recorder.messages.clear();
    // The 302 from the new server must lead to the target's "wrong place" answer, which shows the
    // failures above left the client able to follow redirects for a GET.
    EXPECT_EQ(Fetch(again.Url()).body, "wrong place");
}

TEST_F(HttpClientTest, ListenersHearOnlyInsidePoll)
{
    TestServer server(Answer("HTTP/1.0 200 OK\r\n\r\nx"));
    ASSERT_TRUE(client.Get(server.Url(), 80));
    // Wait only reports that the request finished; listeners are called from Poll, which returns
    // the number of messages it delivered: 1 here, then 0.
    ASSERT_TRUE(client.Wait(5000));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(client.Poll(), 1u);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(client.Poll(), 0u);
}

TEST_F(HttpClientTest, ResponsesArriveWhateverTheirShape)
{
    struct Case {
        const char* name;
        TestServer::Handler handler;
        int status;
        std::string body;
    };
    // A 300000-byte body with no Content-Length, read until the server closes.
    const std::string big(300000, 'b');
    const Case cases[] = {
        { "no length, several pieces",
            [](Peer& p) {
                p.Send("HTTP/1.0 200 OK\r\n\r\nfirst<BR>");
                p.Pause(30);
                p.Send("second<BR>");
                p.Pause(30);
                p.Send("third<BR>");
            },
            200, "first<BR>second<BR>third<BR>" },
        { "header split in pieces",
            [](Peer& p) {
                p.Send("HTTP/1.0 20");
                p.Pause(30);
                p.Send("0 OK\r\nContent-Le");
                p.Pause(30);
                p.Send("ngth: 4\r\n");
                p.Pause(30);
                p.Send("\r\nbo");
                p.Pause(30);
                p.Send("dy");
            },
            200, "body" },
        { "big body without length", [big](Peer& p) { p.Send("HTTP/1.0 200 OK\r\n\r\n" + big); }, 200, big },
        { "not found", Answer("HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), 404, "gone" },
        { "bad gateway", Answer("HTTP/1.1 502 Bad Gateway\r\n\r\n"), 502, "" },
        { "unauthorised", Answer("HTTP/1.0 401 Unauthorized\r\n\r\n"), 401, "" },
    };
    for (const Case& c : cases) {
        TestServer server(c.handler);
        // Each case gets its own server and an empty recorder, so Fetch returns this case's
        // message.
        recorder.messages.clear();
        const HttpMessage& r = Fetch(server.Url("x"));
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
    }
}

TEST_F(HttpClientTest, RedirectIsFollowed)
{
    DebugCapture debug;
    TestServer target(Answer("HTTP/1.0 200 OK\r\n\r\narrived"));
    TestServer first([&](Peer& p) {
        // The first request gets a relative Location; the second, for /relative, gets the target's
        // absolute address, so two hops are followed.
        if (p.Request().find("/relative HTTP/1.0") != std::string::npos)
            p.Send("HTTP/1.0 302 Found\r\nLocation: " + target.Url("end") + "\r\n\r\n");
        else
            p.Send("HTTP/1.0 302 Found\r\nLocation: /relative\r\n\r\n");
    });
    const HttpMessage& r = Fetch(first.Url("start"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "arrived");
    EXPECT_EQ(recorder.messages.size(), 1u);
    ASSERT_EQ(first.Requests().size(), 2u);
    // The relative location is resolved against the first server's address.
    EXPECT_NE(first.Requests()[1].find("GET " + first.Url("relative") + " HTTP/1.0"), std::string::npos);
    ASSERT_EQ(target.Requests().size(), 1u);
    // Each hop is written to the debug output, which DebugCapture collects.
    EXPECT_TRUE(debug.Contains("HTTPRedirect to /relative\n"));
    EXPECT_TRUE(debug.Contains("HTTPRedirect to " + target.Url("end") + "\n"));
}

TEST_F(HttpClientTest, RedirectWithoutLocationFails)
{
    TestServer server(Answer("HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n"));
    const HttpMessage& r = Fetch(server.Url());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, HttpError::NoLocation);
    EXPECT_EQ(r.failure, HttpFailure::Redirect);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpClientTest, RedirectLoopEndsAfterFiveRedirects)
{
    std::string self;
    // self is captured by reference and set only after the server exists, since its address needs
    // the port; the handler reads it when a request arrives.
    TestServer server([&](Peer& p) { p.Send("HTTP/1.0 302 Found\r\nLocation: " + self + "\r\n\r\n"); });
    self = server.Url("loop");
    const HttpMessage& r = Fetch(self);
    EXPECT_EQ(r.error, HttpError::TooManyRedirects);
    // One first request plus MaxRedirects follow-ups, after which the client gives up with
    // TooManyRedirects.
    EXPECT_EQ(server.Requests().size(), 1u + HttpClient::MaxRedirects);
    // Nothing more arrives afterwards.
    EXPECT_FALSE(client.Wait(100));
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(HttpClientTest, RedirectToAnUnusableAddressFails)
{
    TestServer server(Answer("HTTP/1.0 302 Found\r\nLocation: ftp://files.invalid/x\r\n\r\n"));
    EXPECT_EQ(Fetch(server.Url()).error, HttpError::Unsupported);
}

TEST_F(HttpClientTest, FailuresReachTheListenerWithTheirText)
{
    struct Case {
        const char* name;
        TestServer::Handler handler;
        std::string error;
        HttpFailure kind;
    };
    const Case cases[] = {
        { "garbage", Answer("SSH-2.0-OpenSSH\r\n\r\n"), HttpError::Invalid, HttpFailure::BadAnswer },
        { "closed before answering", [](Peer&) {}, HttpError::Receive, HttpFailure::BrokenOff },
        { "closed within the headers", Answer("HTTP/1.0 200 OK\r\nContent-"), HttpError::Receive,
            HttpFailure::BrokenOff },
        { "closed within the body", Answer("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"), HttpError::Receive,
            HttpFailure::BrokenOff },
        { "announced body too large", Answer("HTTP/1.0 200 OK\r\nContent-Length: 5000000\r\n\r\n"), HttpError::TooLarge,
            HttpFailure::TooLarge },
        { "body too large",
            [](Peer& p) {
                p.Send("HTTP/1.0 200 OK\r\n\r\n");
                const std::string block(64 * 1024, 'x');
                // Up to 40 blocks of 64 KiB, 2621440 bytes in all; a false Send ends the loop once
                // the client has closed.
                for (int i = 0; i < 40 && p.Send(block); ++i) { }
            },
            HttpError::TooLarge, HttpFailure::TooLarge },
        { "header too long",
            [](Peer& p) {
                p.Send("HTTP/1.0 200 OK\r\n");
                const std::string block = "X-Filler: " + std::string(1000, 'f') + "\r\n";
                // Up to 200 header lines of 1012 bytes each; the client must stop at its header
                // limit before the end.
                for (int i = 0; i < 200 && p.Send(block); ++i) { }
            },
            HttpError::HeaderTooLong, HttpFailure::BadAnswer },
    };
    for (const Case& c : cases) {
        TestServer server(c.handler);
        recorder.messages.clear();
        const HttpMessage& r = Fetch(server.Url("x"));
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.failure, c.kind) << c.name;
        EXPECT_EQ(r.body, "") << c.name;
        // The connection keeps the same error, failure kind and Error state that the message
        // reported.
        EXPECT_EQ(client.Connection().GetState(), HttpConnection::Error) << c.name;
        EXPECT_EQ(client.Connection().LastError(), c.error) << c.name;
        EXPECT_EQ(client.Connection().LastFailure(), c.kind) << c.name;
    }
}

TEST_F(HttpClientTest, SilentServerFailsWithinTheTimeout)
{
    TestServer server([](Peer& p) { p.HoldUntilClosed(5000); });
    // Shorter limits than in SetUp; the server would hold the connection for 5000 ms, so failing
    // within 2000 ms shows the timeout fired.
    client.Connection().SetTimeouts(200, 300);
    const auto start = Clock::now();
    const HttpMessage& r = Fetch(server.Url());
    EXPECT_EQ(r.error, HttpError::Timeout);
    EXPECT_EQ(r.failure, HttpFailure::Timeout);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
}

TEST_F(HttpClientTest, ServerDownFailsWithTheConnectError)
{
    const HttpMessage& r = Fetch("http://127.0.0.1/", UnusedPort());
    // The error text carries the system error code in eight hex digits.
    EXPECT_EQ(r.error, "Could not connect to server (0000006F)"); // ECONNREFUSED
    EXPECT_EQ(r.failure, HttpFailure::Refused);
}

TEST_F(HttpClientTest, UnusableAddressFailsAtOnceWithoutMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        { "gopher://h/x", HttpError::Unsupported },
        { "http:///x", HttpError::NotFound },
        { "http://h/x\r\nInjected: 1", HttpError::BuildRequest },
    };
    for (const auto& [address, error] : cases) {
        EXPECT_FALSE(client.Get(address, 80)) << address;
        EXPECT_EQ(client.Connection().GetState(), HttpConnection::Error) << address;
        EXPECT_EQ(client.Connection().LastError(), error) << address;
        EXPECT_EQ(client.Connection().LastFailure(), HttpFailure::BadAddress) << address;
    }
    // These failures happen inside Get, so nothing is pending and Poll delivers no message.
    EXPECT_FALSE(client.Wait(50));
    client.Poll();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(HttpClientTest, CancelStopsARunningRequestAtOnce)
{
    TestServer server([](Peer& p) { p.HoldUntilClosed(5000); });
    ASSERT_TRUE(client.Get(server.Url(), 80));
    ASSERT_TRUE(server.WaitForRequests(1, 3000));
    EXPECT_EQ(client.Connection().GetState(), HttpConnection::Receiving);
    const auto start = Clock::now();
    client.Cancel();
    // Cancel must return within 500 ms even though the server holds the connection, and it leaves
    // the connection Idle with no message to deliver.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(client.Connection().GetState(), HttpConnection::Idle);
    EXPECT_FALSE(client.Wait(100));
    client.Poll();
    EXPECT_TRUE(recorder.messages.empty());
    // The server sees the connection go.
    for (int i = 0; i < 100 && server.ClientCloses() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.ClientCloses(), 1);
}

TEST_F(HttpClientTest, NewRequestSupersedesTheRunningOne)
{
    TestServer silent([](Peer& p) { p.HoldUntilClosed(5000); });
    TestServer answering(Answer("HTTP/1.0 200 OK\r\n\r\nsecond"));
    ASSERT_TRUE(client.Get(silent.Url(), 80));
    ASSERT_TRUE(silent.WaitForRequests(1, 3000));
    // A second Get while the first still waits replaces it; only the new answer reaches the
    // listener.
    EXPECT_EQ(Fetch(answering.Url()).body, "second");
    EXPECT_FALSE(client.Wait(100));
    client.Poll();
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(HttpClientTest, DestroyingTheClientEndsItsRequest)
{
    TestServer server([](Peer& p) { p.HoldUntilClosed(5000); });
    const auto start = Clock::now();
    {
        HttpClient other;
        ASSERT_TRUE(other.Get(server.Url(), 80));
        ASSERT_TRUE(server.WaitForRequests(1, 3000));
    }
    // Leaving the scope destroys the client, which must end its held request well before the
    // server's 5000 ms hold is over.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
}
