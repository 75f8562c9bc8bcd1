// WavReader: reads a PCM WAV sound from a stream.
//
// Format (little-endian): "RIFF", u32 length (not used), "WAVEfmt ", u32 format length (must
// be 16), u16 format tag (1 = PCM), u16 channels, u32 sample rate, u32 average byte rate (not
// used), u16 block align, u16 bits per sample, then directly "data", u32 length n and n bytes
// of samples. No other chunk may stand between the format and the data.
#pragma once

#include "platform/Mixer.h"

#include <cstdint>
#include <string>
#include <vector>

class Stream;

// Reads one sound. False with *error naming the fault (not a RIFF/WAVE file, a format
// chunk that is not 16 bytes, not PCM, channels/bits/rate out of range, a missing data
// chunk, a data length beyond the end of the stream). Never reads more than the stream holds.
[[nodiscard]] bool ReadWav(Stream& stream, PcmFormat* format, std::vector<uint8_t>* samples, std::string* error);
