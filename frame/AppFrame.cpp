// CAppFrame: construction, the command line, the display start-up, the platform's events and the frame's commands.
#include "frame/AppFrame.h"

#include "base/Timer.h"
#include "files/ProgramPath.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "sound/SoundManager.h"

// Set to the first frame constructed. DeliverPlatformEvent is static, so it reaches the frame
// through this pointer.
CAppFrame* CAppFrame::s_instance = nullptr;

namespace {

// The virtual keys and typed characters the open console reads.
constexpr uint32_t kVkPageUp = 0x21;
constexpr uint32_t kVkPageDown = 0x22;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkDown = 0x28;
constexpr uint32_t kVkF3 = 0x72;
constexpr uint32_t kCharBackspace = 8;
constexpr uint32_t kCharTab = 9;
constexpr uint32_t kCharEnter = 13;
constexpr int32_t kWheelNotch = 120;
// Lines one wheel notch scrolls the console.
constexpr long kLinesPerNotch = 3;

} // namespace

FrameClock FrameClock::System()
{
    FrameClock c;
    // Two calls to the event-waiting sleep may return early, so callers measure elapsed time with
    // ticks or seconds rather than trusting the requested milliseconds.
    c.ticks = [] { return PlatformTicks(); };
    // On the virtual clock the seconds follow it, so the frame limiter and the FPS count
    // run on the same time as the update steps.
    c.seconds = [] { return PlatformVirtualClockOn() ? PlatformTicks() / 1000.0f : Timer(TIMER_ABSOLUTE); };
    // Waiting ends early when an event arrives, so input is handled at once.
    c.sleep = [](uint32_t ms) { PlatformWaitEvent(ms); };
    return c;
}

void OwnEventListener::Receive(Message* message)
{
    // Frame events are copied into the queue and handled later in Tick, not while the broadcast is
    // running.
    if (const auto* event = dynamic_cast<FrameEvent*>(message))
        m_queue.push_back(*event);
}

void OwnEventListener::Tick()
{
    while (!m_queue.empty()) {
        FrameEvent event = std::move(m_queue.front());
        m_queue.pop_front();
        // When OnEvent returns true, Tick stops and the remaining events stay queued for the next
        // Tick.
        if (m_frame.OnEvent(&event))
            break;
    }
}

bool InputListener::HandleMessage(Message* message)
{
    // Input records are re-sent to the frame's listeners as InputArrived, carrying the record's
    // type and two values. Other messages are ignored, and the result is false either way.
    if (const auto* record = dynamic_cast<InputRecord*>(message))
        m_frame.PostEvent(CAppFrame::kSender, FrameEvent::InputArrived, record->type, record->value1, record->value2);
    return false;
}

CAppFrame::CAppFrame()
{
    ResetDefaults();
    m_baseDirectory = ProgramFolder();
    Print("Kelvane V%d.%02d", 1, 1);
    // Only the first frame becomes the instance; later frames get no platform events.
    if (!s_instance)
        s_instance = this;
}

CAppFrame::~CAppFrame()
{
    if (m_inputRegistered)
        GetInputSystem().RemoveListener(&m_inputListener);
    if (s_instance == this)
        s_instance = nullptr;
}

void CAppFrame::ResetDefaults()
{
    // Reset when a frame is constructed, giving the same starting state as CreateDisplay for the
    // fields that method also sets.
    m_active = 0;
    m_fullscreen = false;
    m_inputRegistered = false;
    m_soundInitialised = false;
    m_hasWindow = false;
    m_flags = 0;
    m_lockFps = false;
    EngineVariables.SetInt("frametime", 50);
    EngineVariables.SetInt("lockedfps", 60);
    EngineVariables.SetInt("maxupdates", 20);
    m_lastStep = 0.0;
}

int CAppFrame::Shutdown()
{
    // The flags make Shutdown repeatable: a second call releases nothing twice.
    if (m_inputRegistered) {
        GetInputSystem().RemoveListener(&m_inputListener);
        GetInputSystem().ReleaseInput();
        m_inputRegistered = false;
    }
    if (m_soundInitialised) {
        GetSoundManager().Shutdown();
        m_soundInitialised = false;
    }
    return 1;
}

std::vector<FrameChord> CAppFrame::FrameChords()
{
    return { { KEY_F11, false }, { KEY_F3, false }, { KEY_ENTER, true }, { KEY_NUMPADENTER, true } };
}

void CAppFrame::RequestQuit()
{
    m_quit = true;
}

void CAppFrame::ToggleConsole()
{
    // Flipping the bit opens a closed console and closes an open one. The game pauses while it is
    // open and resumes when it closes, after the listeners hear of the change.
    m_flags ^= AF_CONSOLE;
    const bool open = (m_flags & AF_CONSOLE) != 0;
    SendEvent(kSender, FrameEvent::ConsoleToggled, open ? 1 : 0);
    if (open)
        Pause();
    else
        Resume();
}

void CAppFrame::Pause()
{
    m_flags |= AF_PAUSED;
}
void CAppFrame::Resume()
{
    m_flags &= ~AF_PAUSED;
}
int CAppFrame::ToggleFullscreen()
{
    return 1;
}
PagePresenter* CAppFrame::GetWindow()
{
    // Returns null until CreateDisplay has opened the window and again after DestroyWindow.
    return m_hasWindow ? PlatformPresenter() : nullptr;
}
bool CAppFrame::OnEvent(FrameEvent*)
{
    return false;
}

void CAppFrame::SetFrameTime(float milliseconds)
{
    // The value is scaled by 1000 and truncated, so 16.5 is stored as 16500.
    EngineVariables.SetInt("frametime", static_cast<int32_t>(milliseconds * 1000.0f));
}

void CAppFrame::SetLockedFps(int32_t fps)
{
    // Zero only turns the lock off; the last stored rate stays in lockedfps for the next time the
    // lock is turned on.
    if (fps == 0) {
        m_lockFps = false;
        return;
    }
    EngineVariables.SetInt("lockedfps", fps);
    m_lockFps = true;
}

void CAppFrame::ShowCursor(bool show)
{
    if (show) {
        m_flags &= ~AF_HIDE_CURSOR;
        // Showing goes through the CursorOver path, where OnPlatformEvent decides from the flags
        // and the active state. Hiding takes effect at once, even when the frame is inactive.
        if (m_hasWindow)
            DeliverPlatformEvent(event::CursorOver { true });
    } else {
        m_flags |= AF_HIDE_CURSOR;
        PlatformShowCursor(false);
    }
}

bool CAppFrame::HasArgument(const std::string& name) const
{
    for (const std::string& a : m_arguments)
        if (a.size() == name.size() + 1 && (a[0] == '-' || a[0] == '/') && a.compare(1, std::string::npos, name) == 0)
            return true;
    return false;
}

void CAppFrame::PostEvent(const std::string& name, uint32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    FrameEvent e;
    e.sender = name;
    e.type = type;
    e.p1 = p1;
    e.p2 = p2;
    e.p3 = p3;
    e.p4 = p4;
    // Broadcast gives every listener the event, and nothing comes back. SendEvent below uses
    // Notify and returns its result.
    m_listeners.Broadcast(&e);
}

bool CAppFrame::SendEvent(const std::string& name, uint32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    FrameEvent e;
    e.sender = name;
    e.type = type;
    e.p1 = p1;
    e.p2 = p2;
    e.p3 = p3;
    e.p4 = p4;
    return m_listeners.Notify(&e);
}

void CAppFrame::SetCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line += ' ';
        const std::string a = argv[i] ? argv[i] : "";
        // Empty arguments and arguments with spaces are quoted so that SplitCommandLine gives them
        // back as single arguments.
        if (a.empty() || a.find(' ') != std::string::npos)
            line += '"' + a + '"';
        else
            line += a;
    }
    m_commandLine = line;
}

std::vector<std::string> CAppFrame::SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ') {
            if (!current.empty()) {
                args.push_back(current);
                current.clear();
            }
            ++i;
        } else if (c == '"') {
            // A quoted part runs to the next quote; then the argument is stored, even empty.
            const size_t close = line.find('"', i + 1);
            current += line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            args.push_back(current);
            current.clear();
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            current += c;
            ++i;
        }
    }
    if (!current.empty())
        args.push_back(current);
    return args;
}

bool CAppFrame::CreateDisplay(int32_t width, int32_t height, int, uint32_t flags)
{
    m_flags = flags;
    m_active = 0;
    m_fullscreen = false;
    m_hasWindow = false;
    EngineVariables.SetInt("resx", width);
    EngineVariables.SetInt("resy", height);
    EngineVariables.SetInt("windowed_resx", width);
    EngineVariables.SetInt("windowed_resy", height);
    EngineVariables.SetInt("frametime", 50);
    // The command line is split here, so SetCommandLine must come before CreateDisplay for -f to
    // count.
    m_arguments = SplitCommandLine(m_commandLine);
    m_fullscreen = HasArgument("f") || (flags & AF_FULLSCREEN) != 0;
    EngineVariables.SetInt("fs_resx", width);
    EngineVariables.SetInt("fs_resy", height);
    if (!PlatformInit())
        return false;
    // The input system puts its handler in front of this one; once it has, keep the chain.
    if (!m_inputRegistered)
        PlatformSetEventHandler(&CAppFrame::DeliverPlatformEvent);
    // The client area is the page whatever the window's size (the platform scales it), so the
    // windowed size is the page size: no frame is added.
    PlatformWindowSpec spec;
    spec.title = m_title;
    spec.width = width;
    spec.height = height;
    spec.fullscreen = m_fullscreen;
    spec.resizable = true;
    if (!PlatformOpenWindow(spec))
        return false;
    m_hasWindow = true;
    DeliverPlatformEvent(event::Created {});
    // Sound and input are set up only once. When a later step fails, the earlier ones stay done
    // and their flags stay set, so a second call skips them.
    if (!m_soundInitialised) {
        if (!GetSoundManager().Init()) {
            Print("Sound initialization failed.");
            return false;
        }
        Print(GetSoundManager().Enabled() ? "Sound initialized." : "No sound available.");
        m_soundInitialised = true;
    }
    if (!m_inputRegistered) {
        if (!GetInputSystem().InitInput((flags & AF_MESSAGE_INPUT) == 0))
            return false;
        GetInputSystem().AddListener(&m_inputListener);
        GetInputSystem().SetFrameChords(FrameChords());
        m_inputRegistered = true;
    }
    PlatformShowText("loading...");
    // The first frame's elapsed time is measured from the end of start-up.
    m_lastFrameTime = m_clock.seconds();
    return true;
}

int64_t CAppFrame::DeliverPlatformEvent(const PlatformEvent& event)
{
    CAppFrame* frame = s_instance;
    if (!frame)
        return 0;
    // Listeners learn only the kind of event, as the variant's index, before the frame handles it.
    // Without a frame the event is dropped and 0 returned.
    frame->PostEvent(kSender, FrameEvent::PlatformEventArrived, static_cast<int32_t>(event.index()));
    return frame->OnPlatformEvent(event);
}

void CAppFrame::DestroyWindow()
{
    if (!m_hasWindow)
        return;
    PlatformCloseWindow();
    // Destroyed comes before TornDown, so Exit runs and the quit is posted before Shutdown
    // releases input and sound.
    DeliverPlatformEvent(event::Destroyed {});
    DeliverPlatformEvent(event::TornDown {});
    m_hasWindow = false;
}

int64_t CAppFrame::DefaultEventHandling(const PlatformEvent& event)
{
    // A request to close and the end of the session both destroy the window, and that event chain
    // ends in Shutdown.
    if (std::holds_alternative<event::CloseRequested>(event) || std::holds_alternative<event::EndSession>(event))
        DestroyWindow();
    return 0;
}

void CAppFrame::ConsoleEvent(const PlatformEvent& event)
{
    // A key with Alt held belongs to the frame's chords, not to the console.
    if (const auto* key = std::get_if<event::KeyDown>(&event); key && !key->altHeld) {
        ConsoleKey(key->virtualKey);
    } else if (const auto* wheel = std::get_if<event::MouseWheel>(&event)) {
        m_console.Follow(PrintedCount());
        // The division truncates toward zero. A delta of 240 scrolls 2 notches, that is 6 lines,
        // while 60 scrolls nothing; the sign keeps the direction.
        const long notches = wheel->delta / kWheelNotch;
        m_console.ScrollBy(notches * kLinesPerNotch, m_lines.size(), ConsoleRowCount());
    } else if (const auto* text = std::get_if<event::Text>(&event)) {
        ConsoleCharacter(text->character);
    }
}

void CAppFrame::ConsoleCharacter(uint32_t ch)
{
    // Printable characters are typed; control characters other than backspace, tab and Enter are
    // dropped.
    if (ch > 31) {
        m_console.Type(static_cast<char>(ch));
    } else if (ch == kCharBackspace) {
        m_console.Backspace();
    } else if (ch == kCharTab) {
        CompleteConsoleWord();
    } else if (ch == kCharEnter) {
        const std::string line = m_console.Submit();
        // An empty submission is neither echoed, run nor kept as the line F3 repeats.
        if (line.empty())
            return;
        Print(">%s", line.c_str());
        ExecuteLine(line.c_str());
        m_lastCommand = line;
    }
}

void CAppFrame::CompleteConsoleWord()
{
    std::vector<std::string> variables;
    for (const auto& [name, value] : Variables)
        variables.push_back(name);
    static const std::vector<std::string> kValueCommands = { "set", "inc", "dec", "erase" };
    // The candidates are the command names and the variable names; the commands in kValueCommands
    // take a variable name as their next word.
    const std::vector<std::string> choices = m_console.Complete(CommandNames(), kValueCommands, variables);
    if (choices.empty())
        return;
    // Several fit: they are listed, as many to a line as read well.
    constexpr size_t kLineLength = 72;
    std::string line;
    for (const std::string& choice : choices) {
        // Choices are joined with two spaces. A new line starts when adding one more would pass 72
        // characters, so a choice longer than that still gets a line of its own.
        if (!line.empty() && line.size() + 2 + choice.size() > kLineLength) {
            Print("%s", line.c_str());
            line.clear();
        }
        line += (line.empty() ? "" : "  ") + choice;
    }
    Print("%s", line.c_str());
    m_console.ScrollToNewest();
}

void CAppFrame::ConsoleKey(uint32_t virtualKey)
{
    // Called before every console key, as with the wheel, with the number of lines printed so far.
    m_console.Follow(PrintedCount());
    switch (virtualKey) {
    case kVkF3: // the last command again
        m_console.SetInput(m_lastCommand);
        break;
    case kVkUp:
        m_console.HistoryBack();
        break;
    case kVkDown:
        m_console.HistoryForward();
        break;
    case kVkPageUp:
        m_console.PageUp(m_lines.size(), ConsoleRowCount());
        break;
    case kVkPageDown:
        m_console.PageDown(m_lines.size(), ConsoleRowCount());
        break;
    default:
        break;
    }
}

std::vector<int32_t> CAppFrame::ConsoleRows(size_t lineCount, int32_t resy)
{
    std::vector<int32_t> rows;
    // Rows start at 4 and step by 15; the loop stops once the next row would reach within 30 of
    // the bottom. For resy 100 this gives rows 4, 19, 34, 49 and 64, so 5 rows.
    int32_t y = 4;
    for (size_t i = 0; i < lineCount; ++i) {
        rows.push_back(y);
        y += 15;
        if (y >= resy - 30)
            break;
    }
    return rows;
}

size_t CAppFrame::ConsoleRowCount() const
{
    // kMaxLines only caps the count; at the usual heights the screen runs out first.
    return ConsoleRows(kMaxLines, EngineVariables.GetInt("resy")).size();
}

int64_t CAppFrame::OnPlatformEvent(const PlatformEvent& event)
{
    if (const auto* cursor = std::get_if<event::CursorOver>(&event); cursor && cursor->client) {
        // The cursor is hidden only when the frame asked for that and is active. The event is
        // answered with 1 and skips the default handling.
        PlatformShowCursor(!((m_flags & AF_HIDE_CURSOR) && m_active));
        return 1;
    }
    if (std::holds_alternative<event::Destroyed>(event)) {
        Exit();
        PlatformPostQuit(0);
    } else if (std::holds_alternative<event::TornDown>(event)) {
        Shutdown();
    } else if (const auto* activated = std::get_if<event::Activated>(&event)) {
        m_active = activated->active ? 1 : 0;
    } else if (const auto* pointer = PointerChange(event)) {
        m_mouseX = pointer->x;
        m_mouseY = pointer->y;
        m_mouseButtons = pointer->held;
    } else if (ConsoleOpen()) {
        ConsoleEvent(event);
    }
    // Every event except the client cursor one also gets the default handling.
    return DefaultEventHandling(event);
}

void CAppFrame::HandleCommand(TokenList& tokens, const char* text)
{
    const Token* t1 = tokens.size() > 0 ? &tokens[0] : nullptr;
    const Token* t2 = tokens.size() > 1 ? &tokens[1] : nullptr;
    const Token* t3 = tokens.size() > 2 ? &tokens[2] : nullptr;
    const int32_t k1 = t1 ? t1->type : 0;
    const bool t2Word = t2 && t2->type == TOKEN_IDENTIFIER;
    const bool t2Number = t2 && t2->type == TOKEN_INTEGER;
    if (k1 == m_kwSet) {
        if (!t2) {
            // With no word after set, every variable is listed. With one word, its value is
            // printed. With two, the third token's text is stored as it stands, even when it is a
            // number.
            for (const auto& [name, value] : Variables)
                Print("%s = %s", name.c_str(), value.c_str());
        } else if (t2Word && !t3) {
            Print("%s=%s", t2->text.c_str(), Variables.GetString(t2->text).c_str());
        } else if (t2Word) {
            Variables.SetString(t2->text, t3->text);
        }
    } else if (k1 == m_kwInc) {
        if (t2Word)
            Variables.SetInt(t2->text, Variables.GetInt(t2->text) + 1);
    } else if (k1 == m_kwDec) {
        if (t2Word)
            Variables.SetInt(t2->text, Variables.GetInt(t2->text) - 1);
    } else if (k1 == m_kwErase) {
        if (t2Word) {
            Variables.Erase(t2->text);
            Print("%s removed.", t2->text.c_str());
        }
    } else if (k1 == m_kwHelp) {
        for (const std::string& line : HelpLines())
            Print("%s", line.c_str());
    } else if (k1 == m_kwClear) {
        ClearLines();
        m_console.ScrollToNewest();
    } else if (k1 == m_kwInfo) {
        Print("Info available on IMAGES, SOUND.");
    } else if (k1 == m_kwSound) {
        Print("%d sounds loaded", static_cast<int>(GetSoundManager().Count()));
    } else if (k1 == m_kwToggle) {
        ToggleFullscreen();
    } else if (k1 == m_kwPlay) {
        if (t2Number)
            GetSoundManager().Play(static_cast<uint32_t>(t2->intValue));
    } else if (k1 == m_kwStop) {
        if (!t2)
            GetSoundManager().StopAll();
        else if (t2Number)
            GetSoundManager().Stop(static_cast<uint32_t>(t2->intValue));
    } else if (k1 == m_kwLoop) {
        if (t2Number)
            GetSoundManager().Loop(static_cast<uint32_t>(t2->intValue));
    } else if (k1 == m_kwQuit) {
        // Quit takes the same path as closing the window: the CloseRequested event, once
        // delivered, ends in DestroyWindow.
        PlatformPostEvent(event::CloseRequested {});
    } else if (k1 == TOKEN_ERROR) {
        Print("Syntax error.");
    } else {
        // The application may still act on it; the console says it knows no such command.
        Print("Unknown command: %s. Type help for the list.", t1 ? t1->text.c_str() : "");
        // The whole line goes out as the sender of an UnhandledCommand event.
        PostEvent(text ? text : "", FrameEvent::UnhandledCommand);
    }
}
