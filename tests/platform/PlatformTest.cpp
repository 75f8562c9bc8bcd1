// Tests of the platform layer: key table, page conversion, scaling, mixer, injection, clipboard, text.
#include "platform/Platform.h"
#include "platform/Audio.h"
#include "platform/KeyTable.h"
#include "platform/Mixer.h"
#include "platform/NullBackend.h"
#include "platform/PixelConvert.h"
#include "platform/PngWriter.h"
#include "platform/Scaling.h"
#include "platform/TextRenderer.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <random>
#include <set>

namespace {

TEST(KeyTable, CoversTheKeyboardWithoutClashes)
{
    int count = 0;
    const KeyTableEntry* table = KeyTable(&count);
    ASSERT_GE(count, 105);
    std::set<int> usages;
    std::map<int, int> codes;
    // Every entry needs a distinct usage and a code from 1 to 211; the codes map counts how often
    // each code occurs.
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(usages.insert(table[i].usage).second) << table[i].label;
        EXPECT_GT(table[i].code, 0) << table[i].label;
        EXPECT_LE(table[i].code, 211) << table[i].label;
        ++codes[table[i].code];
    }
    // Only the two keys beside Enter share a code (a keyboard has one of them).
    for (const auto& [code, n] : codes)
        EXPECT_EQ(n, code == 43 ? 2 : 1) << code;
    EXPECT_EQ(KeyCodeOfUsage(0xE3), 0); // the Windows key has no code
    EXPECT_EQ(VirtualKeyOfUsage(0x28), 0x0D);
}

TEST(PixelConvert, ExpandChannelFillsTheLowBits)
{
    // Takes the bits under the mask and widens them to 8 bits by repeating their top bits in the
    // low bits, so a full 5-bit or 6-bit channel gives 255 and an 8-bit mask gives the byte
    // unchanged.
    EXPECT_EQ(ExpandChannel(0x7C00, 0x7C00), 255);
    EXPECT_EQ(ExpandChannel(0x0000, 0x7C00), 0);
    EXPECT_EQ(ExpandChannel(0x4000, 0x7C00), 132); // 10000 -> 10000100
    EXPECT_EQ(ExpandChannel(0x07E0, 0x07E0), 255);
    EXPECT_EQ(ExpandChannel(0xAB00, 0xFF00), 0xAB);
}

// The source depth, and whether the target swaps red and blue.
struct ConvertCase {
    uint8_t depth;
    bool bgr;
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const ConvertCase& c, std::ostream* os)
{
    *os << int(c.depth) << " bits per pixel to " << (c.bgr ? "BGR" : "RGB");
}

class ConvertTest : public ::testing::TestWithParam<ConvertCase> { };

TEST_P(ConvertTest, FastPathMatchesReference)
{
    const int32_t w = 641, h = 7;
    const int bytesPerPixel = GetParam().depth == 8 ? 1 : GetParam().depth <= 16 ? 2 : GetParam().depth / 8;
    // At 641 pixels the rows at 8, 15/16 and 24 bits are not a multiple of 4 bytes, so the rounded
    // pitch adds padding: at 24 bits, 1923 bytes become a pitch of 1924.
    const int32_t pitch = (w * bytesPerPixel + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * h);
    // Seeding with the depth makes each case repeat the same bytes.
    std::mt19937 random(GetParam().depth);
    for (uint8_t& b : bits)
        b = static_cast<uint8_t>(random());
    std::vector<uint8_t> palette(256 * 3);
    for (uint8_t& b : palette)
        b = static_cast<uint8_t>(random());
    PagePixels page;
    page.bits = bits.data();
    page.width = w;
    page.height = h;
    page.pitch = pitch;
    page.depth = GetParam().depth;
    if (page.depth == 8) {
        page.palette = palette.data();
        page.paletteCount = 256;
    }
    TargetFormat target;
    if (GetParam().bgr) {
        target.redShift = 0;
        target.blueShift = 16;
    }
    // The two buffers start with different fills, so a pixel left unwritten by either one shows as
    // a mismatch.
    std::vector<uint32_t> fast(static_cast<size_t>(w) * h, 1), reference(static_cast<size_t>(w) * h, 2);
    PageConverter converter;
    ASSERT_TRUE(converter.Convert(page, target, reinterpret_cast<uint8_t*>(fast.data()), w * 4));
    ConvertPageReference(page, target, reinterpret_cast<uint8_t*>(reference.data()), w * 4);
    EXPECT_EQ(fast, reference);
    // A changed palette must reach the cached table.
    if (page.depth == 8) {
        // This changes the first palette component of pixel 0's colour. A converter that kept a
        // table built from the old palette would differ from the reference at fast[0].
        palette[bits[0] * 3] ^= 0xFF;
        converter.Convert(page, target, reinterpret_cast<uint8_t*>(fast.data()), w * 4);
        ConvertPageReference(page, target, reinterpret_cast<uint8_t*>(reference.data()), w * 4);
        EXPECT_EQ(fast[0], reference[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ConvertTest,
    ::testing::Values(ConvertCase { 8, false }, ConvertCase { 15, false }, ConvertCase { 15, true },
        ConvertCase { 16, false }, ConvertCase { 24, false }, ConvertCase { 32, false }, ConvertCase { 32, true }),
    [](const testing::TestParamInfo<ConvertCase>& info) {
        // Gives names such as "Depth15_Bgr".
        return "Depth" + std::to_string(info.param.depth) + (info.param.bgr ? "_Bgr" : "_Rgb");
    });

TEST(PixelConvert, WhiteAndRed555)
{
    const uint16_t px[2] = { 0x7FFF, 0x7C00 };
    PagePixels page;
    page.bits = reinterpret_cast<const uint8_t*>(px);
    page.width = 2;
    page.height = 1;
    page.pitch = 4;
    page.depth = 15;
    uint32_t out[2];
    PageConverter converter;
    // The expected values show that the default target puts red in bits 16–23 and sets the top
    // byte.
    ASSERT_TRUE(converter.Convert(page, TargetFormat {}, reinterpret_cast<uint8_t*>(out), 8));
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFFFF0000u);
}

struct BoxCase {
    int32_t ow, oh;
    ScaleRect expected;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << "output " << c.ow << " x " << c.oh << " -> page at (" << c.expected.x << ", " << c.expected.y << "), "
        << c.expected.w << " x " << c.expected.h;
}

class LetterboxTest : public ::testing::TestWithParam<BoxCase> { };

TEST_P(LetterboxTest, PlacesThePage)
{
    // The page is 640 x 480 in every case.
    const ScaleRect r = LetterboxRect(GetParam().ow, GetParam().oh, 640, 480);
    EXPECT_EQ(r.x, GetParam().expected.x);
    EXPECT_EQ(r.y, GetParam().expected.y);
    EXPECT_EQ(r.w, GetParam().expected.w);
    EXPECT_EQ(r.h, GetParam().expected.h);
}

// The page takes the largest whole scale factor that fits, centred with integer division: 1920 x
// 1080 gives 2x at ((1920-1280)/2, (1080-960)/2) = (320, 60), and 1279 x 959 stays 1x at (319,
// 239). A smaller output keeps the aspect ratio: 320 x 200 gives 200 * 640 / 480 = 266 wide at x =
// 27.
INSTANTIATE_TEST_SUITE_P(Table, LetterboxTest,
    ::testing::Values(BoxCase { 640, 480, { 0, 0, 640, 480 } }, BoxCase { 1280, 960, { 0, 0, 1280, 960 } },
        BoxCase { 1920, 1080, { 320, 60, 1280, 960 } }, // integer factor 2
        BoxCase { 1279, 959, { 319, 239, 640, 480 } }, // not yet 2
        BoxCase { 2560, 1440, { 320, 0, 1920, 1440 } },
        BoxCase { 320, 200, { 27, 0, 266, 200 } }, // smaller: aspect fit
        BoxCase { 400, 100, { 133, 0, 133, 100 } }),
    [](const testing::TestParamInfo<BoxCase>& info) {
        return "Output" + std::to_string(info.param.ow) + "x" + std::to_string(info.param.oh);
    });

TEST(Scaling, OutputPointsMapBackToPagePixels)
{
    const ScaleRect r = LetterboxRect(1920, 1080, 640, 480);
    int32_t x = -1, y = -1;
    // At 2x from (320, 60), an output point maps to floor((x - 320) / 2), floor((y - 60) / 2):
    // 321.9 gives 0, 322 gives 1, 1599 gives 639. Points in the bars are clamped into 0..639 and
    // 0..479.
    OutputToPage(r, 640, 480, 320.0f, 60.0f, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    OutputToPage(r, 640, 480, 321.9f, 61.9f, &x, &y);
    EXPECT_EQ(x, 0);
    OutputToPage(r, 640, 480, 322.0f, 62.0f, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    OutputToPage(r, 640, 480, 1599.0f, 1019.0f, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    OutputToPage(r, 640, 480, 5.0f, 2000.0f, &x, &y); // in the black bars: clamped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
}

TEST(Scaling, WindowOpensAtTwiceThePageWhenThereIsRoom)
{
    int32_t w = 0, h = 0;
    // 1920 x 1040 has room for 1280 x 960, but a height of 728 does not, so 1366 x 728 falls back
    // to the page size.
    InitialWindowSize(1920, 1040, 640, 480, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    InitialWindowSize(1366, 728, 640, 480, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST(Mixer, ConvertsRateAndDepth)
{
    const uint8_t eight[4] = { 128, 255, 0, 128 }; // 8-bit unsigned mono
    PcmFormat f { 1, 22050, 1, 8 };
    // Doubling the rate repeats each input sample, and the output is stereo, so 4 frames become 8
    // frames, or 16 samples. Unsigned 8-bit 128 maps to 0, and 255 (the second sample, at output
    // frame 2) maps to 127 << 8.
    const std::vector<int16_t> out = Mixer::Convert(f, eight, 4, 44100);
    ASSERT_EQ(out.size(), 16u); // 8 stereo frames
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[4], 127 << 8);
    // Two channels of 16 bits need 4 bytes per frame, not 3, so the conversion yields nothing.
    PcmFormat bad { 2, 22050, 3, 16 }; // block align does not match
    EXPECT_TRUE(Mixer::Convert(bad, eight, 4, 44100).empty());
}

TEST(Mixer, SumsVoicesWithGainAndClamps)
{
    Mixer mixer(100);
    const int16_t loud[4] = { 30000, 30000, 30000, 30000 };
    PcmFormat f { 2, 100, 4, 16 };
    const int a = mixer.Create(f, reinterpret_cast<const uint8_t*>(loud), 8);
    const int b = mixer.Create(f, reinterpret_cast<const uint8_t*>(loud), 8);
    mixer.Play(a, false);
    mixer.Play(b, false);
    int16_t out[4];
    mixer.Mix(out, 2);
    // The two voices of 30000 add up to 60000 and are clamped to the 16-bit maximum.
    EXPECT_EQ(out[0], 32767);
    // The first Mix used up both 2-frame sounds, so both are rewound and played again.
    mixer.Rewind(a);
    mixer.Rewind(b);
    mixer.Play(a, false);
    mixer.Play(b, false);
    mixer.SetVolume(b, -10000);
    mixer.SetVolume(a, -602); // about half
    // b is muted and a is at about half, so the output is roughly 30000 * 0.5 from a alone.
    mixer.Mix(out, 1);
    EXPECT_NEAR(out[0], 15000, 100);
    EXPECT_FLOAT_EQ(Mixer::Gain(0), 1.0f);
    EXPECT_FLOAT_EQ(Mixer::Gain(-10000), 0.0f);
}

class InjectionTest : public ::testing::Test {
protected:
    // Each test starts and ends with the null backend, injection reset and the event queue
    // drained, so no test sees another's events.
    void SetUp() override
    {
        PlatformSelect("null");
        PlatformInit();
        PlatformResetInjection();
        Drain();
    }
    void TearDown() override
    {
        PlatformResetInjection();
        Drain();
    }
    static std::vector<PlatformEvent> Drain()
    {
        std::vector<PlatformEvent> all;
        // Drain pulls events until PlatformNextEvent returns an empty optional.
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            all.push_back(*next);
        return all;
    }
    static std::vector<std::string> Names(const std::vector<PlatformEvent>& events)
    {
        std::vector<std::string> names;
        for (const PlatformEvent& e : events)
            names.emplace_back(PlatformEventName(e));
        return names;
    }
};

TEST_F(InjectionTest, KeysPostTheEventsTheDesktopBrings)
{
    PlatformInjectKey(28, true); // Enter
    PlatformInjectKey(28, false);
    PlatformInjectKey(157, true); // right Control: extended
    std::vector<PlatformEvent> m = Drain();
    // Pressing Enter brings a KeyDown plus a Text event with character 13. Its release brings only
    // a KeyUp, and right Control is flagged as extended.
    ASSERT_EQ(Names(m), (std::vector<std::string> { "KeyDown", "Text", "KeyUp", "KeyDown" }));
    EXPECT_EQ(std::get<event::KeyDown>(m[0]).virtualKey, 0x0Du);
    EXPECT_EQ(std::get<event::KeyDown>(m[0]).scanCode, 28);
    EXPECT_EQ(std::get<event::Text>(m[1]).character, 13);
    EXPECT_EQ(std::get<event::KeyDown>(m[3]).virtualKey, 0x11u);
    EXPECT_TRUE(std::get<event::KeyDown>(m[3]).extended);
    PlatformInjectKey(56, true); // Alt held: keys with Alt and no typed Enter
    PlatformInjectKey(28, true);
    m = Drain();
    ASSERT_EQ(Names(m), (std::vector<std::string> { "KeyDown", "KeyDown" }));
    EXPECT_TRUE(std::get<event::KeyDown>(m[1]).altHeld);
    uint8_t keys[256];
    PlatformReadKeyboard(keys);
    // The keyboard snapshot marks held keys with 0x80. Keys released earlier (28) and keys never
    // pressed read 0.
    EXPECT_EQ(keys[56], 0x80);
    EXPECT_EQ(keys[157], 0x80);
    EXPECT_EQ(keys[1], 0);
}

TEST_F(InjectionTest, MouseMotionAccumulatesUntilRead)
{
    PlatformInjectMouseMove(10, 10);
    PlatformInjectMouseMove(30, 5);
    PlatformInjectWheel(-240);
    PlatformMouse mouse;
    PlatformReadMouse(&mouse);
    EXPECT_EQ(mouse.x, 30);
    // The motion totals (30, 5) equal the whole path from the origin. Reading clears them and the
    // wheel, as the second read shows.
    EXPECT_EQ(mouse.dx, 30);
    EXPECT_EQ(mouse.dy, 5);
    EXPECT_EQ(mouse.wheel, -240);
    PlatformReadMouse(&mouse);
    EXPECT_EQ(mouse.dx, 0);
    EXPECT_EQ(mouse.wheel, 0);
    const std::vector<PlatformEvent> m = Drain();
    ASSERT_EQ(Names(m), (std::vector<std::string> { "MouseMoved", "MouseMoved", "MouseWheel" }));
    EXPECT_EQ(std::get<event::MouseMoved>(m[1]).x, 30);
    EXPECT_EQ(std::get<event::MouseMoved>(m[1]).y, 5);
    EXPECT_EQ(std::get<event::MouseWheel>(m[2]).delta, -240);
}

TEST_F(InjectionTest, PressReleasedBeforeTheReadReadsDownOnce)
{
    PlatformJoystick pad;
    // The joystick is plugged in first with no buttons down, so the later press is a change.
    PlatformInjectJoystick(3, &pad);
    PlatformInjectKey(57, true);
    PlatformInjectKey(57, false);
    PlatformInjectMouseButton(1, true);
    PlatformInjectMouseButton(1, false);
    pad.buttons[5] = 1;
    PlatformInjectJoystick(3, &pad);
    pad.buttons[5] = 0;
    PlatformInjectJoystick(3, &pad);
    // Until the read the button stays held in the mouse events too.
    const std::vector<PlatformEvent> m = Drain();
    // Each press and release is also queued as an event. The mouse release still reports the right
    // button as held, because the press has not been read yet.
    ASSERT_EQ(m.size(), 4u);
    const auto& release = std::get<event::MouseButton>(m[3]);
    EXPECT_EQ(release.button, event::Button::Right);
    EXPECT_FALSE(release.down);
    EXPECT_TRUE(release.held.right);
    // A press and release that both happen before a read are seen as down by the first read and as
    // up by the second, for keys, mouse buttons and joystick buttons alike.
    for (const int read : { 1, 2 }) {
        const bool down = read == 1;
        uint8_t keys[256];
        PlatformReadKeyboard(keys);
        EXPECT_EQ(keys[57], down ? 0x80 : 0) << "read " << read;
        PlatformMouse mouse;
        PlatformReadMouse(&mouse);
        EXPECT_EQ(mouse.buttons[1], down ? 1 : 0) << "read " << read;
        PlatformJoystick state;
        ASSERT_TRUE(PlatformReadJoystick(3, &state));
        EXPECT_EQ(state.buttons[5], down ? 1 : 0) << "read " << read;
    }
    PlatformInjectMouseMove(5, 5);
    // Once the reads have consumed the press, later mouse events no longer report the button as
    // held.
    EXPECT_FALSE(std::get<event::MouseMoved>(Drain().back()).held.right);
    // Unplugged before the read: nothing of the controller is left to read.
    pad.buttons[5] = 1;
    PlatformInjectJoystick(3, &pad);
    // Unplugging discards the unread press, so plugging in again with the button up reads 0.
    PlatformInjectJoystick(3, nullptr);
    pad.buttons[5] = 0;
    PlatformInjectJoystick(3, &pad);
    PlatformJoystick state;
    ASSERT_TRUE(PlatformReadJoystick(3, &state));
    EXPECT_EQ(state.buttons[5], 0);
}

TEST_F(InjectionTest, PostedEventsComeBeforePaint)
{
    PlatformOpenWindow(PlatformWindowSpec {});
    Drain();
    // Invalidating before posting still delivers Paint last.
    PlatformInvalidate();
    PlatformPostEvent(event::CloseRequested {});
    EXPECT_EQ(Names(Drain()), (std::vector<std::string> { "CloseRequested", "Paint" }));
    PlatformCloseWindow();
}

TEST_F(InjectionTest, ClipboardKeepsWindows1252Text)
{
    std::string text;
    // The literal is split because a hex escape swallows every hex digit that follows, and 'e' is
    // one. The bytes above 0x7F must come back unchanged.
    PlatformSetClipboard("Stra\xDF"
                         "e \x80");
    ASSERT_TRUE(PlatformGetClipboard(&text));
    EXPECT_EQ(text,
        "Stra\xDF"
        "e \x80");
    EXPECT_EQ(PlatformDoubleClickTime(), 500u);
    EXPECT_FALSE(PlatformLoginName().empty());
}

TEST_F(InjectionTest, VirtualClockAdvancesOnlyBySleeping)
{
    // The virtual clock starts at the given tick and moves only when sleeping, and a sleep of 0
    // still advances it by 1.
    PlatformUseVirtualClock(true, 100);
    EXPECT_EQ(PlatformTicks(), 100u);
    PlatformSleep(7);
    EXPECT_EQ(PlatformTicks(), 107u);
    PlatformSleep(0); // always moves on
    EXPECT_EQ(PlatformTicks(), 108u);
    PlatformUseVirtualClock(false);
}

TEST_F(InjectionTest, PresenterShowsThePageOnTheNullBackend)
{
    ASSERT_TRUE(PlatformOpenWindow(PlatformWindowSpec {}));
    // Each of the first three pixels fills one 5-bit channel, and the last fills all three. The
    // frame shows where each lands (0x001F becomes 0x0000FF) and, unlike the converter test, has
    // no top byte.
    const uint16_t px[4] = { 0x001F, 0x03E0, 0x7C00, 0x7FFF };
    PagePixels page;
    page.bits = reinterpret_cast<const uint8_t*>(px);
    page.width = 2;
    page.height = 2;
    page.pitch = 4;
    page.depth = 15;
    const int before = PlatformNullPresentCount();
    ASSERT_TRUE(PlatformPresenter()->Present(page, false));
    EXPECT_EQ(PlatformNullPresentCount(), before + 1);
    int32_t w = 0, h = 0;
    const std::vector<uint32_t>& frame = PlatformNullLastFrame(&w, &h);
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[0], 0x0000FFu);
    EXPECT_EQ(frame[1], 0x00FF00u);
    EXPECT_EQ(frame[2], 0xFF0000u);
    EXPECT_EQ(frame[3], 0xFFFFFFu);
    PlatformCloseWindow();
    // Once the window is closed, presenting fails.
    EXPECT_FALSE(PlatformPresenter()->Present(page, false));
}

TEST(TextRenderer, DrawsWhiteLettersOfTheBoldFace)
{
    TextRenderer font;
    // Measuring at size 12 gives a height of 12. The 0xE4 character must also have a width, and
    // drawing 'H' must set more than ten pixels to exactly white.
    ASSERT_TRUE(font.Open(DefaultFontPath(), 12));
    int32_t w = 0, h = 0;
    font.Measure('W', &w, &h);
    EXPECT_EQ(h, 12);
    EXPECT_GT(w, 8);
    font.Measure(0xE4, &w, &h); // a-umlaut through the code page
    EXPECT_GT(w, 4);
    std::vector<uint32_t> buffer(32 * 16, 0);
    font.DrawChar(buffer.data(), 32, 16, 0, 0, 'H', 0xFFFFFF);
    int white = 0;
    for (const uint32_t p : buffer)
        white += p == 0xFFFFFF;
    EXPECT_GT(white, 10);
    TextRenderer missing;
    // With no font opened, drawing returns 0.
    EXPECT_FALSE(missing.Open("/nonexistent/font.ttf", 12));
    EXPECT_EQ(missing.DrawChar(buffer.data(), 32, 16, 0, 0, 'H', 0xFFFFFF), 0);
}

TEST(PngWriter, WritesThroughATemporaryName)
{
    ScratchDir dir;
    const uint32_t pixels[6] = { 0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x808080 };
    ASSERT_TRUE(WritePng(dir / "out.png", pixels, 3, 2));
    const std::string bytes = dir.Read("out.png");
    ASSERT_GT(bytes.size(), 24u);
    // Bytes 1–3 are the "PNG" of the signature. The 8-byte signature and the IHDR length and type
    // put the big-endian width at bytes 16–19 and the height at 20–23.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<uint8_t>(bytes[19]), 3); // IHDR width, big-endian
    EXPECT_EQ(static_cast<uint8_t>(bytes[23]), 2);
    // Only out.png is left, so no temporary file remains after a success.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "out.png");
    bool taken = true;
    std::string error;
    // A missing directory is not reported as a taken name, and the error text includes the system
    // message.
    EXPECT_FALSE(WritePng(dir / "missing/out.png", pixels, 3, 2, PngWrite::Replace, &taken, &error));
    EXPECT_FALSE(taken);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A keepsake picture never replaces a file: the name is refused as taken, the old bytes stay,
// and no temporary file is left; a free name is written.
TEST(PngWriter, KeepExistingNeverReplaces)
{
    ScratchDir dir;
    const uint32_t pixels[4] = { 0xFF0000, 0x00FF00, 0x0000FF, 0 };
    dir.Write("shot.png", "earlier");
    bool taken = false;
    EXPECT_FALSE(WritePng(dir / "shot.png", pixels, 2, 2, PngWrite::KeepExisting, &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(dir.Read("shot.png"), "earlier");
    EXPECT_TRUE(WritePng(dir / "shot-2.png", pixels, 2, 2, PngWrite::KeepExisting, &taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(dir.Read("shot-2.png").substr(1, 3), "PNG");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // Only the two pictures may remain, and none of them may be a leftover ".tmp-" file.
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

} // namespace
