// CPixelBuffer: a block of pixel memory with a format code and an owned palette.
#pragma once

#include "graphics/Palette.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Pixel format codes of CPixelBuffer.
enum PixelFormat : uint32_t {
    PF_INDEX8 = 1, // 8-bit palette index
    PF_ARGB1555 = 2, // bit 15 = opaque
    PF_RGB555 = 3, // bit 15 zero
    PF_RGB565 = 4,
    PF_BGR24 = 5, // bytes B, G, R
    PF_XRGB32 = 6, // bytes B, G, R, X
    PF_ARGB32 = 7, // bytes B, G, R, A
    PF_ALPHA8 = 8,
    PF_ARGB4444 = 9,
    PF_INDEX4 = 11, // two pixels a byte, high nibble first
    PF_INDEX1 = 12, // eight pixels a byte, most significant bit first
    PF_INDEX2 = 13, // four pixels a byte, high bits first
};

// Rows follow at Pitch() bytes. Memory is either owned (Create, ConvertTo) or attached
// (Attach: viewed, never freed). Widths and heights are pixels, pitches bytes.
class CPixelBuffer {
public:
    CPixelBuffer() = default;
    virtual ~CPixelBuffer();
    CPixelBuffer(const CPixelBuffer&) = delete;
    CPixelBuffer& operator=(const CPixelBuffer&) = delete;

    // Converts the rectangle (x, y, w, h) of the owned buffer into the given format, in place
    // (w, h 0: the whole buffer; pitch 0: the format's minimum row length for the buffer width).
    // The buffer keeps its width and height; converted rows land at the start of each new row.
    // keyed: source pixels equal to key (0x00RRGGBB) become transparent in formats with alpha.
    // False, buffer unchanged: memory not owned, rectangle outside the buffer, pitch too small,
    // or an unsupported pair ("Unsupported Conversion %d to %d.").
    [[nodiscard]] virtual bool ConvertTo(uint32_t format, int32_t pitch = 0, bool keyed = false, uint32_t key = 0,
        int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Views memory without owning it. pitch 0: the minimum row length.
    virtual void Attach(int32_t width, int32_t height, int32_t pitch, uint32_t format, uint8_t* data);
    // Allocates height x pitch zeroed bytes (pitch 0: minimum row length). Palette formats
    // (1, 11, 13, 12) get an owned palette of 256, 16, 4, 2 black entries.
    [[nodiscard]] virtual bool Create(int32_t width, int32_t height, uint32_t format, int32_t pitch = 0);

    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Pitch() const { return m_pitch; }
    uint32_t Format() const { return m_format; }
    CPalette* Palette() { return m_palette.get(); }
    const CPalette* Palette() const { return m_palette.get(); }
    bool OwnsData() const { return m_ownsData != 0; }

    // Depth in bits (0 for unknown codes), bytes per pixel (0 below 8 bits and for unknown
    // codes) and the minimum row length in bytes of a format.
    static uint32_t FormatDepth(uint32_t format);
    static uint32_t FormatBytesPerPixel(uint32_t format);
    static int32_t FormatMinRowBytes(uint32_t format, int32_t width);

protected:
    void FreeOwned(); // frees owned memory and palette, clears data

    uint8_t* m_data = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
    int32_t m_minRowBytes = 0;
    uint32_t m_format = 0;
    std::unique_ptr<CPalette> m_palette;
    uint8_t m_ownsData = 0;
    std::unique_ptr<uint8_t[]> m_storage; // the owned memory behind m_data
};
