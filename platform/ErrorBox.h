// ErrorBox: a message box for what stops the game from starting, where a display can show one.
#pragma once

#include <string>

// Shows title and text in the desktop's message box and waits until the player closes it.
// Nothing is shown (false) without a real display: the headless backend, SDL's dummy and
// offscreen drivers, scripted runs on the virtual clock, or when the box cannot be opened.
bool ShowErrorBox(const std::string& title, const std::string& text);
