// NullBackend: the headless backend - no window system, injected devices, frames kept in memory.
#include "platform/NullBackend.h"

#include "platform/Backends.h"
#include "platform/PixelConvert.h"

namespace {

struct NullState {
    bool audioDevice = true;
    std::vector<uint32_t> frame;
    int32_t width = 0;
    int32_t height = 0;
    int presents = 0;
    std::string text;
    PageConverter converter;
};

NullState& N()
{
    static NullState state;
    return state;
}

bool Init()
{
    return true;
}
void Quit() { }
bool OpenWindow(const PlatformWindowSpec&)
{
    return true;
}
void CloseWindow() { }
bool SetFullscreen(bool)
{
    return true;
}
void ShowText(const char* text)
{
    N().text = text;
}

// Each present replaces the whole frame with a freshly zeroed buffer of width x height pixels at a
// pitch of width * 4 bytes. Alpha 0 with the default 16/8/0 shifts stores 0x00RRGGBB, so red 0x12,
// green 0x34, blue 0x56 reads back as 0x00123456.
bool Present(const PagePixels& pixels)
{
    NullState& n = N();
    if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0)
        return false;
    n.width = pixels.width;
    n.height = pixels.height;
    n.frame.assign(static_cast<size_t>(pixels.width) * pixels.height, 0);
    TargetFormat target;
    target.alpha = 0;
    n.converter.Convert(pixels, target, reinterpret_cast<uint8_t*>(n.frame.data()), pixels.width * 4);
    ++n.presents;
    return true;
}

std::optional<PlatformEvent> PollEvent()
{
    return std::nullopt;
}
void SetCursorVisible(bool) { }
// Platform's read functions use the injected devices themselves whenever this backend is selected,
// so this and the two readers below only serve direct calls through the backend table.
void ReadKeyboard(uint8_t state[256])
{
    for (int i = 0; i < 256; ++i)
        state[i] = Injected().keys[i];
}
void ReadMouse(PlatformMouse* mouse)
{
    *mouse = Injected().mouse;
}
// The slot is used as an index unchecked; PlatformReadJoystick range-checks it before any read.
bool ReadJoystick(int slot, PlatformJoystick* state)
{
    if (!Injected().joystickPresent[slot])
        return false;
    *state = Injected().joysticks[slot];
    return true;
}
// Platform keeps this backend's clipboard in its own state and never calls these two while it is
// selected.
bool SetClipboard(const std::string&)
{
    return false;
}
bool GetClipboard(std::string*)
{
    return false;
}
// The rate is reported as 44100 whether or not a device is found; the result follows
// PlatformNullSetAudioDevice.
bool OpenAudio(int* rate)
{
    *rate = 44100;
    return N().audioDevice;
}
void CloseAudio() { }
// Hands back a copy of the last presented frame; false while nothing has been presented.
bool CaptureWindow(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height)
{
    *pixels = N().frame;
    *width = N().width;
    *height = N().height;
    return !pixels->empty();
}
void LockAudio() { }
void UnlockAudio() { }

} // namespace

// Positional initialisation: the entries must stay in the order of PlatformBackend's members. The
// steady clock serves as the tick source, the delay and the event wait.
const PlatformBackend g_nullBackend = {
    "null",
    Init,
    Quit,
    OpenWindow,
    CloseWindow,
    SetFullscreen,
    ShowText,
    Present,
    PollEvent,
    SetCursorVisible,
    ReadKeyboard,
    ReadMouse,
    ReadJoystick,
    SetClipboard,
    GetClipboard,
    SteadyTicks,
    SteadyDelay,
    SteadyDelay, // nothing arrives on its own: waiting is sleeping
    OpenAudio,
    CloseAudio,
    LockAudio,
    UnlockAudio,
    CaptureWindow,
};

// Takes effect at the next backend OpenAudio; PlatformAudioOpen calls that only when no open
// attempt is current.
void PlatformNullSetAudioDevice(bool present)
{
    N().audioDevice = present;
}

const std::vector<uint32_t>& PlatformNullLastFrame(int32_t* width, int32_t* height)
{
    *width = N().width;
    *height = N().height;
    return N().frame;
}

int PlatformNullPresentCount()
{
    return N().presents;
}
const std::string& PlatformNullLastText()
{
    return N().text;
}
