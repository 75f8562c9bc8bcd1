// Tests of the leaderboard page's markup: escaping, code page, rows and dates.
#include "server/LeaderboardPage.h"

#include <gtest/gtest.h>

// Times 0 and 86400 * 365 seconds are the epoch's day and one non-leap year after it. The dates
// are written as year-month-day.
TEST(LeaderboardPage, NamesAreConvertedAndEscaped)
{
    const std::string page = RenderLeaderboardPage({
        { "<script>x</script>", 900, 0 },
        { "Tom & \"Jerry\" 'x'", 800, 86400 * 365 },
        { "\xC4rger \x80", 700, 1714564800 },
    });
    EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // All four characters are escaped, the single quote as a numeric entity.
    EXPECT_NE(page.find("Tom &amp; &quot;Jerry&quot; &#39;x&#39;"), std::string::npos);
    // Both high bytes of the name must come out as multi-byte UTF-8 sequences.
    EXPECT_NE(page.find("\xC3\x84rger \xE2\x82\xAC"), std::string::npos) << "Windows-1252 shown as UTF-8";
    EXPECT_NE(page.find("<td class=\"date\">1970-01-01</td>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"date\">1971-01-01</td>"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"date\">2024-05-01</td>"), std::string::npos);
    // Ranks count rows from 1, so the third row has rank 3.
    EXPECT_NE(page.find("<td class=\"rank\">3</td>"), std::string::npos);
    // The page starts with the doctype at offset 0.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
}

TEST(LeaderboardPage, EmptyTableSaysSo)
{
    // With no rows the page shows a message instead of an empty table.
    const std::string page = RenderLeaderboardPage({});
    EXPECT_NE(page.find("No scores yet."), std::string::npos);
    EXPECT_EQ(page.find("<table"), std::string::npos);
}
