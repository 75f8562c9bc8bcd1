// InputSystem: keyboard, mouse and controllers as one key-code space, with press latches, auto-repeat and records.
#pragma once

#include "base/MessageSource.h"
#include "input/InputRecord.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

// A key combination the frame keeps for itself (F11, F3, Alt+Enter): the key, and whether an
// Alt key must be held when it goes down.
struct FrameChord {
    int key = 0;
    bool withAlt = false;
};

// Every listener gets each record through Notify (HandleMessage). Codes are described in
// input/InputRecord.h. Two modes: device mode (the keyboard, mouse and up to 16 controllers
// read as whole states at every poll) and event mode (keyboard from the platform's key
// events, mouse from the cursor, one joystick).
class InputSystem : public MessageSource {
public:
    static constexpr int kMotionThreshold = 5;
    static constexpr int kDeadZone = 16000;
    static constexpr uint32_t kRepeatDelay = 500; // ms before the first repeat
    static constexpr uint32_t kRepeatInterval = 33; // ms between repeats

    InputSystem();
    ~InputSystem() override;

    // Sets up; true when already set up. pollDevices: whole device states are polled each
    // step; otherwise keys come from the window's key messages. The platform owns the one
    // window, so none is passed.
    bool InitInput(bool pollDevices);
    void ReleaseInput();

    void Poll();
    // Reads the keyboard state without records and without repeats: the frame uses it while
    // paused so its own keys (F11, Alt+Enter) still change state.
    void RefreshKeys();

    // A press of a frame chord belongs to the frame alone until the key is released: no record
    // reaches the listeners (so no widget acts on it), IsDown and WasPressed answer false (so
    // neither the rules nor a screen's key polling see it), and TakeFramePress reports it once.
    // No chords until the frame sets them.
    void SetFrameChords(std::vector<FrameChord> chords) { m_frameChords = std::move(chords); }
    [[nodiscard]] bool TakeFramePress(int code);

    bool IsDown(int code) const;
    bool WasPressed(int code);
    int32_t MouseX() const { return m_mouseX; }
    int32_t MouseY() const { return m_mouseY; }
    uint32_t MouseButtons() const;
    bool ShiftDown() const { return IsDown(KEY_LSHIFT) || IsDown(KEY_RSHIFT); }
    bool CtrlDown() const { return IsDown(KEY_LCONTROL) || IsDown(KEY_RCONTROL); }
    int FirstKeyDown() const;
    // The name of a code: the table for 0..218 ("na%d" for unnamed keys), the joystick
    // texts for 219..793, "na" above. Names are Windows-1252 text.
    std::string KeyName(int code) const;
    // The lowest code whose name equals text ignoring ASCII case, or 0 (scripts, settings).
    int KeyCodeOfName(const std::string& text) const;

    // The event-mode table: virtual key to key code, 0 for none.
    static int CodeOfVirtualKey(uint32_t virtualKey);

    // The input system's handler of platform events (installed in front of the frame's).
    int64_t OnPlatformEvent(const PlatformEvent& event);

    bool Active() const { return m_active; }

private:
    void Reset();
    void Transition(int code, bool isDown, uint32_t now);
    // The frame's share of a transition: true when the key is (or just became) the frame's,
    // which leaves nothing for the listeners.
    bool FrameTransition(int code, bool isDown);
    void Send(int32_t type, int32_t value1, int32_t value2);
    void ReadJoystickCodes(int firstCode, const PlatformJoystick* state, int buttons);
    // The four motion codes from the motion of the last poll.
    void MotionTransitions(uint32_t now);
    void KeyEvent(const event::KeyFields& key, bool down);

    struct KeyState {
        bool down = false;
        bool releaseLatch = true;
        bool firstRepeatPending = false;
        uint32_t lastRepeat = 0;
        bool frameOwned = false; // went down as a frame chord; the frame's until released
        bool framePress = false; // a frame chord press TakeFramePress has not reported yet
    };
    KeyState m_keys[KEY_CODE_COUNT];
    bool m_initialised = false;
    bool m_deviceMode = true;
    bool m_active = true;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    int32_t m_lastCursorX = 0;
    int32_t m_lastCursorY = 0;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    bool m_swapButtons = false;
    int m_joystickId = -1; // event mode: the slot read as joystick 0, or -1
    uint32_t m_repeatDelay = kRepeatDelay;
    uint32_t m_repeatInterval = kRepeatInterval;
    PlatformEventHandler m_previousHandler;
    bool m_handlerInstalled = false;
    bool m_lastWasNewLeftControl = false; // event mode: for Alt Gr
    std::vector<FrameChord> m_frameChords;
    bool m_altHeld = false; // an Alt key is down in the state being applied
};

// The process-wide input system, made on first use.
InputSystem& GetInputSystem();
