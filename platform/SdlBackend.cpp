// SdlBackend: the desktop backend on SDL2 - window, scaled presentation, audio, and the backend table
// (events and devices are in SdlInput.cpp).
#include "base/Debug.h"
#include "platform/Audio.h"
#include "platform/Backends.h"
#include "platform/PageDiff.h"
#include "platform/PixelConvert.h"
#include "platform/PresentProbe.h"
#include "platform/QuietStderr.h"
#include "platform/Scaling.h"
#include "platform/SdlState.h"
#include "platform/TextRenderer.h"
#include "platform/VideoDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

namespace sdlbackend {

SdlState& D()
{
    static SdlState state;
    return state;
}

namespace {

// The client area in pixels (more than its size in points on high-density displays).
void OutputSize(int* w, int* h)
{
    *w = *h = 0;
    if (D().window)
        SDL_GetWindowSizeInPixels(D().window, w, h);
}

SDL_Rect DestinationRect()
{
    SdlState& d = D();
    int ww = 0, wh = 0;
    OutputSize(&ww, &wh);
    const ScaleRect r = LetterboxRect(ww, wh, d.pageWidth, d.pageHeight);
    return SDL_Rect { r.x, r.y, r.w, r.h };
}

} // namespace

// Window coordinates to page pixels (clamped into the page).
void ToPage(int wx, int wy, int32_t* px, int32_t* py)
{
    SdlState& d = D();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(d.window, &ww, &wh);
    OutputSize(&ow, &oh);
    // High-density displays: window points to output pixels.
    const float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
    const SDL_Rect r = DestinationRect();
    OutputToPage(ScaleRect { r.x, r.y, r.w, r.h }, d.pageWidth, d.pageHeight, wx * sx, wy * sy, px, py);
}

float PageUnitsPerWindowPoint()
{
    SdlState& d = D();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(d.window, &ww, &wh);
    OutputSize(&ow, &oh);
    const SDL_Rect r = DestinationRect();
    const float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
    return sx * d.pageWidth / std::max(1, r.w);
}

namespace {

void FreeStage()
{
    SdlState& d = D();
    if (d.stage)
        SDL_FreeSurface(d.stage);
    d.stage = nullptr;
}

} // namespace

// The surface drawn into: the window's own when it holds 32-bit pixels, else the stage.
// A new window surface (first use, resize, full screen) asks for a full redraw. Null when
// the window has none.
SDL_Surface* DrawSurface()
{
    SdlState& d = D();
    if (!d.window)
        return nullptr;
    int ow = 0, oh = 0;
    OutputSize(&ow, &oh);
    SDL_Surface* s = SDL_GetWindowSurface(d.window);
    if (s && (s->w != ow || s->h != oh)) {
        // The size changed before SDL took note of it: its events bring the new surface.
        SDL_PumpEvents();
        s = SDL_GetWindowSurface(d.window);
    }
    if (!s)
        return nullptr;
    if (s != d.surface || s->w != d.surfaceWidth || s->h != d.surfaceHeight) {
        d.surface = s;
        d.surfaceWidth = s->w;
        d.surfaceHeight = s->h;
        d.needsRedraw = true;
        FreeStage();
        const SDL_PixelFormat* f = s->format;
        if (f->BytesPerPixel != 4 || f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0) {
            d.stage = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!d.stage)
                return nullptr;
        }
        const SDL_PixelFormat* t = d.stage ? d.stage->format : f;
        d.target.redShift = t->Rshift;
        d.target.greenShift = t->Gshift;
        d.target.blueShift = t->Bshift;
        d.target.alpha = t->Amask;
    }
    return d.stage ? d.stage : d.surface;
}

// Sends the given output rectangles of the drawn surface to the display.
bool ShowRects(const std::vector<SDL_Rect>& rects)
{
    SdlState& d = D();
    if (rects.empty())
        return true;
    if (d.stage)
        for (SDL_Rect r : rects)
            SDL_BlitSurface(d.stage, &r, d.surface, &r);
    return SDL_UpdateWindowSurfaceRects(d.window, rects.data(), static_cast<int>(rects.size())) == 0;
}

namespace {

// Converts and scales the page part [x0, x1) x [y0, y1) into the drawn surface; the output
// rectangle it covers is added to rects.
bool DrawPart(
    SDL_Surface* s, const PagePixels& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::vector<SDL_Rect>* rects)
{
    SdlState& d = D();
    // Pixels narrower than a byte are converted from the start of the row.
    if (p.depth < 8)
        x0 = 0;
    const int32_t bytesPerPixel = p.depth >= 8 ? (p.depth + 7) / 8 : 0;
    PagePixels part = p;
    part.bits = p.bits + static_cast<size_t>(y0) * p.pitch + static_cast<size_t>(x0) * bytesPerPixel;
    part.width = x1 - x0;
    part.height = y1 - y0;
    d.block.resize(static_cast<size_t>(part.width) * part.height);
    if (!d.converter.Convert(part, d.target, reinterpret_cast<uint8_t*>(d.block.data()), part.width * 4))
        return false;
    const SDL_Rect dst = DestinationRect();
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
        return false;
    const ScaleRect shown = ScaleBlock(d.block.data(), part.width, x0, y0, x1, y1, p.width, p.height,
        ScaleRect { dst.x, dst.y, dst.w, dst.h }, static_cast<uint8_t*>(s->pixels), s->pitch);
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    if (shown.w > 0 && shown.h > 0)
        rects->push_back(SDL_Rect { shown.x, shown.y, shown.w, shown.h });
    return true;
}

void RememberPage(const PagePixels& p)
{
    SdlState& d = D();
    const size_t bytes = static_cast<size_t>(p.pitch) * p.height;
    d.lastPage.assign(p.bits, p.bits + bytes);
    d.lastPalette.assign(p.palette, p.palette + (p.palette ? p.paletteCount * 3u : 0u));
    d.lastWidth = p.width;
    d.lastHeight = p.height;
    d.lastPitch = p.pitch;
    d.lastDepth = p.depth;
    d.lastMasks[0] = p.redMask;
    d.lastMasks[1] = p.greenMask;
    d.lastMasks[2] = p.blueMask;
}

// The page last shown, as the page it came from.
PagePixels LastPage()
{
    SdlState& d = D();
    PagePixels p;
    p.bits = d.lastPage.empty() ? nullptr : d.lastPage.data();
    p.width = d.lastWidth;
    p.height = d.lastHeight;
    p.pitch = d.lastPitch;
    p.depth = d.lastDepth;
    p.redMask = d.lastMasks[0];
    p.greenMask = d.lastMasks[1];
    p.blueMask = d.lastMasks[2];
    p.palette = d.lastPalette.empty() ? nullptr : d.lastPalette.data();
    p.paletteCount = static_cast<uint32_t>(d.lastPalette.size() / 3);
    return p;
}

} // namespace

// The whole client area again: black bars and the page last shown (nothing before the first).
bool Redraw()
{
    SdlState& d = D();
    SDL_Surface* s = DrawSurface();
    if (!s)
        return false;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    std::vector<SDL_Rect> rects;
    const PagePixels last = LastPage();
    if (last.bits && last.width > 0 && last.height > 0 && !DrawPart(s, last, 0, 0, last.width, last.height, &rects))
        return false;
    if (d.stage)
        SDL_BlitSurface(d.stage, nullptr, d.surface, nullptr);
    d.needsRedraw = false;
    return SDL_UpdateWindowSurface(d.window) == 0;
}

namespace {

// The window icon: a shaded ball, drawn here so no picture file is needed.
SDL_Surface* MakeIcon()
{
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy) / (n / 2.0f - 1.0f);
            uint32_t v = 0;
            if (r <= 1.0f) {
                const float hx = x + 0.5f - n * 0.36f, hy = y + 0.5f - n * 0.34f;
                const float light = std::max(0.0f, 1.0f - std::sqrt(hx * hx + hy * hy) / (n * 0.75f));
                const uint32_t red = static_cast<uint32_t>(std::min(255.0f, 60 + 195 * light));
                const uint32_t green = static_cast<uint32_t>(std::min(255.0f, 90 + 165 * light * light));
                const uint32_t blue = static_cast<uint32_t>(std::min(255.0f, 200 + 55 * light));
                v = 0xFF000000u | red << 16 | green << 8 | blue;
            }
            px[y * (s->pitch / 4) + x] = v;
        }
    }
    return s;
}

bool Init()
{
    // The window's surface is the desktop's own memory (shared with the X server where it can
    // be), not a texture SDL would scale on the GPU or, without one, a software rasteriser.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    // The close button only asks (the window's close event); SDL_QUIT then comes from a
    // signal alone, which ends the game without a question.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return false;
    if (!AcceptVideoDriver(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"), PlatformVirtualClockOn())) {
        DebugPrint("Platform: SDL found no display, only its \"%s\" driver", SDL_GetCurrentVideoDriver());
        SDL_Quit();
        return false;
    }
    // Controllers are optional: without the subsystem the slots simply stay empty.
    D().controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (D().controllersReady)
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i))
                OpenController(i);
    return true;
}

void Quit()
{
    SdlState& d = D();
    for (Controller& slot : d.controllers)
        if (slot.controller)
            SDL_GameControllerClose(slot.controller);
    for (Controller& slot : d.controllers)
        slot = Controller {};
    d.pending.clear();
    std::fill(std::begin(d.keyPressed), std::end(d.keyPressed), false);
    d.mouseButtonsPressed = 0;
    SDL_Quit();
}

bool OpenWindow(const PlatformWindowSpec& spec)
{
    SdlState& d = D();
    d.pageWidth = std::max(1, spec.width);
    d.pageHeight = std::max(1, spec.height);
    // Twice the page when the desktop has room for it and the window frame.
    int w = d.pageWidth, h = d.pageHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        InitialWindowSize(usable.w, usable.h, d.pageWidth, d.pageHeight, &w, &h);
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (spec.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (spec.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    d.window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window)
        return false;
    SDL_SetWindowMinimumSize(d.window, std::max(1, d.pageWidth / 2), std::max(1, d.pageHeight / 2));
    if (SDL_Surface* icon = MakeIcon()) {
        SDL_SetWindowIcon(d.window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_ShowWindow(d.window);
    SDL_StartTextInput();
    d.needsRedraw = true;
    d.lastPage.clear();
    if (!DrawSurface()) {
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        return false;
    }
    {
        int ow = 0, oh = 0;
        OutputSize(&ow, &oh);
        DebugPrint("Platform: window %dx%d, output %dx%d, surface %s%s", w, h, ow, oh,
            SDL_GetPixelFormatName(d.surface->format->format), d.stage ? " (drawn through a 32-bit stage)" : "");
    }
    Redraw();
    return true;
}

void CloseWindow()
{
    SdlState& d = D();
    FreeStage();
    if (d.window)
        SDL_DestroyWindow(d.window); // the window's surface goes with it
    d.window = nullptr;
    d.surface = nullptr;
    d.surfaceWidth = d.surfaceHeight = 0;
    d.lastPage.clear();
}

bool SetFullscreen(bool on)
{
    SdlState& d = D();
    if (!d.window)
        return false;
    if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    d.needsRedraw = true;
    return true;
}

void ShowText(const char* text)
{
    SdlState& d = D();
    if (!d.window)
        return;
    std::vector<uint32_t> pixels(static_cast<size_t>(d.pageWidth) * d.pageHeight, 0);
    TextRenderer font;
    if (font.Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14) || font.Open(DefaultFontPath(), 14)) {
        const std::string t = text;
        font.DrawText(pixels.data(), d.pageWidth, d.pageHeight, (d.pageWidth - font.TextWidth(t)) / 2,
            (d.pageHeight - font.CellHeight()) / 2, t, 0xFFFFFF);
    }
    PagePixels page;
    page.bits = reinterpret_cast<const uint8_t*>(pixels.data());
    page.width = d.pageWidth;
    page.height = d.pageHeight;
    page.pitch = d.pageWidth * 4;
    page.depth = 32;
    RememberPage(page);
    Redraw();
}

bool SameFormat(const PagePixels& p)
{
    const SdlState& d = D();
    const size_t paletteBytes = p.palette ? p.paletteCount * 3u : 0u;
    return d.lastPage.size() == static_cast<size_t>(p.pitch) * p.height && d.lastWidth == p.width
        && d.lastHeight == p.height && d.lastPitch == p.pitch && d.lastDepth == p.depth && d.lastMasks[0] == p.redMask
        && d.lastMasks[1] == p.greenMask && d.lastMasks[2] == p.blueMask && d.lastPalette.size() == paletteBytes
        && (paletteBytes == 0 || std::memcmp(d.lastPalette.data(), p.palette, paletteBytes) == 0);
}

bool Present(const PagePixels& p)
{
    SdlState& d = D();
    if (!d.window || !p.bits || p.width <= 0 || p.height <= 0 || p.pitch <= 0)
        return false;
    if (p.width != d.pageWidth || p.height != d.pageHeight) {
        d.pageWidth = p.width;
        d.pageHeight = p.height;
        d.needsRedraw = true;
    }
    SDL_Surface* s = DrawSurface();
    if (!s)
        return false;
    if (d.needsRedraw || !SameFormat(p)) {
        RememberPage(p);
        return Redraw();
    }
    // Only the parts that differ from the page last shown are converted, scaled and sent;
    // an unchanged frame costs one comparison.
    const std::vector<PageBand> bands = ChangedBands(d.lastPage.data(), p.bits, p.width, p.height, p.pitch, p.depth);
    std::vector<SDL_Rect> rects;
    for (const PageBand& band : bands) {
        if (!DrawPart(s, p, band.x0, band.y0, band.x1, band.y1, &rects))
            return false;
        const size_t from = static_cast<size_t>(band.y0) * p.pitch;
        const size_t to = static_cast<size_t>(band.y1) * p.pitch;
        std::memcpy(d.lastPage.data() + from, p.bits + from, to - from);
    }
    return ShowRects(rects);
}

bool CaptureWindow(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height)
{
    SdlState& d = D();
    SDL_Surface* s = DrawSurface();
    if (!s)
        return false;
    if (d.needsRedraw && !Redraw())
        return false;
    const int32_t w = s->w, h = s->h;
    if (w <= 0 || h <= 0)
        return false;
    pixels->assign(static_cast<size_t>(w) * h, 0);
    const bool ok
        = SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGB888, pixels->data(), w * 4)
        == 0;
    for (uint32_t& p : *pixels)
        p &= 0xFFFFFF;
    *width = w;
    *height = h;
    return ok;
}

uint32_t Ticks()
{
    return SDL_GetTicks();
}

void AudioCallback(void*, Uint8* stream, int len)
{
    PlatformMixer().Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool OpenAudio(int* rate)
{
    SdlState& d = D();
    // The sound libraries under SDL (ALSA's above all) write their own complaints while
    // drivers are tried; the player gets one line of ours instead.
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else {
            SDL_AudioSpec want {}, have {};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = AudioCallback;
            d.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (d.audio == 0) {
                error = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                *rate = have.freq;
            }
        }
    }
    if (d.audio == 0) {
        std::fprintf(
            stderr, "zonderik: no sound device (%s); playing silently\n", error.empty() ? "none found" : error.c_str());
        return false;
    }
    SDL_PauseAudioDevice(d.audio, 0);
    return true;
}

void CloseAudio()
{
    SdlState& d = D();
    if (d.audio != 0)
        SDL_CloseAudioDevice(d.audio);
    d.audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void LockAudio()
{
    if (D().audio != 0)
        SDL_LockAudioDevice(D().audio);
}

void UnlockAudio()
{
    if (D().audio != 0)
        SDL_UnlockAudioDevice(D().audio);
}

} // namespace

} // namespace sdlbackend

// The table names the functions of both files.
using namespace sdlbackend;
const PlatformBackend g_sdlBackend = {
    "sdl",
    Init,
    Quit,
    OpenWindow,
    CloseWindow,
    SetFullscreen,
    ShowText,
    Present,
    PollEvent,
    SetCursorVisible,
    ReadKeyboard,
    ReadMouse,
    ReadJoystick,
    SetClipboard,
    GetClipboard,
    Ticks,
    SteadyDelay,
    WaitEvent,
    OpenAudio,
    CloseAudio,
    LockAudio,
    UnlockAudio,
    CaptureWindow,
};

bool PlatformProbePresentNative(const uint32_t* pixels, int32_t pitch)
{
    SdlState& d = D();
    SDL_Surface* s = DrawSurface();
    if (!s || d.stage)
        return false;
    // Already in the surface's format: only the scaling and the sending remain.
    const SDL_Rect dst = DestinationRect();
    std::vector<SDL_Rect> rects;
    const ScaleRect shown = ScaleBlock(pixels, pitch / 4, 0, 0, d.pageWidth, d.pageHeight, d.pageWidth, d.pageHeight,
        ScaleRect { dst.x, dst.y, dst.w, dst.h }, static_cast<uint8_t*>(s->pixels), s->pitch);
    rects.push_back(SDL_Rect { shown.x, shown.y, shown.w, shown.h });
    d.lastPage.clear();
    return ShowRects(rects);
}

bool PlatformProbePresentSdl555(const uint16_t* pixels, int32_t pitch)
{
    SdlState& d = D();
    SDL_Surface* s = DrawSurface();
    if (!s)
        return false;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint16_t*>(pixels), d.pageWidth, d.pageHeight, 16, pitch, SDL_PIXELFORMAT_RGB555);
    if (!page)
        return false;
    SDL_Rect dst = DestinationRect();
    const bool ok = SDL_BlitScaled(page, nullptr, d.surface, &dst) == 0;
    SDL_FreeSurface(page);
    d.lastPage.clear();
    return ok && SDL_UpdateWindowSurface(d.window) == 0;
}
