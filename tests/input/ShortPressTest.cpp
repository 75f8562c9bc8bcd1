// Tests of presses shorter than an update step: keys, mouse buttons and controller buttons, headless and through SDL.
#include "input/InputSystem.h"

#include "platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Backend { Headless, Sdl };
// The d-pad only on SDL: the headless controller has plain axes.
enum class Device { Key, LeftButton, RightButton, ControllerButton, ControllerDpad };

struct PressCase {
    const char* name;
    Backend backend;
    Device device;
};

int CodeOf(Device device)
{
    switch (device) {
    case Device::Key:
        return KEY_SPACE;
    case Device::LeftButton:
        return KEY_MOUSE_LEFT_BUTTON;
    case Device::RightButton:
        return KEY_MOUSE_RIGHT_BUTTON;
    case Device::ControllerButton:
        return KEY_JOYSTICK_BASE + 4; // controller 0, button 1
    case Device::ControllerDpad:
        return KEY_JOYSTICK_BASE + 0; // controller 0, left
    }
    return 0;
}

// Keeps every record, and the mouse buttons as the GUI reads them at each poll record.
struct Recorder : MessageListener {
    explicit Recorder(InputSystem& input)
        : system(input)
    {
    }
    bool HandleMessage(Message* m) override
    {
        const auto* record = static_cast<InputRecord*>(m);
        records.push_back(*record);
        if (record->type == IR_POLL)
            buttonsAtPoll.push_back(system.MouseButtons());
        return false;
    }
    int Count(int32_t type, int32_t value1) const
    {
        int n = 0;
        for (const InputRecord& r : records)
            if (r.type == type && r.value1 == value1)
                ++n;
        return n;
    }
    // How often the button went down in the poll records: the clicks the GUI sees.
    int PressesSeenAtPoll(uint32_t bit) const
    {
        int presses = 0;
        bool down = false;
        for (const uint32_t buttons : buttonsAtPoll) {
            if ((buttons & bit) && !down)
                ++presses;
            down = (buttons & bit) != 0;
        }
        return presses;
    }
    InputSystem& system;
    std::vector<InputRecord> records;
    std::vector<uint32_t> buttonsAtPoll;
};

// One input system on the chosen backend, driven like the main loop drives it: the waiting
// platform events are dispatched first, then an update step polls.
class ShortPressTest : public ::testing::TestWithParam<PressCase> {
protected:
    void SetUp() override
    {
        const PressCase& c = GetParam();
        if (c.backend == Backend::Sdl) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // SDL drops controller input while no window has the keyboard focus, and the
            // dummy driver's window never gets it.
            ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
            ASSERT_TRUE(PlatformSelect("sdl"));
        } else {
            ASSERT_TRUE(PlatformSelect("null"));
        }
        ASSERT_TRUE(PlatformInit());
        ASSERT_TRUE(PlatformOpenWindow(PlatformWindowSpec {}));
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 1000);
        if (IsController()) {
            if (c.backend == Backend::Sdl) {
                // A virtual controller: its buttons change SDL's own state and events.
                m_virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
                ASSERT_GE(m_virtualIndex, 0) << SDL_GetError();
                m_joystick = SDL_JoystickOpen(m_virtualIndex);
                ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
            } else {
                PlatformInjectJoystick(0, &m_pad);
            }
        }
        Dispatch(); // the window's events (and the controller's arrival)
        ASSERT_TRUE(m_system.InitInput(true));
        m_system.AddListener(&m_recorder);
        Step();
        if (IsController()) {
            PlatformJoystick state;
            ASSERT_TRUE(PlatformReadJoystick(0, &state)) << "no controller in slot 0";
        }
    }

    void TearDown() override
    {
        m_system.RemoveListener(&m_recorder);
        m_system.ReleaseInput();
        if (m_joystick) {
            SDL_JoystickClose(m_joystick);
            SDL_JoystickDetachVirtual(m_virtualIndex);
        }
        PlatformUseVirtualClock(false);
        PlatformResetInjection();
        PlatformQuit();
    }

    void Dispatch()
    {
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            PlatformDispatchEvent(*next);
    }

    // One pass of the loop with one update step of 20 ms.
    void Step()
    {
        Dispatch();
        PlatformAdvanceClock(20);
        m_system.Poll();
    }

    // The device changes as the desktop reports it.
    void Press(bool down)
    {
        const PressCase& c = GetParam();
        if (c.backend == Backend::Headless) {
            switch (c.device) {
            case Device::Key:
                PlatformInjectKey(KEY_SPACE, down);
                break;
            case Device::LeftButton:
            case Device::RightButton:
                PlatformInjectMouseButton(c.device == Device::LeftButton ? 0 : 1, down);
                break;
            case Device::ControllerButton:
            case Device::ControllerDpad:
                m_pad.buttons[0] = down ? 1 : 0;
                PlatformInjectJoystick(0, &m_pad);
                break;
            }
            return;
        }
        SDL_Event e {};
        switch (c.device) {
        case Device::Key:
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_SPACE;
            e.key.keysym.sym = SDLK_SPACE;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            break;
        case Device::LeftButton:
        case Device::RightButton:
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = c.device == Device::LeftButton ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            e.button.clicks = 1;
            e.button.x = 100;
            e.button.y = 100;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            break;
        case Device::ControllerButton:
        case Device::ControllerDpad:
            // Taken into SDL's state (and its event queue) at once, as a device read does.
            // The virtual controller's buttons are numbered like SDL's controller buttons.
            ASSERT_EQ(
                SDL_JoystickSetVirtualButton(m_joystick,
                    c.device == Device::ControllerDpad ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_A,
                    down ? 1 : 0),
                0);
            SDL_JoystickUpdate();
            break;
        }
    }

    // The pointer moves on (a touchpad tap rarely keeps it still): a mouse event that
    // carries the buttons as they are after the read.
    void MoveMouse()
    {
        if (GetParam().backend == Backend::Headless) {
            PlatformInjectMouseMove(120, 100);
            return;
        }
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 120;
        e.motion.y = 100;
        e.motion.xrel = 20;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    bool IsController() const
    {
        return GetParam().device == Device::ControllerButton || GetParam().device == Device::ControllerDpad;
    }
    bool IsMouse() const { return GetParam().device == Device::LeftButton || GetParam().device == Device::RightButton; }
    uint32_t MouseBit() const { return GetParam().device == Device::LeftButton ? 1u : 2u; }

    InputSystem m_system;
    Recorder m_recorder { m_system };
    PlatformJoystick m_pad;
    SDL_Joystick* m_joystick = nullptr;
    int m_virtualIndex = -1;
};

TEST_P(ShortPressTest, PressAndReleaseWithinOneStepReadAsOneStepPress)
{
    const int code = CodeOf(GetParam().device);
    Press(true);
    Press(false);
    Step();
    EXPECT_TRUE(m_system.IsDown(code));
    EXPECT_TRUE(m_system.WasPressed(code));
    EXPECT_FALSE(m_system.WasPressed(code));
    EXPECT_EQ(m_system.FirstKeyDown(), code);
    EXPECT_EQ(m_recorder.Count(IR_KEY_DOWN, code), 1);
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 0);
    if (IsMouse())
        MoveMouse();
    Step();
    EXPECT_FALSE(m_system.IsDown(code));
    EXPECT_FALSE(m_system.WasPressed(code));
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 1);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FALSE(m_system.IsDown(code));
    EXPECT_EQ(m_recorder.Count(IR_KEY_DOWN, code), 1);
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 1);
    if (IsMouse()) {
        EXPECT_EQ(m_recorder.PressesSeenAtPoll(MouseBit()), 1);
        EXPECT_EQ(m_recorder.buttonsAtPoll.back() & MouseBit(), 0u);
    }
    // The next tap is a press of its own.
    Press(true);
    Press(false);
    Step();
    EXPECT_TRUE(m_system.WasPressed(code));
    EXPECT_EQ(m_recorder.Count(IR_KEY_DOWN, code), 2);
}

TEST_P(ShortPressTest, TwoTapsWithinOneStepReadAsOnePress)
{
    const int code = CodeOf(GetParam().device);
    for (int i = 0; i < 2; ++i) {
        Press(true);
        Press(false);
    }
    Step();
    EXPECT_TRUE(m_system.WasPressed(code));
    Step();
    EXPECT_FALSE(m_system.IsDown(code));
    EXPECT_EQ(m_recorder.Count(IR_KEY_DOWN, code), 1);
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ShortPressTest,
    ::testing::Values(PressCase { "HeadlessKey", Backend::Headless, Device::Key },
        PressCase { "HeadlessLeftButton", Backend::Headless, Device::LeftButton },
        PressCase { "HeadlessRightButton", Backend::Headless, Device::RightButton },
        PressCase { "HeadlessControllerButton", Backend::Headless, Device::ControllerButton },
        PressCase { "SdlKey", Backend::Sdl, Device::Key },
        PressCase { "SdlLeftButton", Backend::Sdl, Device::LeftButton },
        PressCase { "SdlRightButton", Backend::Sdl, Device::RightButton },
        PressCase { "SdlControllerButton", Backend::Sdl, Device::ControllerButton },
        PressCase { "SdlControllerDpad", Backend::Sdl, Device::ControllerDpad }),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// A press held over many steps: down at every poll, reported once, repeated after the
// delay, released at the first poll after the release. SDL's keyboard and mouse state
// cannot be held from outside on the dummy driver; its controller can.
class HeldPressTest : public ShortPressTest { };

TEST_P(HeldPressTest, HeldPressStaysDownAndIsReportedOnce)
{
    const int code = CodeOf(GetParam().device);
    Press(true);
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_TRUE(m_system.IsDown(code)) << "step " << i;
        EXPECT_EQ(m_system.WasPressed(code), i == 0) << "step " << i;
    }
    // Down, the first repeat after 500 ms, then one per 33 ms: four records in 580 ms.
    EXPECT_EQ(m_recorder.Count(IR_KEY_DOWN, code), 4);
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 0);
    Press(false);
    Step();
    EXPECT_FALSE(m_system.IsDown(code));
    EXPECT_EQ(m_recorder.Count(IR_KEY_UP, code), 1);
    Step();
    EXPECT_FALSE(m_system.IsDown(code));
    Press(true);
    Step();
    EXPECT_TRUE(m_system.WasPressed(code));
    if (IsMouse()) {
        EXPECT_EQ(m_recorder.PressesSeenAtPoll(MouseBit()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeldPressTest,
    ::testing::Values(PressCase { "HeadlessKey", Backend::Headless, Device::Key },
        PressCase { "HeadlessLeftButton", Backend::Headless, Device::LeftButton },
        PressCase { "HeadlessRightButton", Backend::Headless, Device::RightButton },
        PressCase { "HeadlessControllerButton", Backend::Headless, Device::ControllerButton },
        PressCase { "SdlControllerButton", Backend::Sdl, Device::ControllerButton },
        PressCase { "SdlControllerDpad", Backend::Sdl, Device::ControllerDpad }),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

} // namespace
