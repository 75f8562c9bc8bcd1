// CKelvane2d: the frame with display pages - the main loop, console drawing, screenshots and the image registry.
#pragma once

#include "frame/AppFrame.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBitmapFont;
class FullScreenPage;
class CGfxPage;
class CImage;
class CPalette;
class WindowedPage;
class TestDriver;

class CKelvane2d : public CAppFrame {
public:
    CKelvane2d();
    ~CKelvane2d() override;

    void ResetDefaults() override;
    int Shutdown() override;
    int Run() override;
    int ToggleFullscreen() override;
    bool CreateDisplay(int32_t width, int32_t height, int depth, uint32_t flags) override;
    int64_t OnPlatformEvent(const PlatformEvent& event) override;
    // Slots of the application.
    virtual void OnFrameTime(float seconds) = 0;
    virtual void Render(CGfxPage* page) = 0;
    virtual void Step() = 0;
    virtual CGfxPage* GetPage();
    virtual void SetPalette(std::unique_ptr<CPalette> palette);

    void HandleCommand(TokenList& tokens, const char* text) override;

    // One idle pass of the loop (keys, update steps, frame limit, render, present). Run calls
    // it whenever no platform event is waiting; tests call it directly.
    // A frame slot always brings OnFrameTime; Render follows only when the picture may have
    // changed: after input or a platform event, while the console is open, for a screenshot,
    // and for kStillSeconds after the last frame that differed from the one before. A page that
    // has stayed the same that long is rendered only every kQuietRefreshSeconds, so a change
    // nothing announced (a timer, a network answer) shows at most that much later. A rendered
    // page equal to the one shown is not presented again.
    void IdlePass();
    static constexpr float kStillSeconds = 1.0f;
    static constexpr float kQuietRefreshSeconds = 0.25f;
    // Frames rendered and frames presented (rendered and different from the page shown).
    uint32_t FramesRendered() const { return m_framesRendered; }
    uint32_t FramesPresented() const { return m_framesPresented; }
    // The picture may have changed in a way no input shows (tests, the application): the next
    // frame slot renders, and the following ones do for kStillSeconds.
    void WakeRendering();

    // The image registry, by path (owned).
    CImage* LoadImage(const std::string& path);
    void RegisterImage(const std::string& name, std::unique_ptr<CImage> image);
    void FreeImage(const std::string& name);
    size_t ImageCount() const { return m_images.size(); }

    // The console over the page: a dark translucent backdrop, the newest lines (or those
    // scrolled back to) and the input line.
    void DrawConsole();
    // Saves the current page as the image file name, and as a new PNG in the user folder's
    // "screenshots" folder named ScreenshotStem(local time) + ".png" ("-2.png", "-3.png" ...
    // when that name is taken: an earlier shot is never replaced). The console says where
    // the PNG went; a failed PNG is reported once as a failed save. True when both were written.
    [[nodiscard]] bool SaveScreenshot(const std::string& igfPath);
    // Told after every screenshot whether the PNG was saved, and if not, why; the
    // application shows it to the player.
    virtual void ScreenshotTaken(bool /*saved*/, const std::string& /*reason*/) { }
    // "zonderik-YYYY-MM-DD_HH-MM-SS" for the time.
    static std::string ScreenshotStem(const std::tm& when);

    // The test driver the loop feeds (null: none).
    void SetTestDriver(TestDriver* driver) { m_driver = driver; }
    // Update numbers counted for the test driver (update steps, and empty slots while paused).
    uint32_t StepsRun() const { return m_stepsRun; }
    const CBitmapFont* ConsoleFont() const { return m_consoleFont.get(); }
    int CurrentDepth() const { return m_currentDepth; }
    bool ScreenshotPending() const { return m_screenshotPending; }
    const std::string& ScreenshotName() const { return m_screenshotName; }

protected:
    // The page of the current mode (full screen falls back to 24/32 swapped, then to the
    // window); false when no page could be made.
    [[nodiscard]] bool BuildPages();
    void DeletePages();
    void BuildConsoleFont();
    void ApplyPalette();
    void PassDriverSlots();
    bool RenderWanted(float now);
    // Nothing asks for a render and the picture has been still for kStillSeconds.
    bool Quiet(float now) const;
    // True when the page differs from the page last shown (and remembers it).
    bool PageChangedSinceShown(CGfxPage* page);

    // The phases of one idle pass, in order.
    // F11, F3 and Alt+Enter, taken before anything else sees them.
    void TakeFrameKeys();
    // The update steps that are due (or the empty slot while paused); false when the loop
    // is quitting and the pass ends here.
    [[nodiscard]] bool RunDueSteps();
    void RunUpdateSteps();
    // True when the pass slept instead of rendering: the frame limit's wait, or a still
    // picture's wait for the next step or quiet refresh.
    [[nodiscard]] bool SleepForFrameLimit(float elapsed);
    [[nodiscard]] bool SleepWhileQuiet(float now);
    // The frame slot's time and FPS count; true when this slot renders.
    [[nodiscard]] bool StartFrameSlot(float now, float elapsed);
    // Renders the page with the console, screenshot and test shot; returns the page drawn.
    CGfxPage* RenderFrame(float now);
    // Shows the page when it differs from the one shown.
    void PresentFrame(CGfxPage* page, float now);

    std::unique_ptr<WindowedPage> m_windowedPage;
    std::unique_ptr<FullScreenPage> m_fullScreenPage;
    std::unique_ptr<CPalette> m_palette;
    std::unique_ptr<CBitmapFont> m_consoleFont;
    std::map<std::string, std::unique_ptr<CImage>> m_images;
    int32_t m_kwImages = 0;
    int m_requestedDepth = 0;
    int m_currentDepth = 0;
    bool m_screenshotPending = false;
    std::string m_screenshotName;
    TestDriver* m_driver = nullptr;
    uint32_t m_stepsRun = 0;
    // What the frugal loop knows (see IdlePass).
    std::vector<uint8_t> m_shownPage; // bytes of the page last presented, then its palette
    bool m_renderWanted = true;
    bool m_consoleShown = false;
    float m_lastChange = 0.0f; // seconds: last input, event or changed frame
    float m_lastRender = 0.0f;
    uint32_t m_inputSeen = 0;
    uint32_t m_framesRendered = 0;
    uint32_t m_framesPresented = 0;
};
