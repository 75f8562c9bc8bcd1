// Tests of the screen-text source reader and the Windows-1252 code page.
#include "tools/textc/TextSource.h"
#include "tools/textc/Cp1252.h"

#include <gtest/gtest.h>

// Maps every byte to Unicode and back. Bytes that map to 0, other than byte 0 itself, count as
// undefined and are skipped.
TEST(Cp1252Test, EveryDefinedByteRoundTrips)
{
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        const char32_t u = Cp1252ToUnicode(static_cast<uint8_t>(b));
        if (u == 0 && b != 0) {
            ++undefined;
            continue;
        }
        EXPECT_EQ(UnicodeToCp1252(u), b) << "byte " << b;
    }
    EXPECT_EQ(undefined, 5); // 0x81, 0x8D, 0x8F, 0x90, 0x9D
    // 0x80 maps to the euro sign, and a character outside the code page maps back to -1.
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(UnicodeToCp1252(U'\u2192'), -1);
}

TEST(TextSourceTest, ReadsTablesAndConvertsToWindows1252)
{
    // The source has a UTF-8 byte order mark, mixes CRLF and LF line ends, and has a comment line
    // and a blank-only line; none of these become entries.
    const std::string src = "\xEF\xBB\xBF# comment\r\n"
                            "[First]\r\n"
                            "0: Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC 5\r\n"
                            "  \r\n"
                            "1:\n"
                            "2:   leading blanks kept after the first\n"
                            "[Second]\n"
                            "0: Line one\\nLine two: 100%\n";
    TextSource out;
    std::string error;
    ASSERT_TRUE(ParseTextSource(src, out, error)) << error;
    ASSERT_EQ(out.tables.size(), 2u);
    const auto& first = out.tables.at("First");
    ASSERT_EQ(first.size(), 3u);
    // Each multi-byte UTF-8 character becomes one code-page byte, so "Gr" plus four UTF-8 bytes
    // becomes "Gr" plus two bytes.
    EXPECT_EQ(first[0],
        "Gr\xFC\xDF"
        "e \x80 5");
    EXPECT_EQ(first[1], "");
    // Only the one blank after the colon is dropped, so three blanks in the source leave two.
    EXPECT_EQ(first[2], "  leading blanks kept after the first");
    // The GUI breaks lines at the two characters backslash and n, so they stay as written.
    EXPECT_EQ(out.tables.at("Second")[0], "Line one\\nLine two: 100%");
}

struct BadSource {
    const char* name;
    std::string text;
    const char* lineAndReason;
};

void PrintTo(const BadSource& c, std::ostream* os)
{
    *os << c.name << ": " << testing::PrintToString(c.text) << " -> error containing "
        << testing::PrintToString(std::string(c.lineAndReason));
}

class TextSourceErrorTest : public testing::TestWithParam<BadSource> { };

TEST_P(TextSourceErrorTest, IsRefusedWithItsLine)
{
    TextSource out;
    std::string error;
    EXPECT_FALSE(ParseTextSource(GetParam().text, out, error));
    EXPECT_NE(error.find(GetParam().lineAndReason), std::string::npos) << error;
}

// Entries in a table must be numbered 0, 1, 2 in order, so a skipped number and a repeated number
// are both out of order. Errors give the source line, counting from 1.
INSTANTIATE_TEST_SUITE_P(Sources, TextSourceErrorTest,
    testing::Values(BadSource { "Gap", "[T]\n0: a\n2: c\n", "line 3: entry 2 out of order" },
        BadSource { "Repeat", "[T]\n0: a\n0: b\n", "line 3: entry 0 out of order" },
        BadSource { "NoTable", "0: a\n", "line 1: entry before the first [Table]" },
        BadSource { "TableTwice", "[T]\n[U]\n[T]\n", "line 3: table \"T\" appears twice" },
        BadSource { "Garbage", "[T]\nhello\n", "line 2: expected" },
        BadSource { "NotInCodePage", "[T]\n0: a \xE2\x86\x92 b\n", "line 2: character U+2192" },
        BadSource { "Truncated", "[T]\n0: \xC3", "line 2: malformed UTF-8" },
        BadSource { "Overlong", "[T]\n0: \xC0\x80", "line 2: malformed UTF-8" },
        BadSource { "ControlCharacter", "[T]\n0: a\x01", "line 2: character U+1" }),
    [](const testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });
