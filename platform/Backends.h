// Backends: the backend tables the common platform layer chooses from (internal to platform/).
#pragma once

#include "platform/Platform.h"

extern const PlatformBackend g_sdlBackend;
extern const PlatformBackend g_nullBackend;

// The injected device state, shared by the null backend and the script overlay.
struct InjectedDevices {
    uint8_t keys[256] = {};
    PlatformMouse mouse;
    bool joystickPresent[PLATFORM_JOYSTICK_SLOTS] = {};
    PlatformJoystick joysticks[PLATFORM_JOYSTICK_SLOTS];
};
InjectedDevices& Injected();

// Real milliseconds since the first call (monotonic), for backends without their own clock.
uint32_t SteadyTicks();
void SteadyDelay(uint32_t milliseconds);
