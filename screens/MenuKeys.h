// MenuKeys: the keys and controller buttons that confirm and back out on every screen.
#pragma once

#include <cstdint>

class InputSystem;
class ScreenBase;

// Escape or the east button of any controller newly pressed (each press counts once, as
// InputSystem::WasPressed). Every one of them is asked, so a press of both counts once.
bool BackPressed(InputSystem& input);
// The button of that role (ControllerRole) of any controller newly pressed.
bool ControllerPressed(InputSystem& input, int role);
// The south button of any controller newly pressed.
bool ControllerConfirmPressed(InputSystem& input);

// When Escape or a controller's east button was newly pressed, hands the screen the click of
// its button with that id (its Back), as a click of the button would; true then.
bool BackPressedClicks(InputSystem& input, ScreenBase& screen, int32_t buttonId);
