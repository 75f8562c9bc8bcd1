// Tests of Tokenizer: every token type, punctuation, keywords, escapes and broken strings.
#include "files/Tokenizer.h"
#include "base/Debug.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The token type id and text expected at one position.
struct Expected {
    int32_t type;
    std::string text;
};

// Lists the tokens as type and text, for failure messages.
std::string Describe(const TokenList& tokens)
{
    std::string out;
    for (const Token& t : tokens)
        out += "[" + std::to_string(t.type) + " '" + t.text + "'] ";
    return out;
}

// A console-like tokenizer: the punctuation plus two command words.
Tokenizer MakeTokenizer()
{
    // A new Tokenizer already holds the punctuation with ids up to 27. The first added keyword
    // therefore gets 28 and the next 29, and "@@" can be a keyword even though it is not a word.
    Tokenizer t;
    EXPECT_EQ(t.AddKeyword("set"), 28);
    EXPECT_EQ(t.AddKeyword("@@"), 29);
    return t;
}

} // namespace

struct TokenCase {
    const char* name;
    std::string input;
    std::vector<Expected> tokens;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name << ": " << testing::PrintToString(c.input) << " ->";
    for (const Expected& t : c.tokens)
        *os << " [" << t.type << " " << testing::PrintToString(t.text) << "]";
}

class Scanning : public ::testing::TestWithParam<TokenCase> { };

TEST_P(Scanning, GivesTheTokens)
{
    Tokenizer tokenizer = MakeTokenizer();
    const TokenList tokens = tokenizer.Tokenize(GetParam().input);
    // The count is checked first so that the loop below never indexes past the shorter list.
    ASSERT_EQ(tokens.size(), GetParam().tokens.size()) << Describe(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].type, GetParam().tokens[i].type) << i << ": " << Describe(tokens);
        EXPECT_EQ(tokens[i].text, GetParam().tokens[i].text) << i << ": " << Describe(tokens);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, Scanning,
    ::testing::Values(TokenCase { "Command", "set volume 10", { { 28, "set" }, { 1, "volume" }, { 2, "10" } } },
        TokenCase { "KeywordsAreCaseSensitive", "Set sets", { { 1, "Set" }, { 1, "sets" } } },
        TokenCase { "MinusIsPunctuation", "x=-5", { { 1, "x" }, { 24, "=" }, { 17, "-" }, { 2, "5" } } },
        TokenCase { "Points", "1.2.3 7.", { { 3, "1.2.3" }, { 3, "7." } } },
        TokenCase { "NumberThenWord", "12abc", { { 2, "12" }, { 1, "abc" } } },
        TokenCase { "WordWithDigits", "_a1 b_2", { { 1, "_a1" }, { 1, "b_2" } } },
        TokenCase { "LeadingPointIsPunctuation", ".5", { { 15, "." }, { 2, "5" } } },
        TokenCase { "Latin1Letters", "gr\xfc\xdf \xc4pfel", { { 1, "gr\xfc\xdf" }, { 1, "\xc4pfel" } } },
        TokenCase { "OtherHighBytes", "\xe9", { { 5, "\xe9" } } },
        TokenCase { "AllPunctuation", "()[]{}:.+-;,*/|#=<>!",
            { { 8, "(" }, { 9, ")" }, { 10, "[" }, { 11, "]" }, { 12, "{" }, { 13, "}" }, { 14, ":" }, { 15, "." },
                { 16, "+" }, { 17, "-" }, { 18, ";" }, { 19, "," }, { 20, "*" }, { 21, "/" }, { 22, "|" }, { 23, "#" },
                { 24, "=" }, { 25, "<" }, { 26, ">" }, { 27, "!" } } },
        TokenCase { "UnregisteredCharacters", "a ? $", { { 1, "a" }, { 5, "?" }, { 5, "$" } } },
        TokenCase { "RegisteredNonWord", "@@@", { { 29, "@@" }, { 5, "@" } } },
        TokenCase { "BlanksAndTabs", " \t \t", {} },
        TokenCase {
            "LineComment", "word // note\nnext", { { 1, "word" }, { 7, "// note" }, { 6, "\n" }, { 1, "next" } } },
        TokenCase { "LineCommentStopsAtCarriageReturn", "//x\r\n", { { 7, "//x" }, { 6, "\n" } } },
        TokenCase { "BlockComment", "a/* b\nc */d", { { 1, "a" }, { 7, "/* b\nc */" }, { 1, "d" } } },
        TokenCase { "UnterminatedBlockComment", "/* b", { { 7, "/* b*/" } } },
        TokenCase { "SlashAlone", "a / b", { { 1, "a" }, { 21, "/" }, { 1, "b" } } },
        TokenCase { "SlashAtTheEnd", "a/", { { 1, "a" }, { 21, "/" } } },
        TokenCase { "CarriageReturnAtTheEnd", "a\r", { { 1, "a" }, { 6, "\n" } } },
        TokenCase { "LineEnds", "a\r\nb\rc\n\n",
            { { 1, "a" }, { 6, "\n" }, { 1, "b" }, { 6, "\n" }, { 1, "c" }, { 6, "\n" }, { 6, "\n" } } },
        TokenCase { "String", "set name \"Anna Lena\"", { { 28, "set" }, { 1, "name" }, { 4, "Anna Lena" } } },
        TokenCase { "StringKeepsTabsAndBlanks", "\"a\t b \"", { { 4, "a\t b " } } },
        TokenCase { "Escapes", "\"q\\\"x\\\\y\\nz\\r\\tw\\k\"", { { 4, "q\"x\\y\nz\r\twk" } } },
        TokenCase { "EmptyString", "\"\"x", { { 4, "" }, { 1, "x" } } },
        TokenCase { "UnterminatedString", "a \"rest of it", { { 1, "a" }, { 4, "rest of it" } } },
        TokenCase { "BackslashAtTheEnd", "\"ab\\", { { 4, "ab" } } },
        TokenCase { "StringBrokenByLineEnd", "\"ab\ncd\"", { { 5, "ab" }, { 6, "\n" }, { 1, "cd" }, { 4, "" } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tokenizer, NumbersCarryTheirValues)
{
    Tokenizer t;
    // The input holds six numbers. The last is "3." followed by 400 nines.
    const TokenList tokens = t.Tokenize("10 1.2.3 0.25 0042 99999999999 3." + std::string(400, '9'));
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].intValue, 10);
    // Only the part up to the second point is converted, so "1.2.3" is 1.2.
    EXPECT_FLOAT_EQ(tokens[1].floatValue, 1.2f);
    EXPECT_FLOAT_EQ(tokens[2].floatValue, 0.25f);
    // Leading zeros are read as decimal, not octal.
    EXPECT_EQ(tokens[3].intValue, 42);
    EXPECT_EQ(tokens[4].intValue, INT32_MAX); // saturates
    // 3.999… with 400 nines rounds to 4.0 in float.
    EXPECT_FLOAT_EQ(tokens[5].floatValue, 4.0f);
    // 400 nines before the point overflow a float, and the value becomes infinity.
    EXPECT_EQ(t.Tokenize(std::string(400, '9') + ".5")[0].floatValue, HUGE_VALF);
}

TEST(Tokenizer, BrokenStringSendsTheMessage)
{
    Tokenizer t;
    std::vector<std::string> pieces;
    // The sink receives the message in pieces: a fixed line, a quote, the text read so far and
    // "...\n". Clearing it afterwards returns debug output to its default.
    DebugSetSink([&pieces](const std::string& p) { pieces.push_back(p); });
    t.Tokenize("say \"hello\r\n");
    DebugSetSink({});
    EXPECT_EQ(pieces,
        (std::vector<std::string> {
            "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n", "\"", "hello", "...\n" }));
}

TEST(Tokenizer, EscapesCanBeTurnedOff)
{
    Tokenizer t;
    EXPECT_TRUE(t.Escapes());
    t.SetEscapes(false);
    // With escapes off, the backslashes stay in the text and the quote after the last one ends the
    // string. The text is therefore "a\\nb\\".
    const TokenList tokens = t.Tokenize("\"a\\nb\\\"");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].type, TOKEN_STRING);
    EXPECT_EQ(tokens[0].text, "a\\nb\\");
}

TEST(Tokenizer, KeywordRegistration)
{
    Tokenizer t;
    EXPECT_EQ(t.KeywordId("!"), 27);
    EXPECT_EQ(t.AddKeyword("set"), 28);
    EXPECT_EQ(t.AddKeyword("inc"), 29);
    // Registering a name again keeps its id and counts one more use.
    EXPECT_EQ(t.AddKeyword("set"), 28); // registered again: same id, one more use
    EXPECT_EQ(t.KeywordUses("set"), 2);
    EXPECT_EQ(t.AddKeywordWithId(100, "images"), 100);
    // A name that already has an id keeps it. The 200 asked for here is ignored.
    EXPECT_EQ(t.AddKeywordWithId(200, "images"), 100);
    // Automatic ids continue from the largest id in use, so "quit" gets 101 after the 100 given to
    // "images".
    EXPECT_EQ(t.AddKeyword("quit"), 101); // one above the largest id
    EXPECT_EQ(t.AddKeyword("("), 8);
    EXPECT_EQ(t.KeywordUses("("), 2);
    // RegisterPunctuation only fills an empty table, so the use count of "(" stays at 2.
    t.RegisterPunctuation(); // the table is not empty: nothing changes
    EXPECT_EQ(t.KeywordUses("("), 2);
    EXPECT_EQ(t.Tokenize("images")[0].type, 100);
}

TEST(Tokenizer, EmptyKeywordNeverMatches)
{
    Tokenizer t;
    // The empty keyword is registered, but "?" still scans as an error token.
    t.AddKeyword("");
    const TokenList tokens = t.Tokenize("?");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].type, TOKEN_ERROR);
}

TEST(Tokenizer, RemovesLineEndsAndComments)
{
    Tokenizer t;
    // This gives six tokens: a, comment, line end, b, comment, line end. Removing the two comments
    // leaves four, and removing the line ends leaves two.
    TokenList tokens = t.Tokenize("a // c\nb /* d */\r\n");
    t.RemoveComments(tokens);
    ASSERT_EQ(tokens.size(), 4u);
    t.RemoveLineEnds(tokens);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, "a");
    EXPECT_EQ(tokens[1].text, "b");
}
