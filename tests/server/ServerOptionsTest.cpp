// Tests of zonderik-server's command line.
#include "server/ServerOptions.h"
#include "server/ScoreStore.h"

#include <gtest/gtest.h>

TEST(ServerOptions, DefaultsAndValues)
{
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({}, options, error));
    EXPECT_EQ(options.db, "zonderik-scores.db");
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.answerCount, 10u);
    EXPECT_EQ(options.version, ProgramVersion());

    ASSERT_TRUE(ParseServerOptions({ "--db", "x.db", "--listen", "[::1]:0", "--version", "3", "--top", "100", "--rate",
                                       "0.5", "--burst", "2", "--threads", "8", "--trusted-proxy", "127.0.0.1" },
        options, error))
        << error;
    EXPECT_EQ(options.host, "::1");
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.version, "3");
    ASSERT_TRUE(ParseServerOptions({ "--version", "0.10.2" }, options, error)) << error;
    EXPECT_EQ(options.version, "0.10.2");
    EXPECT_EQ(options.answerCount, 100u);
    EXPECT_DOUBLE_EQ(options.rate, 0.5);
    EXPECT_EQ(options.threads, 8);
    EXPECT_EQ(options.trustedProxy, "127.0.0.1");
    ASSERT_TRUE(ParseServerOptions({ "--listen", ":9000" }, options, error));
    EXPECT_EQ(options.host, "0.0.0.0");
}

TEST(ServerOptions, BadValuesAreRefused)
{
    const std::vector<std::vector<std::string>> cases {
        { "--listen", "127.0.0.1" },
        { "--listen", "127.0.0.1:65536" },
        { "--listen", "::1:80" },
        { "--listen", "h:8x" },
        { "--version", "-1" },
        { "--version", "1." },
        { "--version", "1 beta" },
        { "--version", "" },
        { "--top", "0" },
        { "--top", "101" },
        { "--rate", "-1" },
        { "--rate", "nan" },
        { "--burst", "0.5" },
        { "--threads", "0" },
        { "--db" },
        { "--port", "1" },
        { "stray" },
    };
    for (const auto& args : cases) {
        ServerOptions options;
        std::string error;
        EXPECT_FALSE(ParseServerOptions(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerOptions, StoreChosenByTheDbValue)
{
    EXPECT_TRUE(IsPostgresDb("postgresql://zk@localhost/scores"));
    EXPECT_TRUE(IsPostgresDb("postgres://localhost"));
    EXPECT_TRUE(IsPostgresDb("host=/run/postgresql dbname=scores"));
    EXPECT_TRUE(IsPostgresDb("dbname = scores"));
    EXPECT_FALSE(IsPostgresDb("scores.db"));
    EXPECT_FALSE(IsPostgresDb("/var/lib/zonderik/scores.db"));
    EXPECT_FALSE(IsPostgresDb("./host=x"));
    EXPECT_FALSE(IsPostgresDb("=x"));
}

TEST(ServerOptions, TransportThreadsAndCaps)
{
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({}, options, error));
    EXPECT_EQ(options.threads, 16);
    EXPECT_EQ(options.maxPerAddress, 16);
    EXPECT_EQ(options.maxConnections, 10000);
    ASSERT_TRUE(ParseServerOptions({ "--max-per-address", "1", "--max-connections", "50000" }, options, error));
    EXPECT_EQ(options.maxPerAddress, 1);
    EXPECT_EQ(options.maxConnections, 50000);
    for (const char* name : { "--threads", "--max-per-address", "--max-connections" }) {
        for (const char* value : { "0", "-3", "x", "" })
            EXPECT_FALSE(ParseServerOptions({ name, value }, options, error)) << name << " " << value;
    }
}
