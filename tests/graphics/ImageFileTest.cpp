// Tests of the image file form: exact layouts, reading back, and damaged or lying files.
#include "../support/ScratchDir.h"
#include "base/Debug.h"
#include "base/Stream.h"
#include "graphics/Image.h"
#include "graphics/Palette.h"

#include <gtest/gtest.h>

namespace {

// Each int is truncated to one char, so byte values up to 0xFF go in as written.
std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// A 2 by 1 16-bit image with key 0xF81F. Pixel 0 is left as constructed and pixel 1 is 0xFFFF.
// Every expected file in these tests starts from it.
CImage TwoPixels()
{
    CImage image(2, 1, 16, 0, 0xF81F);
    image.GetData()[2] = 0xFF;
    image.GetData()[3] = 0xFF;
    return image;
}

// The exact bytes Save writes for TwoPixels. Its first byte is the file kind, which the list and
// palette forms change to 5, 6 or 7. Those blocks are appended after these bytes.
const std::string kPlain = Bytes({ 0x01, 0x10, 0x01, 0, 0, 0, 0x02, 0, 0x01, 0, 0x1F, 0xF8, 0, 0, 0, 0, 0xFF, 0xFF });

} // namespace

TEST(ImageFileTest, PlainLayout)
{
    MemoryStream out;
    ASSERT_EQ(TwoPixels().Save(out), 1);
    EXPECT_EQ(out.Bytes(), kPlain);
}

TEST(ImageFileTest, ListAndPaletteBlocks)
{
    CImage image = TwoPixels();
    image.Compress();
    MemoryStream withList;
    ASSERT_EQ(image.Save(withList, true), 1);
    std::string expected = kPlain;
    expected[0] = 5;
    // The list block is a four-byte little-endian length, 3, followed by the three list bytes.
    expected += Bytes({ 3, 0, 0, 0, 1, 0, 0 });
    EXPECT_EQ(withList.Bytes(), expected);

    CPalette pal;
    pal.SetColor(1, 10, 20, 30);
    MemoryStream withPalette;
    ASSERT_EQ(image.Save(withPalette, false, &pal), 1);
    // The palette block is 769 bytes: one leading byte and 256 three-byte colours. Colour i starts
    // at offset 1 + 3 x i, so colour 1 sits at offsets 4 to 6.
    ASSERT_EQ(withPalette.Bytes().size(), kPlain.size() + 769);
    EXPECT_EQ(withPalette.Bytes()[0], 6);
    EXPECT_EQ(withPalette.Bytes()[kPlain.size()], 0);
    EXPECT_EQ(withPalette.Bytes().substr(kPlain.size() + 4, 3), Bytes({ 10, 20, 30 }));

    MemoryStream both;
    ASSERT_EQ(image.Save(both, true, &pal), 1);
    EXPECT_EQ(both.Bytes()[0], 7);
    // Kind 7 carries both blocks: 7 list bytes plus 769 palette bytes.
    EXPECT_EQ(both.Bytes().size(), kPlain.size() + 7 + 769);

    CImage noList = TwoPixels();
    MemoryStream missing;
    ASSERT_EQ(noList.Save(missing, true), 1);
    // Asking for a list the image lacks still writes the block, as a zero length with no list
    // bytes.
    EXPECT_EQ(missing.Bytes().substr(kPlain.size()), Bytes({ 0, 0, 0, 0 }));
}

TEST(ImageFileTest, LoadReadsImageAndKindFiveList)
{
    CImage image = TwoPixels();
    image.Compress();
    MemoryStream file;
    ASSERT_TRUE(image.Save(file, true));
    MemoryStream in(file.Bytes());
    // Constructing from a stream loads it just as Load does.
    CImage loaded(in);
    EXPECT_EQ(loaded.Width(), 2);
    EXPECT_EQ(loaded.Format(), 16);
    EXPECT_EQ(loaded.Key(), 0xF81Fu);
    EXPECT_EQ(loaded.GetPixel(1, 0), 0xFFFFu);
    ASSERT_EQ(loaded.CompressListBytes(), 3u);

    // Kind 7 (list and palette) loads without its list.
    CPalette pal;
    MemoryStream seven;
    ASSERT_TRUE(image.Save(seven, true, &pal));
    MemoryStream in7(seven.Bytes());
    CImage loaded7;
    ASSERT_TRUE(loaded7.Load(in7));
    EXPECT_FALSE(loaded7.HasCompressList());
    EXPECT_EQ(loaded7.GetPixel(1, 0), 0xFFFFu);
}

TEST(ImageFileTest, SaveAndLoadThroughFiles)
{
    ScratchDir dir;
    const std::string path = dir / "pic.igf";
    ASSERT_EQ(TwoPixels().Save(path), 1);
    EXPECT_EQ(dir.Read("pic.igf"), kPlain);
    FileStream in(path, SM_READ);
    CImage image;
    ASSERT_TRUE(image.Load(in));
    EXPECT_FALSE(in.IsOpen()); // Load closes the stream
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFu);

    DebugCapture cap;
    const std::string bad = dir / "missing-folder/x.igf";
    // Saving into a folder that does not exist reports 0 and logs the path.
    EXPECT_EQ(TwoPixels().Save(bad), 0);
    EXPECT_TRUE(cap.Contains("Fehler: Image.Save Could'nt save " + bad + "."));
}

TEST(ImageFileTest, RecordsAtStreamPosition)
{
    MemoryStream out;
    out.WriteU8(0xAA);
    ASSERT_EQ(TwoPixels().SaveAt(out), 1);
    // SaveAt writes at the current position, after the 0xAA, and omits the first six bytes of the
    // Save form.
    EXPECT_EQ(out.Bytes(), "\xAA" + kPlain.substr(6));
    MemoryStream in(out.Bytes());
    in.ReadU8();
    CImage image;
    // LoadAt takes the pixel format from its argument, so the record loads as 15 bits.
    ASSERT_EQ(image.LoadAt(in, 15), 1);
    EXPECT_EQ(image.Format(), 15);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFu);

    FileStream closed;
    DebugCapture cap;
    // With a closed stream, both calls report 0, log an error and leave the image's format
    // unchanged.
    EXPECT_EQ(image.SaveAt(closed), 0);
    EXPECT_TRUE(cap.Contains("Fehler: Image.SaveAt Could'nt save Image."));
    EXPECT_EQ(image.LoadAt(closed, 16), 0);
    EXPECT_TRUE(cap.Contains("Fehler: Image.LoadAt Could'nt load Image."));
    EXPECT_EQ(image.Format(), 15); // unchanged
}

struct BadFile {
    const char* name;
    std::string bytes;
    bool loads; // the image loads (perhaps without its list)
    bool keepsList; // a list arrives with it
};

// Lets gtest print each case by name and bytes when it fails.
void PrintTo(const BadFile& f, std::ostream* os)
{
    *os << f.name << ": " << f.bytes.size() << " bytes " << testing::PrintToString(f.bytes) << " -> "
        << (f.loads ? "loads" : "refused") << (f.keepsList ? " with its list" : "");
}

class DamagedFileTest : public testing::TestWithParam<BadFile> { };

TEST_P(DamagedFileTest, RejectsOrClipsWithoutReadingPastData)
{
    const BadFile& f = GetParam();
    // The image starts with no list, so keepsList is also checked on refused files.
    CImage image(3, 3, 8, 0, 42); // the previous content survives a rejected load
    MemoryStream in(f.bytes);
    DebugCapture cap;
    EXPECT_EQ(image.Load(in), f.loads);
    if (!f.loads) {
        EXPECT_EQ(image.Width(), 3);
        EXPECT_EQ(image.Key(), 42u);
        EXPECT_FALSE(cap.Text().empty());
    }
    EXPECT_EQ(image.HasCompressList(), f.keepsList);
}

// ShortPixels lacks the last byte of kPlain. In the list cases the first byte becomes kind 5, and
// the image loads either way: the list is dropped when its length exceeds the bytes left, when its
// runs fall short of the 2-pixel row (1), or when they run past it (2 + 1). GoodList keeps key 1
// and opaque 1.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
    testing::Values(BadFile { "Empty", "", false, false }, BadFile { "HeaderOnly", kPlain.substr(0, 9), false, false },
        BadFile { "ShortPixels", kPlain.substr(0, 17), false, false },
        BadFile {
            "HugeHeader", Bytes({ 1, 32, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2, 3 }), false, false },
        BadFile { "UnknownFormat", Bytes({ 1, 12, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0 }), false, false },
        BadFile { "ListLengthLies",
            kPlain.substr(0, 0) + "\x05" + kPlain.substr(1) + Bytes({ 0xFF, 0xFF, 0xFF, 0x7F, 1, 0 }), true, false },
        BadFile { "ListShortOfRow", "\x05" + kPlain.substr(1) + Bytes({ 3, 0, 0, 0, 1, 0, 0x01 }), true, false },
        BadFile { "ListRunsTooLong", "\x05" + kPlain.substr(1) + Bytes({ 4, 0, 0, 0, 2, 0, 0x02, 0x81 }), true, false },
        BadFile { "GoodList", "\x05" + kPlain.substr(1) + Bytes({ 4, 0, 0, 0, 2, 0, 0x81, 0x01 }), true, true }),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ImageFileTest, ClosedStreamIsRefused)
{
    FileStream closed;
    CImage image;
    EXPECT_FALSE(image.Load(closed));
}
