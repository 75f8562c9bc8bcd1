// SdlState: what the SDL backend's two files share - the window and the page last shown, the
// events waiting, the devices - and the calls each makes into the other.
#pragma once

#include "platform/Backends.h"
#include "platform/PixelConvert.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sdlbackend {

struct Controller {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    // Presses seen in events since the last read: bit n for button number n (see
    // ReadJoystick), and the d-pad by SDL button bit.
    uint32_t buttonsPressed = 0;
    uint32_t dpadPressed = 0;
};

struct SdlState {
    SDL_Window* window = nullptr;
    // The page is drawn, converted and scaled, straight into the window's own surface, and
    // only the rows that changed are sent to the display. A renderer would upload and scale
    // the whole page every frame, which on a software rasteriser costs far more than that.
    SDL_Surface* surface = nullptr;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    // A 32-bit stand-in when the window's surface has another depth; blitted into it.
    SDL_Surface* stage = nullptr;
    TargetFormat target;
    PageConverter converter;
    std::vector<uint32_t> block; // converted page pixels of the part being drawn
    // The page last shown: the next frame is compared with it and only what differs is drawn.
    std::vector<uint8_t> lastPage;
    int32_t lastWidth = 0, lastHeight = 0, lastPitch = 0;
    uint8_t lastDepth = 0;
    uint32_t lastMasks[3] = { 0, 0, 0 };
    std::vector<uint8_t> lastPalette;
    bool needsRedraw = true;
    // The page's size: the logical client area.
    int32_t pageWidth = 640;
    int32_t pageHeight = 480;
    std::deque<PlatformEvent> pending;
    float motionX = 0.0f, motionY = 0.0f;
    int32_t wheel = 0;
    // Presses seen in events since the last read of the device. SDL's own state shows only
    // the moment of the read: a press and release that arrive together leave no trace in it.
    bool keyPressed[256] = {};
    uint32_t mouseButtonsPressed = 0; // SDL button masks
    Controller controllers[PLATFORM_JOYSTICK_SLOTS];
    SDL_AudioDeviceID audio = 0;
    bool controllersReady = false;
};

// The one backend state, made on first use.
SdlState& D();

// Presentation (SdlBackend.cpp).
// A window point to page coordinates.
void ToPage(int wx, int wy, int32_t* px, int32_t* py);
float PageUnitsPerWindowPoint();
// The window's surface, made again when the window's size changed; nullptr without a window.
SDL_Surface* DrawSurface();
bool ShowRects(const std::vector<SDL_Rect>& rects);
// Draws the whole page last shown again, after the surface lost it.
bool Redraw();

// Events and devices (SdlInput.cpp).
void OpenController(int deviceIndex);
void WaitEvent(uint32_t milliseconds);
std::optional<PlatformEvent> PollEvent();
void SetCursorVisible(bool visible);
void ReadKeyboard(uint8_t state[256]);
void ReadMouse(PlatformMouse* mouse);
bool ReadJoystick(int slot, PlatformJoystick* state);
bool SetClipboard(const std::string& utf8);
bool GetClipboard(std::string* utf8);

} // namespace sdlbackend
