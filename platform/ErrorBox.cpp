// ErrorBox: SDL's simple message box, shown only on a display a player can see.
#include "platform/ErrorBox.h"

#include "platform/Platform.h"
#include "platform/VideoDriver.h"

#include <SDL.h>

bool ShowErrorBox(const std::string& title, const std::string& text)
{
    // A scripted run must never wait for a click nobody gives.
    if (PlatformVirtualClockOn() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    if (IsWindowlessVideoDriver(SDL_GetCurrentVideoDriver()))
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}
