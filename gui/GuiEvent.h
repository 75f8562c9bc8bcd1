// GuiEvent and GuiMessage: the toolkit's event record, message record, every event type and message number.
#pragma once

#include "base/MessageSource.h"

#include <cstdint>

class Component;

struct GuiPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Right and bottom are exclusive.
struct GuiRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t px, int32_t py) const { return px >= left && px < right && py >= top && py < bottom; }
};

// Event types carried by GuiEvent::type.
enum GuiEventType : int32_t {
    EvMouseEnter = 1,
    EvMouseLeave = 2,
    EvMouseMove = 3,
    EvWheel = 4,
    EvLeftDown = 5,
    EvLeftUp = 6,
    EvOutside = 7,
    EvRightDown = 8,
    EvRightUp = 9,
    EvKeyDown = 32,
    EvKeyUp = 33,
    EvChar = 34,
    EvFocusGained = 48,
    EvFocusLost = 49,
    EvResize = 256,
    EvMoveTo = 257,
    EvClosing = 258,
    EvAdded = 259,
    EvRemoved = 260,
    EvEnable = 261,
    EvDisplaySize = 512,
};

// Mouse button bits of GuiEvent::buttons.
enum GuiButtons : uint32_t {
    GuiButtonLeft = 1,
    GuiButtonRight = 2,
    GuiButtonMiddle = 4,
};

// Lives on the stack and is passed by pointer. x, y are in the receiver's coordinate
// space (client space through the mouse walk, window space through the capture);
// for EvMoveTo the new position, for EvResize the new size. param: wheel direction
// (+1 down, -1 up) or the enable switch. key: key code (32, 33) or character (34).
struct GuiEvent {
    int32_t type = 0;
    uint32_t buttons = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t param = 0;
    uint16_t key = 0;
};

// Message numbers; sender is the component named in each comment's context.
enum GuiMessageNumber : int32_t {
    MsgMouseEnter = 0x1000,
    MsgMouseLeave = 0x1001,
    MsgLeftUp = 0x1002, // p1 x, p2 y, p3 buttons, p4 param
    MsgLeftDown = 0x1003,
    MsgMouseMove = 0x1004,
    MsgRightUp = 0x1005,
    MsgRightDown = 0x1006,
    MsgKeyDown = 0x1100, // p1 key
    MsgKeyUp = 0x1101,
    MsgChar = 0x1102, // p1 character
    MsgFocusLost = 0x2000, // from the container; sender = the component
    MsgFocusGained = 0x2001,
    MsgCaptureGained = 0x2010,
    MsgCaptureLost = 0x2011, // p1 = id of the new holder, 0 when released
    MsgButtonClicked = 0x3000,
    MsgButtonPressed = 0x3001,
    MsgButtonReleased = 0x3002,
    MsgSliderReleased = 0x4001,
    MsgSliderChanged = 0x4002,
    MsgEditChanged = 0x5000,
    MsgEditEnter = 0x5001,
    MsgScrollChanged = 0x6000, // p1 = position - min
    MsgListSelChanged = 0x7000, // p1 row or -1 (ListBox: p2 = item value)
    MsgListDoubleClick = 0x7001,
    MsgListEnter = 0x7002,
    MsgTreeSelChanged = 0x8000, // p1 row or -1, p2 node value
    MsgTreeDoubleClick = 0x8001,
    MsgTreeExpanded = 0x8002, // p1 node handle (pre-order index), p2 node value
    MsgTreeCollapsed = 0x8003,
    MsgMoved = 0x9000, // p1 x, p2 y
    MsgClosing = 0x9100,
};

// Built on the stack and offered to each listener by pointer.
struct GuiMessage : Message {
    int32_t msg = 0;
    int32_t id = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    int32_t p4 = 0;
    Component* sender = nullptr;
};
