// MenuKeys: the keys and controller buttons that confirm and back out on every screen.
#pragma once

class InputSystem;

// Escape or the east button of any controller newly pressed (each press counts once, as
// InputSystem::WasPressed). Every one of them is asked, so a press of both counts once.
bool BackPressed(InputSystem& input);
// The south button of any controller newly pressed.
bool ControllerConfirmPressed(InputSystem& input);
