// PlatformEvent (the design's window messages): the window's life, keys, text and the mouse as typed records.
#pragma once

#include <cstdint>
#include <variant>

// Each kind of event is a small record of its own; PlatformEvent holds one of them. Backends
// decode their native events into these once, so the frame, the input system and the GUI read
// named fields only. Positions are page pixels, whatever the window's size.
namespace event {

// The window's life, as the frame tells it to itself (the platform only makes and removes the
// window): made, gone (the frame leaves its loop), then torn down (the frame shuts down).
struct Created { };
struct Destroyed { };
struct TornDown { };
// The client area changed size (page pixels).
struct Resized {
    int32_t width = 0;
    int32_t height = 0;
};
// The window came to the front (active) or went behind, was minimised, lost the focus.
struct Activated {
    bool active = false;
};
// The client area wants the page shown again.
struct Paint { };
// The close button or the console's quit: the application may ask first and hold it up.
struct CloseRequested { };
// Ends the event loop.
struct Quit {
    int32_t exitCode = 0;
};
// The system ends the program (SIGTERM, SIGINT): nothing may hold it up.
struct EndSession { };
// The cursor is over the window; over its client area the frame decides whether it shows.
struct CursorOver {
    bool client = false;
};

// A key went down or up. virtualKey is the key's virtual key number (platform/KeyTable.h);
// scanCode the keyboard key code 0..127 of the input system's code space without the
// extended offset, extended set for the keys the offset tells apart (right Control, right
// Alt, keypad Enter, keypad Divide, the navigation block). altHeld: an Alt key is held, or
// is the key itself - such keys belong to the frame's chords, not to the console.
struct KeyFields {
    uint32_t virtualKey = 0;
    uint8_t scanCode = 0;
    bool extended = false;
    bool repeat = false; // the key was down already (auto-repeat)
    bool altHeld = false;
};
struct KeyDown : KeyFields { };
struct KeyUp : KeyFields { };
// A character was typed: one Windows-1252 byte (the control characters Backspace 8, Tab 9,
// Enter 13 and Escape 27 come from their keys).
struct Text {
    uint8_t character = 0;
};

// The mouse buttons held as the event happened. A button pressed since the last read of the
// mouse counts as held until that read (see PlatformReadMouse).
struct MouseButtons {
    bool left = false;
    bool right = false;
    bool middle = false;
};
// Where the pointer is and the buttons held, as every mouse event tells them.
struct Pointer {
    int32_t x = 0;
    int32_t y = 0;
    MouseButtons held; // after the event's own change
};
enum class Button : uint8_t { Left, Right, Middle };
struct MouseMoved : Pointer { };
struct MouseButton : Pointer {
    Button button = Button::Left;
    bool down = false;
};
// The wheel turned: delta is 120 per notch, up positive.
struct MouseWheel : Pointer {
    int32_t delta = 0;
};

} // namespace event

using PlatformEvent = std::variant<event::Created, event::Destroyed, event::TornDown, event::Resized, event::Activated,
    event::Paint, event::CloseRequested, event::Quit, event::EndSession, event::CursorOver, event::KeyDown,
    event::KeyUp, event::Text, event::MouseMoved, event::MouseButton, event::MouseWheel>;

// The kind's name ("KeyDown", "CloseRequested" ...), for logs and tests.
const char* PlatformEventName(const PlatformEvent& event);

// The pointer after a move or a button press or release; null for every other event (the
// wheel too: it moves nothing and presses nothing).
inline const event::Pointer* PointerChange(const PlatformEvent& event)
{
    if (const auto* moved = std::get_if<event::MouseMoved>(&event))
        return moved;
    return std::get_if<event::MouseButton>(&event);
}
