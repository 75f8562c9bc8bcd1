// KeyTable: the PC keyboard as USB HID usages, mapped to the game's key codes and to virtual keys.
#pragma once

#include <cstdint>

// One key of a standard PC keyboard. The usage is the USB HID keyboard usage id, which is
// also the desktop layer's scancode number; code is the game's keyboard key code (0..211,
// scan-code order: 1 Escape, 2..11 the digit row, 28 Enter, 156 keypad Enter, 157 right
// Control, 184 right Alt, 199..211 the navigation block); virtualKey is the key's virtual
// key number as key messages carry it.
struct KeyTableEntry {
    uint16_t usage;
    uint8_t code;
    uint8_t virtualKey;
    const char* label; // the key as printed on a US keyboard (documentation and tests)
};

// The whole table, in usage order; *count receives its length.
const KeyTableEntry* KeyTable(int* count);
// The key code of a usage, 0 for keys outside the table (the Windows and menu keys
// have no code: 219.. belongs to the joysticks).
int KeyCodeOfUsage(int usage);
// The virtual key of a usage, 0 when none.
int VirtualKeyOfUsage(int usage);
// Codes 128 and up are the extended keys: key messages carry code & 0x7F with the extended bit.
inline bool IsExtendedKeyCode(int code)
{
    return code >= 128;
}
