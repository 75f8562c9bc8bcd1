// NavigationKey: the navigation block, its keypad twins, Enter and Escape as moves.
#include "gui/NavigationKey.h"

#include "input/InputRecord.h"

// Keys not listed, such as keypad 5, give None. The keypad decimal key acts as Delete, and Escape
// has no keypad twin.
NavigationKey NavigationKeyOf(int32_t code)
{
    switch (code) {
    case KEY_UP:
    case KEY_NUMPAD8:
        return NavigationKey::Up;
    case KEY_DOWN:
    case KEY_NUMPAD2:
        return NavigationKey::Down;
    case KEY_LEFT:
    case KEY_NUMPAD4:
        return NavigationKey::Left;
    case KEY_RIGHT:
    case KEY_NUMPAD6:
        return NavigationKey::Right;
    case KEY_PAGEUP:
    case KEY_NUMPAD9:
        return NavigationKey::PageUp;
    case KEY_PAGEDOWN:
    case KEY_NUMPAD3:
        return NavigationKey::PageDown;
    case KEY_HOME:
    case KEY_NUMPAD7:
        return NavigationKey::Home;
    case KEY_END:
    case KEY_NUMPAD1:
        return NavigationKey::End;
    // Delete and the keypad decimal key both ask to delete. Whether that removes a character or an
    // item is up to the widget that reads it.
    case KEY_DELETE:
    case KEY_DECIMAL:
        return NavigationKey::Delete;
    case KEY_ENTER:
    case KEY_NUMPADENTER:
        return NavigationKey::Confirm;
    case KEY_ESCAPE:
        return NavigationKey::Cancel;
    default:
        return NavigationKey::None;
    }
}
