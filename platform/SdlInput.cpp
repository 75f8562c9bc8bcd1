// SdlInput: the SDL backend's events and devices - messages from SDL's events, keyboard, mouse,
// controllers and the clipboard.
#include "base/Codepage.h"
#include "platform/KeyTable.h"
#include "platform/SdlState.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sdlbackend {

namespace {

Controller* ControllerOf(SDL_JoystickID id)
{
    for (Controller& slot : D().controllers)
        if (slot.controller && slot.instance == id)
            return &slot;
    return nullptr;
}

// Button numbers 0..18 of SDL's controller buttons (the d-pad excepted, it steers) and of
// the two triggers; see ReadJoystick.
constexpr int kLeftTriggerButton = 17;
constexpr int kRightTriggerButton = 18;
constexpr int16_t kTriggerPressed = 16384; // more than halfway

int ButtonNumber(int sdlButton)
{
    if (sdlButton >= SDL_CONTROLLER_BUTTON_DPAD_UP && sdlButton <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return -1;
    const int n = sdlButton > SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? sdlButton - 4 : sdlButton;
    return n >= 0 && n < kLeftTriggerButton ? n : -1;
}

void ControllerPressed(const SDL_ControllerButtonEvent& e)
{
    Controller* slot = ControllerOf(e.which);
    if (!slot)
        return;
    const int n = ButtonNumber(e.button);
    if (n >= 0)
        slot->buttonsPressed |= 1u << n;
    else if (e.button >= SDL_CONTROLLER_BUTTON_DPAD_UP && e.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        slot->dpadPressed |= 1u << e.button;
}

void TriggerMoved(const SDL_ControllerAxisEvent& e)
{
    Controller* slot = ControllerOf(e.which);
    if (!slot || e.value <= kTriggerPressed)
        return;
    if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        slot->buttonsPressed |= 1u << kLeftTriggerButton;
    else if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        slot->buttonsPressed |= 1u << kRightTriggerButton;
}

void CloseController(SDL_JoystickID id)
{
    for (Controller& slot : D().controllers)
        if (slot.controller && slot.instance == id) {
            SDL_GameControllerClose(slot.controller);
            slot = Controller {};
        }
}

uint32_t ButtonBits(uint32_t sdlState)
{
    return (sdlState & SDL_BUTTON_LMASK ? MK_LEFT : 0u) | (sdlState & SDL_BUTTON_RMASK ? MK_RIGHT : 0u)
        | (sdlState & SDL_BUTTON_MMASK ? MK_MIDDLE : 0u) | (SDL_GetModState() & KMOD_SHIFT ? MK_SHIFTKEY : 0u)
        | (SDL_GetModState() & KMOD_CTRL ? MK_CONTROLKEY : 0u);
}

int32_t PointParam(int32_t x, int32_t y)
{
    return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) & 0xFFFF) << 16);
}

void Push(uint32_t message, uint32_t wParam, int32_t lParam)
{
    D().pending.push_back({ message, wParam, lParam });
}

void TranslateKey(const SDL_KeyboardEvent& e)
{
    const int usage = static_cast<int>(e.keysym.scancode);
    const int code = KeyCodeOfUsage(usage);
    const int vk = VirtualKeyOfUsage(usage);
    const bool down = e.type == SDL_KEYDOWN;
    if (down && code > 0)
        D().keyPressed[code] = true;
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    const bool altKey = code == 56 || code == 184;
    uint32_t message;
    if (down)
        message = alt || altKey ? WMSG_SYSKEYDOWN : WMSG_KEYDOWN;
    else
        message = alt || altKey ? WMSG_SYSKEYUP : WMSG_KEYUP;
    if (vk != 0 || code != 0)
        Push(message, static_cast<uint32_t>(vk),
            KeyData(static_cast<uint32_t>(code & 0x7F), IsExtendedKeyCode(code), down && e.repeat, !down));
    // The control characters the desktop types for these keys; text input brings the rest.
    if (down && !alt) {
        int ch = 0;
        switch (e.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            ch = 8;
            break;
        case SDL_SCANCODE_TAB:
            ch = 9;
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            ch = 13;
            break;
        case SDL_SCANCODE_ESCAPE:
            ch = 27;
            break;
        default:
            break;
        }
        if (ch != 0)
            Push(WMSG_CHAR, static_cast<uint32_t>(ch),
                KeyData(static_cast<uint32_t>(code & 0x7F), false, e.repeat, false));
    }
}

// One SDL event to zero or more messages.
void Translate(const SDL_Event& e)
{
    SdlState& d = D();
    const bool injected = PlatformInjectionOn();
    // Keys, text, mouse, controllers and touch: everything from 0x300 up to the clipboard's.
    if (!injected && e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE)
        PlatformNoteInput();
    switch (e.type) {
    case SDL_QUIT:
        Push(WMSG_ENDSESSION, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Push(WMSG_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // A surface of the same size still holds the picture: it only goes out again.
            if (DrawSurface() && !d.needsRedraw)
                ShowRects({ SDL_Rect { 0, 0, d.surfaceWidth, d.surfaceHeight } });
            else
                Redraw();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            d.needsRedraw = true;
            Redraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            Push(WMSG_ACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            Push(WMSG_ACTIVATE, 0, 0);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!injected)
            TranslateKey(e.key);
        break;
    case SDL_TEXTINPUT:
        if (!injected && !(SDL_GetModState() & KMOD_ALT)) {
            for (const char c : Utf8To1252(e.text.text))
                Push(WMSG_CHAR, static_cast<uint8_t>(c), KeyData(0, false, false, false));
        }
        break;
    case SDL_MOUSEMOTION: {
        if (injected)
            break;
        const float k = PageUnitsPerWindowPoint();
        d.motionX += e.motion.xrel * k;
        d.motionY += e.motion.yrel * k;
        int32_t x, y;
        ToPage(e.motion.x, e.motion.y, &x, &y);
        Push(WMSG_MOUSEMOVE, ButtonBits(e.motion.state | d.mouseButtonsPressed), PointParam(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (injected)
            break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
            message = down ? WMSG_LBUTTONDOWN : WMSG_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            message = down ? WMSG_RBUTTONDOWN : WMSG_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            message = down ? WMSG_MBUTTONDOWN : WMSG_MBUTTONUP;
        if (message == 0)
            break;
        // A button pressed since the last read stays down in the messages too, so the
        // input system and the read agree (its release message may come before the read).
        if (down)
            d.mouseButtonsPressed |= SDL_BUTTON(e.button.button);
        int32_t x, y;
        ToPage(e.button.x, e.button.y, &x, &y);
        Push(message, ButtonBits(SDL_GetMouseState(nullptr, nullptr) | d.mouseButtonsPressed), PointParam(x, y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (injected)
            break;
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        d.wheel += notches * 120;
        int mx = 0, my = 0;
        const uint32_t buttons = SDL_GetMouseState(&mx, &my) | d.mouseButtonsPressed;
        int32_t x, y;
        ToPage(mx, my, &x, &y);
        Push(WMSG_MOUSEWHEEL, (static_cast<uint32_t>(notches * 120) & 0xFFFF) << 16 | ButtonBits(buttons),
            PointParam(x, y));
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (!injected)
            ControllerPressed(e.cbutton);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (!injected)
            TriggerMoved(e.caxis);
        break;
    default:
        break;
    }
}

} // namespace

void OpenController(int deviceIndex)
{
    SdlState& d = D();
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Controller& slot : d.controllers)
        if (slot.controller && slot.instance == id) {
            SDL_GameControllerClose(c); // already in a slot (added event after the start-up scan)
            return;
        }
    for (Controller& slot : d.controllers)
        if (!slot.controller) {
            slot.controller = c;
            slot.instance = id;
            return;
        }
    SDL_GameControllerClose(c); // all 16 slots taken
}

// Backend operations --------------------------------------------------------------------

void WaitEvent(uint32_t milliseconds)
{
    SdlState& d = D();
    if (!d.pending.empty())
        return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<uint32_t>(1, milliseconds))))
        Translate(e);
}

bool PollEvent(WindowMessage* message)
{
    SdlState& d = D();
    SDL_Event e;
    while (d.pending.empty() && SDL_PollEvent(&e))
        Translate(e);
    if (d.pending.empty())
        return false;
    *message = d.pending.front();
    d.pending.pop_front();
    return true;
}

void SetCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void ReadKeyboard(uint8_t state[256])
{
    SdlState& d = D();
    std::memset(state, 0, 256);
    int n = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&n);
    int count = 0;
    const KeyTableEntry* table = KeyTable(&count);
    for (int i = 0; i < count; ++i)
        if (table[i].usage < n && keys[table[i].usage])
            state[table[i].code] = 0x80;
    for (int code = 0; code < 256; ++code)
        if (d.keyPressed[code])
            state[code] = 0x80;
    std::fill(std::begin(d.keyPressed), std::end(d.keyPressed), false);
}

void ReadMouse(PlatformMouse* mouse)
{
    SdlState& d = D();
    int mx = 0, my = 0;
    const uint32_t buttons = SDL_GetMouseState(&mx, &my) | d.mouseButtonsPressed;
    d.mouseButtonsPressed = 0;
    if (d.window)
        ToPage(mx, my, &mouse->x, &mouse->y);
    mouse->buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    mouse->buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    mouse->buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 1 : 0;
    mouse->dx = static_cast<int32_t>(d.motionX);
    mouse->dy = static_cast<int32_t>(d.motionY);
    d.motionX -= static_cast<float>(mouse->dx); // keep the fraction for the next read
    d.motionY -= static_cast<float>(mouse->dy);
    mouse->wheel = d.wheel;
    d.wheel = 0;
}

// Controller buttons to button numbers 1..19: A, B, X, Y, Back, Guide, Start, left stick,
// right stick, left shoulder, right shoulder, misc, four paddles, touchpad, then the left
// and right triggers pressed more than halfway. The d-pad steers like the stick.
// The state is what the events taken from the queue so far brought (the queue is drained
// before every read), so the presses seen in them and the state agree.
bool ReadJoystick(int slot, PlatformJoystick* state)
{
    Controller& s = D().controllers[slot];
    SDL_GameController* c = s.controller;
    if (!c)
        return false;
    auto held = [&](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(c, b) != 0 || (s.dpadPressed & (1u << b)) != 0;
    };
    *state = PlatformJoystick {};
    state->x = static_cast<uint16_t>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) + 32768);
    state->y = static_cast<uint16_t>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) + 32768);
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        state->x = 0;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        state->x = 0xFFFF;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP))
        state->y = 0;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        state->y = 0xFFFF;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const int n = ButtonNumber(b);
        if (n >= 0)
            state->buttons[n] = held(static_cast<SDL_GameControllerButton>(b)) ? 1 : 0;
    }
    state->buttons[kLeftTriggerButton]
        = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed ? 1 : 0;
    state->buttons[kRightTriggerButton]
        = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed ? 1 : 0;
    for (int n = 0; n < 32; ++n)
        if (s.buttonsPressed & (1u << n))
            state->buttons[n] = 1;
    s.buttonsPressed = 0;
    s.dpadPressed = 0;
    return true;
}

bool SetClipboard(const std::string& utf8)
{
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetClipboard(std::string* utf8)
{
    if (!SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    *utf8 = text;
    SDL_free(text);
    return true;
}

} // namespace sdlbackend
