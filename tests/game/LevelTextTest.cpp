// The level text form: mnemonics, parsing errors and exact round trips.
#include "game/LevelText.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Builds a grid block of 11 rows of 16 two-character tokens: a wall row, the given second row,
// eight open rows and a closing wall row. Each row is 47 characters plus its newline, 48 in all.
std::string Grid(const std::string& row1 = "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##")
{
    std::string text = "grid\n";
    text += "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    text += row1 + "\n";
    for (int n = 0; n < 8; ++n)
        text += "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n";
    text += "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    return text;
}

// Each code 0..77 must turn into a token and back into the same code. Codes with a two-character
// token go into seen, where a duplicate would fail the insert.
TEST(LevelText, EveryKnownCodeHasAUniqueTwoCharacterToken)
{
    std::set<std::string> seen;
    for (int code = 0; code <= 77; ++code) {
        const std::string token = CellToken(static_cast<uint16_t>(code));
        uint16_t back = 0;
        ASSERT_TRUE(CellFromToken(token, back)) << token;
        EXPECT_EQ(back, code) << token;
        // A token of another length is not a mnemonic and is not counted toward the 78.
        if (token.size() == 2) {
            EXPECT_TRUE(seen.insert(token).second) << token;
        }
    }
    EXPECT_EQ(seen.size(), 78u); // every code 0..77 has a mnemonic
    // Past the named codes, the token falls back to the code's decimal number.
    EXPECT_EQ(CellToken(78), "78");
}

struct TokenCase {
    const char* token;
    uint16_t code;
};
// Lets gtest show a failing case as the quoted token and its code.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.token) << " -> code " << c.code;
}
class Tokens : public ::testing::TestWithParam<TokenCase> { };
TEST_P(Tokens, MapToTheirCodes)
{
    uint16_t code = 0;
    ASSERT_TRUE(CellFromToken(GetParam().token, code));
    EXPECT_EQ(code, GetParam().code);
}
// Each mnemonic maps to a fixed code. "300" shows that a plain decimal token is read for a code
// with no mnemonic.
INSTANTIATE_TEST_SUITE_P(Table, Tokens,
    ::testing::Values(TokenCase { "..", 0 }, TokenCase { "Br", 1 }, TokenCase { "@@", 2 }, TokenCase { "##", 3 },
        TokenCase { "Bg", 4 }, TokenCase { "Bl", 8 }, TokenCase { "Cr", 9 }, TokenCase { "XX", 15 },
        TokenCase { "Pb", 18 }, TokenCase { "Xl", 27 }, TokenCase { "Gr", 28 }, TokenCase { "Kc", 37 },
        TokenCase { "Ly", 44 }, TokenCase { "MM", 46 }, TokenCase { "[]", 47 }, TokenCase { "Dr", 48 },
        TokenCase { "vv", 54 }, TokenCase { "<<", 55 }, TokenCase { "^^", 56 }, TokenCase { ">>", 57 },
        TokenCase { "Sl", 63 }, TokenCase { "E>", 64 }, TokenCase { "E^", 67 }, TokenCase { "E3", 69 },
        TokenCase { "e7", 71 }, TokenCase { "#6", 77 }, TokenCase { "300", 300 }),
    [](const testing::TestParamInfo<TokenCase>& info) { return "Token_" + testname::Spelled(info.param.token); });

TEST(LevelText, ParsesColourMessageAndGridInRowOrder)
{
    LevelRecord record;
    std::string error;
    // The text mixes a whole-line comment, a trailing ';' comment and a ';' inside the quoted
    // message, which must be kept. The message also uses the \", \n and \xfc escapes.
    const std::string text = "; a comment\ncolour lilac ; trailing comment\nmessage \"Go; \\\"now\\\"\\n\\xfc\"\n"
        + Grid("## @@ Kb .. .. .. .. .. .. .. .. .. .. .. 78 ##");
    ASSERT_TRUE(ParseLevelText(text, record, error)) << error;
    // The colour name "lilac" must read as colour 5.
    EXPECT_EQ(record.startColour, 5);
    EXPECT_EQ(record.Message(), "Go; \"now\"\n\xfc");
    // CellIndex takes column then row. Row 1 is the grid's second line, so column 1 is "@@",
    // column 2 "Kb" (CELL_KEY + 2), and column 14 the decimal token 78.
    EXPECT_EQ(record.cells[CellIndex(1, 1)], CELL_BALL_START);
    EXPECT_EQ(record.cells[CellIndex(2, 1)], CELL_KEY + 2);
    EXPECT_EQ(record.cells[CellIndex(14, 1)], 78);
    // Column 15 of row 10 is the bottom right corner, part of the wall frame.
    EXPECT_EQ(record.cells[CellIndex(15, 10)], CELL_WALL);
}

struct ErrorCase {
    std::string text;
    const char* expected;
};
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text) << " -> error containing " << testname::Quoted(c.expected);
}
class TextErrors : public ::testing::TestWithParam<ErrorCase> { };
TEST_P(TextErrors, NameTheLineAndTheFault)
{
    LevelRecord record;
    std::string error;
    // Each case must be refused, and its error must contain the expected words. Line numbers in
    // errors count from the first line of the text.
    EXPECT_FALSE(ParseLevelText(GetParam().text, record, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}
INSTANTIATE_TEST_SUITE_P(Table, TextErrors,
    ::testing::Values(ErrorCase { "colour red\n", "no grid" },
        ErrorCase { "colour pink\n" + Grid(), "line 1: unknown colour" },
        ErrorCase { "grid\n## ##\n", "line 2: a grid row needs 16 cells, found 2" },
        ErrorCase {
            Grid("## @@ Qx .. .. .. .. .. .. .. .. .. .. .. .. ##"), "line 3: unknown cell \"Qx\" in column 2" },
        ErrorCase { Grid().substr(0, 5 + 48 * 3), "the grid ends after 3 of 11 rows" },
        ErrorCase { "message \"open\n" + Grid(), "no closing quote" },
        ErrorCase { "message \"a\\q\"\n" + Grid(), "unknown escape" },
        ErrorCase { "message \"a\\x0\"\n" + Grid(), "two hex digits" },
        ErrorCase { "message \"a\\x00\"\n" + Grid(), "zero byte" },
        ErrorCase { "message \"" + std::string(1001, 'm') + "\"\n" + Grid(), "longer than 1000" },
        ErrorCase { "colour red\ncolour red\n" + Grid(), "line 2: the colour is given twice" },
        ErrorCase { "level 3\n" + Grid(), "unknown statement \"level\"" },
        ErrorCase { "reserved 00\n" + Grid(), "72 hex digits" },
        ErrorCase { "message \"" + std::string(990, 'm') + "\"\nmessage-tail " + std::string(40, 'a') + "\n" + Grid(),
            "do not fit" }),
    [](const testing::TestParamInfo<ErrorCase>& info) { return testname::Words(info.param.expected); });

// Random bytes of a whole level file must survive text and back unchanged, including fields only a
// raw line can carry. The text written a second time must also be the same.
TEST(LevelText, RandomRecordsRoundTripByteForByte)
{
    // The fixed seed makes the 200 rounds the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(kLevelFileSize, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        // One round in three builds a plausible record, so the plain text form is covered. The
        // other rounds keep fully random bytes, with codes past 77 and arbitrary message bytes.
        if (round % 3 == 1) { // plausible levels: known codes, short message
            LevelRecord plain;
            for (uint16_t& code : plain.cells)
                code = static_cast<uint16_t>(random() % 78);
            plain.startColour = static_cast<int32_t>(random() % 6);
            plain.SetMessage(round % 2 ? "Hello, \"player\"!\n" : "");
            bytes = LevelRecordBytes(plain);
        }
        const LevelRecord record = LevelRecordFromBytes(bytes);
        const std::string text = LevelToText(record);
        LevelRecord back;
        std::string error;
        ASSERT_TRUE(ParseLevelText(text, back, error)) << error << "\n" << text;
        // Both the bytes and the canonical text must be reproduced exactly.
        EXPECT_EQ(LevelRecordBytes(back), bytes);
        EXPECT_EQ(LevelToText(back), text);
    }
}

// A default record with only a ball start set needs no "reserved" or "message-tail" lines. The
// colour and an empty message are still written before the grid.
TEST(LevelText, CanonicalTextOfAPlainLevelHasNoRawFields)
{
    LevelRecord record;
    record.cells[CellIndex(3, 4)] = CELL_BALL_START;
    const std::string text = LevelToText(record);
    EXPECT_EQ(text.find("reserved"), std::string::npos);
    EXPECT_EQ(text.find("message-tail"), std::string::npos);
    EXPECT_NE(text.find("colour red\nmessage \"\"\ngrid\n"), std::string::npos);
    // The default cells are empty, so the row shows three ".." before the ball start in column 3.
    EXPECT_NE(text.find(".. .. .. @@ .."), std::string::npos);
}

} // namespace
