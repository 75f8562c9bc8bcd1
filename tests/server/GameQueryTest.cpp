// Tests of the request-target reader and the answer lines, against the game's own reading.
#include "server/GameQuery.h"
#include "server/GameAnswer.h"
#include "tests/server/GameClientModel.h"

#include <gtest/gtest.h>

namespace {

// Builds an upload target by appending the fields to the fixed upload prefix; since the prefix has
// no trailing '&', every fields string passed here starts with one.
std::string Upload(const std::string& fields)
{
    return "/myscore.php?enter&ZonderikScores" + fields;
}

} // namespace

// The route depends on the path and the exact query text. The scheme is matched without regard to
// case and the host and port are ignored, but path and query are case-sensitive. One extra '&'
// after the version query already refuses it, and an empty target, "*" or another scheme is
// NotFound.
TEST(GameQuery, RoutesBothTargetFormsAndRefusesTheRest)
{
    const struct {
        std::string target;
        GameRoute route;
    } cases[] = {
        { "/myscore.php?enter&ZonderikScores", GameRoute::Upload },
        { "http://scores.example:8080/myscore.php?enter&ZonderikScores&a&1", GameRoute::Upload },
        { "HTTP://Host/myscore.php?enter&ZonderikScores", GameRoute::Upload },
        { "/version.php?show&Versionen&Zonderik", GameRoute::Version },
        { "http://h/version.php?show&Versionen&Zonderik", GameRoute::Version },
        { "/", GameRoute::Leaderboard },
        { "/?sort=1", GameRoute::Leaderboard },
        { "http://h", GameRoute::Leaderboard },
        { "http://h?x", GameRoute::Leaderboard },
        { "/version.php?show&Versionen&Other", GameRoute::NotFound },
        { "/version.php", GameRoute::NotFound },
        { "/version.php?show&Versionen&Zonderik&", GameRoute::NotFound },
        { "/myscore.php", GameRoute::NotFound },
        { "/myscore.php?enter&OtherScores&a&1", GameRoute::NotFound },
        { "/myscore.php?Enter&ZonderikScores", GameRoute::NotFound },
        { "/MyScore.php?enter&ZonderikScores", GameRoute::NotFound },
        { "/index.html", GameRoute::NotFound },
        { "*", GameRoute::NotFound },
        { "", GameRoute::NotFound },
        { "ftp://h/", GameRoute::NotFound },
    };
    // Streaming the target names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(ParseGameQuery(c.target).route, c.route) << c.target;
}

// Escapes decode with either case of hex digit, and a literal '+' stays a plus sign. An escape
// above the ASCII range stays one raw byte with no conversion. The empty name with score 0 ("&&0")
// is dropped. Leading zeros in a name are kept as text, and 2147483647 is the largest score taken.
TEST(GameQuery, DecodesNamesAndScoresInOrderAndSkipsEmptyPlaces)
{
    const GameQuery query
        = ParseGameQuery(Upload("&Name%20One&520&a%2Bb%26c%3C&410&&0&%E4rger+x&7&007&2147483647&x%7e%7E&0"));
    ASSERT_TRUE(query.error.empty()) << query.error;
    const std::vector<ScorePair> expected {
        { "Name One", 520 },
        { "a+b&c<", 410 },
        { "\xE4rger+x", 7 },
        { "007", 2147483647 },
        { "x~~", 0 },
    };
    // Comparing whole vectors also checks that the pairs keep the order they had in the target.
    EXPECT_EQ(query.pairs, expected);
}

// The limits are inclusive: ten pairs and a name of exactly kMaxNameBytes bytes are accepted.
TEST(GameQuery, MalformedUploadsCarryAReasonAndNoPairs)
{
    const std::string longest(kMaxNameBytes, 'n');
    std::string tenPairs;
    // Builds "&p0&0&p1&1...&p9&9", ten valid pairs.
    for (int i = 0; i < 10; ++i)
        tenPairs += "&p" + std::to_string(i) + "&" + std::to_string(i);
    EXPECT_EQ(ParseGameQuery(Upload(tenPairs)).pairs.size(), 10u);
    EXPECT_TRUE(ParseGameQuery(Upload("&" + longest + "&1")).error.empty());
    std::string escapedA;
    for (size_t i = 0; i < kMaxNameBytes; ++i)
        escapedA += "%41";
    // The name is three times kMaxNameBytes on the wire yet fits, so the length limit counts
    // decoded bytes.
    EXPECT_EQ(ParseGameQuery(Upload("&" + escapedA + "&1")).pairs.at(0).name, std::string(kMaxNameBytes, 'A'));

    // Every case starts with the valid pair "ok"/1. The empty pairs below therefore show that one
    // bad place rejects the whole upload, not just that pair.
    const std::string cases[] = {
        "&ok&1&a%4&1", // escape cut short
        "&ok&1&a%&1",
        "&ok&1&a%zz&1", // not hexadecimal
        "&ok&1&a%00b&1", // byte 0
        "&ok&1&a%0Ab&1", // line feed
        "&ok&1&a%1fb&1",
        "&ok&1&a%7Fb&1", // DEL
        "&ok&1&a%81b&1", // unassigned in Windows-1252
        "&ok&1&a\tb&1", // raw control byte
        "&ok&1&" + longest + "n&1", // one byte too long
        "&ok&1&" + escapedA + "%41&1", // too long once decoded
        "&ok&1&a&-1", // negative
        "&ok&1&a&2147483648", // above 2^31-1
        "&ok&1&a&99999999999999999999", "&ok&1&a&12a", "&ok&1&a&+5", "&ok&1&a&", "&ok&1&a& 5", "&ok&1&a&0x10",
        "&ok&1&a", // name without score
        "&ok&1&", // trailing separator
        tenPairs + "&p10&10", // eleven pairs
    };
    for (const std::string& fields : cases) {
        const GameQuery query = ParseGameQuery(Upload(fields));
        EXPECT_EQ(query.route, GameRoute::Upload) << fields;
        EXPECT_FALSE(query.error.empty()) << fields;
        EXPECT_TRUE(query.pairs.empty()) << fields;
        // find returns the first "<BR>". Matching the last four bytes means the terminator is the
        // only one, so no reason text can add a line break of its own.
        EXPECT_EQ(FormatErrorLine(query.error).find("<BR>"), FormatErrorLine(query.error).size() - 4) << fields;
    }
}

// Every byte value from 1 to 255, and names that look like protocol words ("<BR>", "Error",
// "Version 9", "%41", "+"), must come back unchanged through the game's reading.
TEST(GameAnswer, EveryNameComesBackThroughTheGamesReading)
{
    std::string allBytes;
    for (int b = 1; b < 256; ++b)
        allBytes.push_back(static_cast<char>(b));
    const std::vector<std::string> names { "Name One", "a+b", "x&y", "<BR>", "<br>", "Error", "my error", "ERRORS",
        "Errorerror", "100%", "%41", "Version 9", " lead", "trail ", "\xE4\xF6\xFC\xDF", "+", "", allBytes };
    std::vector<RankedScore> best;
    // Scores fall by one per name (1000, 999, ...), so the board order is the order of the names
    // vector.
    for (size_t i = 0; i < names.size(); ++i)
        best.push_back({ names[i], static_cast<int32_t>(1000 - i), 0 });
    const std::string body = FormatScoreLines(best);

    const GameReading reading = ReadLikeGame(body);
    // Names such as "Version 9" must not make the reading see a version line.
    EXPECT_FALSE(reading.hasVersion);
    ASSERT_EQ(reading.entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(reading.entries[i].first, names[i]) << i;
        EXPECT_EQ(reading.entries[i].second, best[i].score);
    }
    // Several names contain "Error", yet the raw body never does, so the encoding keeps any name
    // from looking like an error answer.
    EXPECT_EQ(body.find("Error"), std::string::npos);
    // Letters, digits and "-._~" pass through unescaped.
    EXPECT_EQ(EncodeAnswerName("A-z.0_~"), "A-z.0_~");
    // The escape uses lower-case hex digits, so an escaped first byte followed by "rror" cannot
    // spell "Error".
    EXPECT_EQ(EncodeAnswerName(">rror"), "%3error");
}

TEST(GameAnswer, VersionAndErrorLines)
{
    const GameReading version = ReadLikeGame(FormatVersionLine("0.12"));
    EXPECT_TRUE(version.hasVersion);
    EXPECT_EQ(version.version, "0.12");
    // The reason gets the "Error " prefix, and its '<' and line feed each become '?'. The only
    // "<BR>" left is the one appended at the end.
    EXPECT_EQ(FormatErrorLine("bad <BR> reason\n"), "Error bad ?BR> reason?<BR>");
    // An error answer yields no score entries, even when its reason contains '+'.
    EXPECT_TRUE(ReadLikeGame(FormatErrorLine("a+b")).entries.empty());
}

TEST(GameQuery, TargetPathForLogs)
{
    // Scheme, host and port are dropped along with the query. A target without a leading '/' is
    // only cut at '?', and "*" passes through unchanged.
    EXPECT_EQ(TargetPath("http://h:1/myscore.php?enter&x"), "/myscore.php");
    EXPECT_EQ(TargetPath("/version.php?show"), "/version.php");
    EXPECT_EQ(TargetPath("*"), "*");
    EXPECT_EQ(TargetPath("odd?query"), "odd");
}
