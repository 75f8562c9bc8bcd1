// PagePresenter: the one interface through which the platform layer shows a page's memory.
#pragma once

#include <cstddef>
#include <cstdint>

// What a page hands to its presenter. The memory belongs to the page and is valid only
// for the duration of the call; the presenter copies (or uploads) it and must not keep
// the pointer.
struct PagePixels {
    const uint8_t* bits = nullptr; // row 0 first
    int32_t width = 0; // pixels
    int32_t height = 0; // pixels
    int32_t pitch = 0; // bytes from one row to the next (a multiple of 4)
    uint8_t depth = 0; // bits per pixel: 1, 4, 8, 15, 16, 24 or 32
    // Channel masks of the stored little-endian pixel value; 0 for palette depths (1, 4, 8).
    // 15: 0x7C00/0x3E0/0x1F; 16: 0xF800/0x7E0/0x1F; 24 (bytes B,G,R) and 32: 0xFF0000/0xFF00/0xFF.
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    // Palette depths: 2^depth entries of (red, green, blue) bytes, 8 bits per channel.
    const uint8_t* palette = nullptr;
    uint32_t paletteCount = 0;
};

// Implemented by the platform layer (one object per window). A page is created for a
// presenter; the full-screen page calls Present from its own Present, the windowed page from Paint.
// Pages also work without any presenter (null): they then draw into memory and show nothing.
class PagePresenter {
public:
    virtual ~PagePresenter() = default;

    // Shows the page. stretch: scale the page to the whole client area; otherwise copy it
    // unscaled to the top-left corner. False when it could not be shown (the page's result
    // for that frame is then 0 and the next frame tries again).
    virtual bool Present(const PagePixels& pixels, bool stretch) = 0;

    // Full-screen page creation: switch the display to width x height pixels (depth as
    // asked, 8..32). False when the mode cannot be set; the page is then not created.
    virtual bool EnterFullscreen(int32_t width, int32_t height, int depth)
    {
        (void)width;
        (void)height;
        (void)depth;
        return true;
    }
    // Full-screen page teardown: restore the desktop mode.
    virtual void LeaveFullscreen() { }
    // Green channel mask of the display's 16-bit format: 0x7E0 when it is 5-6-5, else
    // (0x3E0) 5-5-5. A full-screen page asked for 15 or 16 bits takes this format.
    virtual uint32_t DisplayGreenMask() const { return 0x7E0; }
};
