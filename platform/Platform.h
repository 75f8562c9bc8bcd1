// Platform: the desktop services the frame, input, sound and GUI use, over exchangeable backends.
#pragma once

#include "platform/PagePresenter.h"
#include "platform/PlatformEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How the window is made. Sizes are page pixels: the client area always shows the page
// scaled (letterboxed, integer factors where the window allows), so the frame sees a client
// of exactly width x height whatever size the player gives the window.
struct PlatformWindowSpec {
    std::string title;
    int32_t width = 640;
    int32_t height = 480;
    bool fullscreen = false; // desktop resolution, the page scaled into it
    bool resizable = true;
};

// The mouse as the platform last saw it. Position in page pixels (clamped into the page);
// dx, dy and wheel accumulate between two ReadMouse calls (wheel: 120 per notch, up positive).
struct PlatformMouse {
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t wheel = 0;
    uint8_t buttons[3] = { 0, 0, 0 }; // left, right, middle (physical)
};

// One game controller slot. Axes run 0..0xFFFF with the centre at 0x8000.
struct PlatformJoystick {
    uint16_t x = 0x8000;
    uint16_t y = 0x8000;
    uint8_t buttons[32] = {};
};

// A backend: one table of operations, like a driver. "sdl" drives a real desktop (or SDL's
// dummy drivers), "null" is headless: it shows nothing, reads the injected device state and
// runs on the virtual clock, so tests control every input and every millisecond.
struct PlatformBackend {
    const char* name;
    bool (*Init)();
    void (*Quit)();
    bool (*OpenWindow)(const PlatformWindowSpec& spec);
    void (*CloseWindow)();
    bool (*SetFullscreen)(bool on);
    // The loading text: the client area black, the text white and centred.
    void (*ShowText)(const char* text);
    // Shows the page scaled into the client area. False when it could not be shown.
    bool (*Present)(const PagePixels& pixels);
    // Decodes native events until one brings a platform event; nothing when none is waiting.
    std::optional<PlatformEvent> (*PollEvent)();
    void (*SetCursorVisible)(bool visible);
    // Keyboard state by key code 0..255 (bit 7 set = down).
    void (*ReadKeyboard)(uint8_t state[256]);
    void (*ReadMouse)(PlatformMouse* mouse);
    bool (*ReadJoystick)(int slot, PlatformJoystick* state); // false: slot empty
    bool (*SetClipboard)(const std::string& utf8);
    bool (*GetClipboard)(std::string* utf8);
    uint32_t (*Ticks)();
    void (*Delay)(uint32_t milliseconds);
    // Sleeps until a native event arrives or milliseconds (at least 1) have passed; the event
    // is decoded for PollEvent. Returns at once when decoded events wait already.
    void (*WaitEvent)(uint32_t milliseconds);
    // Audio device: opened for the process mixer (PlatformMixer), interleaved signed 16-bit
    // stereo at *rate. False: no device (the game runs silently).
    bool (*OpenAudio)(int* rate);
    void (*CloseAudio)();
    void (*LockAudio)();
    void (*UnlockAudio)();
    // What the window shows right now, as 0x00RRGGBB pixels of the client area's full size
    // (black bars included). False when it cannot be read.
    bool (*CaptureWindow)(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height);
};

// Backend selection: "sdl" or "null". Before PlatformInit; the default is "sdl", or the
// environment's ZONDERIK_PLATFORM. False for an unknown name.
bool PlatformSelect(const std::string& name);
const PlatformBackend& PlatformCurrent();
bool PlatformInit(); // true when already initialised
void PlatformQuit();
bool PlatformInitialised();
// While on, an exit() from anywhere - a library that gives up, as Xlib does when the display
// goes away - ends the process at once with its status, after flushing the standard streams:
// the static objects of a game caught mid-run are not torn down half-way into each other.
// The frame's loop turns it on while it runs and off before its orderly shutdown.
void PlatformExitAtOnce(bool on);

// Window.
// Opening posts Activated (active): the new window is shown in front. The window's Created,
// Destroyed and TornDown are the frame's to dispatch; the platform only makes and removes
// the window.
bool PlatformOpenWindow(const PlatformWindowSpec& spec);
void PlatformCloseWindow();
bool PlatformWindowExists();
bool PlatformSetFullscreen(bool on);
bool PlatformIsFullscreen();
void PlatformShowText(const char* text);
void PlatformShowCursor(bool visible);
// Shows the page and saves what the window then shows (scaled, with its bars) as a PNG file.
bool PlatformCaptureWindow(const PagePixels& page, const std::string& pngPath);
// The presenter of the window: pages are created for it. Valid for the life of the process.
PagePresenter* PlatformPresenter();

// Events. PlatformNextEvent hands out posted events first (in order), then native ones, and
// a Paint when the window was invalidated and nothing else is waiting; nothing when none waits.
[[nodiscard]] std::optional<PlatformEvent> PlatformNextEvent();
void PlatformPostEvent(const PlatformEvent& event);
void PlatformPostQuit(int32_t exitCode);
void PlatformInvalidate();
// Sleeps until an event is waiting or milliseconds have passed, whichever comes first (a
// wait of 0 still gives up the processor for a moment). On the virtual clock it advances the
// clock as PlatformSleep does and returns at once.
void PlatformWaitEvent(uint32_t milliseconds);
// Counts every input event seen: native ones (keys, mouse, controllers, even those that
// bring no platform event) and injected ones. Wrapping; only changes matter.
uint32_t PlatformInputCount();

// The chain of event handlers. The frame installs its handler when it makes the window; the
// input system installs its own in front and calls the previous one from it (and puts it back
// when released). PlatformDispatchEvent hands an event to the installed one.
using PlatformEventHandler = std::function<int64_t(const PlatformEvent&)>;
PlatformEventHandler PlatformSetEventHandler(PlatformEventHandler handler); // returns the previous
int64_t PlatformDispatchEvent(const PlatformEvent& event); // 0 without a handler

// Devices. A read gives the state at that moment, except that a key, mouse button or
// controller button (the d-pad too) pressed since the previous read of its device reads as
// down even when it is up again: a press and release that both fall between two reads
// (a tap, a touchpad click, a synthetic event) read as down once, and up at the read after.
// Mouse events carry such a button as held until that read as well.
void PlatformReadKeyboard(uint8_t state[256]);
void PlatformReadMouse(PlatformMouse* mouse);
bool PlatformReadJoystick(int slot, PlatformJoystick* state);
constexpr int PLATFORM_JOYSTICK_SLOTS = 16;

// Injected input: the null backend's devices and the test driver's script. While injection
// is on (always with the null backend), real keyboard, mouse and controller input is ignored.
// Keys take key codes 0..255; each change also posts the key event the desktop would bring.
void PlatformSetInjection(bool on);
bool PlatformInjectionOn();
void PlatformInjectKey(int code, bool down);
void PlatformInjectText(const std::string& windows1252); // one Text event per byte
void PlatformInjectMouseMove(int32_t x, int32_t y); // page pixels
void PlatformInjectMouseButton(int button, bool down); // 0 left, 1 right, 2 middle
void PlatformInjectWheel(int32_t delta); // 120 per notch, up positive
void PlatformInjectJoystick(int slot, const PlatformJoystick* state); // null: unplugged
void PlatformResetInjection(); // everything up, centred

// Services.
bool PlatformSetClipboard(const std::string& windows1252);
bool PlatformGetClipboard(std::string* windows1252); // false when no text is available
uint32_t PlatformDoubleClickTime(); // milliseconds (500)
std::string PlatformLoginName();
uint32_t PlatformTicks(); // milliseconds, wrapping
void PlatformSleep(uint32_t milliseconds);
// Processor time the process has used so far (user and system), in milliseconds.
uint32_t PlatformProcessCpuMilliseconds();

// The virtual clock: while on, PlatformTicks returns it and PlatformSleep advances it
// instead of waiting (at least 1 ms per call, so a loop that sleeps always moves on).
void PlatformUseVirtualClock(bool on, uint32_t startTicks = 0);
bool PlatformVirtualClockOn();
void PlatformAdvanceClock(uint32_t milliseconds);
void PlatformSetClock(uint32_t ticks);
