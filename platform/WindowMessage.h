// WindowMessage: the window-message record the platform layer delivers to the frame, and its numbers.
#pragma once

#include <cstdint>

// Message numbers. They follow the classic desktop numbering so that the frame's event
// 0x80000100 (p1 = message) carries the same values wherever it is logged or compared.
enum WindowMessageCode : uint32_t {
    WMSG_NULL = 0x0000,
    WMSG_CREATE = 0x0001,
    WMSG_DESTROY = 0x0002,
    WMSG_SIZE = 0x0005, // lParam = client width | height << 16 (page pixels)
    WMSG_ACTIVATE = 0x0006, // wParam = 1 active, 0 inactive
    WMSG_PAINT = 0x000F, // the client area wants the page shown again
    WMSG_CLOSE = 0x0010, // close request (close button, console quit); the game may ask first
    WMSG_QUIT = 0x0012, // ends the message loop; wParam = the exit code
    WMSG_ENDSESSION = 0x0016, // the system ends the program (SIGTERM, SIGINT): nothing may hold it up
    WMSG_ERASEBKGND = 0x0014,
    WMSG_SETCURSOR = 0x0020, // lParam low 16 bits = 1 over the client area
    WMSG_NCDESTROY = 0x0082, // final destruction
    WMSG_KEYDOWN = 0x0100, // wParam = virtual key, lParam = key data (below)
    WMSG_KEYUP = 0x0101,
    WMSG_CHAR = 0x0102, // wParam = the typed character (Windows-1252), lParam = key data
    WMSG_SYSKEYDOWN = 0x0104, // key down while Alt is held
    WMSG_SYSKEYUP = 0x0105,
    WMSG_MOUSEMOVE = 0x0200, // wParam = button bits, lParam = x | y << 16 (page pixels)
    WMSG_LBUTTONDOWN = 0x0201,
    WMSG_LBUTTONUP = 0x0202,
    WMSG_RBUTTONDOWN = 0x0204,
    WMSG_RBUTTONUP = 0x0205,
    WMSG_MBUTTONDOWN = 0x0207,
    WMSG_MBUTTONUP = 0x0208,
    WMSG_MOUSEWHEEL = 0x020A, // wParam high 16 bits = signed motion, 120 per notch
};

// Button bits in the wParam of mouse messages.
enum MouseKeyBits : uint32_t {
    MK_LEFT = 0x0001,
    MK_RIGHT = 0x0002,
    MK_SHIFTKEY = 0x0004,
    MK_CONTROLKEY = 0x0008,
    MK_MIDDLE = 0x0010,
};

// Key data in the lParam of key and character messages: bits 0..15 repeat count (1),
// bits 16..23 the key's scan code (the keyboard key code 0..127 of the input system's
// code space, without the extended offset), bit 24 extended key (right Control, right
// Alt, keypad Enter, keypad Divide, the navigation block), bit 30 the key was down
// before, bit 31 the key is being released.
constexpr int32_t KeyData(uint32_t scanCode, bool extended, bool wasDown, bool releasing)
{
    return static_cast<int32_t>(1u | (scanCode & 0xFF) << 16 | (extended ? 1u << 24 : 0u) | (wasDown ? 1u << 30 : 0u)
        | (releasing ? 1u << 31 : 0u));
}

struct WindowMessage {
    uint32_t message = WMSG_NULL;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};
