// InputRecord: what the input system reports to its listeners, and the key-code space.
#pragma once

#include "base/MessageSource.h"

#include <cstdint>
#include <string>

// One flat code space for keyboard, mouse and joysticks.
//   0..211   keyboard keys, in PC scan-code order (1 Escape, 28 Enter, 57 Space, 156 keypad Enter,
//            157 right Control, 184 right Alt, 199..211 the navigation block: 200 Up, 203 Left,
//            205 Right, 208 Down)
//   212..215 mouse moved left, right, up, down by more than the motion threshold in the last poll
//   216..218 left, right, middle mouse button
//   219 + 36*j + n  joystick j (0..15): n = 0 left, 1 right, 2 up, 3 down, 4..35 buttons 1..32
enum KeyCodeRanges : int {
    KEY_ESCAPE = 1,
    KEY_ENTER = 28,
    KEY_NUMPADENTER = 156,
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_LCONTROL = 29,
    KEY_RCONTROL = 157,
    KEY_LALT = 56,
    KEY_RALT = 184,
    KEY_SPACE = 57,
    KEY_F3 = 61,
    KEY_F11 = 87,
    KEY_UP = 200,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
    // The rest of the keys the game and its tests name, in code order.
    KEY_1 = 2,
    KEY_2 = 3,
    KEY_MINUS = 12,
    KEY_EQUALS = 13, // "+" with Shift on most layouts
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_Q = 16,
    KEY_W = 17,
    KEY_E = 18,
    KEY_R = 19,
    KEY_T = 20,
    KEY_Y = 21,
    KEY_U = 22,
    KEY_I = 23,
    KEY_O = 24,
    KEY_P = 25,
    KEY_A = 30,
    KEY_S = 31,
    KEY_D = 32,
    KEY_F = 33,
    KEY_G = 34,
    KEY_H = 35,
    KEY_J = 36,
    KEY_K = 37,
    KEY_L = 38,
    KEY_Z = 44,
    KEY_X = 45,
    KEY_C = 46,
    KEY_V = 47,
    KEY_B = 48,
    KEY_N = 49,
    KEY_M = 50,
    KEY_PERIOD = 52,
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F4 = 62,
    KEY_F5 = 63,
    KEY_F6 = 64,
    KEY_F7 = 65,
    KEY_F8 = 66,
    KEY_F9 = 67,
    KEY_F10 = 68,
    KEY_NUMPAD7 = 71, // the keypad's navigation keys with Num Lock off: Home
    KEY_NUMPAD8 = 72, // Up
    KEY_NUMPAD9 = 73, // Page Up
    KEY_SUBTRACT = 74, // the keypad's minus
    KEY_NUMPAD4 = 75, // Left
    KEY_NUMPAD5 = 76,
    KEY_NUMPAD6 = 77, // Right
    KEY_ADD = 78, // the keypad's plus
    KEY_NUMPAD1 = 79, // End
    KEY_NUMPAD2 = 80, // Down
    KEY_NUMPAD3 = 81, // Page Down
    KEY_NUMPAD0 = 82, // Insert
    KEY_DECIMAL = 83, // Delete
    KEY_F12 = 88,
    KEY_HOME = 199,
    KEY_PAGEUP = 201,
    KEY_END = 207,
    KEY_PAGEDOWN = 209,
    KEY_INSERT = 210,
    KEY_DELETE = 211,
    KEY_MOUSE_MOVE_LEFT = 212,
    KEY_MOUSE_LEFT_BUTTON = 216,
    KEY_MOUSE_RIGHT_BUTTON = 217,
    KEY_MOUSE_MIDDLE_BUTTON = 218,
    KEY_JOYSTICK_BASE = 219,
    KEY_CODE_COUNT = 795,
    KEY_MOUSE_MOVE_RIGHT = 213,
    KEY_MOUSE_MOVE_UP = 214,
    KEY_MOUSE_MOVE_DOWN = 215,
    KEY_EXTENDED_OFFSET = 128, // an extended key's code is its scan code plus this
    KEY_KEYBOARD_LAST = 211, // the last keyboard code: the navigation block ends the keyboard
};

// A controller's codes by role: 219 + 36 * slot + role. The platform reports a standard
// controller's face buttons in a fixed order, so button 1 (role 4) is the south button, the
// one that confirms, and button 2 (role 5) the east one, the one that backs out.
enum ControllerRole : int {
    PAD_LEFT = 0,
    PAD_RIGHT = 1,
    PAD_UP = 2,
    PAD_DOWN = 3,
    PAD_SOUTH = 4,
    PAD_EAST = 5,
    PAD_WEST = 6,
    PAD_NORTH = 7,
    PAD_LEFT_SHOULDER = 13,
    PAD_RIGHT_SHOULDER = 14,
};
constexpr int kControllerSlots = 16;
constexpr int kCodesPerController = 36;
constexpr int ControllerCode(int slot, int role)
{
    return KEY_JOYSTICK_BASE + kCodesPerController * slot + role;
}
// The role (0..35) of a controller's code; -1 for the codes of the keyboard and the mouse.
constexpr int ControllerRoleOf(int code)
{
    return code >= KEY_JOYSTICK_BASE && code < KEY_CODE_COUNT ? (code - KEY_JOYSTICK_BASE) % kCodesPerController : -1;
}

// Record types.
enum InputRecordType : int32_t {
    IR_POLL = 1, // start of every poll, and every mouse move or button event
    IR_CHAR = 2, // a character was typed: value1 key code (or 0), value2 the character (Windows-1252)
    IR_WHEEL_UP = 3, // one record per wheel notch
    IR_WHEEL_DOWN = 4,
    IR_WINDOW_KEY_DOWN = 5, // value1 = virtual key code
    IR_WINDOW_KEY_UP = 6,
    IR_KEY_DOWN = 7, // a key code went down or auto-repeated: value1 = code
    IR_KEY_UP = 8, // a key code went up: value1 = code
};

struct InputRecord : Message {
    int32_t type = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string text;

    InputRecord() = default;
    InputRecord(int32_t t, int32_t v1, int32_t v2)
        : type(t)
        , value1(v1)
        , value2(v2)
    {
    }
};
