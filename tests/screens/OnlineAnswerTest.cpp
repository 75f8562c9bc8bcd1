// The score server's answers read from memory, their merge into the table, the addresses and the version order.
#include "screens/OnlineAnswer.h"
#include "game/ScoreTable.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

ScoreTable DefaultLike()
{
    ScoreTable table(10, 0, 1);
    for (uint32_t p = 1; p <= 10; ++p)
        table.SetEntry(p, static_cast<int32_t>(5500 - 500 * p), "Place " + std::to_string(p));
    return table;
}

TEST(OnlineAnswer, ReadsEntriesAndTheVersionFromMarkedLines)
{
    struct Case {
        const char* body;
        std::vector<OnlineEntry> entries;
        const char* version; // null: no version line
    };
    const Case cases[] = {
        { "Name%20One+520<BR>Other+410<BR>", { { "Name One", 520 }, { "Other", 410 } }, nullptr },
        // Either case of the marker; text after the last marker is no line.
        { "a+1<br>b+2<Br>c+3", { { "a", 1 }, { "b", 2 } }, nullptr },
        { "no marker+5", {}, nullptr },
        { "", {}, nullptr },
        // Lines with "Error" anywhere, and lines without '+', are not entries.
        { "Error+1<BR>x Error y+2<BR>plain<BR>ok+3<BR>", { { "ok", 3 } }, nullptr },
        // The first '+' splits; the score is read like atoi, clamped to int32.
        { "A%2BB+7+8<BR>neg+-12<BR>junk+x9<BR>big+99999999999<BR>",
            { { "A+B", 7 }, { "neg", -12 }, { "junk", 0 }, { "big", INT_MAX } }, nullptr },
        // A version line is not an entry; entries and the version may share a body.
        { "Version 2+3<BR>Top+900<BR>", { { "Top", 900 } }, "2+3" },
        { "Version 0.1<BR>", {}, "0.1" },
        // "Version" without the blank is an ordinary line.
        { "Version+4<BR>", { { "Version", 4 } }, nullptr },
        // Escapes of every byte, and a '%' without two hexadecimal digits, decode as percent-decoding says.
        { "%C4rger%00x%zz+1<BR>", { { std::string("\xC4rger\0x%zz", 10), 1 } }, nullptr },
    };
    for (const Case& c : cases) {
        const OnlineAnswer answer = OnlineAnswer::Read(c.body);
        EXPECT_EQ(answer.entries, c.entries) << c.body;
        EXPECT_EQ(answer.hasVersion, c.version != nullptr) << c.body;
        if (c.version) {
            EXPECT_EQ(answer.version, c.version) << c.body;
        }
    }
}

TEST(OnlineAnswer, DropsNamesLongerThanAnyTheGameSends)
{
    const std::string longest(OnlineAnswer::kMaxOnlineNameBytes, 'n');
    const OnlineAnswer answer = OnlineAnswer::Read(
        longest + "+5<BR>" + longest + "n+6<BR>" + std::string(OnlineAnswer::kMaxOnlineNameBytes, ' ') + "%20+7<BR>");
    ASSERT_EQ(answer.entries.size(), 1u);
    EXPECT_EQ(answer.entries[0].score, 5);
}

TEST(OnlineAnswer, MergeSkipsEntriesAlreadyPresentAndRanksTheRest)
{
    ScoreTable table = DefaultLike(); // 5000, 4500, ... 500
    const std::vector<OnlineEntry> entries = {
        { "Place 3", 4000 }, // present: skipped
        { "Place 3", 4100 }, // same name, other score: entered at rank 3
        { "place 1", 5000 }, // names compare exactly: entered above the equal score
        { "Low", 499 }, // below every place: stays out
        { "Twin", 2222 }, { "Twin", 2222 }, // the first one is present now: skipped
    };
    EXPECT_EQ(MergeOnlineEntries(table, entries), 3u);
    const std::vector<std::pair<std::string, int32_t>> expected
        = { { "place 1", 5000 }, { "Place 1", 5000 }, { "Place 2", 4500 }, { "Place 3", 4100 }, { "Place 3", 4000 },
              { "Place 4", 3500 }, { "Place 5", 3000 }, { "Place 6", 2500 }, { "Twin", 2222 }, { "Place 7", 2000 } };
    for (uint32_t p = 1; p <= 10; ++p) {
        EXPECT_EQ(table.NameAt(p), expected[p - 1].first) << p;
        EXPECT_EQ(table.ScoreAt(p), expected[p - 1].second) << p;
    }
    // The table's own entries sent back change nothing.
    std::vector<OnlineEntry> same;
    for (uint32_t p = 1; p <= 10; ++p)
        same.push_back({ table.NameAt(p), table.ScoreAt(p) });
    EXPECT_EQ(MergeOnlineEntries(table, same), 0u);
}

TEST(OnlineAnswer, UploadAddressEncodesEveryNameAndKeepsTheFixedPart)
{
    ScoreTable table(10, 0, 1);
    table.SetEntry(1, 900, "Name One");
    table.SetEntry(2, 800, "A&B+C=D");
    table.SetEntry(3, 700, "100%<BR>");
    table.SetEntry(4, 600, "\xC4rger~_.-");
    table.SetEntry(5, -5, "neg");
    const std::string base = OnlineServerBase("  127.0.0.1:8080/ ");
    EXPECT_EQ(base, "http://127.0.0.1:8080");
    EXPECT_EQ(ScoreUploadAddress(base, table),
        "http://127.0.0.1:8080/myscore.php?enter&ZonderikScores&Name%20One&900&A%26B%2BC%3DD&800"
        "&100%25%3CBR%3E&700&%C4rger~_.-&600&neg&-5&&0&&0&&0&&0&&0");
    EXPECT_EQ(VersionQueryAddress(base), "http://127.0.0.1:8080/version.php?show&Versionen&Zonderik");
}

TEST(OnlineAnswer, ServerSettingForms)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "  / ", "" },
        { "scores.example.org", "http://scores.example.org" },
        { "https://localhost:8443", "https://localhost:8443" },
        { "http://host/zonderik//", "http://host/zonderik" },
        { "[::1]:81", "http://[::1]:81" },
    };
    for (const auto& [setting, base] : cases)
        EXPECT_EQ(OnlineServerBase(setting), base) << setting;
}

} // namespace
