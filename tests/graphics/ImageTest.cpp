// Tests of CImage: compress lists, conversion, copies, sub-images and page capture.
#include "graphics/Image.h"
#include "base/Debug.h"
#include "graphics/Palette.h"
#include "graphics/WindowedPage.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A one-row 8-bit image whose pixels are the key (1) where pattern says 't'.
CImage RowImage(const std::string& pattern)
{
    CImage image(static_cast<uint16_t>(pattern.size()), 1, 8, 0, 1);
    for (size_t i = 0; i < pattern.size(); ++i)
        image.GetData()[i] = pattern[i] == 't' ? 1 : 0;
    return image;
}

// The list is copied out as bytes so that whole lists compare with ==.
std::vector<uint8_t> List(const CImage& image)
{
    return std::vector<uint8_t>(image.CompressList(), image.CompressList() + image.CompressListBytes());
}

} // namespace

// A code holds a run of at most 127. Its top bit marks key pixels, and a two-byte code count comes
// first. So 200 key pixels become 0xFF (127) and 0xC9 (73), and 100 opaque pixels become 0x64: 5
// bytes. Compress(false) reports that size without keeping a list.
TEST(CompressTest, LongRunsSplitIntoCodesOf127)
{
    CImage image = RowImage(std::string(200, 't') + std::string(100, 'o'));
    EXPECT_EQ(image.Compress(false), 5u);
    EXPECT_FALSE(image.HasCompressList());
    EXPECT_EQ(image.Compress(), 5u);
    EXPECT_EQ(List(image), (std::vector<uint8_t> { 3, 0, 0xFF, 0xC9, 0x64 }));
}

struct RowCase {
    std::string pattern;
    std::vector<uint8_t> list;
};

// A row pattern by its runs: "Key2_Opaque2_Key1" for "ttoot".
static std::string RunNames(const std::string& pattern)
{
    std::string name;
    // Each pass measures one run of equal characters and appends its name and length.
    for (size_t i = 0; i < pattern.size();) {
        size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == pattern[i])
            ++n;
        name += (name.empty() ? "" : "_") + std::string(pattern[i] == 't' ? "Key" : "Opaque") + std::to_string(n);
        i += n;
    }
    return name.empty() ? "Empty" : name;
}

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << "row " << RunNames(c.pattern) << " -> list {";
    for (uint8_t b : c.list)
        *os << " " << testname::Hex(b, 2);
    *os << " }";
}

class CompressRowTest : public testing::TestWithParam<RowCase> { };

TEST_P(CompressRowTest, Codes)
{
    // The list is also checked with CompressListValid, so Compress and the validator agree.
    CImage image = RowImage(GetParam().pattern);
    image.Compress();
    EXPECT_EQ(List(image), GetParam().list);
    EXPECT_TRUE(CImage::CompressListValid(image.CompressList(), image.CompressListBytes(), image.Width(), 1));
}

// A row of a single kind is one code of length 0, so 500 key pixels give 0x80 and 3 opaque give
// 0x00. A run of 127 fits one code, 128 needs 0x7F then 0x01, and 254 key pixels need two 0xFF
// codes.
INSTANTIATE_TEST_SUITE_P(Rows, CompressRowTest,
    testing::Values(RowCase { std::string(500, 't'), { 1, 0, 0x80 } }, RowCase { std::string(3, 'o'), { 1, 0, 0x00 } },
        RowCase { "ttoot", { 3, 0, 0x82, 0x02, 0x81 } }, RowCase { std::string(127, 'o') + "t", { 2, 0, 0x7F, 0x81 } },
        RowCase { std::string(128, 'o') + "t", { 3, 0, 0x7F, 0x01, 0x81 } },
        RowCase { std::string(254, 't') + "o", { 3, 0, 0xFF, 0xFF, 0x01 } }),
    [](const testing::TestParamInfo<RowCase>& info) { return RunNames(info.param.pattern); });

TEST(CompressTest, ListValidation)
{
    const uint8_t good[] = { 1, 0, 0x00, 2, 0, 0x82, 0x03 };
    EXPECT_TRUE(CImage::CompressListValid(good, sizeof good, 5, 2));
    EXPECT_FALSE(CImage::CompressListValid(good, sizeof good, 6, 2)); // runs short of the width
    EXPECT_FALSE(CImage::CompressListValid(good, sizeof good, 5, 3)); // a row missing
    EXPECT_FALSE(CImage::CompressListValid(good, sizeof good - 1, 5, 2)); // codes cut off
    const uint8_t over[] = { 2, 0, 0x05, 0x05 };
    EXPECT_FALSE(CImage::CompressListValid(over, sizeof over, 5, 1)); // runs past the row
    CImage image(5, 1, 8, 0, 0);
    // A list that fails validation is refused, and the image stays without a list.
    EXPECT_FALSE(image.SetCompressList({ 2, 0, 0x05, 0x05 }));
    EXPECT_FALSE(image.HasCompressList());
    EXPECT_TRUE(image.SetCompressList({ 1, 0, 0x85 }));
}

TEST(ImageTest, GetPixelPerFormat)
{
    CImage i24(2, 1, 24, 0, 0);
    const uint8_t bgr[] = { 0x56, 0x34, 0x12 };
    // 24-bit pixels are stored low byte first, so the bytes 56 34 12 at pixel 1 read back as
    // 0x123456.
    std::copy(bgr, bgr + 3, i24.GetData() + 3);
    EXPECT_EQ(i24.GetPixel(1, 0), 0x123456u);
    // Any x past the width reads as 0, including 0xFFFFFFFF.
    EXPECT_EQ(i24.GetPixel(2, 0), 0u);
    EXPECT_EQ(i24.GetPixel(0xFFFFFFFF, 0), 0u);
    CImage bad(2, 2, 7, 0, 0);
    DebugCapture cap;
    EXPECT_EQ(bad.GetPixel(0, 0), 0u);
    EXPECT_TRUE(cap.Contains("Fehler: Image.GetPixel Unsupported Format 7."));
}

TEST(ImageTest, RowBytesAndFactor)
{
    // RowBytes rounds the row's bits up to whole bytes: 3 pixels at 4 bits are 12 bits, so 2
    // bytes. A 15-bit pixel takes 2 bytes, so 3 of them take 6.
    EXPECT_EQ(CImage::RowBytes(3, 15), 6u);
    EXPECT_EQ(CImage::RowBytes(3, 24), 9u);
    EXPECT_EQ(CImage::RowBytes(3, 4), 2u);
    EXPECT_EQ(CImage::RowBytes(9, 1), 2u);
    DebugCapture cap;
    EXPECT_EQ(CImage::GetFaktor(12), 0u);
    EXPECT_TRUE(cap.Contains("Fehler: Image.GetFaktor Unsupported Format 12."));
}

struct ConvCase {
    uint8_t from, to;
    uint32_t pixel;
    uint32_t expected;
    uint32_t key, expectedKey;
};

void PrintTo(const ConvCase& c, std::ostream* os)
{
    *os << "depth " << int(c.from) << " -> " << int(c.to) << ": pixel " << testname::Hex(c.pixel) << " -> "
        << testname::Hex(c.expected) << ", key " << testname::Hex(c.key) << " -> " << testname::Hex(c.expectedKey);
}

class ConvertTest : public testing::TestWithParam<ConvCase> { };

TEST_P(ConvertTest, PixelAndKey)
{
    const ConvCase& c = GetParam();
    CImage image(1, 1, c.from, 0, c.key);
    const uint32_t bytes = CImage::GetFaktor(c.from);
    for (uint32_t i = 0; i < bytes; ++i)
        image.GetData()[i] = static_cast<uint8_t>(c.pixel >> (8 * i));
    image.Compress();
    const auto list = List(image);
    ASSERT_EQ(image.Convert(c.to, nullptr), ConvertResult::Converted);
    EXPECT_EQ(image.Format(), c.to);
    EXPECT_EQ(image.GetPixel(0, 0), c.expected);
    EXPECT_EQ(image.Key(), c.expectedKey);
    // The list counts pixels, not bytes, so conversion leaves it unchanged.
    EXPECT_EQ(List(image), list); // the list counts pixels and survives
}

// Between 15 and 16 bits the key converts with the pixels. In the 15 to 24, 15 to 32 and 24 to 15
// cases it keeps its old value. For 16 to 24, each channel is shifted up with zero low bits: 31 <<
// 3 = 0xF8 and 63 << 2 = 0xFC. For 15 to 16, green 31 becomes (31 x 63 + 15) / 31 = 63.
INSTANTIATE_TEST_SUITE_P(Pairs, ConvertTest,
    testing::Values(ConvCase { 15, 16, 0x7FFF, 0xFFFF, 0x7C1F, 0xF81F },
        ConvCase { 16, 15, 0xFFFF, 0x7FFF, 0xF81F, 0x7C1F },
        ConvCase { 15, 16, 0x0210, 0x0430, 0, 0 }, // green 16 -> (16 x 63 + 15) / 31 = 33
        ConvCase { 16, 15, 0x07E0, 0x03E0, 0, 0 }, ConvCase { 15, 24, 0x7C00, 0xFF0000, 0x1234, 0x1234 },
        ConvCase { 15, 32, 0x001F, 0x0000FF, 5, 5 }, ConvCase { 16, 24, 0xFFFF, 0xF8FCF8, 0, 0 },
        ConvCase { 24, 15, 0xFF00FF, 0x7C1F, 0xFF00FF, 0xFF00FF }, ConvCase { 24, 16, 0x00FF00, 0x07E0, 0, 0 },
        ConvCase { 24, 32, 0x123456, 0x123456, 0, 0 }, ConvCase { 32, 24, 0xAB123456, 0x123456, 0, 0 },
        ConvCase { 32, 16, 0xFFFFFFFF, 0xFFFF, 0, 0 }),
    [](const testing::TestParamInfo<ConvCase>& info) {
        return "Depth" + std::to_string(info.param.from) + "_To" + std::to_string(info.param.to) + "_Pixel"
            + testname::Hex(info.param.pixel);
    });

TEST(ImageTest, PaletteConversion)
{
    CImage image(2, 1, 8, 0, 3);
    image.GetData()[0] = 3;
    image.GetData()[1] = 4;
    DebugCapture cap;
    EXPECT_EQ(image.Convert(16, nullptr), ConvertResult::Failed);
    EXPECT_TRUE(cap.Contains("Fehler: Image.Convert No Palette (8 to 16)."));
    EXPECT_EQ(image.Format(), 8);
    CPalette pal;
    pal.SetColor(3, 255, 0, 255);
    pal.SetColor(4, 0, 255, 0);
    // Each index is looked up in the palette, and so is the key: index 3, colour (255, 0, 255),
    // becomes 0xF81F.
    ASSERT_EQ(image.Convert(16, &pal), ConvertResult::Converted);
    EXPECT_EQ(image.GetPixel(0, 0), 0xF81Fu);
    EXPECT_EQ(image.GetPixel(1, 0), 0x07E0u);
    EXPECT_EQ(image.Key(), 0xF81Fu);
}

struct FailCase {
    uint8_t from, to;
    std::string message;
    int times;
    ConvertResult result = ConvertResult::Failed;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << "depth " << int(c.from) << " -> " << int(c.to) << ": refused, " << testing::PrintToString(c.message)
        << " logged " << c.times << " times";
}

class ConvertFailTest : public testing::TestWithParam<FailCase> { };

TEST_P(ConvertFailTest, KeepsTheImage)
{
    const FailCase& f = GetParam();
    // The image starts with known format, key, first byte and list, so that any change from a
    // refused call shows.
    CImage image(2, 2, f.from, 0, 77);
    image.GetData()[0] = 0x5A;
    image.Compress();
    DebugCapture cap;
    EXPECT_EQ(image.Convert(f.to, nullptr), f.result);
    EXPECT_EQ(image.Format(), f.from);
    EXPECT_EQ(image.Key(), 77u);
    EXPECT_EQ(image.GetData()[0], 0x5A);
    EXPECT_TRUE(image.HasCompressList());
    size_t n = 0;
    // The search restarts one character past each hit, so every occurrence of the message is
    // counted. For 16 to 16 the count must be 0: no error at all.
    for (size_t at = cap.Text().find(f.message); at != std::string::npos; at = cap.Text().find(f.message, at + 1))
        ++n;
    EXPECT_EQ(n, static_cast<size_t>(f.times)) << cap.Text();
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConvertFailTest,
    testing::Values(FailCase { 15, 8, "Fehler: Image.Convert Baustelle (15 to 8).", 1 },
        FailCase { 16, 32, "Fehler: Image.Convert Baustelle (16 to 32).", 2 },
        FailCase { 24, 8, "Fehler: Image.Convert Baustelle (24 to 8).", 1 },
        FailCase { 8, 12, "Fehler: Image.Convert Baustelle (8 to 12).", 1 },
        FailCase { 7, 16, "Fehler: Image.Convert Unsupported Format 7.", 1 },
        FailCase { 16, 16, "Fehler", 0, ConvertResult::NothingToDo }),
    [](const testing::TestParamInfo<FailCase>& info) {
        return "Depth" + std::to_string(info.param.from) + "_To" + std::to_string(info.param.to);
    });

TEST(ImageTest, ImageWithoutPixelsHasNothingToConvert)
{
    CImage empty;
    DebugCapture cap;
    // An image without pixels reports NothingToDo and logs nothing.
    EXPECT_EQ(empty.Convert(16, nullptr), ConvertResult::NothingToDo);
    EXPECT_EQ(empty.Format(), 0);
    EXPECT_EQ(cap.Text(), "");
}

TEST(ImageTest, CopiesPixelsAndList)
{
    CImage a = RowImage("ttoo");
    a.Compress();
    CImage b(a);
    EXPECT_EQ(List(b), List(a));
    // The copy owns its own pixels: writing to b leaves a unchanged.
    b.GetData()[0] = 9;
    EXPECT_EQ(a.GetData()[0], 1);
    CImage empty;
    DebugCapture cap;
    // Copying an image without pixels logs an error.
    CImage c(empty);
    EXPECT_TRUE(cap.Contains("Fehler: CImage::CImage( const CImage& image ): image.GetData()==NULL!"));
}

TEST(ImageTest, SubImageTakesColumnsFromX)
{
    CImage image(40, 10, 16, 0, 0);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 40; ++x) {
            const uint32_t v = y << 8 | x;
            image.GetData()[2 * (y * 40 + x)] = static_cast<uint8_t>(v);
            image.GetData()[2 * (y * 40 + x) + 1] = static_cast<uint8_t>(v >> 8);
        }
    // The image has only columns 30 to 39, so the first ten sub-image columns are copied and
    // columns 10 to 19 stay 0. The key is not taken from the source.
    auto sub = image.SubImage(30, 0, 20, 10);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Width(), 20);
    EXPECT_EQ(sub->Height(), 10);
    EXPECT_EQ(sub->Key(), 0u);
    for (uint32_t x = 0; x < 10; ++x)
        EXPECT_EQ(sub->GetPixel(x, 3), 3u << 8 | (30 + x));
    EXPECT_EQ(sub->GetPixel(10, 3), 0u);
    // A start at the right or bottom edge is refused.
    EXPECT_FALSE(image.SubImage(40, 0, 1, 1));
    EXPECT_FALSE(image.SubImage(0, 10, 1, 1));
    auto tall = image.SubImage(0, 8, 2, 5); // rows past the bottom stay zero
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->GetPixel(1, 1), 9u << 8 | 1);
    EXPECT_EQ(tall->GetPixel(1, 2), 0u);
}

TEST(ImageTest, GetImageCopiesOverlapAndRelabels)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 16)); // a 15-bit page
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            page.PutPixel(x, y, static_cast<uint32_t>(y * 8 + x), 1);
    CImage image(4, 4, 16, 0, 0);
    // Placed at (-2, 6), the image overlaps page columns 0 and 1 and rows 6 and 7. Those become
    // image columns 2 and 3 and rows 0 and 1, so image (2, 0) reads page (0, 6) = 48. The image is
    // relabelled 15 to match the page. Cells outside the overlap stay 0.
    ASSERT_EQ(image.GetImage(&page, -2, 6), 1);
    EXPECT_EQ(image.Format(), 15);
    EXPECT_EQ(image.GetPixel(2, 0), 6u * 8);
    EXPECT_EQ(image.GetPixel(3, 1), 7u * 8 + 1);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixel(2, 2), 0u);
    // A capture with no overlap reports 0.
    EXPECT_EQ(image.GetImage(&page, 8, 0), 0);
    CImage deep(2, 2, 24, 0, 0);
    DebugCapture cap;
    // A 24-bit image cannot take the 15-bit page's pixels and is refused with a log.
    EXPECT_EQ(deep.GetImage(&page, 0, 0), 0);
    EXPECT_TRUE(cap.Contains("CImage::GetImage Depth 24 is not equal to actual screen."));
}
