// MenuKeys: Escape and the controllers' east and south buttons.
#include "screens/MenuKeys.h"

#include "input/InputSystem.h"

namespace {

bool AnyControllerPressed(InputSystem& input, int role)
{
    bool pressed = false;
    for (int slot = 0; slot < kControllerSlots; ++slot)
        pressed = input.WasPressed(ControllerCode(slot, role)) || pressed;
    return pressed;
}

} // namespace

bool BackPressed(InputSystem& input)
{
    const bool escape = input.WasPressed(KEY_ESCAPE);
    return AnyControllerPressed(input, PAD_EAST) || escape;
}

bool ControllerConfirmPressed(InputSystem& input)
{
    return AnyControllerPressed(input, PAD_SOUTH);
}
