// Tests of the board path reader: routes, set names, digests and the key query.
#include "server/BoardPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 64 hex digits, the length of a SHA-256 digest in hex. kUpperHex mixes upper- and lower-case
// digits.
const std::string kHex(64, 'a');
const std::string kUpperHex = std::string(62, 'F') + "0e";

} // namespace

TEST(BoardPath, ReadsRoutesSetsAndDigests)
{
    // Each case gives a request target, the route it must be read as, and the set name taken from
    // it (empty for other routes). The cases cover percent-decoding, absolute-form targets, the
    // name length limit, separators, dot names, control characters and bad escapes. The longest
    // accepted name is spelled as 100 letters, so that case holds only while kMaxSetNameBytes is
    // 100.
    const struct {
        std::string target;
        BoardRoute route;
        std::string set;
    } cases[] = {
        { "/api/v1/sets/classic", BoardRoute::SetRecords, "classic" },
        { "http://host:8080/api/v1/sets/My%20Set%e4", BoardRoute::SetRecords, "My Set\xE4" },
        // A community set, as the game writes its name and as a link encodes it.
        { "/api/v1/sets/@12", BoardRoute::SetRecords, "@12" },
        { "/api/v1/sets/%4012", BoardRoute::SetRecords, "@12" },
        { "/sets/%4012", BoardRoute::SetPage, "@12" },
        { "/api/v1/sets/" + std::string(kMaxSetNameBytes, 's'), BoardRoute::SetRecords, std::string(100, 's') },
        { "/api/v1/sets/" + std::string(kMaxSetNameBytes + 1, 's'), BoardRoute::NotFound, "" },
        { "/api/v1/sets/", BoardRoute::NotFound, "" },
        { "/api/v1/sets/a/b", BoardRoute::NotFound, "" },
        { "/api/v1/sets/a%2Fb", BoardRoute::NotFound, "" },
        { "/api/v1/sets/a%5Cb", BoardRoute::NotFound, "" },
        { "/api/v1/sets/..", BoardRoute::NotFound, "" },
        { "/api/v1/sets/%2e", BoardRoute::NotFound, "" },
        { "/api/v1/sets/a%0Ab", BoardRoute::NotFound, "" },
        { "/api/v1/sets/a%zz", BoardRoute::NotFound, "" },
        { "/API/v1/sets/classic", BoardRoute::NotFound, "" },
        { "/sets/classic?sort=x", BoardRoute::SetPage, "classic" },
        { "/sets/", BoardRoute::NotFound, "" },
        { "/api/v1/runs/" + kHex, BoardRoute::RunFile, "" },
        { "/api/v1/runs/" + kUpperHex, BoardRoute::RunFile, "" },
        { "/api/v1/runs/" + kHex.substr(1), BoardRoute::NotFound, "" },
        { "/api/v1/runs/" + kHex + "0", BoardRoute::NotFound, "" },
        { "/api/v1/runs/" + kHex.substr(1) + "g", BoardRoute::NotFound, "" },
        { "/api/v1/runs/" + kHex + "/", BoardRoute::NotFound, "" },
        { "/levels/" + kHex, BoardRoute::LevelPage, "" },
        { "/levels/" + kHex + "?x", BoardRoute::LevelPage, "" },
        { "/levels/x", BoardRoute::NotFound, "" },
        { "/", BoardRoute::NotFound, "" },
        { "levels/" + kHex, BoardRoute::NotFound, "" },
    };
    // Every target leaves error empty, even one read as NotFound; error is reserved for malformed
    // key queries.
    for (const auto& c : cases) {
        const BoardPath path = ParseBoardPath(c.target);
        EXPECT_EQ(path.route, c.route) << c.target;
        EXPECT_EQ(path.set, c.set) << c.target;
        EXPECT_TRUE(path.error.empty()) << c.target;
    }
    // Upper-case digits are accepted, and the digest prints back in lower case.
    EXPECT_EQ(Sha256Hex(ParseBoardPath("/api/v1/runs/" + kUpperHex).digest), std::string(62, 'f') + "0e");
}

TEST(BoardPath, TakesOnlyAKeyQueryOnTheSetRecords)
{
    // A key query on the set records yields the key as a digest, read the same way as a run
    // digest.
    const BoardPath keyed = ParseBoardPath("/api/v1/sets/classic?key=" + kUpperHex);
    ASSERT_TRUE(keyed.key.has_value());
    EXPECT_EQ(Sha256Hex(*keyed.key), std::string(62, 'f') + "0e");
    EXPECT_TRUE(keyed.error.empty());

    const std::vector<std::string> malformed { "key=", "key=" + kHex.substr(2), "key=" + kHex + "&x", "x=1",
        "key=" + kHex + "zz", "KEY=" + kHex, "?" };
    for (const std::string& query : malformed) {
        const BoardPath path = ParseBoardPath("/api/v1/sets/classic?" + query);
        EXPECT_EQ(path.route, BoardRoute::SetRecords) << query;
        EXPECT_FALSE(path.error.empty()) << query;
        EXPECT_FALSE(path.key.has_value()) << query;
    }
}
