// PresentProbe: reference ways of showing a frame on the desktop backend, for the present benchmark.
#pragma once

#include <cstdint>

// Both need an open window on the "sdl" backend; false otherwise. Each shows a whole page
// scaled into the window, like a present of a page that changed everywhere, but:
// - native: the pixels are already in the window's 32-bit format (scaling and sending only);
// - sdl555: the pixels are 5-5-5 words and SDL converts and scales them itself.
bool PlatformProbePresentNative(const uint32_t* pixels, int32_t pitch);
bool PlatformProbePresentSdl555(const uint16_t* pixels, int32_t pitch);
