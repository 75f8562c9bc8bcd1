// Tests through a real tinyproxy: plain requests, Basic authorisation, https tunnels and the environment's proxy.
#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using Peer = TestServer::Peer;

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.AddListener(&recorder);
        client.Connection().SetTimeouts(2000, 4000);
    }
    void TearDown() override { client.RemoveListener(&recorder); }

    const HttpMessage& Fetch(const std::string& url)
    {
        recorder.messages.clear();
        EXPECT_TRUE(client.Get(url, 80)) << client.Connection().LastError();
        EXPECT_TRUE(PollUntil(client, recorder, 1, 6000));
        static const HttpMessage none;
        return recorder.messages.empty() ? none : recorder.messages.back();
    }

    ScratchDir scratch;
    HttpClient client;
    Recorder recorder;
};

TestServer::Handler Hello()
{
    return [](Peer& p) { p.Send("HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nvia proxy"); };
}

} // namespace

TEST_F(ProxyTest, RequestPassesThroughTinyproxy)
{
    TinyProxy proxy(scratch);
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    TestServer origin(Hello());
    client.SetProxy("127.0.0.1", proxy.Port(), "", "");
    const HttpMessage& r = Fetch(origin.Url("version.php?show&Versionen&Zonderik"));
    EXPECT_EQ(r.error, "") << proxy.Log();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "via proxy");
    ASSERT_EQ(origin.Requests().size(), 1u);
    EXPECT_NE(origin.Requests()[0].find("/version.php?show&Versionen&Zonderik HTTP/1."), std::string::npos)
        << origin.Requests()[0];
}

TEST_F(ProxyTest, BasicAuthorisationIsAcceptedOnlyWithTheRightCredentials)
{
    TinyProxy proxy(scratch, "alice", "s3cret");
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    TestServer origin(Hello());
    struct Case {
        const char* user;
        const char* password;
        int status;
    };
    // tinyproxy asks for credentials with 407 and turns wrong ones away with 401; both reach the listener.
    const Case cases[]
        = { { "alice", "s3cret", 200 }, { "", "", 407 }, { "alice", "wrong", 401 }, { "mallory", "s3cret", 401 } };
    for (const Case& c : cases) {
        client.SetProxy("127.0.0.1", proxy.Port(), c.user, c.password);
        const HttpMessage& r = Fetch(origin.Url("x"));
        EXPECT_EQ(r.status, c.status) << c.user << ":" << c.password << " " << r.error;
    }
    // Only the accepted request reached the server, and no proxy credentials with it.
    ASSERT_EQ(origin.Requests().size(), 1u);
    EXPECT_EQ(origin.Requests()[0].find("Proxy-Authorization"), std::string::npos);
}

TEST_F(ProxyTest, HttpsGoesThroughATunnel)
{
    TestCertificates certificates;
    ASSERT_TRUE(MakeTestCertificates(scratch, certificates)) << scratch.Read("openssl.log");
    TinyProxy proxy(scratch, "alice", "s3cret");
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    TestServer::Options tls;
    tls.certFile = certificates.certFile;
    tls.keyFile = certificates.keyFile;
    TestServer origin(Hello(), tls);
    client.Connection().SetCaFile(certificates.caFile);

    client.SetProxy("127.0.0.1", proxy.Port(), "alice", "s3cret");
    const HttpMessage& r = Fetch(origin.Url("secure"));
    EXPECT_EQ(r.error, "") << proxy.Log();
    EXPECT_EQ(r.body, "via proxy");
    ASSERT_EQ(origin.Requests().size(), 1u);
    // Inside the tunnel the request goes to the server, without anything meant for the proxy.
    const std::string authority = "127.0.0.1:" + std::to_string(origin.Port());
    EXPECT_EQ(origin.Requests()[0],
        "GET https://" + authority + "/secure HTTP/1.0\r\nHost: " + authority + "\r\nConnection: keep-alive\r\n\r\n");

    // A refused tunnel is a failure: there is no server response to hand over.
    client.SetProxy("127.0.0.1", proxy.Port(), "", "");
    EXPECT_EQ(Fetch(origin.Url("secure")).error, "Proxy refused the connection (407)");
    client.SetProxy("127.0.0.1", proxy.Port(), "alice", "wrong");
    EXPECT_EQ(Fetch(origin.Url("secure")).error, "Proxy refused the connection (401)");
    EXPECT_EQ(origin.Requests().size(), 1u);
}

TEST_F(ProxyTest, SystemProxyFromTheEnvironmentIsUsed)
{
    ProxyEnvironment guard;
    TinyProxy proxy(scratch);
    ASSERT_TRUE(proxy.Running()) << proxy.Log();
    TestServer origin(Hello());
    ProxyEnvironment::Set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/");
    ASSERT_TRUE(client.ReadSystemProxy());
    EXPECT_EQ(Fetch(origin.Url("env")).body, "via proxy");
    EXPECT_NE(proxy.Log().find("GET " + origin.Url("env")), std::string::npos) << proxy.Log();

    // Listed in no_proxy: the request bypasses the proxy, which must not see it.
    ProxyEnvironment::Set("no_proxy", "localhost,127.0.0.1");
    ASSERT_TRUE(client.ReadSystemProxy());
    EXPECT_EQ(Fetch(origin.Url("direct")).body, "via proxy");
    EXPECT_EQ(proxy.Log().find("/direct"), std::string::npos) << proxy.Log();
    EXPECT_NE(origin.Requests().back().find("GET " + origin.Url("direct")), std::string::npos);
}
