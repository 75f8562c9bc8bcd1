// Tests of Base64, percent-encoding and "<BR>" line splitting.
#include "net/WebText.h"
#include "base/TextCoding.h"

#include <gtest/gtest.h>

TEST(WebText, Base64MatchesTheRfcVectors)
{
    // Lengths 1, 2 and 3 (and again 4, 5, 6) cover two, one and no '=' padding. The last input is
    // built with an explicit length so its NUL byte is kept.
    const std::pair<std::string, std::string> cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
        { "Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ==" },
        { std::string("\xff\xfe\x00", 3), "//4A" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Base64Encode(in), out) << in;
}

TEST(WebText, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    // Space is expected as "%20" rather than '+', escapes use uppercase hex, and '%' and bytes
    // above 0x7F are escaped too.
    EXPECT_EQ(PercentEncode("Name One"), "Name%20One");
    EXPECT_EQ(PercentEncode("a&b+c=d"), "a%26b%2Bc%3Dd");
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("\xe4%"), "%E4%25");
}

TEST(WebText, PercentDecodingTurnsOnlyWholeEscapesIntoBytes)
{
    EXPECT_EQ(PercentDecode("Name%20One"), "Name One");
    EXPECT_EQ(PercentDecode("%41%62%e4"), "Ab\xe4");
    // A '%' not followed by two hex digits stays as it is, and '+' is not turned into a space.
    EXPECT_EQ(PercentDecode("100%"), "100%");
    EXPECT_EQ(PercentDecode("%4"), "%4");
    EXPECT_EQ(PercentDecode("%zz%2"), "%zz%2");
    EXPECT_EQ(PercentDecode("a+b"), "a+b");
}

TEST(WebText, EveryByteSurvivesEncodingAndDecoding)
{
    std::string all;
    // All 256 byte values, including NUL and '%', must come back unchanged.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(PercentDecode(PercentEncode(all)), all);
}

TEST(WebText, BodySplitsAtBrMarkersOfEitherCase)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitBrLines("Name%20One+520<BR>Other+410<BR>"), (Lines { "Name%20One+520", "Other+410" }));
    EXPECT_EQ(SplitBrLines("a<br>b<Br>c<bR>tail"), (Lines { "a", "b", "c" }));
    // Text only becomes a line when a marker follows it. Text after the last marker is dropped,
    // and empty lines between markers are kept.
    EXPECT_EQ(SplitBrLines("<BR><BR>x<BR>"), (Lines { "", "", "x" }));
    EXPECT_TRUE(SplitBrLines("no marker at all").empty());
    EXPECT_EQ(SplitBrLines("a<B R>b<BR"), Lines {});
    // The split only matches the exact four characters, so "<<BR>>" leaves "<" as the line and
    // drops the trailing ">".
    EXPECT_EQ(SplitBrLines("<<BR>>"), Lines { "<" });
}
