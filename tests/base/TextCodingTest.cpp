// Tests of the hexadecimal and percent coding, the case-blind comparisons and markup escaping.
#include "base/TextCoding.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace std::string_literals;

// Each hex digit maps to its value in either case. The neighbours of each digit range are refused
// with -1: '/' and ':' around the digits, '@' and '`' just before 'A' and 'a', and 'g' and 'G'
// just after 'f' and 'F'. So are NUL, space and a byte above 127.
TEST(TextCoding, HexDigitValueTakesBothCasesAndRefusesTheRest)
{
    const struct {
        char c;
        int value;
    } cases[] = { { '0', 0 }, { '9', 9 }, { 'a', 10 }, { 'f', 15 }, { 'A', 10 }, { 'F', 15 }, { 'g', -1 }, { 'G', -1 },
        { '/', -1 }, { ':', -1 }, { '@', -1 }, { '`', -1 }, { ' ', -1 }, { '\0', -1 }, { '\xe4', -1 } };
    // The character is streamed as an int so that a failing NUL, space or high byte shows up
    // readably.
    for (const auto& c : cases)
        EXPECT_EQ(HexDigitValue(c.c), c.value) << static_cast<int>(c.c);
}

TEST(TextCoding, HexEncodeAndDecodeRoundTripEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Two lowercase digits per byte gives 512 characters, so the last four bytes start at 512 - 8
    // = 504.
    const std::string text = HexEncode(all);
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    EXPECT_EQ(text.substr(504), "fcfdfeff");
    std::string back;
    ASSERT_TRUE(HexDecode(text, back));
    EXPECT_EQ(back, all);

    std::string upper;
    // AppendHexByte appends to what is already there and takes the case per call: 0xAB upper gives
    // "AB", and 0x0C lower keeps its leading zero as "0c".
    AppendHexByte(upper, 0xAB, HexCase::Upper);
    AppendHexByte(upper, 0x0C, HexCase::Lower);
    EXPECT_EQ(upper, "AB0c");
}

TEST(TextCoding, HexDecodeRefusesOddLengthsAndStrayCharacters)
{
    // The user-defined s literal on the second case keeps the embedded NUL, which a plain char
    // pointer would cut off.
    const struct {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        { "", true, "" },
        { "00ff7F", true, "\x00\xff\x7f"s },
        { "AbCd", true, "\xab\xcd" },
        { "0", false, "" },
        { "abc", false, "" },
        { "0g", false, "" },
        { "00 1", false, "" },
        { "12-3", false, "" },
    };
    for (const auto& c : cases) {
        // The prefilled text shows that HexDecode replaces the output rather than appending, and
        // that every refused input leaves it empty.
        std::string bytes = "left over";
        EXPECT_EQ(HexDecode(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

// Here 'at' must index a '%' with two hex digits after it inside the text. "%%41" fails at 0
// because the next character is '%', "ab%" has no digits left, and 5 lies past the end of "ab".
TEST(TextCoding, PercentEscapeAtNeedsAPercentAndTwoDigitsInside)
{
    const struct {
        std::string_view text;
        size_t at;
        bool ok;
        unsigned char byte;
    } cases[] = {
        { "%41", 0, true, 0x41 },
        { "a%e4b", 1, true, 0xe4 },
        { "%00", 0, true, 0x00 },
        { "%4", 0, false, 0 },
        { "x%41", 0, false, 0 },
        { "%4g", 0, false, 0 },
        { "%%41", 0, false, 0 },
        { "ab%", 2, false, 0 },
        { "ab", 5, false, 0 },
    };
    for (const auto& c : cases) {
        // The 0x5a sentinel proves a refused escape never writes the output byte.
        unsigned char byte = 0x5a;
        EXPECT_EQ(PercentEscapeAt(c.text, c.at, byte), c.ok) << c.text << " at " << c.at;
        if (c.ok) {
            EXPECT_EQ(byte, c.byte) << c.text;
        } else {
            EXPECT_EQ(byte, 0x5a) << c.text << ": a refused escape leaves the byte alone";
        }
    }
}

TEST(TextCoding, PercentCodingRoundTripsEveryByteAndKeepsUnreservedOnes)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string encoded = PercentEncode(all);
    EXPECT_EQ(PercentDecode(encoded), all);
    // Each byte is encoded alone, and it counts as kept only when encoding returns it unchanged;
    // the b < 128 guard keeps the reference set to ASCII letters and digits plus - . _ ~.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const bool kept = PercentEncode(one) == one;
        EXPECT_EQ(kept, IsUnreservedByte(static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(kept, (b < 128 && std::isalnum(b)) || b == '-' || b == '.' || b == '_' || b == '~') << b;
    }
    // Both hex cases decode to '+', and a literal '+' stays '+' instead of becoming a space.
    EXPECT_EQ(PercentDecode("%2b+%2B"), "+++");
}

TEST(TextCoding, StartsWithNoCaseFoldsAsciiLettersOnBothSides)
{
    // Only the prefix length of the text is compared, so an empty prefix always matches, while a
    // text shorter than the prefix never does.
    const struct {
        std::string_view text;
        std::string_view prefix;
        bool starts;
    } cases[] = {
        { "HTTP://host", "http://", true },
        { "http://host", "HTTP://", true },
        { "HtTpS://", "https://", true },
        { "http", "http://", false },
        { "", "", true },
        { "abc", "", true },
        { "ftp://host", "http://", false },
        { "\xc4x", "\xe4", false }, // only ASCII letters fold
        { "[x", "{x", false }, // '[' and '{' are 32 apart but no letters
        { "@", "`", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

TEST(TextCoding, EqualsNoCaseNeedsTheSameLength)
{
    // A length mismatch fails in both orders, and identical high bytes still compare equal.
    const struct {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        { "Kim", "kIM", true }, { "", "", true }, { "Kim", "Kimi", false }, { "Kimi", "Kim", false },
        { "Zo\xeb", "ZO\xeb", true },
        { "Zo\xeb", "ZO\xcb", false }, // accented letters are other bytes, not another case
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// Both kinds escape & < > and the double quote. The apostrophe becomes &apos; for Xml and &#39;
// for Html. Tab and newline become numeric references only for Xml. Text that is already escaped
// is escaped again, and the bytes 0xE4 and 0x7F pass through unchanged.
TEST(TextCoding, MarkupEscapingDiffersOnlyInApostropheAndControls)
{
    const struct {
        std::string_view text;
        const char* xml;
        const char* html;
    } cases[] = {
        { "plain", "plain", "plain" },
        { "a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d" },
        { "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;", "&quot;q&quot; &#39;a&#39;" },
        { "&amp;", "&amp;amp;", "&amp;amp;" },
        { "tab\there\n", "tab&#9;here&#10;", "tab\there\n" },
        { "\xe4\x7f", "\xe4\x7f", "\xe4\x7f" },
    };
    for (const auto& c : cases) {
        // Starting with "<" checks that escaping appends and leaves existing content untouched.
        std::string xml = "<";
        AppendMarkupEscaped(xml, c.text, MarkupKind::Xml);
        EXPECT_EQ(xml, "<"s + c.xml) << c.text;
        std::string html;
        AppendMarkupEscaped(html, c.text, MarkupKind::Html);
        EXPECT_EQ(html, c.html) << c.text;
    }
}
