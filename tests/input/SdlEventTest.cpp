// What SDL's events become: the close button asks, a signal ends the game, keys, text and the mouse decode to typed
// events.
#include "platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts SDL through the platform layer with a window open, and with any window, key and
// mouse state left from an earlier test read away.
class SdlEvents : public ::testing::Test {
protected:
    // The dummy drivers let SDL start without a display or sound device; they must be set before
    // PlatformInit starts SDL.
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(PlatformSelect("sdl"));
        ASSERT_TRUE(PlatformInit());
        ASSERT_TRUE(PlatformOpenWindow(PlatformWindowSpec {}));
        Events(); // the window's own
        // Presses an earlier test left unread would read as held.
        uint8_t keys[256];
        PlatformReadKeyboard(keys);
        PlatformMouse mouse;
        PlatformReadMouse(&mouse);
    }
    void TearDown() override { PlatformQuit(); }

    // The events that end or may end the game, by name.
    static std::vector<std::string> Events()
    {
        // Drains the whole queue and keeps only close requests and session ends; every other event
        // is read and dropped, which is how SetUp clears the window's own events.
        std::vector<std::string> names;
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            if (std::holds_alternative<event::CloseRequested>(*next)
                || std::holds_alternative<event::EndSession>(*next))
                names.emplace_back(PlatformEventName(*next));
        return names;
    }
};

TEST_F(SdlEvents, TheCloseButtonIsACloseRequestOnly)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    // A close from the window's close button, for window 1 as the Window helper below also uses.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // Only the close request, which the editor may hold to ask first.
    EXPECT_EQ(Events(), std::vector<std::string> { "CloseRequested" });
}

TEST_F(SdlEvents, SigtermEndsTheSession)
{
    // Unlike the close button, SIGTERM must come back as EndSession and nothing else.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(Events(), std::vector<std::string> { "EndSession" });
}

// An event with its fields, as the table below spells it.
std::string Describe(const PlatformEvent& e)
{
    // Starts from the event's name; with the buffer empty, events without listed fields, such as
    // CloseRequested, describe as their name alone.
    std::string text = PlatformEventName(e);
    char buffer[96] = "";
    const auto key = [&](const event::KeyFields& k) {
        // Key fields as vk in two hex digits and scan in decimal, then a word for each flag set,
        // in the order extended, repeat, alt.
        std::snprintf(buffer, sizeof buffer, " vk %02X scan %d%s%s%s", static_cast<unsigned>(k.virtualKey), k.scanCode,
            k.extended ? " extended" : "", k.repeat ? " repeat" : "", k.altHeld ? " alt" : "");
    };
    const auto pointer = [&](const event::Pointer& p, const char* before) {
        // Pointer fields follow a prefix, with held buttons as the three letters L, R, M and a
        // dash for each one up.
        std::snprintf(buffer, sizeof buffer, "%s at %d,%d held %s%s%s", before, p.x, p.y, p.held.left ? "L" : "-",
            p.held.right ? "R" : "-", p.held.middle ? "M" : "-");
    };
    if (const auto* down = std::get_if<event::KeyDown>(&e))
        key(*down);
    else if (const auto* up = std::get_if<event::KeyUp>(&e))
        key(*up);
    else if (const auto* typed = std::get_if<event::Text>(&e))
        std::snprintf(buffer, sizeof buffer, " %d", typed->character);
    else if (const auto* activated = std::get_if<event::Activated>(&e))
        std::snprintf(buffer, sizeof buffer, " %s", activated->active ? "on" : "off");
    else if (const auto* moved = std::get_if<event::MouseMoved>(&e))
        pointer(*moved, "");
    else if (const auto* button = std::get_if<event::MouseButton>(&e)) {
        // Indexed by the numeric value of event::Button, so this order must follow that enum's:
        // left, right, middle.
        static const char* const kButtons[] = { " left", " right", " middle" };
        pointer(*button,
            (std::string(kButtons[static_cast<int>(button->button)]) + (button->down ? " down" : " up")).c_str());
    } else if (const auto* wheel = std::get_if<event::MouseWheel>(&e))
        pointer(*wheel, (" " + std::to_string(wheel->delta)).c_str());
    return text + buffer;
}

// Sets only scancode, modifiers, state and repeat, leaving keysym.sym zero, so the table's virtual
// keys and scan codes follow from the scancode and modifiers.
SDL_Event Key(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event e {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// A single click at the given window position.
SDL_Event Button(uint8_t button, bool down, int x, int y)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = button;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// y counts notches; the table shows each notch as 120 and a flipped direction reversing the sign,
// so 2 flipped gives -240.
SDL_Event Wheel(int notches, bool flipped)
{
    SDL_Event e {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Motion with no button state, so the decoded event holds no buttons.
SDL_Event Motion(int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A window event of the given kind for window 1.
SDL_Event Window(uint8_t what)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = 1;
    return e;
}

// Copies the UTF-8 text into SDL's fixed field, cut to fit; the table expects one Text event per
// character, the two-byte sequence arriving as 228.
SDL_Event TextInput(const char* utf8)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

// make builds the SDL event when the case runs, since SDL_PushEvent takes a mutable event.
struct DecodeCase {
    const char* name;
    std::function<SDL_Event()> make;
    std::vector<std::string> decoded;
    bool injecting = false; // the test driver's input in charge: the desktop's devices are ignored
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SdlDecoding : public SdlEvents, public ::testing::WithParamInterface<DecodeCase> { };

TEST_P(SdlDecoding, BecomesTheTypedEvents)
{
    const DecodeCase& c = GetParam();
    // Injection on puts the test driver in charge: the table expects key events dropped while
    // window events still come through.
    PlatformSetInjection(c.injecting);
    SDL_Event e = c.make();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<std::string> decoded;
    // Every decoded event is kept in order, so any extra or missing one fails the comparison.
    while (const std::optional<PlatformEvent> next = PlatformNextEvent())
        decoded.push_back(Describe(*next));
    // Turned off before the check so the next case starts with the desktop's devices in charge.
    PlatformSetInjection(false);
    EXPECT_EQ(decoded, c.decoded);
}

// Enter types character 13 unless Alt is held; an Alt key's own event carries the alt flag; a
// release carries no repeat; the X1 button decodes to nothing.
INSTANTIATE_TEST_SUITE_P(Table, SdlDecoding,
    ::testing::Values(DecodeCase { "EnterTypesItsCharacter", [] { return Key(SDL_SCANCODE_RETURN, true); },
                          { "KeyDown vk 0D scan 28", "Text 13" } },
        DecodeCase { "KeypadEnterIsExtended", [] { return Key(SDL_SCANCODE_KP_ENTER, true); },
            { "KeyDown vk 0D scan 28 extended", "Text 13" } },
        DecodeCase { "AltEnterTypesNothing", [] { return Key(SDL_SCANCODE_RETURN, true, KMOD_LALT); },
            { "KeyDown vk 0D scan 28 alt" } },
        DecodeCase { "AnAltKeyItselfHoldsAlt", [] { return Key(SDL_SCANCODE_RALT, false); },
            { "KeyUp vk 12 scan 56 extended alt" } },
        DecodeCase { "RepeatedKey", [] { return Key(SDL_SCANCODE_A, true, KMOD_NONE, true); },
            { "KeyDown vk 41 scan 30 repeat" } },
        DecodeCase { "ReleasedKeyIsNoRepeat", [] { return Key(SDL_SCANCODE_A, false, KMOD_NONE, true); },
            { "KeyUp vk 41 scan 30" } },
        DecodeCase { "TextInWindows1252", [] { return TextInput("a\xC3\xA4"); }, { "Text 97", "Text 228" } },
        DecodeCase { "RightButtonHeldWhilePressed", [] { return Button(SDL_BUTTON_RIGHT, true, 100, 50); },
            { "MouseButton right down at 100,50 held -R-" } },
        DecodeCase { "MiddleButtonReleased", [] { return Button(SDL_BUTTON_MIDDLE, false, 7, 8); },
            { "MouseButton middle up at 7,8 held ---" } },
        DecodeCase { "ExtraButtonsBringNothing", [] { return Button(SDL_BUTTON_X1, true, 7, 8); }, {} },
        DecodeCase { "Motion", [] { return Motion(30, 40); }, { "MouseMoved at 30,40 held ---" } },
        DecodeCase { "WheelUp", [] { return Wheel(1, false); }, { "MouseWheel 120 at 0,0 held ---" } },
        DecodeCase { "FlippedWheelTurnsBack", [] { return Wheel(2, true); }, { "MouseWheel -240 at 0,0 held ---" } },
        DecodeCase { "FocusLost", [] { return Window(SDL_WINDOWEVENT_FOCUS_LOST); }, { "Activated off" } },
        DecodeCase { "Restored", [] { return Window(SDL_WINDOWEVENT_RESTORED); }, { "Activated on" } },
        DecodeCase { "KeysIgnoredWhileInjecting", [] { return Key(SDL_SCANCODE_RETURN, true); }, {}, true },
        DecodeCase { "WindowNotIgnoredWhileInjecting", [] { return Window(SDL_WINDOWEVENT_CLOSE); },
            { "CloseRequested" }, true }),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

} // namespace
