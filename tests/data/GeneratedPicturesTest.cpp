// Every picture the game loads exists and reads through the game's own loaders with the size,
// format, key and compress list the drawing code needs.
#include "graphics/Animation.h"
#include "graphics/Image.h"
#include "tests/data/GameData.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Opaque pictures have header kind 1. Keyed and AlphaMap pictures have kind 5 and a stored
// compress list. AlphaMap pictures are 8-bit maps with key 0, and Keyed pictures are 16-bit with
// key 0xF81F.
enum class Kind { Opaque, Keyed, AlphaMap };

struct PictureSpec {
    std::string name;
    Kind kind;
    int width, height; // 0: checked separately
};

// gtest calls this to show a parameter in failure messages. The size is left out when width is 0,
// as for the title picture.
void PrintTo(const PictureSpec& c, std::ostream* os)
{
    *os << c.name << ", " << (c.kind == Kind::Opaque ? "opaque" : c.kind == Kind::Keyed ? "keyed" : "alpha map");
    if (c.width != 0)
        *os << ", " << c.width << " x " << c.height;
}

// Builds 51 entries: eleven fixed ones, then the generated families. For example, the arrow loop
// adds up1 to up3 through right1 to right3, twelve keyed 20 x 20 files.
std::vector<PictureSpec> Pictures()
{
    std::vector<PictureSpec> p = {
        { "blocks.igf", Kind::Opaque, 640, 200 },
        { "backgrounds.igf", Kind::Opaque, 560, 40 },
        { "back.igf", Kind::Opaque, 640, 480 },
        { "editorleiste.igf", Kind::Opaque, 640, 40 },
        { "titel.igf", Kind::Keyed, 0, 0 },
        { "backlight.igf", Kind::Opaque, 32, 32 },
        { "slider-top.igf", Kind::Keyed, 20, 8 },
        { "slider-middle.igf", Kind::Keyed, 20, 4 },
        { "slider-bottom.igf", Kind::Keyed, 20, 8 },
        { "kugels.igf", Kind::AlphaMap, 20, 20 },
        { "icon.igf", Kind::Keyed, 32, 32 },
    };
    for (const char* arrow : { "up", "down", "left", "right" })
        for (int i = 1; i <= 3; ++i)
            p.push_back({ arrow + std::to_string(i) + ".igf", Kind::Keyed, 20, 20 });
    for (int i = 1; i <= 3; ++i) {
        p.push_back({ "button" + std::to_string(i) + ".igf", Kind::Keyed, 80, 50 }); // ends at x 640
        p.push_back({ "bigbutton" + std::to_string(i) + ".igf", Kind::Keyed, 100, 50 });
        p.push_back({ "mbutton" + std::to_string(i) + ".igf", Kind::Keyed, 80, 24 });
    }
    for (const char* ball : { "rot", "gruen", "blau", "creme", "gelb", "lila" })
        p.push_back({ std::string(ball) + ".igf", Kind::Keyed, 20, 20 });
    for (int i = 1; i <= 6; ++i) {
        p.push_back({ "folder" + std::to_string(i) + ".igf", Kind::Keyed, 16, 16 });
        p.push_back({ "wolke" + std::to_string(i) + ".igf", Kind::AlphaMap, 64, 64 });
    }
    // folder7 is added outside the loop because the wolke frames stop at 6 while the folder icons
    // go on to 7.
    p.push_back({ "folder7.igf", Kind::Keyed, 16, 16 });
    return p;
}

// Uses the backslash path the game uses. Returns null if the file cannot be opened or CImage::Load
// fails, so callers need one null check.
std::unique_ptr<CImage> LoadPicture(const std::string& name)
{
    FileStream f = OpenGameFile("gfx\\" + name);
    auto img = std::make_unique<CImage>();
    if (!f.IsOpen() || !img->Load(f))
        return nullptr;
    return img;
}

// Share of pixels equal to the key.
double KeyShare(const CImage& img)
{
    int n = 0;
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x)
            n += img.GetPixel(x, y) == img.Key();
    // Divides the matching pixels by the pixel count. For example, 40 key pixels in a 20 x 20
    // sprite give 40 / 400 = 0.1.
    return static_cast<double>(n) / (img.Width() * img.Height());
}

class PictureFileTest : public testing::TestWithParam<PictureSpec> { };

TEST_P(PictureFileTest, LoadsWithItsSizeFormatKeyAndList)
{
    const PictureSpec& spec = GetParam();
    // Reads the raw bytes so the header can be checked before any loader interprets it. Fewer than
    // six bytes is reported as a missing file.
    const std::string raw = GameFileBytes("gfx/" + spec.name);
    ASSERT_GE(raw.size(), 6u) << "missing: " << spec.name;
    // Transparent sprites carry their compress list (kind 5): the game does not build one for all.
    EXPECT_EQ(raw[0], spec.kind == Kind::Opaque ? 1 : 5);
    // The second header byte must be 8 for alpha maps and 16 for the other pictures.
    EXPECT_EQ(raw[1], spec.kind == Kind::AlphaMap ? 8 : 16);

    std::unique_ptr<CImage> img = LoadPicture(spec.name);
    ASSERT_NE(img, nullptr);
    // Width 0 skips the size check. Only the title uses it, and TitleFitsAboveTheHighScores bounds
    // its size instead.
    if (spec.width != 0) {
        EXPECT_EQ(img->Width(), spec.width);
        EXPECT_EQ(img->Height(), spec.height);
    }
    // The key, compress-list and transparency checks below apply to keyed and alpha-map pictures
    // only.
    if (spec.kind == Kind::Opaque)
        return;

    EXPECT_EQ(img->Key(), spec.kind == Kind::AlphaMap ? 0u : 0xF81Fu);
    ASSERT_TRUE(img->HasCompressList());
    // The stored list is the one the image's own pixels give.
    CImage fresh(*img);
    ASSERT_GT(fresh.Compress(true), 0u);
    // Compares the two lists byte for byte as strings, so a difference in length also fails.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(img->CompressList()), img->CompressListBytes()),
        std::string(reinterpret_cast<const char*>(fresh.CompressList()), fresh.CompressListBytes()));
    // A sprite has both transparent and visible parts; the corners are transparent.
    const double share = KeyShare(*img);
    // For a 20 x 20 sprite these bounds mean more than 8 and fewer than 360 of the 400 pixels are
    // the key.
    EXPECT_GT(share, 0.02);
    EXPECT_LT(share, 0.9);
    EXPECT_EQ(img->GetPixel(0, 0), img->Key());
    if (spec.kind == Kind::AlphaMap) {
        // Soft all round: the map fades to nothing before its border.
        for (uint32_t i = 0; i < img->Width(); ++i) {
            EXPECT_EQ(img->GetPixel(i, 0), 0u);
            EXPECT_EQ(img->GetPixel(i, img->Height() - 1u), 0u);
            EXPECT_EQ(img->GetPixel(0, i), 0u);
            EXPECT_EQ(img->GetPixel(img->Width() - 1u, i), 0u);
        }
    }
}

// Test names are the file name before the first dot, with any non-alphanumeric character replaced
// by an underscore. For example, slider-top.igf gives slider_top, since gtest names allow only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Gfx, PictureFileTest, testing::ValuesIn(Pictures()), [](const testing::TestParamInfo<PictureSpec>& info) {
        std::string n;
        for (char c : info.param.name.substr(0, info.param.name.find('.')))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(PictureTest, TitleFitsAboveTheHighScores)
{
    std::unique_ptr<CImage> title = LoadPicture("titel.igf");
    ASSERT_NE(title, nullptr);
    // The title must be at most 600 wide and between 60 and 110 high. At the drawing position y =
    // 30, a height of 110 ends exactly at y = 140.
    EXPECT_LE(title->Width(), 600);
    // Drawn at y = 30; the high-score list starts at y = 140.
    EXPECT_LE(title->Height(), 110);
    EXPECT_GE(title->Height(), 60);
}

// Averages a weighted brightness over the non-key pixels. Each pixel is read as 5-6-5 bits, each
// channel scaled to 0..1, so 0xFFFF gives 0.3 + 0.59 + 0.11 = 1.0. Returns 0 when every pixel is
// the key.
double MeanLuminance(const CImage& img)
{
    double sum = 0;
    int n = 0;
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x) {
            const uint32_t p = img.GetPixel(x, y);
            if (p == img.Key())
                continue;
            sum += 0.3 * (p >> 11 & 31) / 31.0 + 0.59 * (p >> 5 & 63) / 63.0 + 0.11 * (p & 31) / 31.0;
            ++n;
        }
    return n ? sum / n : 0;
}

class ButtonTripleTest : public testing::TestWithParam<const char*> { };

// Loads files 1, 2 and 3 of one family. Hover must be at least 0.03 brighter than normal, and
// pressed at least 0.03 darker, over visible pixels only.
TEST_P(ButtonTripleTest, HoverIsBrighterAndPressedDarker)
{
    const std::string base = GetParam();
    auto normal = LoadPicture(base + "1.igf"), hover = LoadPicture(base + "2.igf"),
         pressed = LoadPicture(base + "3.igf");
    ASSERT_TRUE(normal && hover && pressed);
    EXPECT_EQ(hover->Width(), normal->Width());
    EXPECT_EQ(pressed->Height(), normal->Height());
    EXPECT_GT(MeanLuminance(*hover), MeanLuminance(*normal) + 0.03);
    EXPECT_LT(MeanLuminance(*pressed), MeanLuminance(*normal) - 0.03);
}

INSTANTIATE_TEST_SUITE_P(Triples, ButtonTripleTest,
    testing::Values("up", "down", "left", "right", "button", "bigbutton", "mbutton"),
    [](const testing::TestParamInfo<const char*>& info) { return testname::Words(info.param); });

// frames is the count both loaders must report; width and height are required of every frame.
struct SequenceSpec {
    const char* name;
    uint32_t frames;
    int width, height;
};

void PrintTo(const SequenceSpec& c, std::ostream* os)
{
    *os << c.name << ", " << c.frames << " frames of " << c.width << " x " << c.height;
}

class SequenceFileTest : public testing::TestWithParam<SequenceSpec> { };

TEST_P(SequenceFileTest, LoadsAsFiveFiveFiveFramesWithMagentaKey)
{
    const SequenceSpec& spec = GetParam();
    const std::string raw = GameFileBytes(std::string("gfx/") + spec.name);
    ASSERT_GE(raw.size(), 6u);
    // Sequence files have 15 as their second header byte, unlike the 16 of the keyed single
    // pictures.
    EXPECT_EQ(raw[1], 15);

    // The debris and sparkle animations are read from the disk, the enemy through the file system.
    CAnimation byPath, byStream;
    // Loading by path returns 1 on success. Both loaders must report the same frame count, and the
    // per-frame checks then use the stream-loaded copy.
    ASSERT_EQ(byPath.Load(std::string(ZK_GAME_DIR) + "/gfx/" + spec.name), 1);
    FileStream f = OpenGameFile(std::string("gfx\\") + spec.name);
    ASSERT_TRUE(byStream.Load(f));
    ASSERT_EQ(byPath.FrameCount(), spec.frames);
    ASSERT_EQ(byStream.FrameCount(), spec.frames);
    for (uint32_t i = 0; i < spec.frames; ++i) {
        CImage* frame = byStream.GetFrame(i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Format(), 15);
        EXPECT_EQ(frame->Width(), spec.width);
        EXPECT_EQ(frame->Height(), spec.height);
        // As the game prepares them: 5-5-5 magenta is the key, and the list is built from it.
        frame->SetKey(0x7C1F);
        // Once the key is set, Compress must report a nonzero result for every frame.
        ASSERT_GT(frame->Compress(true), 0u);
        const double share = KeyShare(*frame);
        EXPECT_GT(share, 0.1) << spec.name << " frame " << i;
        EXPECT_LT(share, 0.99) << spec.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Animations, SequenceFileTest,
    testing::Values(SequenceSpec { "chain1.igf", 3, 16, 16 }, SequenceSpec { "chain2.igf", 3, 16, 16 },
        SequenceSpec { "shine.igf", 8, 40, 40 }, SequenceSpec { "zonderik-enemy.igf", 7, 40, 40 }),
    [](const testing::TestParamInfo<SequenceSpec>& info) {
        std::string n = info.param.name;
        n = n.substr(0, n.find('.'));
        for (char& c : n)
            if (c == '-')
                c = '_';
        return n;
    });

TEST(PictureTest, BurstGrowsAndFades)
{
    // For each of the six wolke frames, extent is the distance from the centre (31.5, 31.5) to the
    // farthest pixel above 16, and peak is the largest value. Extent must grow from frame to
    // frame.
    double lastExtent = 0, firstPeak = 0, lastPeak = 0;
    for (int f = 1; f <= 6; ++f) {
        std::unique_ptr<CImage> img = LoadPicture("wolke" + std::to_string(f) + ".igf");
        ASSERT_NE(img, nullptr);
        double extent = 0;
        uint32_t peak = 0;
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint32_t a = img->GetPixel(x, y);
                peak = std::max(peak, a);
                if (a > 16)
                    extent = std::max(extent, std::hypot(x - 31.5, y - 31.5));
            }
        EXPECT_GT(extent, lastExtent) << "frame " << f;
        lastExtent = extent;
        if (f == 1)
            firstPeak = peak;
        lastPeak = peak;
    }
    // For example, a first peak of 200 requires a last peak below 100.
    EXPECT_LT(lastPeak, firstPeak / 2);
}

} // namespace
