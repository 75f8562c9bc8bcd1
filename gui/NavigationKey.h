// NavigationKey: the one reading of a key code as a move for lists, trees, scroll bars and edit fields.
#pragma once

#include <cstdint>

// What a key asks of a widget that moves a selection, a caret or a position.
enum class NavigationKey {
    None, // not a navigation key: the widget's own keys, or nothing
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Delete,
    Confirm,
    Cancel,
};

// Each navigation key and its twin on the keypad (read with Num Lock off, as the keypad sends
// them) ask the same; both Enter keys confirm and Escape cancels. Every other code is None.
NavigationKey NavigationKeyOf(int32_t code);
