// CKelvane2d: the main loop, page building, the console font and drawing, screenshots and images.
#include "frame/Kelvane2d.h"

#include "base/Debug.h"
#include "base/HostPath.h"
#include "base/UserNotice.h"
#include "files/DataFileSystem.h"
#include "files/UserFolder.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/FullScreenPage.h"
#include "graphics/Image.h"
#include "graphics/Palette.h"
#include "graphics/WindowedPage.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/PngWriter.h"
#include "platform/TestDriver.h"
#include "platform/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

CKelvane2d::CKelvane2d()
{
    m_kwImages = RegisterCommand("images", "images", "list the loaded images");
}

CKelvane2d::~CKelvane2d() = default;

void CKelvane2d::ResetDefaults()
{
    // The pages themselves are not deleted here: only forgotten by a fresh start.
    CAppFrame::ResetDefaults();
}

void CKelvane2d::DeletePages()
{
    m_windowedPage.reset();
    m_fullScreenPage.reset();
    m_shownPage.clear();
    m_renderWanted = true;
}

void CKelvane2d::WakeRendering()
{
    m_renderWanted = true;
}

int CKelvane2d::Shutdown()
{
    m_consoleFont.reset();
    DeletePages();
    m_palette.reset();
    return CAppFrame::Shutdown();
}

CGfxPage* CKelvane2d::GetPage()
{
    if (m_fullscreen)
        return m_fullScreenPage.get();
    return m_windowedPage.get();
}

void CKelvane2d::ApplyPalette()
{
    if (!m_palette)
        return;
    if (m_windowedPage)
        m_windowedPage->SetPalette(*m_palette);
    if (m_fullScreenPage)
        m_fullScreenPage->SetPalette(*m_palette);
}

void CKelvane2d::SetPalette(std::unique_ptr<CPalette> palette)
{
    m_palette = std::move(palette);
    ApplyPalette();
}

bool CKelvane2d::BuildPages()
{
    m_currentDepth = m_requestedDepth;
    if (m_fullscreen) {
        auto page = std::make_unique<FullScreenPage>();
        const int32_t w = EngineVariables.GetInt("fs_resx"), h = EngineVariables.GetInt("fs_resy");
        bool result = page->Create(GetWindow(), w, h, m_currentDepth);
        if (!result && (m_currentDepth == 24 || m_currentDepth == 32)) {
            page = std::make_unique<FullScreenPage>();
            result = page->Create(GetWindow(), w, h, 56 - m_currentDepth);
            if (result)
                m_currentDepth = 56 - m_currentDepth;
        }
        if (result) {
            m_fullScreenPage = std::move(page);
            if (!m_consoleFont)
                BuildConsoleFont();
            return result;
        }
        m_fullscreen = false;
    }
    EngineVariables.SetInt("resx", EngineVariables.GetInt("windowed_resx"));
    EngineVariables.SetInt("resy", EngineVariables.GetInt("windowed_resy"));
    m_windowedPage = std::make_unique<WindowedPage>();
    const bool result = m_windowedPage->Create(
        GetWindow(), EngineVariables.GetInt("resx"), EngineVariables.GetInt("resy"), m_currentDepth);
    if (!result)
        m_windowedPage.reset();
    if (!m_consoleFont)
        BuildConsoleFont();
    return result;
}

void CKelvane2d::BuildConsoleFont()
{
    // A monospaced face, so that console output in columns lines up: every glyph is an image
    // one advance wide in a fixed-pitch font without extra spacing, so characters stand at
    // the face's own distance. Each glyph: the character in a dark grey at (0, 0) and as a
    // shadow at (1, 1) on black, then in white at (0, 0); black is the key, so only the
    // letter and its shadow are drawn. Without the monospaced face the default one serves.
    constexpr int32_t kCellHeight = 14;
    TextRenderer font;
    if (!font.Open(MonospaceFontPath(), kCellHeight) && !font.Open(DefaultFontPath(), kCellHeight))
        return;
    WindowedPage page;
    if (!page.Create(nullptr, 640, 480, m_currentDepth))
        return;
    constexpr int32_t kScratch = 64;
    int32_t cell = 0;
    for (int c = 0x20; c <= 0x7E; ++c) {
        int32_t w = 0, h = 0;
        font.Measure(static_cast<uint8_t>(c), &w, &h);
        cell = std::max(cell, w);
    }
    cell = std::min(cell, kScratch - 1);
    if (cell <= 0)
        return;
    auto result = std::make_unique<CBitmapFont>();
    result->SetFixed(cell, kCellHeight);
    result->SetSpacing(0);
    std::vector<uint32_t> rgb(static_cast<size_t>(kScratch) * kScratch);
    for (int c = 1; c <= 255; ++c) {
        const uint8_t ch = static_cast<uint8_t>(c);
        // Characters the face lacks get an empty cell too: a character without a glyph would
        // not advance, and the columns would slip.
        const int32_t h = std::min(kCellHeight, kScratch - 1);
        std::fill(rgb.begin(), rgb.end(), 0u);
        font.DrawChar(rgb.data(), kScratch, kScratch, 0, 0, ch, 0x141414, true, 0);
        font.DrawChar(rgb.data(), kScratch, kScratch, 1, 1, ch, 0x141414, true, 0);
        font.DrawChar(rgb.data(), kScratch, kScratch, 0, 0, ch, 0xFFFFFF, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < cell; ++x)
                page.PutPixel(x, y, page.ToNative(rgb[static_cast<size_t>(y) * kScratch + x]), 1);
        auto glyph
            = std::make_unique<CImage>(static_cast<uint16_t>(cell), static_cast<uint16_t>(h), page.Depth(), 0, 0);
        glyph->GetImage(&page, 0, 0);
        result->SetGlyph(ch, std::move(glyph));
    }
    m_consoleFont = std::move(result);
}

bool CKelvane2d::CreateDisplay(int32_t width, int32_t height, int depth, uint32_t flags)
{
    DeletePages();
    m_requestedDepth = depth;
    if (!CAppFrame::CreateDisplay(width, height, depth, flags))
        return false;
    if (!BuildPages()) {
        DestroyWindow();
        return false;
    }
    return true;
}

int CKelvane2d::ToggleFullscreen()
{
    DeletePages();
    m_fullscreen = !m_fullscreen;
    const int result = BuildPages() ? 1 : 0;
    ApplyPalette();
    CGfxPage* page = GetPage();
    DebugPrint("Frame: %s", m_fullscreen ? "full screen" : "window");
    SendEvent(kSender, FrameEvent::DisplayModeChanged, page ? page->Depth() : 0);
    return result;
}

int64_t CKelvane2d::OnPlatformEvent(const PlatformEvent& event)
{
    // Any event may change the picture, except the paint that shows it.
    const bool paint = std::holds_alternative<event::Paint>(event);
    if (!paint)
        WakeRendering();
    if (const auto* resized = std::get_if<event::Resized>(&event)) {
        if (!m_fullscreen && (m_flags & AF_RESIZABLE)) {
            DeletePages();
            EngineVariables.SetInt("windowed_resx", resized->width);
            EngineVariables.SetInt("windowed_resy", resized->height);
            // Without a page the frame renders nothing until the next resize or mode change,
            // which builds the pages again.
            (void)BuildPages();
            ApplyPalette();
            SendEvent(kSender, FrameEvent::DisplayModeChanged, 0);
        }
    } else if (paint) {
        if (!m_fullscreen) {
            if (m_windowedPage)
                m_windowedPage->Paint(false);
            return 0;
        }
    } else if (std::holds_alternative<event::CloseRequested>(event)
        || std::holds_alternative<event::EndSession>(event)) {
        DeletePages();
    }
    return CAppFrame::OnPlatformEvent(event);
}

int CKelvane2d::Run()
{
    m_listeners.AddListener(&m_ownEvents);
    if (!Init()) {
        Shutdown();
        return 0;
    }
    int exitCode = 0;
    // A library that calls exit() in the middle of the loop (Xlib, when the display goes away)
    // must not run the destructors of a game that is still going.
    PlatformExitAtOnce(true);
    for (;;) {
        if (const std::optional<PlatformEvent> next = PlatformNextEvent()) {
            if (!std::holds_alternative<event::Paint>(*next))
                WakeRendering();
            if (const auto* quit = std::get_if<event::Quit>(&*next)) {
                exitCode = quit->exitCode;
                break;
            }
            PlatformDispatchEvent(*next);
            continue;
        }
        // On the virtual clock (headless runs) every idle pass takes one millisecond, so
        // a loop without a frame limit still moves on.
        if (PlatformVirtualClockOn())
            PlatformAdvanceClock(1);
        IdlePass();
    }
    PlatformExitAtOnce(false);
    Shutdown();
    Exit();
    return exitCode;
}

void CKelvane2d::IdlePass()
{
    TakeFrameKeys();
    if (!RunDueSteps())
        return;
    const float now = m_clock.seconds();
    const float elapsed = now - m_lastFrameTime;
    if (SleepForFrameLimit(elapsed) || SleepWhileQuiet(now))
        return;
    // An inactive frame draws nothing, so nothing new needs showing either.
    CGfxPage* page = GetPage();
    if (!page || !m_active)
        return;
    if (!StartFrameSlot(now, elapsed))
        return;
    page = RenderFrame(now);
    PresentFrame(page, now);
}

void CKelvane2d::TakeFrameKeys()
{
    InputSystem& input = GetInputSystem();
    // While paused no poll runs, so the keys are refreshed here: the frame's own keys must
    // work both ways (F11 closes the console it opened).
    if (Paused())
        input.RefreshKeys();
    // The frame's keys are its own (see FrameChords): a widget, the rules or a screen never
    // sees these presses.
    if (input.TakeFramePress(KEY_F11))
        ToggleConsole();
    if (input.TakeFramePress(KEY_F3)) {
        m_screenshotPending = true;
        m_screenshotName = UserWritePath("shot.igf");
    }
    // Both asked, so a press of each is taken, and toggles once.
    const bool enter = input.TakeFramePress(KEY_ENTER);
    if (input.TakeFramePress(KEY_NUMPADENTER) || enter)
        ToggleFullscreen();
}

bool CKelvane2d::RunDueSteps()
{
    if (Paused()) {
        m_listeners.TickAll();
        if (m_driver)
            PassDriverSlots();
        return !m_quit;
    }
    RunUpdateSteps();
    if (m_quit) {
        Shutdown();
        PlatformPostEvent(event::CloseRequested {});
        return false;
    }
    return true;
}

void CKelvane2d::RunUpdateSteps()
{
    InputSystem& input = GetInputSystem();
    const double stepLength = EngineVariables.GetFloat("frametime") * 0.001;
    uint32_t count = 0;
    while (static_cast<double>(m_clock.ticks()) - m_lastStep > stepLength) {
        ++count;
        if (count > static_cast<uint32_t>(EngineVariables.GetInt("maxupdates"))) {
            // Too far behind: drop the backlog instead of stalling.
            m_lastStep = static_cast<double>(m_clock.ticks());
            break;
        }
        m_listeners.TickAll();
        ++m_stepsRun;
        if (m_driver)
            m_driver->BeforeStep(m_stepsRun);
        input.Poll();
        Step();
        // The end of a scripted run is not a question a screen could hold up.
        if (m_driver && m_driver->AfterStep(m_stepsRun))
            PlatformPostEvent(event::EndSession {});
        m_lastStep += stepLength;
        if (m_quit)
            break;
    }
}

bool CKelvane2d::SleepForFrameLimit(float elapsed)
{
    const int32_t fps = EngineVariables.GetInt("lockedfps");
    // A lock at 0 or fewer frames per second cannot be kept: it renders unlimited.
    if (!m_lockFps || fps <= 0 || 1.0f / static_cast<float>(fps) <= elapsed)
        return false;
    const float wait = static_cast<float>(1000 / fps) - elapsed * 1000.0f;
    m_clock.sleep(wait > 0.0f ? static_cast<uint32_t>(wait) : 0u);
    return true;
}

bool CKelvane2d::SleepWhileQuiet(float now)
{
    // A still picture on the real clock: the frame slots in between are let go, so the loop
    // wakes only for the update steps and the quiet refresh. OnFrameTime then gets the time of
    // the slots let go at once. Scripted runs on the virtual clock keep every slot. A plain
    // sleep: waiting for events costs the desktop several polls per wake-up, and input that
    // comes meanwhile is read by the next step (at most one step length later) and wakes
    // rendering through its event.
    if (PlatformVirtualClockOn() || !Quiet(now))
        return false;
    const float untilRefresh = (kQuietRefreshSeconds - (now - m_lastRender)) * 1000.0f;
    if (untilRefresh <= 0.0f)
        return false;
    // Whole milliseconds, rounded up: a wake-up just before the refresh would find
    // nothing to do and come straight back.
    const double stepLength = EngineVariables.GetFloat("frametime") * 0.001;
    const double untilStep = Paused() ? untilRefresh : m_lastStep + stepLength - m_clock.ticks() + 1.0;
    const double wait = std::ceil(std::min<double>(untilRefresh, untilStep));
    PlatformSleep(static_cast<uint32_t>(std::max(1.0, wait)));
    return true;
}

bool CKelvane2d::StartFrameSlot(float now, float elapsed)
{
    m_lastFrameTime = now;
    OnFrameTime(elapsed);
    const bool draw = RenderWanted(now);
    if (draw)
        ++m_framesCounted;
    if (std::floor(m_fpsAccumulator + elapsed) > std::floor(m_fpsAccumulator)) {
        m_fps = static_cast<float>(m_framesCounted);
        m_framesCounted = 0;
    }
    m_fpsAccumulator += elapsed;
    return draw;
}

CGfxPage* CKelvane2d::RenderFrame(float now)
{
    if (m_fullscreen && m_fullScreenPage)
        m_fullScreenPage->Lock();
    CGfxPage* page = GetPage();
    m_lastRender = now;
    if (++m_framesRendered == 1)
        DebugPrint("Frame: first frame rendered after %u ms of process CPU time", PlatformProcessCpuMilliseconds());
    Render(page);
    if (m_screenshotPending) {
        m_screenshotPending = false;
        // The shot tells its own outcome: a console line, a notice and ScreenshotTaken.
        (void)SaveScreenshot(m_screenshotName);
    }
    m_consoleShown = ConsoleOpen();
    if (m_consoleShown)
        DrawConsole();
    if (m_driver && !m_driver->DueShot().empty())
        m_driver->TakeShot(page->Pixels());
    return page;
}

void CKelvane2d::PresentFrame(CGfxPage* page, float now)
{
    const bool changed = PageChangedSinceShown(page);
    if (changed) {
        m_lastChange = now;
        ++m_framesPresented;
    }
    if (m_fullscreen) {
        if (m_fullScreenPage) {
            m_fullScreenPage->Unlock();
            if (changed)
                m_fullScreenPage->Present();
        }
    } else if (m_hasWindow && changed) {
        PlatformInvalidate();
    }
}

bool CKelvane2d::Quiet(float now) const
{
    if (m_renderWanted || PlatformInputCount() != m_inputSeen || ConsoleOpen() || m_consoleShown || m_screenshotPending
        || (m_driver && !m_driver->DueShot().empty()))
        return false;
    // Measured backwards from now, so a clock that jumps back renders at once.
    const float still = now - m_lastChange;
    return still >= kStillSeconds;
}

bool CKelvane2d::RenderWanted(float now)
{
    // Input that brings no platform event (a controller) counts like one that does.
    const uint32_t input = PlatformInputCount();
    if (input != m_inputSeen) {
        m_inputSeen = input;
        m_renderWanted = true;
    }
    if (m_renderWanted) {
        m_renderWanted = false;
        m_lastChange = now;
        return true;
    }
    if (!Quiet(now))
        return true;
    const float sinceRender = now - m_lastRender;
    return sinceRender >= kQuietRefreshSeconds || sinceRender < 0.0f;
}

bool CKelvane2d::PageChangedSinceShown(CGfxPage* page)
{
    const PagePixels p = page->Pixels();
    if (!p.bits || p.pitch <= 0 || p.height <= 0)
        return true;
    const size_t bytes = static_cast<size_t>(p.pitch) * p.height;
    const size_t paletteBytes = p.palette ? p.paletteCount * 3u : 0u;
    if (m_shownPage.size() == bytes + paletteBytes && std::memcmp(m_shownPage.data(), p.bits, bytes) == 0
        && (paletteBytes == 0 || std::memcmp(m_shownPage.data() + bytes, p.palette, paletteBytes) == 0))
        return false;
    m_shownPage.assign(p.bits, p.bits + bytes);
    if (paletteBytes)
        m_shownPage.insert(m_shownPage.end(), p.palette, p.palette + paletteBytes);
    return true;
}

void CKelvane2d::PassDriverSlots()
{
    // A scripted run counts update numbers on while the game is paused (console open): a
    // step length passes as an empty slot. One slot per pass, so the keys refreshed at the
    // start of the next pass see every scripted press, however short.
    const double stepLength = EngineVariables.GetFloat("frametime") * 0.001;
    if (static_cast<double>(m_clock.ticks()) - m_lastStep <= stepLength)
        return;
    ++m_stepsRun;
    m_driver->BeforeStep(m_stepsRun);
    if (m_driver->AfterStep(m_stepsRun))
        PlatformPostEvent(event::EndSession {});
    m_lastStep += stepLength;
}

void CKelvane2d::DrawConsole()
{
    CGfxPage* page = GetPage();
    if (!m_consoleFont || !page)
        return;
    // Over the whole page, whatever the screens left of clip and origin.
    page->SetClip(0, 0, page->Width() - 1, page->Height() - 1);
    page->SetOrigin(0, 0);
    // The game stays in view beneath, dimmed enough for white text to read over any of it.
    constexpr uint32_t kBackdropAlpha = 190;
    CContextDescriptor context(page, page->PagePalette());
    context.FillAreaAlpha(0, 0, page->Width(), page->Height(), 0x000000, kBackdropAlpha);
    constexpr int32_t kLeft = 4;
    const int32_t resy = EngineVariables.GetInt("resy");
    const size_t rowCount = ConsoleRowCount();
    const std::vector<int32_t> rows = ConsoleRows(rowCount, resy);
    m_console.Follow(PrintedCount());
    const size_t count = m_lines.size();
    const size_t first = m_console.FirstShown(count, rowCount);
    const size_t shown = std::min(m_console.ShownCount(count, rowCount), rows.size());
    for (size_t i = 0; i < shown; ++i)
        m_consoleFont->DrawText(page, kLeft, rows[i], m_lines[first + i].c_str(), PI_AUTO);
    const size_t newer = count - first - shown;
    if (newer > 0 && shown < rows.size()) {
        const std::string below
            = "--- " + std::to_string(newer) + " newer line" + (newer == 1 ? "" : "s") + " below: Page Down ---";
        m_consoleFont->DrawText(page, kLeft, rows[shown], below.c_str(), PI_AUTO);
    }
    // The end of a long input line stays in view: that is where typing goes on.
    std::string input = m_console.Input();
    const std::string cursor = (m_clock.ticks() & 1023) > 512 ? "_" : "";
    const int32_t room = page->Width() - 2 * kLeft;
    while (!input.empty() && m_consoleFont->TextWidth((">" + input + "_").c_str()) > room)
        input.erase(0, 1);
    m_consoleFont->DrawText(page, kLeft, resy - 15, (">" + input + cursor).c_str(), PI_TRANSPARENT);
}

std::string CKelvane2d::ScreenshotStem(const std::tm& when)
{
    char stem[64];
    std::snprintf(stem, sizeof stem, "zonderik-%04d-%02d-%02d_%02d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1,
        when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return stem;
}

bool CKelvane2d::SaveScreenshot(const std::string& igfPath)
{
    CGfxPage* page = GetPage();
    if (!page || !page->Bits())
        return false;
    CImage image(static_cast<uint16_t>(page->Width()), static_cast<uint16_t>(page->Height()), page->Depth(), 0, 0);
    image.GetImage(page, 0, 0);
    const CPalette* palette = page->PagePalette();
    const bool igf = image.Save(igfPath, false, palette);
    // The PNG is the player's keepsake: named by the wall-clock time, and never over an
    // earlier one (a second shot within the same second gets "-2", then "-3" ...).
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const std::string stem = UserWritePath("screenshots\\" + ScreenshotStem(local));
    std::string pngPath;
    std::string error;
    bool png = false;
    for (int n = 1; n <= 1000 && !png; ++n) {
        pngPath = stem + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png";
        bool taken = false;
        png = WritePagePng(pngPath, page->Pixels(), PngWrite::KeepExisting, &taken, &error);
        if (!png && !taken)
            break;
    }
    if (png) {
        Print("Screenshot saved as %s", HostPath(pngPath).c_str());
    } else {
        Print("Screenshot not saved: %s", error.c_str());
        // Told once for the folder, not once per shot: every later name would be new.
        NoticeSaveFailed(HostPath(UserFolder() + "screenshots"), error);
    }
    ScreenshotTaken(png, error);
    return igf && png;
}

CImage* CKelvane2d::LoadImage(const std::string& path)
{
    const auto it = m_images.find(path);
    if (it != m_images.end())
        return it->second.get();
    FileStream stream = DataFileSystem::Instance().OpenFile(path);
    auto image = std::make_unique<CImage>();
    if (!stream.IsOpen() || !image->Load(stream)) {
        DebugPrint("CKelvane2d::LoadImage  Failed to load Image %s\n", path.c_str());
        return nullptr;
    }
    CImage* result = image.get();
    m_images[path] = std::move(image);
    return result;
}

void CKelvane2d::RegisterImage(const std::string& name, std::unique_ptr<CImage> image)
{
    auto& slot = m_images[name];
    if (slot.get() != image.get())
        slot = std::move(image);
    else
        (void)image.release(); // the same object: the registry already owns it
}

void CKelvane2d::FreeImage(const std::string& name)
{
    m_images.erase(name);
}

void CKelvane2d::HandleCommand(TokenList& tokens, const char* text)
{
    const int32_t k1 = tokens.size() > 0 ? tokens[0].type : 0;
    const int32_t k2 = tokens.size() > 1 ? tokens[1].type : 0;
    if (k1 == m_kwInfo && k2 == m_kwImages) {
        CGfxPage* page = GetPage();
        Print("Page Depth %d", page ? page->Depth() : 0);
        return;
    }
    if (k1 == m_kwImages) {
        for (const auto& [path, image] : m_images) {
            if (image)
                Print("%s = %d (%dx%dx%d)", path.c_str(), static_cast<int>(reinterpret_cast<uintptr_t>(image.get())),
                    image->Width(), image->Height(), image->Format());
            else
                Print("%s = NULL", path.c_str());
        }
        Print("%d images loaded", static_cast<int>(m_images.size()));
        return;
    }
    CAppFrame::HandleCommand(tokens, text);
}
