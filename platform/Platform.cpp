// Platform: backend selection and the services common to every backend (events, injection, clock, audio).
#include "platform/Platform.h"

#include "base/Codepage.h"
#include "platform/Audio.h"
#include "platform/Backends.h"
#include "platform/KeyTable.h"
#include "platform/PngWriter.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// Only the exact value "null" picks the headless backend; any other value or none picks SDL. It is
// read once, when the shared state is first built.
const PlatformBackend* SelectDefault()
{
    const char* env = std::getenv("ZONDERIK_PLATFORM");
    if (env && std::strcmp(env, "null") == 0)
        return &g_nullBackend;
    return &g_sdlBackend;
}

// Shared by every function here. audioOpen records that an open was attempted, audioDevice that it
// found a device; invalidated asks for a synthesised Paint; clock and virtualClock drive the
// virtual time.
struct State {
    const PlatformBackend* backend = SelectDefault();
    bool initialised = false;
    bool window = false;
    bool fullscreen = false;
    bool invalidated = false;
    bool injection = false;
    bool virtualClock = false;
    uint32_t clock = 0;
    uint32_t inputCount = 0;
    bool audioOpen = false;
    bool audioDevice = false;
    std::deque<PlatformEvent> posted;
    std::string clipboard; // the null backend's clipboard (UTF-8)
    PlatformEventHandler handler;
};

State& S()
{
    static State state;
    return state;
}

// The window's presenter: every page of the window shows itself through this.
class WindowPresenter : public PagePresenter {
public:
    // The page is always scaled into the client area (letterboxed), so "stretch" and the
    // unscaled copy look the same: the client area is the page.
    bool Present(const PagePixels& pixels, bool) override
    {
        // Fails while the platform is not initialised or no window is open, so the page retries on
        // its next frame.
        return S().initialised && S().window && S().backend->Present(pixels);
    }
    // The requested size and depth are ignored: only the window's full-screen state changes.
    bool EnterFullscreen(int32_t, int32_t, int) override { return PlatformSetFullscreen(true); }
    void LeaveFullscreen() override { PlatformSetFullscreen(false); }
    // Both page kinds hold 5-5-5 pixels at 15/16 bits: one format for every converted image.
    uint32_t DisplayGreenMask() const override { return 0x3E0; }
};

// The headless backend has no real devices, so it always reads the injected ones.
bool UsesInjection()
{
    return S().injection || S().backend == &g_nullBackend;
}

// Linear search of the key table; codes not in it give virtual key 0.
int VirtualKeyOfCode(int code)
{
    int count = 0;
    const KeyTableEntry* table = KeyTable(&count);
    for (int i = 0; i < count; ++i)
        if (table[i].code == code)
            return table[i].virtualKey;
    return 0;
}

// A button pressed since the last read counts as held, like in the read itself.
bool ButtonReadsDown(int button)
{
    return Injected().mouse.buttons[button] != 0 || Injected().buttonPressed[button];
}

// The injected pointer as a mouse event tells it.
event::Pointer InjectedPointer()
{
    const PlatformMouse& m = Injected().mouse;
    return { m.x, m.y, { ButtonReadsDown(0), ButtonReadsDown(1), ButtonReadsDown(2) } };
}

} // namespace

// One set of injected devices shared by every backend and by the inject and read functions.
InjectedDevices& Injected()
{
    static InjectedDevices devices;
    return devices;
}

// Milliseconds since the first call; the 32-bit value wraps after about 49.7 days.
uint32_t SteadyTicks()
{
    static const auto origin = std::chrono::steady_clock::now();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin).count());
}

void SteadyDelay(uint32_t milliseconds)
{
    // A zero wait still gives up the processor for a moment, so a loop that asks for
    // "no time left" does not spin at full speed.
    if (milliseconds == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The backend can only change before PlatformInit; an unknown name leaves the current one
// selected.
bool PlatformSelect(const std::string& name)
{
    if (S().initialised)
        return false;
    if (name == "sdl")
        S().backend = &g_sdlBackend;
    else if (name == "null")
        S().backend = &g_nullBackend;
    else
        return false;
    return true;
}

const PlatformBackend& PlatformCurrent()
{
    return *S().backend;
}

namespace {

std::atomic<bool> g_exitAtOnce { false };

// Runs as an exit handler: with the flag on it flushes stdio and ends the process at once, so
// later exit handlers and static destructors do not run.
void LeaveAtOnce(int status, void*)
{
    if (!g_exitAtOnce.load())
        return;
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

// The handler is registered at most once; turning the mode off only clears the flag it checks.
void PlatformExitAtOnce(bool on)
{
    // on_exit, not atexit: the handler needs the status exit() was given.
    static std::once_flag registered;
    if (on)
        std::call_once(registered, [] { ::on_exit(LeaveAtOnce, nullptr); });
    g_exitAtOnce.store(on);
}

bool PlatformInit()
{
    if (S().initialised)
        return true;
    if (!S().backend->Init())
        return false;
    S().initialised = true;
    return true;
}

// Audio and window close before the backend quits, while it can still release them; posted events
// and a pending repaint are dropped.
void PlatformQuit()
{
    if (!S().initialised)
        return;
    PlatformAudioClose();
    PlatformCloseWindow();
    S().backend->Quit();
    S().initialised = false;
    S().posted.clear();
    S().invalidated = false;
}

bool PlatformInitialised()
{
    return S().initialised;
}

// Opening again closes the current window first. Activated(true) is queued only after the backend
// succeeded.
bool PlatformOpenWindow(const PlatformWindowSpec& spec)
{
    if (!PlatformInit())
        return false;
    if (S().window)
        PlatformCloseWindow();
    if (!S().backend->OpenWindow(spec))
        return false;
    S().window = true;
    S().fullscreen = spec.fullscreen;
    PlatformPostEvent(event::Activated { true });
    return true;
}

void PlatformCloseWindow()
{
    if (!S().window)
        return;
    S().backend->CloseWindow();
    S().window = false;
    S().fullscreen = false;
    S().invalidated = false;
}

bool PlatformWindowExists()
{
    return S().window;
}

// Asking for the current state succeeds without a backend call; the state only changes when the
// backend succeeds.
bool PlatformSetFullscreen(bool on)
{
    if (!S().window)
        return false;
    if (S().fullscreen == on)
        return true;
    if (!S().backend->SetFullscreen(on))
        return false;
    S().fullscreen = on;
    return true;
}

bool PlatformIsFullscreen()
{
    return S().fullscreen;
}

void PlatformShowText(const char* text)
{
    if (S().window)
        S().backend->ShowText(text ? text : "");
}

void PlatformShowCursor(bool visible)
{
    if (S().initialised)
        S().backend->SetCursorVisible(visible);
}

// Presents the page first so that the backend's captured frame is this page, then writes it as
// PNG.
bool PlatformCaptureWindow(const PagePixels& page, const std::string& pngPath)
{
    if (!S().window || !S().backend->Present(page))
        return false;
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    return S().backend->CaptureWindow(&pixels, &w, &h) && WritePng(pngPath, pixels.data(), w, h);
}

PagePresenter* PlatformPresenter()
{
    static WindowPresenter presenter;
    return &presenter;
}

// Order: posted events first, then native events, then a synthesised Paint. A native Paint clears
// the pending invalidation so one repaint is not delivered twice.
std::optional<PlatformEvent> PlatformNextEvent()
{
    State& s = S();
    if (!s.posted.empty()) {
        PlatformEvent posted = s.posted.front();
        s.posted.pop_front();
        return posted;
    }
    if (s.initialised) {
        if (std::optional<PlatformEvent> native = s.backend->PollEvent()) {
            if (std::holds_alternative<event::Paint>(*native))
                s.invalidated = false;
            return native;
        }
    }
    if (s.invalidated && s.window) {
        s.invalidated = false;
        return event::Paint {};
    }
    return std::nullopt;
}

void PlatformPostEvent(const PlatformEvent& event)
{
    S().posted.push_back(event);
}

void PlatformPostQuit(int32_t exitCode)
{
    PlatformPostEvent(event::Quit { exitCode });
}

void PlatformInvalidate()
{
    S().invalidated = true;
}

// With the virtual clock the wait advances the clock instead of sleeping. Pending posted events or
// a repaint due return at once.
void PlatformWaitEvent(uint32_t milliseconds)
{
    State& s = S();
    if (s.virtualClock) {
        PlatformSleep(milliseconds);
        return;
    }
    if (!s.posted.empty() || (s.invalidated && s.window))
        return;
    if (s.initialised)
        s.backend->WaitEvent(milliseconds);
    else
        SteadyDelay(milliseconds);
}

void PlatformNoteInput()
{
    ++S().inputCount;
}

uint32_t PlatformInputCount()
{
    return S().inputCount;
}

// Returns the previous handler so a caller can restore it afterwards.
PlatformEventHandler PlatformSetEventHandler(PlatformEventHandler handler)
{
    PlatformEventHandler previous = std::move(S().handler);
    S().handler = std::move(handler);
    return previous;
}

int64_t PlatformDispatchEvent(const PlatformEvent& event)
{
    // A copy: the handler may replace itself while it runs.
    const PlatformEventHandler handler = S().handler;
    return handler ? handler(event) : 0;
}

// The scan code keeps its low 7 bits. Repeat is set only on a press of a key already down; Alt
// counts when held or when the key is Alt itself. Text follows a press only for codes with a
// control character and without Alt held.
void DecodeKey(
    int code, uint32_t virtualKey, bool down, bool repeat, bool altHeld, void (*deliver)(const PlatformEvent&))
{
    const event::KeyFields key { virtualKey, static_cast<uint8_t>(code & 0x7F), IsExtendedKeyCode(code), down && repeat,
        altHeld || IsAltKeyCode(code) };
    if (down)
        deliver(event::KeyDown { key });
    else
        deliver(event::KeyUp { key });
    if (const uint8_t typed = ControlCharacterOfCode(code); down && !altHeld && typed != 0)
        deliver(event::Text { typed });
}

// A key pressed since the last read reads as held (0x80) once even if it was released before, so a
// short tap is not missed; the latches clear after each read.
void PlatformReadKeyboard(uint8_t state[256])
{
    if (UsesInjection() || !S().initialised) {
        InjectedDevices& in = Injected();
        for (int i = 0; i < 256; ++i)
            state[i] = in.keyPressed[i] ? 0x80 : in.keys[i];
        std::fill(std::begin(in.keyPressed), std::end(in.keyPressed), false);
    } else {
        S().backend->ReadKeyboard(state);
    }
}

// dx, dy and wheel are totals since the last read and restart at zero after it; latched button
// presses read as down once.
void PlatformReadMouse(PlatformMouse* mouse)
{
    if (UsesInjection() || !S().initialised) {
        InjectedDevices& in = Injected();
        *mouse = in.mouse;
        for (int b = 0; b < 3; ++b)
            if (in.buttonPressed[b])
                mouse->buttons[b] = 1;
        std::fill(std::begin(in.buttonPressed), std::end(in.buttonPressed), false);
        in.mouse.dx = in.mouse.dy = in.mouse.wheel = 0;
    } else {
        S().backend->ReadMouse(mouse);
    }
}

bool PlatformReadJoystick(int slot, PlatformJoystick* state)
{
    if (slot < 0 || slot >= PLATFORM_JOYSTICK_SLOTS)
        return false;
    if (UsesInjection() || !S().initialised) {
        InjectedDevices& in = Injected();
        if (!in.joystickPresent[slot])
            return false;
        *state = in.joysticks[slot];
        bool* pressed = in.joystickButtonPressed[slot];
        for (int b = 0; b < 32; ++b)
            if (pressed[b])
                state->buttons[b] = 1;
        std::fill(pressed, pressed + 32, false);
        return true;
    }
    return S().backend->ReadJoystick(slot, state);
}

void PlatformSetInjection(bool on)
{
    S().injection = on;
}
bool PlatformInjectionOn()
{
    return UsesInjection();
}

// Input is counted even for a code out of range. Pressing a key already down reports a repeat; Alt
// state is taken after this key's update, so pressing Alt sees itself held.
void PlatformInjectKey(int code, bool down)
{
    PlatformNoteInput();
    if (code < 0 || code > 255)
        return;
    uint8_t& key = Injected().keys[code];
    const bool wasDown = key & 0x80;
    key = down ? 0x80 : 0;
    if (down && !wasDown)
        Injected().keyPressed[code] = true;
    const bool altHeld = ((Injected().keys[kLeftAltCode] | Injected().keys[kRightAltCode]) & 0x80) != 0;
    DecodeKey(code, static_cast<uint32_t>(VirtualKeyOfCode(code)), down, wasDown, altHeld, PlatformPostEvent);
}

void PlatformInjectText(const std::string& text)
{
    PlatformNoteInput();
    for (const char c : text)
        PlatformPostEvent(event::Text { static_cast<uint8_t>(c) });
}

// Deltas accumulate until read: moving (10,10) to (15,8) then to (20,8) leaves dx 10 and dy -2.
void PlatformInjectMouseMove(int32_t x, int32_t y)
{
    PlatformNoteInput();
    PlatformMouse& m = Injected().mouse;
    m.dx += x - m.x;
    m.dy += y - m.y;
    m.x = x;
    m.y = y;
    PlatformPostEvent(event::MouseMoved { InjectedPointer() });
}

void PlatformInjectMouseButton(int button, bool down)
{
    PlatformNoteInput();
    if (button < 0 || button > 2)
        return;
    if (down && !Injected().mouse.buttons[button])
        Injected().buttonPressed[button] = true;
    Injected().mouse.buttons[button] = down ? 1 : 0;
    PlatformPostEvent(event::MouseButton { InjectedPointer(), static_cast<event::Button>(button), down });
}

void PlatformInjectWheel(int32_t delta)
{
    PlatformNoteInput();
    Injected().mouse.wheel += delta;
    PlatformPostEvent(event::MouseWheel { InjectedPointer(), delta });
}

// A press latches only for a button that was not already down on a present stick, so plugging a
// stick in with a button held latches it. A null state unplugs the slot.
void PlatformInjectJoystick(int slot, const PlatformJoystick* state)
{
    PlatformNoteInput();
    if (slot < 0 || slot >= PLATFORM_JOYSTICK_SLOTS)
        return;
    InjectedDevices& in = Injected();
    bool* pressed = in.joystickButtonPressed[slot];
    for (int b = 0; b < 32; ++b) {
        if (!state)
            pressed[b] = false; // unplugged: nothing of it is read any more
        else if (state->buttons[b] && !(in.joystickPresent[slot] && in.joysticks[slot].buttons[b]))
            pressed[b] = true;
    }
    in.joystickPresent[slot] = state != nullptr;
    in.joysticks[slot] = state ? *state : PlatformJoystick {};
}

void PlatformResetInjection()
{
    Injected() = InjectedDevices {};
}

// The text is converted from code page 1252 to UTF-8. Without an initialised real backend it is
// kept here and always succeeds.
bool PlatformSetClipboard(const std::string& text)
{
    const std::string utf8 = Utf8From1252(text);
    if (S().initialised && S().backend != &g_nullBackend)
        return S().backend->SetClipboard(utf8);
    S().clipboard = utf8;
    return true;
}

// The stored clipboard counts as empty, and the call fails, when it holds no text.
bool PlatformGetClipboard(std::string* text)
{
    std::string utf8;
    if (S().initialised && S().backend != &g_nullBackend) {
        if (!S().backend->GetClipboard(&utf8))
            return false;
    } else {
        if (S().clipboard.empty())
            return false;
        utf8 = S().clipboard;
    }
    *text = Utf8To1252(utf8);
    // Like a C text clipboard: the text ends at its first zero byte.
    text->resize(std::strlen(text->c_str()));
    return true;
}

// A fixed double-click interval of 500 ms.
uint32_t PlatformDoubleClickTime()
{
    return 500;
}

// The effective user's password entry comes first, then USER; an empty string when neither has a
// name.
std::string PlatformLoginName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && pw->pw_name[0])
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && user[0])
        return user;
    return "";
}

uint32_t PlatformTicks()
{
    if (S().virtualClock)
        return S().clock;
    return S().initialised ? S().backend->Ticks() : SteadyTicks();
}

// A virtual sleep advances the clock by at least 1 ms, so a loop sleeping 0 until time passes
// still ends.
void PlatformSleep(uint32_t milliseconds)
{
    if (S().virtualClock) {
        S().clock += milliseconds > 0 ? milliseconds : 1;
        return;
    }
    if (S().initialised)
        S().backend->Delay(milliseconds);
    else
        SteadyDelay(milliseconds);
}

// User plus system CPU time: 1 s user and 250000 us system give 1250000 us, reported as 1250 ms; 0
// when getrusage fails.
uint32_t PlatformProcessCpuMilliseconds()
{
    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const int64_t us = (static_cast<int64_t>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000
        + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return static_cast<uint32_t>(us / 1000);
}

// The clock is set to startTicks even when the virtual clock is turned off.
void PlatformUseVirtualClock(bool on, uint32_t startTicks)
{
    S().virtualClock = on;
    S().clock = startTicks;
}

bool PlatformVirtualClockOn()
{
    return S().virtualClock;
}
void PlatformAdvanceClock(uint32_t milliseconds)
{
    S().clock += milliseconds;
}
void PlatformSetClock(uint32_t ticks)
{
    S().clock = ticks;
}

// Audio ------------------------------------------------------------------------------

Mixer& PlatformMixer()
{
    // Starts at 44100 and takes the device rate at the first PlatformAudioOpen.
    static Mixer mixer;
    return mixer;
}

namespace {

// Holds the device lock for the length of one voice call when a device runs.
class AudioLock {
public:
    // Locks only while a device runs. The decision is kept in m_locked so the destructor unlocks
    // exactly when the constructor locked.
    AudioLock()
        : m_locked(S().audioDevice)
    {
        if (m_locked)
            S().backend->LockAudio();
    }
    ~AudioLock()
    {
        if (m_locked)
            S().backend->UnlockAudio();
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    bool m_locked;
};

} // namespace

// Only the first attempt reaches the backend; later calls repeat its result until
// PlatformAudioClose. The rate goes to the mixer before any voice is converted, since voices keep
// the rate they were made with.
bool PlatformAudioOpen()
{
    if (S().audioOpen)
        return S().audioDevice;
    if (!PlatformInit())
        return false;
    int rate = 44100;
    S().audioDevice = S().backend->OpenAudio(&rate);
    PlatformMixer().SetOutputRate(rate);
    S().audioOpen = true;
    return S().audioDevice;
}

// Clears the open flag even without a device, so the next open asks the backend again.
void PlatformAudioClose()
{
    if (!S().audioOpen)
        return;
    if (S().audioDevice)
        S().backend->CloseAudio();
    S().audioDevice = false;
    S().audioOpen = false;
    // The device thread has stopped: the voices can go without the lock.
    PlatformMixer().Clear();
}

bool PlatformAudioAvailable()
{
    return S().audioDevice;
}

int PlatformAudioCreate(const PcmFormat& format, const uint8_t* data, uint32_t bytes)
{
    // The conversion runs outside the lock, so the device never waits for it.
    std::vector<int16_t> samples = Mixer::Convert(format, data, bytes, PlatformMixer().OutputRate());
    // An unsupported or mismatched format gives no samples and therefore voice 0.
    if (samples.empty())
        return 0;
    AudioLock lock;
    return PlatformMixer().Insert(std::move(samples));
}

bool PlatformAudioRelease(int voice)
{
    AudioLock lock;
    return PlatformMixer().Release(voice);
}

bool PlatformAudioPlay(int voice, bool loop)
{
    AudioLock lock;
    return PlatformMixer().Play(voice, loop);
}

bool PlatformAudioStop(int voice)
{
    AudioLock lock;
    return PlatformMixer().Stop(voice);
}

bool PlatformAudioRewind(int voice)
{
    AudioLock lock;
    return PlatformMixer().Rewind(voice);
}

bool PlatformAudioStatus(int voice, bool* playing)
{
    AudioLock lock;
    return PlatformMixer().IsPlaying(voice, playing);
}

bool PlatformAudioSetVolume(int voice, int32_t hundredthsDb)
{
    AudioLock lock;
    return PlatformMixer().SetVolume(voice, hundredthsDb);
}

bool PlatformAudioGetVolume(int voice, int32_t* hundredthsDb)
{
    AudioLock lock;
    return PlatformMixer().GetVolume(voice, hundredthsDb);
}
