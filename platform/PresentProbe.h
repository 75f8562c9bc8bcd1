// PresentProbe: reference ways of showing a frame on the desktop backend, for the present benchmark.
#pragma once

#include <cstdint>

// Both need an open window on the "sdl" backend; false otherwise. Each uploads a page-sized
// texture and shows it scaled, like a present, but:
// - native: the pixels are already in the renderer's 32-bit format (the cost floor);
// - sdl555: the pixels are 5-5-5 words and SDL converts them itself on upload.
bool PlatformProbePresentNative(const uint32_t* pixels, int32_t pitch);
bool PlatformProbePresentSdl555(const uint16_t* pixels, int32_t pitch);
