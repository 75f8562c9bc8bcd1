// Pixel arithmetic shared by contexts, images and their reference path: exact channel blends and widening.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixel {

// x / 255 for 0 <= x <= 65534, without a division.
inline uint32_t Div255(uint32_t x)
{
    return (x * 0x8081u) >> 23;
}

// (d x (255 - a) + s x a) / 255 for one channel.
inline uint32_t BlendChannel(uint32_t d, uint32_t s, uint32_t a)
{
    return Div255(d * (255 - a) + s * a);
}

// Channel-wise blends of packed words on their raw channel values, 0..255 alpha.
inline uint16_t Blend555(uint32_t d, uint32_t s, uint32_t a)
{
    return static_cast<uint16_t>(BlendChannel(d >> 10 & 31, s >> 10 & 31, a) << 10
        | BlendChannel(d >> 5 & 31, s >> 5 & 31, a) << 5 | BlendChannel(d & 31, s & 31, a));
}
inline uint16_t Blend565(uint32_t d, uint32_t s, uint32_t a)
{
    return static_cast<uint16_t>(BlendChannel(d >> 11 & 31, s >> 11 & 31, a) << 11
        | BlendChannel(d >> 5 & 63, s >> 5 & 63, a) << 5 | BlendChannel(d & 31, s & 31, a));
}

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(uint8_t* p, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
inline uint32_t Load24(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16;
}
inline void Store24(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

// 0x00RRGGBB to native words.
inline uint32_t RgbTo555(uint32_t c)
{
    return (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
}
inline uint32_t RgbTo565(uint32_t c)
{
    return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F);
}
// Native words to 0x00RRGGBB (v x 255 / 31, green of 5-6-5 v x 255 / 63).
inline uint32_t RgbFrom555(uint32_t p)
{
    return ((p >> 10 & 31) * 255 / 31) << 16 | ((p >> 5 & 31) * 255 / 31) << 8 | (p & 31) * 255 / 31;
}
inline uint32_t RgbFrom565(uint32_t p)
{
    return ((p >> 11 & 31) * 255 / 31) << 16 | ((p >> 5 & 63) * 255 / 63) << 8 | (p & 31) * 255 / 31;
}

} // namespace pixel
