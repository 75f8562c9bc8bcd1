// Tests of https against a TLS server with a test CA made by openssl: trust, host names, versions, trace.
#include "base/Debug.h"
#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"
#include "tests/support/ScratchDir.h"

#include <openssl/ssl.h>

#include <gtest/gtest.h>

namespace {

using Peer = TestServer::Peer;

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeTestCertificates(scratch, certificates)) << scratch.Read("openssl.log");
        tls.certFile = certificates.certFile;
        tls.keyFile = certificates.keyFile;
        client.AddListener(&recorder);
        client.Connection().SetTimeouts(2000, 3000);
    }
    void TearDown() override { client.RemoveListener(&recorder); }

    const HttpMessage& Fetch(const std::string& url)
    {
        recorder.messages.clear();
        EXPECT_TRUE(client.Get(url, 80)) << client.Connection().LastError();
        EXPECT_TRUE(PollUntil(client, recorder, 1, 5000));
        static const HttpMessage none;
        return recorder.messages.empty() ? none : recorder.messages.back();
    }

    static TestServer::Handler Secret()
    {
        return [](Peer& p) { p.Send("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecret"); };
    }

    ScratchDir scratch;
    TestCertificates certificates;
    TestServer::Options tls;
    HttpClient client;
    Recorder recorder;
};

} // namespace

TEST_F(HttpsTest, TrustedServerAnswersAndTheHandshakeIsTraced)
{
    TestServer server(Secret(), tls);
    client.Connection().SetCaFile(certificates.caFile);
    DebugCapture debug;
    const HttpMessage& r = Fetch(server.Url("scores"));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.body, "secret");
    const std::string authority = "127.0.0.1:" + std::to_string(server.Port());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
        "GET https://" + authority + "/scores HTTP/1.0\r\nHost: " + authority + "\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_TRUE(debug.Contains("Server hello")) << debug.Text();
    EXPECT_TRUE(debug.Contains("Server certificate")) << debug.Text();
    EXPECT_TRUE(debug.Contains("TLSv1.3")) << debug.Text();
}

TEST_F(HttpsTest, LocalhostNameIsVerifiedToo)
{
    TestServer server(Secret(), tls);
    client.Connection().SetCaFile(certificates.caFile);
    EXPECT_EQ(Fetch("https://localhost:" + std::to_string(server.Port()) + "/x").body, "secret");
}

TEST_F(HttpsTest, UntrustedServerIsRefused)
{
    TestServer server(Secret(), tls);
    const HttpMessage& r = Fetch(server.Url("scores"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, HttpError::Secure);
    EXPECT_EQ(r.failure, HttpFailure::Untrusted);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpsTest, CertificateForAnotherNameIsRefused)
{
    // 127.0.0.2 is loopback as well, but the certificate names only 127.0.0.1 and localhost.
    tls.address = "127.0.0.2";
    TestServer server(Secret(), tls);
    client.Connection().SetCaFile(certificates.caFile);
    const HttpMessage& r = Fetch(server.Url("x"));
    EXPECT_EQ(r.error, HttpError::Secure);
    EXPECT_EQ(r.failure, HttpFailure::Untrusted);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpsTest, ProtocolsBeforeTls12AreRefused)
{
    tls.maxTlsVersion = TLS1_1_VERSION;
    TestServer server(Secret(), tls);
    client.Connection().SetCaFile(certificates.caFile);
    const HttpMessage& r = Fetch(server.Url("x"));
    EXPECT_EQ(r.error, HttpError::Secure);
    EXPECT_EQ(r.failure, HttpFailure::SecureFailed);
    EXPECT_TRUE(server.Requests().empty());
}
