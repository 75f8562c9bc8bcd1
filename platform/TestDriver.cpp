// TestDriver: option and script parsing, and feeding the events into the platform's injected devices.
#include "platform/TestDriver.h"

#include "base/Codepage.h"
#include "platform/Platform.h"
#include "platform/PngWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool ParseNumber(const std::string& text, uint32_t* value)
{
    if (text.empty() || text.size() > 10
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

bool ParseSigned(const std::string& text, int32_t* value)
{
    uint32_t magnitude = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!ParseNumber(negative ? text.substr(1) : text, &magnitude) || magnitude > 0x7FFFFFFFu)
        return false;
    *value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    return true;
}

int ButtonOf(const std::string& word)
{
    if (word == "left")
        return 0;
    if (word == "right")
        return 1;
    if (word == "middle")
        return 2;
    return -1;
}

} // namespace

TestDriver& GetTestDriver()
{
    static TestDriver driver;
    return driver;
}

void TestDriver::Reset()
{
    *this = TestDriver {};
}

int TestDriver::ResolveKey(const std::string& word) const
{
    uint32_t code = 0;
    if (ParseNumber(word, &code))
        return code <= 255 ? static_cast<int>(code) : -1;
    if (m_resolver) {
        const int resolved = m_resolver(word);
        if (resolved > 0 && resolved <= 255)
            return resolved;
    }
    return -1;
}

bool TestDriver::TakeArguments(std::vector<std::string>& args, std::string* error)
{
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue
            = a == "--script" || a == "--shot" || a == "--window-shot" || a == "--quit-after" || a == "--seed";
        if (!takesValue) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = a + " needs a value";
            return false;
        }
        const std::string value = args[++i];
        m_active = true;
        if (a == "--script") {
            std::ifstream in(value, std::ios::binary);
            if (!in) {
                *error = "cannot read script " + value;
                return false;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (!ParseScript(text.str(), error))
                return false;
        } else if (a == "--shot" || a == "--window-shot") {
            const size_t colon = value.find(':');
            uint32_t step = 0;
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), &step)
                || colon + 1 >= value.size()) {
                *error = a + " wants N:FILE.png, not " + value;
                return false;
            }
            m_shots.push_back({ step, value.substr(colon + 1), false, a == "--window-shot" });
        } else if (a == "--quit-after") {
            if (!ParseNumber(value, &m_quitAfter) || m_quitAfter == 0) {
                *error = "--quit-after wants a step number above 0, not " + value;
                return false;
            }
        } else {
            if (!ParseNumber(value, &m_seed)) {
                *error = "--seed wants a number, not " + value;
                return false;
            }
            m_hasSeed = true;
        }
    }
    args = std::move(rest);
    return true;
}

bool TestDriver::ParseScript(const std::string& text, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    std::vector<ScriptEvent> parsed;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string stepWord, command, arg1, arg2, arg3;
        words >> stepWord >> command;
        auto fail = [&](const std::string& why) {
            *error = "script line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        ScriptEvent e;
        if (!ParseNumber(stepWord, &e.step) || e.step == 0)
            return fail("a step number above 0 comes first");
        if (command == "key") {
            words >> arg1 >> arg2;
            const int code = ResolveKey(arg2);
            if (code < 0)
                return fail("unknown key " + arg2);
            e.a = code;
            if (arg1 == "down" || arg1 == "press")
                e.kind = ScriptEvent::KeyDown;
            else if (arg1 == "up")
                e.kind = ScriptEvent::KeyUp;
            else
                return fail("key wants down, up or press");
            parsed.push_back(e);
            if (arg1 == "press") {
                e.kind = ScriptEvent::KeyUp;
                ++e.step;
                parsed.push_back(e);
            }
        } else if (command == "text") {
            const size_t open = line.find('"');
            const size_t close = line.rfind('"');
            if (open == std::string::npos || close == open)
                return fail("text wants a quoted text");
            e.kind = ScriptEvent::Text;
            e.text = Utf8To1252(line.substr(open + 1, close - open - 1));
            parsed.push_back(e);
        } else if (command == "mouse") {
            words >> arg1 >> arg2 >> arg3;
            if (arg1 == "move") {
                if (!ParseSigned(arg2, &e.a) || !ParseSigned(arg3, &e.b))
                    return fail("mouse move wants X Y");
                e.kind = ScriptEvent::MouseMove;
                parsed.push_back(e);
            } else if (arg1 == "down" || arg1 == "up" || arg1 == "click") {
                e.a = ButtonOf(arg2);
                if (e.a < 0)
                    return fail("unknown mouse button " + arg2);
                e.kind = arg1 == "up" ? ScriptEvent::MouseUp : ScriptEvent::MouseDown;
                parsed.push_back(e);
                if (arg1 == "click") {
                    e.kind = ScriptEvent::MouseUp;
                    ++e.step;
                    parsed.push_back(e);
                }
            } else {
                return fail("mouse wants move, down, up or click");
            }
        } else if (command == "wheel") {
            words >> arg1;
            if (!ParseSigned(arg1, &e.a) || e.a < -1000 || e.a > 1000)
                return fail("wheel wants a number of notches");
            e.kind = ScriptEvent::Wheel;
            parsed.push_back(e);
        } else if (command == "pad") {
            std::string what;
            words >> arg1 >> what >> arg2 >> arg3;
            uint32_t slot = 0;
            if (!ParseNumber(arg1, &slot) || slot > 15)
                return fail("pad wants a controller number 0..15");
            e.a = static_cast<int32_t>(slot);
            if (what == "button") {
                uint32_t button = 0;
                if (!ParseNumber(arg2, &button) || button < 1 || button > 32)
                    return fail("pad button wants a button number 1..32");
                e.kind = ScriptEvent::PadButton;
                e.b = static_cast<int32_t>(button);
                if (arg3 != "down" && arg3 != "up" && arg3 != "press")
                    return fail("pad button wants down, up or press");
                e.c = arg3 == "up" ? 0 : 1;
                parsed.push_back(e);
                if (arg3 == "press") {
                    e.c = 0;
                    ++e.step;
                    parsed.push_back(e);
                }
            } else if (what == "stick") {
                e.kind = ScriptEvent::PadStick;
                e.b = e.c = 0x8000;
                if (arg2 == "left")
                    e.b = 0;
                else if (arg2 == "right")
                    e.b = 0xFFFF;
                else if (arg2 == "up")
                    e.c = 0;
                else if (arg2 == "down")
                    e.c = 0xFFFF;
                else if (arg2 != "centre")
                    return fail("pad stick wants left, right, up, down or centre");
                parsed.push_back(e);
            } else {
                return fail("pad wants button or stick");
            }
        } else if (command == "quit") {
            e.kind = ScriptEvent::Quit;
            parsed.push_back(e);
        } else {
            return fail("unknown command " + command);
        }
    }
    // Stable: events of one step keep their order in the file.
    std::stable_sort(
        parsed.begin(), parsed.end(), [](const ScriptEvent& x, const ScriptEvent& y) { return x.step < y.step; });
    m_events = std::move(parsed);
    m_next = 0;
    m_active = true;
    return true;
}

void TestDriver::Activate()
{
    PlatformSetInjection(true);
    PlatformResetInjection();
    PlatformUseVirtualClock(true, 0);
    if (m_hasSeed)
        std::srand(m_seed);
}

void TestDriver::BeforeStep(uint32_t step)
{
    while (m_next < m_events.size() && m_events[m_next].step <= step) {
        const ScriptEvent& e = m_events[m_next++];
        switch (e.kind) {
        case ScriptEvent::KeyDown:
            PlatformInjectKey(e.a, true);
            break;
        case ScriptEvent::KeyUp:
            PlatformInjectKey(e.a, false);
            break;
        case ScriptEvent::Text:
            PlatformInjectText(e.text);
            break;
        case ScriptEvent::MouseMove:
            PlatformInjectMouseMove(e.a, e.b);
            break;
        case ScriptEvent::MouseDown:
            PlatformInjectMouseButton(e.a, true);
            break;
        case ScriptEvent::MouseUp:
            PlatformInjectMouseButton(e.a, false);
            break;
        case ScriptEvent::Wheel:
            PlatformInjectWheel(e.a * 120);
            break;
        case ScriptEvent::PadButton: {
            PlatformJoystick& pad = m_pads[static_cast<size_t>(e.a)];
            pad.buttons[e.b - 1] = e.c != 0 ? 1 : 0;
            PlatformInjectJoystick(e.a, &pad);
            break;
        }
        case ScriptEvent::PadStick: {
            PlatformJoystick& pad = m_pads[static_cast<size_t>(e.a)];
            pad.x = static_cast<uint16_t>(e.b);
            pad.y = static_cast<uint16_t>(e.c);
            PlatformInjectJoystick(e.a, &pad);
            break;
        }
        case ScriptEvent::Quit:
            PlatformPostMessage({ WMSG_CLOSE, 0, 0 });
            break;
        }
    }
}

bool TestDriver::AfterStep(uint32_t step)
{
    m_lastStep = step;
    return m_quitAfter != 0 && step >= m_quitAfter;
}

std::string TestDriver::DueShot() const
{
    for (const Shot& s : m_shots)
        if (!s.taken && s.step <= m_lastStep)
            return s.path;
    return "";
}

bool TestDriver::TakeShot(const PagePixels& page)
{
    for (Shot& s : m_shots)
        if (!s.taken && s.step <= m_lastStep) {
            s.taken = true;
            return s.window ? PlatformCaptureWindow(page, s.path) : WritePagePng(s.path, page);
        }
    return false;
}
