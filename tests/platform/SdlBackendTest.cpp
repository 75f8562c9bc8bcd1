// Tests of the desktop backend on SDL's dummy drivers: presentation with letterbox, full screen, audio device.
#include "platform/Audio.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    // SDL reads SDL_VIDEODRIVER and SDL_AUDIODRIVER when it starts, so both must be set before
    // PlatformInit. The dummy drivers let the suite run with no display and no sound card, and the
    // third argument makes them replace any value already in the environment.
    static void SetUpTestSuite()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(PlatformSelect("sdl"));
        ASSERT_TRUE(PlatformInit());
    }
    // Runs once after the suite's last test, matching the single PlatformInit above.
    static void TearDownTestSuite() { PlatformQuit(); }

    // A 640 x 480 5-5-5 page: red at the top-left pixel, blue at the bottom-right, green elsewhere.
    std::vector<uint16_t> MakePage()
    {
        // 0x03E0 sets only the five green bits of a 5-5-5 pixel, 0x7C00 only the red ones and
        // 0x001F only the blue ones.
        std::vector<uint16_t> page(640 * 480, 0x03E0);
        page[0] = 0x7C00;
        page.back() = 0x001F;
        return page;
    }
    PagePixels Pixels(const std::vector<uint16_t>& page)
    {
        PagePixels p;
        p.bits = reinterpret_cast<const uint8_t*>(page.data());
        p.width = 640;
        p.height = 480;
        // Each row is 640 pixels of two bytes each, so 1280 bytes. Only the address of the
        // vector's data is kept, so the page must outlive the returned PagePixels.
        p.pitch = 1280;
        p.depth = 15;
        return p;
    }
    bool Capture(std::vector<uint32_t>* pixels, int32_t* w, int32_t* h)
    {
        return PlatformCurrent().CaptureWindow(pixels, w, h);
    }
};

TEST_F(SdlBackendTest, PresentsThePageScaledWithBlackBars)
{
    PlatformWindowSpec spec;
    spec.title = "test";
    ASSERT_TRUE(PlatformOpenWindow(spec));
    const std::vector<uint16_t> page = MakePage();
    ASSERT_TRUE(PlatformPresenter()->Present(Pixels(page), false));
    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Capture(&shown, &w, &h));
    ASSERT_GE(w, 640);
    ASSERT_GE(h, 480);
    // The window holds a whole multiple of the page, centred.
    const int32_t scale = std::min(w / 640, h / 480);
    // Example: a 1920 x 1080 window gives scale min(3, 2) = 2, x0 = (1920 - 1280) / 2 = 320 and y0
    // = (1080 - 960) / 2 = 60.
    const int32_t x0 = (w - 640 * scale) / 2, y0 = (h - 480 * scale) / 2;
    // Captured pixels are compared as 0xRRGGBB with no alpha byte, as these expected values
    // require.
    EXPECT_EQ(shown[static_cast<size_t>(y0) * w + x0], 0xFF0000u);
    // Page pixel (1, 1) starts one whole scale step in on both axes, so it lies just past the red
    // corner block and must be green.
    EXPECT_EQ(shown[static_cast<size_t>(y0 + scale) * w + x0 + scale], 0x00FF00u);
    // This is the last screen pixel the page covers, so it shows the page's blue bottom-right
    // pixel.
    EXPECT_EQ(shown[static_cast<size_t>(y0 + 480 * scale - 1) * w + x0 + 640 * scale - 1], 0x0000FFu);

    ASSERT_TRUE(PlatformSetFullscreen(true));
    ASSERT_TRUE(PlatformPresenter()->Present(Pixels(page), false));
    ASSERT_TRUE(Capture(&shown, &w, &h));
    const int32_t s2 = std::min(w / 640, h / 480);
    const int32_t fx = (w - 640 * s2) / 2, fy = (h - 480 * s2) / 2;
    EXPECT_EQ(shown[static_cast<size_t>(fy) * w + fx], 0xFF0000u);
    // Only a screen wider than the page's aspect leaves a bar at the side; when fx is 0 there is
    // no column left of the page to check.
    if (fx > 0) {
        EXPECT_EQ(shown[static_cast<size_t>(fy) * w + fx - 1], 0u); // the bar beside the page
    }
    // Back to windowed before closing, so the next test opens a normal window.
    ASSERT_TRUE(PlatformSetFullscreen(false));
    PlatformCloseWindow();
}

TEST_F(SdlBackendTest, AFrameThatChangesAFewPixelsShowsThemAndKeepsTheRest)
{
    PlatformWindowSpec spec;
    spec.title = "test";
    ASSERT_TRUE(PlatformOpenWindow(spec));
    std::vector<uint16_t> page = MakePage();
    ASSERT_TRUE(PlatformPresenter()->Present(Pixels(page), false));
    // Two changes far apart (two bands), one of them on the last column.
    page[static_cast<size_t>(100) * 640 + 200] = 0x7C00;
    page[static_cast<size_t>(400) * 640 + 639] = 0x7FFF;
    ASSERT_TRUE(PlatformPresenter()->Present(Pixels(page), false));
    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Capture(&shown, &w, &h));
    const int32_t scale = std::min(w / 640, h / 480);
    ASSERT_GE(scale, 1);
    const int32_t x0 = (w - 640 * scale) / 2, y0 = (h - 480 * scale) / 2;
    auto at = [&](int32_t px, int32_t py, int32_t dx = 0, int32_t dy = 0) {
        return shown[static_cast<size_t>(y0 + py * scale + dy) * w + x0 + px * scale + dx];
    };
    EXPECT_EQ(at(200, 100), 0xFF0000u);
    EXPECT_EQ(at(200, 100, scale - 1, scale - 1), 0xFF0000u);
    EXPECT_EQ(at(201, 100), 0x00FF00u);
    EXPECT_EQ(at(200, 101), 0x00FF00u);
    EXPECT_EQ(at(639, 400, scale - 1, scale - 1), 0xFFFFFFu);
    EXPECT_EQ(at(0, 0), 0xFF0000u); // the first frame's pixels stay
    EXPECT_EQ(at(639, 479), 0x0000FFu);
    // The same page again changes nothing.
    ASSERT_TRUE(PlatformPresenter()->Present(Pixels(page), false));
    std::vector<uint32_t> again;
    ASSERT_TRUE(Capture(&again, &w, &h));
    EXPECT_EQ(again, shown);
    PlatformCloseWindow();
}

TEST_F(SdlBackendTest, DummyAudioDeviceTakesVoices)
{
    ASSERT_TRUE(PlatformAudioOpen());
    const int16_t samples[4] = { 1000, -1000, 1000, -1000 };
    const int voice = PlatformAudioCreate(PcmFormat { 1, 22050, 2, 16 }, reinterpret_cast<const uint8_t*>(samples), 8);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(PlatformAudioPlay(voice, true));
    bool playing = false;
    EXPECT_TRUE(PlatformAudioStatus(voice, &playing));
    EXPECT_TRUE(playing);
    EXPECT_TRUE(PlatformAudioStop(voice));
    EXPECT_TRUE(PlatformAudioRelease(voice));
    PlatformAudioClose();
}

} // namespace
