// Tests of the code page: Windows-1252 against Unicode, and the digit test.
#include "base/Codepage.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// One row of the mapping table: a Unicode code point and the Windows-1252 byte it should become,
// with a negative byte meaning the code page has no byte for that code point.
struct CodeCase {
    uint32_t codePoint;
    int byte;
};

// Gives gtest a readable form of a case for its failure messages, in place of the raw bytes of the
// struct.
void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << "U+" << testname::Hex(c.codePoint, 4).substr(2) << " <-> "
        << (c.byte < 0 ? std::string("no byte") : "byte " + testname::Hex(c.byte, 2));
}

class CodepageTest : public ::testing::TestWithParam<CodeCase> { };

TEST_P(CodepageTest, CodePointAndByte)
{
    // The mapping is checked both ways; the reverse check runs only when a byte exists, since a
    // negative byte has nothing to map back from.
    EXPECT_EQ(CodePointTo1252(GetParam().codePoint), GetParam().byte);
    if (GetParam().byte >= 0) {
        EXPECT_EQ(CodePointFrom1252(static_cast<uint8_t>(GetParam().byte)), GetParam().codePoint);
    }
}

// Cases cover ASCII, Latin-1 letters that keep their value, bytes in 0x80–0x9F where the code page
// holds other characters than their own code points, and code points with no byte, including one
// above 0xFFFF.
INSTANTIATE_TEST_SUITE_P(Table, CodepageTest,
    ::testing::Values(CodeCase { 'A', 'A' }, CodeCase { 0xE4, 0xE4 }, CodeCase { 0xDF, 0xDF },
        CodeCase { 0x20AC, 0x80 }, CodeCase { 0x201E, 0x84 }, CodeCase { 0x0178, 0x9F }, CodeCase { 0x2122, 0x99 },
        CodeCase { 0x85, -1 }, CodeCase { 0x4E00, -1 }, CodeCase { 0x1F600, -1 }),
    [](const testing::TestParamInfo<CodeCase>& info) {
        // Test names may hold only letters, digits and underscores, so the byte part is spelled
        // with _Byte or _NoByte rather than with the signs PrintTo uses.
        const CodeCase& c = info.param;
        return "U" + testname::Hex(c.codePoint, 4).substr(2)
            + (c.byte < 0 ? "_NoByte" : "_Byte" + testname::Hex(c.byte, 2));
    });

TEST(Codepage, Utf8RoundTripAndDamagedInput)
{
    // The literals are split so that a hex escape does not take the following 'e' or 'b' as one
    // more hex digit.
    EXPECT_EQ(Utf8To1252("Gr\xC3\xBC\xC3\x9F"
                         "e \xE2\x82\xAC"),
        "Gr\xFC\xDF"
        "e \x80");
    EXPECT_EQ(Utf8From1252("\xE4\xF6\xFC\x80"), "\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC");
    // Damaged sequences are dropped rather than replaced by a marker character, so the output only
    // gets shorter.
    EXPECT_EQ(Utf8To1252("a\xE4"
                         "b"),
        "ab"); // a stray lead byte is skipped
    EXPECT_EQ(Utf8To1252("a\xE2\x82"), "a"); // cut off at the end
    EXPECT_EQ(Utf8To1252("\xE4\xB8\x80x"), "x"); // a character outside the code page
}

TEST(IsDigit, OnlyAsciiDigits)
{
    // Every byte value is tried, including those above 127 that become negative as a signed char,
    // and only the ten ASCII digits may pass.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(IsDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
}

} // namespace
