// Tests of the proxy text, the no_proxy rules and ReadSystemProxy from the environment.
#include "net/ProxySettings.h"
#include "net/HttpConnection.h"
#include "tests/net/NetFixtures.h"

#include <gtest/gtest.h>

TEST(ProxySettings, ParsesTheProxyTextInItsForms)
{
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        { "proxy.example:3128", "proxy.example", 3128, "", "" },
        { "proxy.example", "proxy.example", 8080, "", "" },
        { "http://proxy.example:3128/", "proxy.example", 3128, "", "" },
        { "HTTP://proxy.example", "proxy.example", 8080, "", "" },
        { "http://alice:s%40cret@proxy.example:3128", "proxy.example", 3128, "alice", "s@cret" },
        { "bob@10.0.0.1:8000", "10.0.0.1", 8000, "bob", "" },
        { " proxy.example:1 ", "proxy.example", 1, "", "" },
        { "[::1]:3128", "[::1]", 3128, "", "" },
        { "http://[::1]", "[::1]", 8080, "", "" },
    };
    for (const Case& c : cases) {
        ProxySetting s;
        ASSERT_TRUE(ParseProxyText(c.text, s)) << c.text;
        EXPECT_EQ(s.host, c.host) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.user, c.user) << c.text;
        EXPECT_EQ(s.password, c.password) << c.text;
    }
    for (const char* bad : { "", ":3128", "https://proxy.example:443", "socks5://proxy.example:1080",
             "proxy.example:abc", "proxy.example:0", "proxy.example:70000", "http://" }) {
        ProxySetting s;
        s.host = "kept";
        EXPECT_FALSE(ParseProxyText(bad, s)) << bad;
        EXPECT_EQ(s.host, "kept") << bad;
    }
}

TEST(ProxySettings, NoProxyListExcludesHostsAndTheirSubdomains)
{
    struct Case {
        const char* list;
        const char* host;
        bool excluded;
    };
    const Case cases[] = {
        { "*", "anything.example", true },
        { "localhost,127.0.0.1", "127.0.0.1", true },
        { "localhost, 127.0.0.1", "localhost", true },
        { "example.com", "example.com", true },
        { "example.com", "www.EXAMPLE.com", true },
        { ".example.com", "www.example.com", true },
        { ".example.com", "example.com", true },
        { "example.com", "badexample.com", false },
        { "example.com", "example.com.evil", false },
        { "example.com:8080", "example.com", true },
        { "::1", "[::1]", true },
        { "[::1]", "[::1]", true },
        { "", "example.com", false },
        { "other.example", "example.com", false },
        { "127.0.0.1", "127.0.0.10", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoProxyMatches(c.list, c.host), c.excluded) << c.list << " / " << c.host;
}

TEST(ProxySettings, ReadSystemProxyTakesHttpProxyFromTheEnvironment)
{
    ProxyEnvironment guard;
    struct Case {
        const char* variable;
        const char* value;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        { "http_proxy", "proxy.example:3128", "proxy.example", 3128 },
        { "http_proxy", "http://proxy.example:3128/", "proxy.example", 3128 },
        { "http_proxy", "proxy.example", "proxy.example", 8080 },
        { "HTTP_PROXY", "http://upper.example:81", "upper.example", 81 },
    };
    for (const Case& c : cases) {
        ::unsetenv("http_proxy");
        ::unsetenv("HTTP_PROXY");
        ProxyEnvironment::Set(c.variable, c.value);
        HttpConnection connection;
        EXPECT_TRUE(connection.ReadSystemProxy()) << c.value;
        EXPECT_EQ(connection.ProxyHost(), c.host) << c.value;
        EXPECT_EQ(connection.ProxyPort(), c.port) << c.value;
    }

    // The lower-case variable wins, and no_proxy comes along.
    ProxyEnvironment::Set("http_proxy", "lower.example:1");
    ProxyEnvironment::Set("HTTP_PROXY", "upper.example:2");
    ProxyEnvironment::Set("NO_PROXY", "localhost,.internal");
    HttpConnection connection;
    EXPECT_TRUE(connection.ReadSystemProxy());
    EXPECT_EQ(connection.ProxyHost(), "lower.example");
    EXPECT_EQ(connection.NoProxy(), "localhost,.internal");
}

TEST(ProxySettings, ReadSystemProxyWithoutAVariableSwitchesTheProxyOff)
{
    ProxyEnvironment guard;
    HttpConnection connection;
    connection.SetProxy("set.example", 3128, "", "");
    EXPECT_FALSE(connection.ReadSystemProxy());
    EXPECT_FALSE(connection.ProxyInUse());

    // A value that cannot be parsed changes nothing.
    connection.SetProxy("set.example", 3128, "", "");
    ProxyEnvironment::Set("http_proxy", "socks5://elsewhere:1080");
    EXPECT_FALSE(connection.ReadSystemProxy());
    EXPECT_EQ(connection.ProxyHost(), "set.example");
    EXPECT_EQ(connection.ProxyPort(), 3128);
}
