// Tests of the message's header list, the request block and address splitting.
#include "net/HttpMessage.h"
#include "net/HttpAddress.h"

#include <gtest/gtest.h>

TEST(HttpMessage, AddHeaderStripsBlanksAndReplacesOnlyTheSameSpelling)
{
    HttpMessage m;
    m.AddHeader("Location", "  \thttp://a/");
    m.AddHeader("X", "1");
    m.AddHeader("Location", " http://b/");
    m.AddHeader("location", "http://c/");
    ASSERT_EQ(m.headers.size(), 3u);
    EXPECT_EQ(m.headers[0], HttpMessage::Header("Location", "http://b/"));
    EXPECT_EQ(m.headers[1], HttpMessage::Header("X", "1"));
    EXPECT_EQ(m.headers[2], HttpMessage::Header("location", "http://c/"));
    EXPECT_EQ(m.GetHeader("LOCATION"), "http://b/");
    EXPECT_EQ(m.GetHeader("Missing"), "");
    EXPECT_FALSE(m.HasHeader("Missing"));
}

TEST(HttpMessage, RequestBlockHasTheLineHeadersEmptyLineAndBody)
{
    HttpMessage m;
    m.method = "GET";
    m.target = "http://h/p";
    m.AddHeader("Connection", "keep-alive");
    m.AddHeader("content-length", "3");
    m.body = "a=1";
    EXPECT_EQ(m.RequestBlock(), "GET http://h/p HTTP/1.0\r\nConnection: keep-alive\r\ncontent-length: 3\r\n\r\na=1");
}

TEST(HttpAddress, SplitsSchemeHostPortAndPath)
{
    struct Case {
        const char* address;
        bool https;
        const char* host;
        uint16_t port;
        const char* path;
        const char* full;
    };
    const Case cases[] = {
        { "http://score.example/myscore.php?enter&a", false, "score.example", 80, "myscore.php?enter&a",
            "http://score.example/myscore.php?enter&a" },
        { "score.example", false, "score.example", 80, "", "http://score.example/" },
        { "score.example/a b", false, "score.example", 80, "a b", "http://score.example/a b" },
        { "HTTPS://secure.example/x", true, "secure.example", 443, "x", "https://secure.example/x" },
        { "http://h:8080/x", false, "h", 8080, "x", "http://h:8080/x" },
        { "http://h:80/x", false, "h", 80, "x", "http://h/x" },
        { "https://h:8443", true, "h", 8443, "", "https://h:8443/" },
        { "http://[::1]:81/", false, "[::1]", 81, "", "http://[::1]:81/" },
        { "http://h/a//b", false, "h", 80, "a//b", "http://h/a//b" },
    };
    for (const Case& c : cases) {
        HttpAddress a;
        ASSERT_EQ(SplitHttpAddress(c.address, 80, a), AddressFault::None) << c.address;
        EXPECT_EQ(a.https, c.https) << c.address;
        EXPECT_EQ(a.host, c.host) << c.address;
        EXPECT_EQ(a.port, c.port) << c.address;
        EXPECT_EQ(a.path, c.path) << c.address;
        EXPECT_EQ(a.Full(), c.full) << c.address;
    }
}

TEST(HttpAddress, TheGivenPortAppliesToHttpWithoutOne)
{
    HttpAddress a;
    ASSERT_EQ(SplitHttpAddress("http://h/x", 8000, a), AddressFault::None);
    EXPECT_EQ(a.port, 8000);
    EXPECT_EQ(a.Full(), "http://h:8000/x");
    ASSERT_EQ(SplitHttpAddress("https://h/x", 8000, a), AddressFault::None);
    EXPECT_EQ(a.port, 443);
}

TEST(HttpAddress, RefusesWhatCannotBeRequested)
{
    const std::pair<const char*, AddressFault> cases[] = {
        { "ftp://h/x", AddressFault::UnsupportedScheme },
        { "file:///etc/passwd", AddressFault::UnsupportedScheme },
        { "http:///x", AddressFault::BadHost },
        { "", AddressFault::BadHost },
        { "http://h?x=1", AddressFault::BadHost },
        { "http://user@h/", AddressFault::BadHost },
        { "http://[::1/", AddressFault::BadHost },
        { "http://h:/", AddressFault::BadPort },
        { "http://h:0/", AddressFault::BadPort },
        { "http://h:65536/", AddressFault::BadPort },
        { "http://h:8a/", AddressFault::BadPort },
        { "http://h/x\r\nX-Injected: 1", AddressFault::ControlCharacter },
        { "http://h/x\ty", AddressFault::ControlCharacter },
    };
    for (const auto& [address, fault] : cases) {
        HttpAddress a;
        EXPECT_EQ(SplitHttpAddress(address, 80, a), fault) << address;
    }
    HttpAddress a;
    EXPECT_EQ(SplitHttpAddress("http://h/", 0, a), AddressFault::BadPort);
}
