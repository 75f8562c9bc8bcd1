// Backends: the backend tables the common platform layer chooses from (internal to platform/).
#pragma once

#include "platform/Platform.h"

extern const PlatformBackend g_sdlBackend;
extern const PlatformBackend g_nullBackend;

// The injected device state, shared by the null backend and the script overlay.
// The pressed flags remember every press since the device was last read, so that a press
// released again before the read still reads as down once (see PlatformReadKeyboard).
struct InjectedDevices {
    uint8_t keys[256] = {};
    PlatformMouse mouse;
    bool joystickPresent[PLATFORM_JOYSTICK_SLOTS] = {};
    PlatformJoystick joysticks[PLATFORM_JOYSTICK_SLOTS];
    bool keyPressed[256] = {};
    bool buttonPressed[3] = {};
    bool joystickButtonPressed[PLATFORM_JOYSTICK_SLOTS][32] = {};
};
InjectedDevices& Injected();

// Decodes a key change into the events the desktop brings for it and hands them to deliver:
// the key, then, for a press without Alt of a key that types a control character, that
// character. repeat: the key was down already; altHeld: an Alt key is held.
void DecodeKey(
    int code, uint32_t virtualKey, bool down, bool repeat, bool altHeld, void (*deliver)(const PlatformEvent&));

// A backend saw an input event (see PlatformInputCount).
void PlatformNoteInput();

// Real milliseconds since the first call (monotonic), for backends without their own clock.
uint32_t SteadyTicks();
void SteadyDelay(uint32_t milliseconds);
