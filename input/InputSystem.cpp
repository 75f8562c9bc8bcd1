// InputSystem: transitions, polling in both modes, the platform's events and the key names.
#include "input/InputSystem.h"

#include <strings.h>

#include <cstdio>

namespace {

// In a keyboard read, the top bit of a key's byte says it is down.
bool KeyDownIn(const uint8_t* keys, int code)
{
    // keys holds one byte per scan code (256 entries). Callers pass only keyboard codes 0..211.
    return (keys[code] & 0x80) != 0;
}

bool AltDownIn(const uint8_t* keys)
{
    // Either Alt key counts for frame chords that need Alt.
    return KeyDownIn(keys, KEY_LALT) || KeyDownIn(keys, KEY_RALT);
}

// Key names of codes 0..218; empty entries read "na".
const char* const kNames[KEY_JOYSTICK_BASE] = {
    // 0..9
    nullptr,
    "Escape",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    // 10..19
    "9",
    "0",
    "Minus",
    "=",
    "Back-Space",
    "Tab",
    "Q",
    "W",
    "E",
    "R",
    // 20..29
    "T",
    "Y",
    "U",
    "I",
    "O",
    "P",
    "\xDC",
    "Plus",
    "Enter",
    "LControl",
    // 30..39
    "A",
    "S",
    "D",
    "F",
    "G",
    "H",
    "J",
    "K",
    "L",
    "\xD6",
    // 40..49
    "\xC4",
    "^",
    "LShift",
    "Backslash",
    "Z",
    "X",
    "C",
    "V",
    "B",
    "N",
    // 50..59
    "M",
    "Komma",
    "Punkt",
    "Slash",
    "RShift",
    "Numpad Multiply",
    "LAlt",
    "Space",
    "Caps-Lock",
    "F1",
    // 60..69
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "Num-Lock",
    // 70..79
    "Scroll-Lock",
    "Numpad 7",
    "Numpad 8",
    "Numpad 9",
    "Numpad Minus",
    "Numpad 4",
    "Numpad 5",
    "Numpad 6",
    "Numpad Plus",
    "Numpad 1",
    // 80..89
    "Numpad 2",
    "Numpad 3",
    "Numpad 0",
    "Numpad Komma",
    nullptr,
    nullptr,
    "Greater",
    "F11",
    "F12",
    nullptr,
    // 90..155
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // 156..160
    "Numpad Enter",
    "RControl",
    "nax",
    nullptr,
    "naz",
    // 161..180
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // 181..190
    "Numpad Divide",
    nullptr,
    nullptr,
    "RAlt",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // 191..198
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // 199..211
    "Home",
    "Up",
    "PageUp",
    nullptr,
    "Left",
    nullptr,
    "Right",
    nullptr,
    "End",
    "Down",
    "PageDown",
    "Insert",
    "Delete",
    // 212..218
    "Mouse Left",
    "Mouse Right",
    "Mouse Up",
    "Mouse Down",
    "Mouse Left Button",
    "Mouse Right Button",
    "Mouse Middle Button",
};

// One row of the virtual-key table that CodeOfVirtualKey searches; both values fit in a byte.
struct VkEntry {
    uint8_t vk;
    uint8_t code;
};

// Virtual key -> key code in event mode.
constexpr VkEntry kVirtualKeys[] = {
    { 0x08, 14 },
    { 0x09, 15 },
    { 0x0D, 28 },
    { 0x10, 42 },
    { 0x11, 29 },
    { 0x12, 56 },
    { 0x1B, 1 },
    { 0x20, 57 },
    { 0x21, 201 },
    { 0x22, 209 },
    { 0x23, 207 },
    { 0x24, 199 },
    { 0x25, 203 },
    { 0x26, 200 },
    { 0x27, 205 },
    { 0x28, 208 },
    { 0x2D, 210 },
    { 0x2E, 211 },
    { 0x30, 11 },
    { 0x31, 2 },
    { 0x32, 3 },
    { 0x33, 4 },
    { 0x34, 5 },
    { 0x35, 6 },
    { 0x36, 7 },
    { 0x37, 8 },
    { 0x38, 9 },
    { 0x39, 10 },
    { 0x41, 30 },
    { 0x42, 48 },
    { 0x43, 46 },
    { 0x44, 32 },
    { 0x45, 18 },
    { 0x46, 33 },
    { 0x47, 34 },
    { 0x48, 35 },
    { 0x49, 23 },
    { 0x4A, 36 },
    { 0x4B, 37 },
    { 0x4C, 38 },
    { 0x4D, 50 },
    { 0x4E, 49 },
    { 0x4F, 24 },
    { 0x50, 25 },
    { 0x51, 16 },
    { 0x52, 19 },
    { 0x53, 31 },
    { 0x54, 20 },
    { 0x55, 22 },
    { 0x56, 47 },
    { 0x57, 17 },
    { 0x58, 45 },
    { 0x59, 44 },
    { 0x5A, 21 },
    { 0x60, 82 },
    { 0x61, 79 },
    { 0x62, 80 },
    { 0x63, 81 },
    { 0x64, 75 },
    { 0x65, 76 },
    { 0x66, 77 },
    { 0x67, 71 },
    { 0x68, 72 },
    { 0x69, 73 },
    { 0x6A, 55 },
    { 0x6B, 78 },
    { 0x6D, 74 },
    { 0x6E, 52 },
    { 0x6F, 181 },
    { 0x70, 59 },
    { 0x71, 60 },
    { 0x72, 61 },
    { 0x73, 62 },
    { 0x74, 63 },
    { 0x75, 64 },
    { 0x76, 65 },
    { 0x77, 66 },
    { 0x78, 67 },
    { 0x79, 68 },
    { 0x7A, 87 },
    { 0x7B, 88 },
    { 0x90, 69 },
    { 0x91, 70 },
    { 0xBA, 26 },
    { 0xBB, 27 },
    { 0xBC, 51 },
    { 0xBD, 53 },
    { 0xBE, 52 },
    { 0xBF, 43 },
    { 0xC0, 39 },
    { 0xDB, 12 },
    { 0xDC, 41 },
    { 0xDD, 13 },
    { 0xDE, 40 },
    { 0xE2, 86 },
};

// Without the extended flag a key of the navigation block (Home ... Delete) is its twin on the
// keypad (Home is keypad 7, Up keypad 8 ...): the code of its scan code alone.
int NavigationToKeypad(int code)
{
    // For example, Up (200) without the extended flag becomes 72, the keypad 8 code.
    return code >= KEY_HOME && code <= KEY_DELETE ? code - KEY_EXTENDED_OFFSET : code;
}

// The wheel's motion per notch, as the platform counts it.
constexpr int32_t kWheelNotch = 120;
// The key names run to one code short of the last controller's last button.
constexpr int kLastNamedCode = KEY_CODE_COUNT - 2;

} // namespace

InputSystem& GetInputSystem()
{
    // A function-local static gives one InputSystem for the program, built on the first call. Its
    // destructor runs at exit and restores the previous event handler.
    static InputSystem system;
    return system;
}

InputSystem::InputSystem()
{
    // Clears key state only; nothing is read until InitInput.
    Reset();
}

InputSystem::~InputSystem()
{
    ReleaseInput();
}

int InputSystem::CodeOfVirtualKey(uint32_t virtualKey)
{
    // A linear search where the first matching row wins. Unmapped keys, and any value above 255,
    // return 0, which callers treat as "no code".
    for (const VkEntry& e : kVirtualKeys)
        if (e.vk == virtualKey)
            return e.code;
    return 0;
}

void InputSystem::Reset()
{
    // Mouse positions and the initialised flag are left alone, so a Reset while running only
    // forgets held keys and motion.
    for (KeyState& k : m_keys)
        k = KeyState {};
    m_dx = m_dy = 0;
}

bool InputSystem::InitInput(bool pollDevices)
{
    // A second call changes nothing, and every call returns true.
    if (m_initialised)
        return true;
    // The desktop does not tell us whether the buttons are swapped; the mouse as it is.
    m_swapButtons = false;
    m_repeatDelay = kRepeatDelay;
    m_repeatInterval = kRepeatInterval;
    m_deviceMode = pollDevices;
    m_joystickId = -1;
    // Only event mode probes for a controller, and it does so once, trying slot 0 and then slot 1.
    // Polling mode reads every slot on each poll instead.
    if (!m_deviceMode) {
        PlatformJoystick probe;
        if (PlatformReadJoystick(0, &probe))
            m_joystickId = 0;
        else if (PlatformReadJoystick(1, &probe))
            m_joystickId = 1;
    }
    // The handler it replaces is kept, so OnPlatformEvent can pass each event on and ReleaseInput
    // can restore it.
    m_previousHandler = PlatformSetEventHandler([this](const PlatformEvent& event) { return OnPlatformEvent(event); });
    m_handlerInstalled = true;
    Reset();
    PlatformMouse mouse;
    // Reading once here also sets the last cursor position. The first poll's motion in event mode
    // is therefore measured from the start, not from 0,0.
    PlatformReadMouse(&mouse); // drops motion gathered before the start
    m_lastCursorX = m_mouseX = mouse.x;
    m_lastCursorY = m_mouseY = mouse.y;
    m_initialised = true;
    return true;
}

void InputSystem::ReleaseInput()
{
    // The previous handler is put back only if this object installed its own, so release without
    // init is harmless.
    if (m_handlerInstalled) {
        PlatformSetEventHandler(std::move(m_previousHandler));
        m_previousHandler = nullptr;
        m_handlerInstalled = false;
    }
    m_initialised = false;
}

void InputSystem::Send(int32_t type, int32_t value1, int32_t value2)
{
    // The record lives on the stack, so listeners may use it only while Notify runs.
    InputRecord record(type, value1, value2);
    Notify(&record);
}

bool InputSystem::FrameTransition(int code, bool isDown)
{
    // Frame chords claim a key before ordinary handling. While claimed, the key is hidden from
    // IsDown and sends neither IR_KEY_DOWN nor IR_KEY_UP; it leaves only a frame press for
    // TakeFramePress. Returning true tells the caller the transition was consumed.
    KeyState& k = m_keys[code];
    if (k.frameOwned) {
        if (!isDown) {
            k.down = false;
            k.frameOwned = false;
            k.releaseLatch = true;
        }
        // A claimed key that is still held is swallowed on every reading, so it never
        // auto-repeats.
        return true;
    }
    if (!isDown || k.down)
        return false;
    // Only a fresh press can match a chord. A chord with withAlt needs m_altHeld, which callers
    // set before their transitions.
    for (const FrameChord& chord : m_frameChords)
        if (chord.key == code && (!chord.withAlt || m_altHeld)) {
            k.down = true;
            k.frameOwned = true;
            k.framePress = true;
            return true;
        }
    return false;
}

void InputSystem::Transition(int code, bool isDown, uint32_t now)
{
    if (FrameTransition(code, isDown))
        return;
    KeyState& k = m_keys[code];
    // The first down reading sends IR_KEY_DOWN. Later readings send one repeat after m_repeatDelay
    // and then one every m_repeatInterval. With a delay of 400 and an interval of 100 ticks,
    // records go out at 0, 400, 500, 600 and so on.
    if (isDown) {
        if (!k.down) {
            k.down = true;
            k.lastRepeat = now;
            k.firstRepeatPending = true;
            Send(IR_KEY_DOWN, code, 0);
        } else if (k.firstRepeatPending) {
            // The subtraction is unsigned, so the elapsed time stays right when the tick counter
            // wraps.
            if (now - k.lastRepeat >= m_repeatDelay) {
                k.firstRepeatPending = false;
                k.lastRepeat = now;
                Send(IR_KEY_DOWN, code, 0);
            }
        } else if (now - k.lastRepeat >= m_repeatInterval) {
            k.lastRepeat = now;
            Send(IR_KEY_DOWN, code, 0);
        }
    } else {
        if (k.down) {
            Send(IR_KEY_UP, code, 0);
            k.down = false;
        }
        // The latch is set on every up reading, even for a key already up, so WasPressed can
        // report the next press.
        k.releaseLatch = true;
    }
}

void InputSystem::ReadJoystickCodes(int first, const PlatformJoystick* s, int buttons)
{
    const uint32_t now = PlatformTicks();
    const PlatformJoystick centred;
    // A null state reads as a default PlatformJoystick, so every code of an absent controller goes
    // up.
    const PlatformJoystick& j = s ? *s : centred;
    // Each direction needs the axis beyond 0x8000 by more than kDeadZone. The four direction codes
    // come first, followed by the button codes at first + 4.
    Transition(first, j.x < 0x8000 - kDeadZone, now);
    Transition(first + 1, j.x > 0x8000 + kDeadZone, now);
    Transition(first + 2, j.y < 0x8000 - kDeadZone, now);
    Transition(first + 3, j.y > 0x8000 + kDeadZone, now);
    for (int b = 0; b < buttons; ++b)
        Transition(first + 4 + b, j.buttons[b] != 0, now);
}

void InputSystem::Poll()
{
    if (!m_initialised)
        return;
    // IR_POLL goes out before any transition, so listeners see the start of a poll before its key
    // records.
    const uint32_t now = PlatformTicks();
    PlatformMouse mouse;
    PlatformReadMouse(&mouse);
    m_mouseX = mouse.x;
    m_mouseY = mouse.y;
    Send(IR_POLL, 0, 0);
    if (m_deviceMode) {
        uint8_t keys[256];
        PlatformReadKeyboard(keys);
        // From the new state: Alt and Enter pressed together arrive in one read, Enter first.
        m_altHeld = AltDownIn(keys);
        for (int code = 0; code <= KEY_KEYBOARD_LAST; ++code)
            Transition(code, KeyDownIn(keys, code), now);
        // An empty slot reads as a centred stick with no button held, so a controller
        // pulled out while a button was down does not leave its code down.
        for (int j = 0; j < PLATFORM_JOYSTICK_SLOTS; ++j) {
            PlatformJoystick state;
            const bool present = PlatformReadJoystick(j, &state);
            ReadJoystickCodes(ControllerCode(j, PAD_LEFT), present ? &state : nullptr, 32);
        }
        m_dx = mouse.dx;
        m_dy = mouse.dy;
        // Integer division keeps whole notches only. A wheel of -240 sends two IR_WHEEL_DOWN
        // records, and 60 sends none.
        const int32_t w = mouse.wheel / kWheelNotch;
        for (int32_t i = 0; i < -w; ++i)
            Send(IR_WHEEL_DOWN, 0, 0);
        for (int32_t i = 0; i < w; ++i)
            Send(IR_WHEEL_UP, 0, 0);
        // Motion codes follow the key readings and come before the mouse buttons.
        MotionTransitions(now);
        Transition(KEY_MOUSE_LEFT_BUTTON, mouse.buttons[0] != 0, now);
        Transition(KEY_MOUSE_RIGHT_BUTTON, mouse.buttons[1] != 0, now);
        Transition(KEY_MOUSE_MIDDLE_BUTTON, mouse.buttons[2] != 0, now);
    } else {
        if (m_joystickId >= 0) {
            PlatformJoystick state;
            const bool present = PlatformReadJoystick(m_joystickId, &state);
            // Whichever slot InitInput found, it is reported with the first controller's codes and
            // only two buttons.
            ReadJoystickCodes(KEY_JOYSTICK_BASE, present ? &state : nullptr, 2);
        }
        // InitInput always clears m_swapButtons, so the buttons are read as reported.
        Transition(KEY_MOUSE_LEFT_BUTTON, (m_swapButtons ? mouse.buttons[1] : mouse.buttons[0]) != 0, now);
        Transition(KEY_MOUSE_RIGHT_BUTTON, (m_swapButtons ? mouse.buttons[0] : mouse.buttons[1]) != 0, now);
        Transition(KEY_MOUSE_MIDDLE_BUTTON, mouse.buttons[2] != 0, now);
        // Event mode has no relative motion from the platform, so the motion is the cursor's
        // change since the last poll.
        m_dx = mouse.x - m_lastCursorX;
        m_dy = mouse.y - m_lastCursorY;
        m_lastCursorX = mouse.x;
        m_lastCursorY = mouse.y;
        MotionTransitions(now);
    }
}

void InputSystem::MotionTransitions(uint32_t now)
{
    // The comparisons are strict, so a motion exactly at the threshold is no move. Motion kept up
    // over several polls repeats like a held key.
    Transition(KEY_MOUSE_MOVE_LEFT, m_dx < -kMotionThreshold, now);
    Transition(KEY_MOUSE_MOVE_RIGHT, m_dx > kMotionThreshold, now);
    Transition(KEY_MOUSE_MOVE_UP, m_dy < -kMotionThreshold, now);
    Transition(KEY_MOUSE_MOVE_DOWN, m_dy > kMotionThreshold, now);
}

void InputSystem::RefreshKeys()
{
    // This updates key state without sending records or timing repeats; frame chords are still
    // claimed here.
    if (!m_initialised || !m_deviceMode)
        return; // in event mode the key events keep the state current
    uint8_t keys[256];
    PlatformReadKeyboard(keys);
    const uint32_t now = PlatformTicks();
    m_altHeld = AltDownIn(keys);
    for (int code = 0; code <= KEY_KEYBOARD_LAST; ++code) {
        KeyState& k = m_keys[code];
        const bool down = KeyDownIn(keys, code);
        if (FrameTransition(code, down))
            continue;
        if (down && !k.down) {
            k.down = true;
            k.lastRepeat = now;
            k.firstRepeatPending = true;
        } else if (!down) {
            k.down = false;
            k.releaseLatch = true;
        }
    }
}

bool InputSystem::IsDown(int code) const
{
    if (!m_initialised || code < 0 || code >= KEY_CODE_COUNT)
        return false;
    // Out-of-range codes, an uninitialised system and keys claimed by a frame chord all read as
    // up.
    return m_keys[code].down && !m_keys[code].frameOwned;
}

bool InputSystem::TakeFramePress(int code)
{
    // The frame press is taken once: the next call returns false until the chord is pressed again.
    if (code < 0 || code >= KEY_CODE_COUNT || !m_keys[code].framePress)
        return false;
    m_keys[code].framePress = false;
    return true;
}

// True only once per press: the latch is cleared here and set again only by an up reading.
bool InputSystem::WasPressed(int code)
{
    if (!IsDown(code))
        return false;
    KeyState& k = m_keys[code];
    if (!k.releaseLatch)
        return false;
    k.releaseLatch = false;
    return true;
}

uint32_t InputSystem::MouseButtons() const
{
    // Left is bit 1, right bit 2 and middle bit 4. Keys claimed by a frame chord read as up here
    // too.
    return (IsDown(KEY_MOUSE_LEFT_BUTTON) ? 1u : 0u) | (IsDown(KEY_MOUSE_RIGHT_BUTTON) ? 2u : 0u)
        | (IsDown(KEY_MOUSE_MIDDLE_BUTTON) ? 4u : 0u);
}

int InputSystem::FirstKeyDown() const
{
    // The lowest code held wins; for example, Escape (1) and Enter (28) held together give 1. Code
    // 0 is skipped, and 0 is returned when nothing is held.
    for (int code = 1; code < KEY_CODE_COUNT; ++code)
        if (IsDown(code))
            return code;
    return 0;
}

std::string InputSystem::KeyName(int code) const
{
    char buffer[48];
    if (code >= 0 && code < KEY_JOYSTICK_BASE) {
        if (kNames[code] != nullptr)
            return kNames[code];
        // For example, code 84 reads "na84". Code 0 has no name either and reads "na0".
        std::snprintf(buffer, sizeof buffer, "na%d", code);
        return buffer;
    }
    if (code >= KEY_JOYSTICK_BASE && code <= kLastNamedCode) {
        // For example, code 296 gives a = 77, j = 2 and n = 5, which reads "Joystick 2 Button 2".
        const int a = code - KEY_JOYSTICK_BASE, j = a / kCodesPerController, n = a % kCodesPerController;
        static const char* const kDirections[4] = { "Left", "Right", "Up", "Down" };
        // The roles before the south button are the four directions; buttons count from 1.
        if (n < PAD_SOUTH)
            std::snprintf(buffer, sizeof buffer, "Joystick %d %s", j, kDirections[n]);
        else
            std::snprintf(buffer, sizeof buffer, "Joystick %d Button %d", j, n - PAD_SOUTH + 1);
        return buffer;
    }
    // Negative codes and codes past kLastNamedCode all share this one name.
    return "na";
}

int InputSystem::KeyCodeOfName(const std::string& text) const
{
    // A case-insensitive linear search where the lowest matching code wins. Generated names such
    // as "na84" also match, and 0 is returned when no name matches.
    for (int code = 1; code <= kLastNamedCode; ++code)
        if (::strcasecmp(KeyName(code).c_str(), text.c_str()) == 0)
            return code;
    return 0;
}

void InputSystem::KeyEvent(const event::KeyFields& key, bool down)
{
    // The window record goes out for every key event, in both modes, before any key-code handling.
    Send(down ? IR_WINDOW_KEY_DOWN : IR_WINDOW_KEY_UP, static_cast<int32_t>(key.virtualKey), 0);
    // In polling mode the keyboard read keeps key codes, so events only send the window record.
    // Virtual keys without a code end here too.
    int code = m_deviceMode ? 0 : CodeOfVirtualKey(key.virtualKey);
    if (code == 0) {
        m_lastWasNewLeftControl = false;
        return;
    }
    const uint32_t now = PlatformTicks();
    // Both Shift keys share one virtual key; the scan code tells them apart.
    if (code == KEY_LSHIFT && key.scanCode == KEY_RSHIFT)
        code = KEY_RSHIFT;
    // The extended flag tells the right-hand keys and keypad Enter from their main-block twins.
    // Without it, the navigation codes become their keypad codes.
    if (key.extended) {
        if (code == KEY_ENTER)
            code = KEY_NUMPADENTER;
        else if (code == KEY_LCONTROL)
            code = KEY_RCONTROL;
        else if (code == KEY_LALT) {
            code = KEY_RALT;
            // Alt Gr arrives as a left Control followed by right Alt: undo the Control.
            if (down && m_lastWasNewLeftControl)
                Transition(KEY_LCONTROL, false, now);
        }
    } else {
        code = NavigationToKeypad(code);
    }
    // The flag survives only until the next key event, so the Alt Gr undo applies just when right
    // Alt directly follows a fresh left Control press.
    m_lastWasNewLeftControl = down && code == KEY_LCONTROL && !m_keys[KEY_LCONTROL].down;
    // Taken from the state before this event's own transition.
    m_altHeld = m_keys[KEY_LALT].down || m_keys[KEY_RALT].down;
    Transition(code, down, now);
}

int64_t InputSystem::OnPlatformEvent(const PlatformEvent& event)
{
    // The variant is tested one alternative at a time. Pointer changes are handled only after
    // InitInput, but every event reaches the previous handler.
    if (const auto* activated = std::get_if<event::Activated>(&event)) {
        m_active = activated->active;
    } else if (const auto* keyDown = std::get_if<event::KeyDown>(&event)) {
        KeyEvent(*keyDown, true);
    } else if (const auto* keyUp = std::get_if<event::KeyUp>(&event)) {
        KeyEvent(*keyUp, false);
    } else if (const auto* text = std::get_if<event::Text>(&event)) {
        // The character read as a virtual key, as the design's table does.
        Send(IR_CHAR, CodeOfVirtualKey(text->character), text->character);
    } else if (const event::Pointer* pointer = PointerChange(event); pointer && m_initialised) {
        const uint32_t now = PlatformTicks();
        // Pointer events carry all three button states, so each one is read as a fresh key reading
        // with the usual repeat timing.
        Transition(KEY_MOUSE_LEFT_BUTTON, pointer->held.left, now);
        Transition(KEY_MOUSE_RIGHT_BUTTON, pointer->held.right, now);
        Transition(KEY_MOUSE_MIDDLE_BUTTON, pointer->held.middle, now);
        m_mouseX = pointer->x;
        m_mouseY = pointer->y;
        Send(IR_POLL, 0, 0);
    }
    // Calling a copy keeps the previous handler alive even if the call leads to m_previousHandler
    // being replaced. Without a previous handler the result is 0.
    const PlatformEventHandler previous = m_previousHandler;
    return previous ? previous(event) : 0;
}
