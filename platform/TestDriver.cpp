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

// Accepts only 1 to 10 decimal digits, with no sign or spaces, and a value that fits 32 bits:
// "4294967295" passes, while "4294967296", the eleven-character "00000000001" and an empty word
// fail. Ten digits stay far below the range of unsigned long long, so strtoull needs no errno
// check here.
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

// A leading minus, then a magnitude of at most 0x7FFFFFFF, so "-2147483648" is refused; "-0" gives
// 0, and "+5" or "--5" fail the digit check.
bool ParseSigned(const std::string& text, int32_t* value)
{
    uint32_t magnitude = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!ParseNumber(negative ? text.substr(1) : text, &magnitude) || magnitude > 0x7FFFFFFFu)
        return false;
    *value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    return true;
}

// Button numbers 0, 1 and 2 for the script's names; -1 for any other word, which ParseMouseVerb
// reports as an unknown button.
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

// One script line after its step number: the words still to read, the whole line (a text
// keeps its spaces), how key names resolve, and where its events go.
struct ScriptLine {
    // All four members are references, so a ScriptLine lives only inside ParseScriptLine, built
    // over that call's stream, line text, resolver and event vector.
    std::istringstream& words;
    const std::string& text;
    const TestDriver::KeyResolver& resolveKey;
    std::vector<ScriptEvent>& events;
};

// Each verb's parser: false with *why set when the line is malformed. The event comes with
// its step set.
using VerbParser = bool (*)(ScriptLine& line, ScriptEvent e, std::string* why);

// Always false, so a parser can end with return Fail(...) in one statement.
[[nodiscard]] bool Fail(std::string* why, const std::string& reason)
{
    *why = reason;
    return false;
}

// The event, and for a press or click its release one step later.
void PushWithRelease(ScriptLine& line, ScriptEvent e, bool release, ScriptEvent::Kind releaseKind)
{
    line.events.push_back(e);
    if (!release)
        return;
    // The release copy keeps the key or button in e.a and lands one step later; ParseScript's sort
    // puts it in place. Example: "3 key press 65" gives KeyDown 65 at step 3 and KeyUp 65 at step
    // 4.
    e.kind = releaseKind;
    ++e.step;
    line.events.push_back(e);
}

bool ParseKeyVerb(ScriptLine& line, ScriptEvent e, std::string* why)
{
    std::string how, key;
    // Words missing from the line stay empty. The key is resolved before the verb word is checked,
    // so a line where both are wrong reports the key.
    line.words >> how >> key;
    const int code = line.resolveKey(key);
    if (code < 0)
        return Fail(why, "unknown key " + key);
    e.a = code;
    // "press" starts as a KeyDown; PushWithRelease adds the KeyUp one step later.
    if (how == "down" || how == "press")
        e.kind = ScriptEvent::KeyDown;
    else if (how == "up")
        e.kind = ScriptEvent::KeyUp;
    else
        return Fail(why, "key wants down, up or press");
    PushWithRelease(line, e, how == "press", ScriptEvent::KeyUp);
    return true;
}

bool ParseTextVerb(ScriptLine& line, ScriptEvent e, std::string* why)
{
    // The first and last quote on the whole line bound the text, so inner quotes stay: text "a"b"
    // types a"b, and "" gives an empty text. A single quote makes open and close equal and fails.
    const size_t open = line.text.find('"');
    const size_t close = line.text.rfind('"');
    if (open == std::string::npos || close == open)
        return Fail(why, "text wants a quoted text");
    e.kind = ScriptEvent::Text;
    // Converted once here, so the event already holds the Windows-1252 bytes that BeforeStep
    // passes to PlatformInjectText.
    e.text = Utf8To1252(line.text.substr(open + 1, close - open - 1));
    line.events.push_back(e);
    return true;
}

bool ParseMouseVerb(ScriptLine& line, ScriptEvent e, std::string* why)
{
    std::string how, arg1, arg2;
    line.words >> how >> arg1 >> arg2;
    // move takes two signed page coordinates; the other forms take a button name in arg1 and
    // ignore arg2.
    if (how == "move") {
        if (!ParseSigned(arg1, &e.a) || !ParseSigned(arg2, &e.b))
            return Fail(why, "mouse move wants X Y");
        e.kind = ScriptEvent::MouseMove;
        line.events.push_back(e);
        return true;
    }
    if (how != "down" && how != "up" && how != "click")
        return Fail(why, "mouse wants move, down, up or click");
    e.a = ButtonOf(arg1);
    if (e.a < 0)
        return Fail(why, "unknown mouse button " + arg1);
    // "down" and "click" both start with MouseDown; a click's MouseUp follows one step later.
    e.kind = how == "up" ? ScriptEvent::MouseUp : ScriptEvent::MouseDown;
    PushWithRelease(line, e, how == "click", ScriptEvent::MouseUp);
    return true;
}

bool ParseWheelVerb(ScriptLine& line, ScriptEvent e, std::string* why)
{
    std::string notches;
    line.words >> notches;
    // Notches are held to -1000..1000; BeforeStep multiplies by 120, so the largest injected value
    // is 120000.
    if (!ParseSigned(notches, &e.a) || e.a < -1000 || e.a > 1000)
        return Fail(why, "wheel wants a number of notches");
    e.kind = ScriptEvent::Wheel;
    line.events.push_back(e);
    return true;
}

bool ParsePadButton(
    ScriptLine& line, ScriptEvent e, const std::string& number, const std::string& how, std::string* why)
{
    uint32_t button = 0;
    // Script buttons count from 1; BeforeStep stores button B at index B-1 of the pad's buttons.
    if (!ParseNumber(number, &button) || button < 1 || button > 32)
        return Fail(why, "pad button wants a button number 1..32");
    e.kind = ScriptEvent::PadButton;
    e.b = static_cast<int32_t>(button);
    if (how != "down" && how != "up" && how != "press")
        return Fail(why, "pad button wants down, up or press");
    // c carries the state, 1 for down and press and 0 for up; a press adds its up one step later,
    // as PushWithRelease does for keys.
    e.c = how == "up" ? 0 : 1;
    line.events.push_back(e);
    if (how == "press") {
        e.c = 0;
        ++e.step;
        line.events.push_back(e);
    }
    return true;
}

bool ParsePadStick(ScriptLine& line, ScriptEvent e, const std::string& direction, std::string* why)
{
    e.kind = ScriptEvent::PadStick;
    // Both axes start at 0x8000, the middle of 0..65535; a direction moves one axis to an end and
    // leaves the other centred, and "centre" keeps both in the middle.
    e.b = e.c = 0x8000;
    if (direction == "left")
        e.b = 0;
    else if (direction == "right")
        e.b = 0xFFFF;
    else if (direction == "up")
        e.c = 0;
    else if (direction == "down")
        e.c = 0xFFFF;
    else if (direction != "centre")
        return Fail(why, "pad stick wants left, right, up, down or centre");
    line.events.push_back(e);
    return true;
}

bool ParsePadVerb(ScriptLine& line, ScriptEvent e, std::string* why)
{
    std::string slotWord, what, arg1, arg2;
    line.words >> slotWord >> what >> arg1 >> arg2;
    uint32_t slot = 0;
    // Slots 0..15 index the sixteen entries of m_pads directly in BeforeStep.
    if (!ParseNumber(slotWord, &slot) || slot > 15)
        return Fail(why, "pad wants a controller number 0..15");
    e.a = static_cast<int32_t>(slot);
    if (what == "button")
        return ParsePadButton(line, e, arg1, arg2, why);
    if (what == "stick")
        return ParsePadStick(line, e, arg1, why);
    return Fail(why, "pad wants button or stick");
}

// Any words after quit are ignored.
bool ParseQuitVerb(ScriptLine& line, ScriptEvent e, std::string* /*why*/)
{
    e.kind = ScriptEvent::Quit;
    line.events.push_back(e);
    return true;
}

struct Verb {
    const char* name;
    VerbParser parse;
};

// ParseScriptLine matches verb words against this table exactly, case included, in table order.
constexpr Verb kVerbs[] = {
    { "key", ParseKeyVerb },
    { "text", ParseTextVerb },
    { "mouse", ParseMouseVerb },
    { "wheel", ParseWheelVerb },
    { "pad", ParsePadVerb },
    { "quit", ParseQuitVerb },
};

// "<step> <verb> <arguments>": the step, then the verb's own parser.
[[nodiscard]] bool ParseScriptLine(const std::string& text, const TestDriver::KeyResolver& resolveKey,
    std::vector<ScriptEvent>* events, std::string* why)
{
    std::istringstream words(text);
    std::string stepWord, verb;
    words >> stepWord >> verb;
    ScriptEvent e;
    // Step 0 is refused because the first update step is 1; the step is set in e before each verb
    // parser gets its own copy.
    if (!ParseNumber(stepWord, &e.step) || e.step == 0)
        return Fail(why, "a step number above 0 comes first");
    ScriptLine line { words, text, resolveKey, *events };
    for (const Verb& v : kVerbs)
        if (verb == v.name)
            return v.parse(line, e, why);
    // An empty verb, from a line holding only a step, also ends here.
    return Fail(why, "unknown command " + verb);
}

} // namespace

TestDriver& GetTestDriver()
{
    // Made on the first call and shared by the whole process afterwards.
    static TestDriver driver;
    return driver;
}

// Back to a fresh driver: events, shots, pads, seed and also the key resolver are dropped, so
// SetKeyResolver must be called again before key names can be parsed.
void TestDriver::Reset()
{
    *this = TestDriver {};
}

int TestDriver::ResolveKey(const std::string& word) const
{
    uint32_t code = 0;
    // A number is a key code when at most 255. Otherwise the installed resolver's answer counts
    // only when it is 1..255, so a resolver result of 0 means unknown; anything else gives -1.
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
    // Driver options and their values are removed; every other argument keeps its order in rest,
    // which replaces args only when all options parsed.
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
        // Any driver option makes the run active, even before its value is checked.
        m_active = true;
        if (a == "--script") {
            // Each --script replaces the events of an earlier one, since ParseScript assigns
            // m_events.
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
            // The first colon splits step from path, so the path may hold colons: "5:out.png" is
            // step 5, file out.png, while "5:" and "out.png" are refused. Step 0 is accepted and
            // is due from the start, as m_lastStep begins at 0.
            const size_t colon = value.find(':');
            uint32_t step = 0;
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), &step)
                || colon + 1 >= value.size()) {
                *error = a + " wants N:FILE.png, not " + value;
                return false;
            }
            // taken starts false; the last field makes TakeShot capture the window instead of
            // writing the page.
            m_shots.push_back({ step, value.substr(colon + 1), false, a == "--window-shot" });
        } else if (a == "--quit-after") {
            // 0 is refused because AfterStep treats m_quitAfter of 0 as no end.
            if (!ParseNumber(value, &m_quitAfter) || m_quitAfter == 0) {
                *error = "--quit-after wants a step number above 0, not " + value;
                return false;
            }
        } else {
            if (!ParseNumber(value, &m_seed)) {
                *error = "--seed wants a number, not " + value;
                return false;
            }
            // A separate flag, because 0 is itself a valid seed.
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
    // Events collect in a local vector, so a failing line leaves the earlier m_events untouched.
    std::vector<ScriptEvent> parsed;
    const KeyResolver resolveKey = [this](const std::string& word) { return ResolveKey(word); };
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Drops the carriage return of CRLF files before parsing.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines whose first non-blank character is '#' are skipped but still
        // counted, so error line numbers match the file.
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string why;
        if (!ParseScriptLine(line, resolveKey, &parsed, &why)) {
            *error = "script line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    // Stable: events of one step keep their order in the file.
    std::stable_sort(
        parsed.begin(), parsed.end(), [](const ScriptEvent& x, const ScriptEvent& y) { return x.step < y.step; });
    // BeforeStep's cursor restarts at the first event of the new list.
    m_events = std::move(parsed);
    m_next = 0;
    m_active = true;
    return true;
}

void TestDriver::Activate()
{
    // Injection is switched on and reset, then the virtual clock starts from 0; with a seed,
    // rand's sequence is fixed as well.
    PlatformSetInjection(true);
    PlatformResetInjection();
    PlatformUseVirtualClock(true, 0);
    if (m_hasSeed)
        std::srand(m_seed);
}

void TestDriver::BeforeStep(uint32_t step)
{
    // Every event due by this step is applied, including those of steps the loop passed over;
    // m_next moves past each, so an event is applied once, in sorted order.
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
            // Script notches become the 120-per-notch units the window messages use.
            PlatformInjectWheel(e.a * 120);
            break;
        case ScriptEvent::PadButton: {
            // m_pads keeps each controller's whole state between events, so a held button and a
            // pushed stick both stay in the snapshot passed on every inject.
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
            // A close request, posted as the window's close button would.
            PlatformPostEvent(event::CloseRequested {});
            break;
        }
    }
}

bool TestDriver::AfterStep(uint32_t step)
{
    // Recorded for DueShot and TakeShot, which take shots whose step has run.
    m_lastStep = step;
    // Example: with --quit-after 100, steps 1 to 99 return false and step 100 ends the run.
    return m_quitAfter != 0 && step >= m_quitAfter;
}

std::string TestDriver::DueShot() const
{
    // Shots are checked in command-line order; the first untaken one that is due is named, and an
    // empty result means none.
    for (const Shot& s : m_shots)
        if (!s.taken && s.step <= m_lastStep)
            return s.path;
    return "";
}

bool TestDriver::TakeShot(const PagePixels& page)
{
    for (Shot& s : m_shots)
        if (!s.taken && s.step <= m_lastStep) {
            // Marked taken before writing, so a failed write is reported once and never tried
            // again.
            s.taken = true;
            return s.window ? PlatformCaptureWindow(page, s.path) : WritePagePng(s.path, page);
        }
    return false;
}
