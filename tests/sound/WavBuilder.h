// WavBuilder: WAV file bytes for tests, with every header field open to damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint16_t blockAlign = 0; // 0: channels x bits / 8
    uint32_t fmtLength = 16;
    std::string between; // bytes placed between the format and the data chunk
    int64_t dataLength = -1; // -1: the real length
};

inline std::string Le(uint32_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

inline std::string MakeWav(const WavSpec& w, const std::vector<int16_t>& samples)
{
    std::string data;
    for (const int16_t s : samples)
        data += w.bits == 8 ? Le(static_cast<uint8_t>((s >> 8) + 128), 1) : Le(static_cast<uint16_t>(s), 2);
    const uint16_t align = w.blockAlign ? w.blockAlign : static_cast<uint16_t>(w.channels * w.bits / 8);
    std::string fmt
        = Le(w.tag, 2) + Le(w.channels, 2) + Le(w.rate, 4) + Le(w.rate * align, 4) + Le(align, 2) + Le(w.bits, 2);
    if (w.fmtLength > 16)
        fmt += std::string(w.fmtLength - 16, '\0');
    const uint32_t dataLength
        = w.dataLength < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(w.dataLength);
    std::string body = "WAVEfmt " + Le(w.fmtLength, 4) + fmt + w.between + "data" + Le(dataLength, 4) + data;
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}
