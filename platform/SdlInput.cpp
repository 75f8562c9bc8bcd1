// SdlInput: the SDL backend's events and devices - platform events from SDL's events, keyboard,
// mouse, controllers and the clipboard.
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

void Push(const PlatformEvent& event)
{
    D().pending.push_back(event);
}

// The pointer at a window point with SDL's button state and the presses not read yet: a
// button pressed since the last read stays held in the events too, so the input system and
// the read agree (its release may come before the read).
event::Pointer PointerAt(int windowX, int windowY, uint32_t sdlButtons)
{
    const uint32_t held = sdlButtons | D().mouseButtonsPressed;
    event::Pointer pointer;
    ToPage(windowX, windowY, &pointer.x, &pointer.y);
    pointer.held = { (held & SDL_BUTTON_LMASK) != 0, (held & SDL_BUTTON_RMASK) != 0, (held & SDL_BUTTON_MMASK) != 0 };
    return pointer;
}

void TranslateKey(const SDL_KeyboardEvent& e)
{
    const int usage = static_cast<int>(e.keysym.scancode);
    const int code = KeyCodeOfUsage(usage);
    const int virtualKey = VirtualKeyOfUsage(usage);
    const bool down = e.type == SDL_KEYDOWN;
    if (down && code > 0)
        D().keyPressed[code] = true;
    if (virtualKey != 0 || code != 0)
        DecodeKey(code, static_cast<uint32_t>(virtualKey), down, e.repeat != 0, (e.keysym.mod & KMOD_ALT) != 0, Push);
}

void TranslateText(const SDL_TextInputEvent& e)
{
    if (SDL_GetModState() & KMOD_ALT)
        return;
    for (const char c : Utf8To1252(e.text))
        Push(event::Text { static_cast<uint8_t>(c) });
}

void TranslateWindow(const SDL_WindowEvent& e)
{
    SdlState& d = D();
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Push(event::CloseRequested {});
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
        Push(event::Activated { true });
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        Push(event::Activated { false });
        break;
    default:
        break;
    }
}

void TranslateMotion(const SDL_MouseMotionEvent& e)
{
    SdlState& d = D();
    const float k = PageUnitsPerWindowPoint();
    d.motionX += e.xrel * k;
    d.motionY += e.yrel * k;
    Push(event::MouseMoved { PointerAt(e.x, e.y, e.state) });
}

void TranslateButton(const SDL_MouseButtonEvent& e)
{
    event::Button button;
    if (e.button == SDL_BUTTON_LEFT)
        button = event::Button::Left;
    else if (e.button == SDL_BUTTON_RIGHT)
        button = event::Button::Right;
    else if (e.button == SDL_BUTTON_MIDDLE)
        button = event::Button::Middle;
    else
        return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        D().mouseButtonsPressed |= SDL_BUTTON(e.button);
    Push(event::MouseButton { PointerAt(e.x, e.y, SDL_GetMouseState(nullptr, nullptr)), button, down });
}

void TranslateWheel(const SDL_MouseWheelEvent& e)
{
    int notches = e.y;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches == 0)
        return;
    D().wheel += notches * 120;
    int mx = 0, my = 0;
    const uint32_t buttons = SDL_GetMouseState(&mx, &my);
    Push(event::MouseWheel { PointerAt(mx, my, buttons), notches * 120 });
}

// What each SDL event type becomes. Input from the devices is ignored while injection is on.
struct Decoder {
    uint32_t type;
    bool deviceInput;
    void (*decode)(const SDL_Event& e);
};
constexpr Decoder kDecoders[] = {
    { SDL_QUIT, false, [](const SDL_Event&) { Push(event::EndSession {}); } },
    { SDL_WINDOWEVENT, false, [](const SDL_Event& e) { TranslateWindow(e.window); } },
    { SDL_KEYDOWN, true, [](const SDL_Event& e) { TranslateKey(e.key); } },
    { SDL_KEYUP, true, [](const SDL_Event& e) { TranslateKey(e.key); } },
    { SDL_TEXTINPUT, true, [](const SDL_Event& e) { TranslateText(e.text); } },
    { SDL_MOUSEMOTION, true, [](const SDL_Event& e) { TranslateMotion(e.motion); } },
    { SDL_MOUSEBUTTONDOWN, true, [](const SDL_Event& e) { TranslateButton(e.button); } },
    { SDL_MOUSEBUTTONUP, true, [](const SDL_Event& e) { TranslateButton(e.button); } },
    { SDL_MOUSEWHEEL, true, [](const SDL_Event& e) { TranslateWheel(e.wheel); } },
    { SDL_CONTROLLERDEVICEADDED, false, [](const SDL_Event& e) { OpenController(e.cdevice.which); } },
    { SDL_CONTROLLERDEVICEREMOVED, false, [](const SDL_Event& e) { CloseController(e.cdevice.which); } },
    { SDL_CONTROLLERBUTTONDOWN, true, [](const SDL_Event& e) { ControllerPressed(e.cbutton); } },
    { SDL_CONTROLLERAXISMOTION, true, [](const SDL_Event& e) { TriggerMoved(e.caxis); } },
};

// One SDL event to zero or more platform events.
void Translate(const SDL_Event& e)
{
    const bool injected = PlatformInjectionOn();
    // Keys, text, mouse, controllers and touch: everything from 0x300 up to the clipboard's.
    if (!injected && e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE)
        PlatformNoteInput();
    for (const Decoder& decoder : kDecoders)
        if (decoder.type == e.type) {
            if (!(decoder.deviceInput && injected))
                decoder.decode(e);
            return;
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

std::optional<PlatformEvent> PollEvent()
{
    SdlState& d = D();
    SDL_Event e;
    while (d.pending.empty() && SDL_PollEvent(&e))
        Translate(e);
    if (d.pending.empty())
        return std::nullopt;
    PlatformEvent next = d.pending.front();
    d.pending.pop_front();
    return next;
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
