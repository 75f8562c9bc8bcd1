// Tight per-row pixel kernels shared by contexts and images: copies and exact blends, vectorised where possible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rowk {

// Copies n bytes (source and destination do not overlap). Short rows - tile and glyph rows -
// are copied with inline 16-byte moves instead of a library call per row.
inline void CopyRow(uint8_t* d, const uint8_t* s, size_t n)
{
    if (n >= 16) {
        if (n > 512) {
            std::memcpy(d, s, n);
            return;
        }
        size_t i = 0;
        for (; i + 16 <= n; i += 16)
            std::memcpy(d + i, s + i, 16);
        if (i < n)
            std::memcpy(d + n - 16, s + n - 16, 16); // overlapping tail
        return;
    }
    if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}

namespace detail {
template <size_t N> void CopyRowsFixed(uint8_t* d, ptrdiff_t dPitch, const uint8_t* s, ptrdiff_t sPitch, int32_t rows)
{
    for (int32_t i = 0; i < rows; ++i, d += dPitch, s += sPitch)
        std::memcpy(d, s, N); // a constant size: inlined as wide moves
}
} // namespace detail

// Copies rows of n bytes. The routine is chosen once for the whole block: row lengths that are
// a multiple of 16 up to 256 bytes (tiles, sprites) get a fully unrolled copy.
inline void CopyRows(uint8_t* d, ptrdiff_t dPitch, const uint8_t* s, ptrdiff_t sPitch, size_t n, int32_t rows)
{
    if (n % 16 == 0 && n <= 256) {
        using Fn = void (*)(uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, int32_t);
        static constexpr Fn table[17] = {
            detail::CopyRowsFixed<0>,
            detail::CopyRowsFixed<16>,
            detail::CopyRowsFixed<32>,
            detail::CopyRowsFixed<48>,
            detail::CopyRowsFixed<64>,
            detail::CopyRowsFixed<80>,
            detail::CopyRowsFixed<96>,
            detail::CopyRowsFixed<112>,
            detail::CopyRowsFixed<128>,
            detail::CopyRowsFixed<144>,
            detail::CopyRowsFixed<160>,
            detail::CopyRowsFixed<176>,
            detail::CopyRowsFixed<192>,
            detail::CopyRowsFixed<208>,
            detail::CopyRowsFixed<224>,
            detail::CopyRowsFixed<240>,
            detail::CopyRowsFixed<256>,
        };
        table[n / 16](d, dPitch, s, sPitch, rows);
        return;
    }
    for (int32_t i = 0; i < rows; ++i, d += dPitch, s += sPitch)
        CopyRow(d, s, n);
}

// Wide (AVX2) kernels are used when the processor has them; tests switch them off to check the
// 8-pixel kernels on the same machine. Returns whether wide kernels will be used.
bool UseWideKernels(bool on);

// n pixels from p: each channel (d x (255 - a) + c x a) / 255, c the native colour's channel.
void FillAlphaRow555(uint8_t* p, int32_t n, uint32_t nativeColor, uint32_t alpha);
void FillAlphaRow565(uint8_t* p, int32_t n, uint32_t nativeColor, uint32_t alpha);
// The same over h rows of pitch bytes, the kernel chosen once for the block.
void FillAlphaRect555(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t nativeColor, uint32_t alpha);
void FillAlphaRect565(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t nativeColor, uint32_t alpha);

// n pixels from p blended with one native colour through alpha bytes a: with w = a >> 3, each
// channel (c x w + d x (32 - w)) >> 5 (alpha below 8 leaves the pixel as it is).
void AlphaMapRow555(uint8_t* p, const uint8_t* a, int32_t n, uint32_t nativeColor);
void AlphaMapRow565(uint8_t* p, const uint8_t* a, int32_t n, uint32_t nativeColor);
// The same on 3- or 4-byte pixels (bytes B, G, R; a fourth byte stays), colour 0x00RRGGBB.
void AlphaMapRowBytes(uint8_t* p, const uint8_t* a, int32_t n, uint32_t rgb, uint32_t bytesPerPixel);

} // namespace rowk
