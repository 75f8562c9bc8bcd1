// MenuKeys: Escape and the controllers' east and south buttons.
#include "screens/MenuKeys.h"

#include "gui/GuiEvent.h"
#include "input/InputSystem.h"
#include "screens/ScreenBase.h"

bool ControllerPressed(InputSystem& input, int role)
{
    bool pressed = false;
    for (int slot = 0; slot < kControllerSlots; ++slot)
        pressed = input.WasPressed(ControllerCode(slot, role)) || pressed;
    return pressed;
}

bool BackPressed(InputSystem& input)
{
    // Escape is read first, and the controllers are asked whatever it gives.
    const bool escape = input.WasPressed(KEY_ESCAPE);
    return ControllerPressed(input, PAD_EAST) || escape;
}

bool ControllerConfirmPressed(InputSystem& input)
{
    return ControllerPressed(input, PAD_SOUTH);
}

bool BackPressedClicks(InputSystem& input, ScreenBase& screen, int32_t buttonId)
{
    if (!BackPressed(input))
        return false;
    GuiMessage click;
    click.msg = MsgButtonClicked;
    click.id = buttonId;
    // The click goes through the screen's own HandleEvent, so Back by key and by mouse take one
    // path.
    screen.HandleEvent(&click);
    return true;
}
