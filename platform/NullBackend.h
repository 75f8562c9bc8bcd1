// NullBackend: what the headless backend shows and plays, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether the next PlatformAudioOpen finds a device (default: yes).
void PlatformNullSetAudioDevice(bool present);
// The last presented page as 0x00RRGGBB pixels (empty before the first present).
const std::vector<uint32_t>& PlatformNullLastFrame(int32_t* width, int32_t* height);
int PlatformNullPresentCount();
// The last loading text shown.
const std::string& PlatformNullLastText();
