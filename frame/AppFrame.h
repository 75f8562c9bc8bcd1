// CAppFrame: the application frame - window, variable stores, listeners, console input and the frame's commands.
#pragma once

#include "base/MessageSource.h"
#include "base/VariableStore.h"
#include "frame/CommandInterpreter.h"
#include "frame/ConsoleSession.h"
#include "input/InputSystem.h"
#include "platform/PlatformEvent.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CAppFrame;
class PagePresenter;

// Option flags of CreateDisplay.
enum AppFrameFlags : uint32_t {
    AF_FULLSCREEN = 0x01, // start in full screen (the switch f does the same)
    AF_CAPTION = 0x02, // window with a title bar
    AF_MESSAGE_INPUT = 0x04, // input from the platform's key events instead of whole device states
    AF_PAUSED = 0x08, // update steps suspended
    AF_CONSOLE = 0x10, // console open
    AF_RESIZABLE = 0x20, // a user resize rebuilds the pages
    AF_HIDE_CURSOR = 0x40, // no mouse cursor over the client area
};

// The time sources of the loop, exchangeable so tests drive every millisecond.
struct FrameClock {
    std::function<uint32_t()> ticks; // system milliseconds (wrapping)
    std::function<float()> seconds; // the timer's absolute seconds
    std::function<void(uint32_t)> sleep; // milliseconds
    static FrameClock System(); // the platform's clock (virtual when it runs one)
};

// Queues every event broadcast to it; its Tick hands them, oldest first, to the frame's
// OnEvent and stops at the first one that returns true (the rest wait for the next Tick).
class OwnEventListener : public MessageListener {
public:
    explicit OwnEventListener(CAppFrame& frame)
        : m_frame(frame)
    {
    }
    void Receive(Message* message) override;
    void Tick() override;
    size_t Pending() const { return m_queue.size(); }

private:
    CAppFrame& m_frame;
    std::deque<FrameEvent> m_queue;
};

// Registered with the input system: every input record becomes a 0x80000101 broadcast.
class InputListener : public MessageListener {
public:
    explicit InputListener(CAppFrame& frame)
        : m_frame(frame)
    {
    }
    bool HandleMessage(Message* message) override;

private:
    CAppFrame& m_frame;
};

class CAppFrame : public CommandInterpreter {
public:
    static constexpr const char* kSender = "kelvane";

    CAppFrame();
    ~CAppFrame() override;

    // Virtual operations, in slot order after the interpreter's.
    virtual bool Init() = 0;
    virtual void Exit() = 0;
    virtual void ResetDefaults();
    virtual int Shutdown();
    virtual int Run() = 0;
    virtual void RequestQuit();
    virtual void ToggleConsole();
    virtual void Pause();
    virtual void Resume();
    virtual int ToggleFullscreen();
    virtual PagePresenter* GetWindow(); // the window's presenter, null without a window
    virtual bool CreateDisplay(int32_t width, int32_t height, int depth, uint32_t flags);
    // What the frame does with a platform event (the window's life, the console's keys, the pointer).
    virtual int64_t OnPlatformEvent(const PlatformEvent& event);
    // The application's handler of queued frame events; true stops the walk for this tick.
    virtual bool OnEvent(FrameEvent* event);

    void HandleCommand(TokenList& tokens, const char* text) override;

    // Non-virtual services.
    std::string MakePath(const std::string& name) const { return m_baseDirectory + name; }
    void SetFrameTime(float milliseconds);
    void SetLockedFps(int32_t fps);
    void ShowCursor(bool show);
    bool HasArgument(const std::string& name) const;
    void PostEvent(
        const std::string& name, uint32_t type, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);
    bool SendEvent(
        const std::string& name, uint32_t type, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);

    // The command line as one text (the program path first); CreateDisplay splits it.
    void SetCommandLine(const std::string& line) { m_commandLine = line; }
    void SetCommandLine(int argc, char** argv);
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    static std::vector<std::string> SplitCommandLine(const std::string& line);

    void SetTitle(const std::string& title) { m_title = title; }
    void SetClock(FrameClock clock) { m_clock = std::move(clock); }

    MessageSource& Listeners() { return m_listeners; }
    uint32_t Flags() const { return m_flags; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool QuitRequested() const { return m_quit; }
    bool ConsoleOpen() const { return (m_flags & AF_CONSOLE) != 0; }
    bool Paused() const { return (m_flags & AF_PAUSED) != 0; }
    const std::string& ConsoleInput() const { return m_console.Input(); }
    const ConsoleSession& Console() const { return m_console; }
    // The rows the console's output lines are drawn at on a page resy high, oldest line first,
    // for at most lineCount lines; ConsoleRowCount is how many fit on the current page.
    static std::vector<int32_t> ConsoleRows(size_t lineCount, int32_t resy);
    size_t ConsoleRowCount() const;
    float FramesPerSecond() const { return m_fps; }
    int32_t MouseX() const { return m_mouseX; }
    int32_t MouseY() const { return m_mouseY; }

    // The keys the frame takes for itself: F11 (console), F3 (screenshot), Alt+Enter and
    // Alt+keypad Enter (full screen). Registered with the input system with the window.
    static std::vector<FrameChord> FrameChords();

    // The handler the platform calls: broadcasts FrameEvent::PlatformEventArrived, then OnPlatformEvent.
    static int64_t DeliverPlatformEvent(const PlatformEvent& event);
    static CAppFrame* Instance() { return s_instance; }

    VariableStore Variables;
    VariableStore EngineVariables;

protected:
    // What every event comes to last: a close request or the session's end destroys the window.
    int64_t DefaultEventHandling(const PlatformEvent& event);
    void DestroyWindow();
    // The open console's share of an event: typed characters, keys, the wheel.
    void ConsoleEvent(const PlatformEvent& event);
    void ConsoleCharacter(uint32_t ch);
    // A key of the open console that types nothing: history, scroll-back, F3.
    void ConsoleKey(uint32_t virtualKey);
    void CompleteConsoleWord();

    OwnEventListener m_ownEvents { *this };
    MessageSource m_listeners;
    InputListener m_inputListener { *this };
    std::string m_commandLine;
    std::string m_baseDirectory;
    std::string m_title = "Kelvane";
    std::string m_lastCommand;
    ConsoleSession m_console;
    bool m_quit = false;
    bool m_lockFps = false;
    bool m_hasWindow = false;
    bool m_fullscreen = false;
    int32_t m_active = 0;
    uint32_t m_flags = 0;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    event::MouseButtons m_mouseButtons;
    float m_lastFrameTime = 0.0f;
    float m_fpsAccumulator = 0.0f;
    uint32_t m_framesCounted = 0;
    float m_fps = 0.0f;
    double m_lastStep = 0.0; // milliseconds
    std::vector<std::string> m_arguments;
    bool m_inputRegistered = false;
    bool m_soundInitialised = false;
    FrameClock m_clock = FrameClock::System();

private:
    static CAppFrame* s_instance;
};
