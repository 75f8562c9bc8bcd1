// VideoDriver: which of SDL's video drivers may carry the game, since some of them show nothing.
#pragma once

// True for SDL's drivers that open no window a player can see ("dummy", "offscreen").
bool IsWindowlessVideoDriver(const char* driver);

// Whether the game may run on the driver SDL chose. Without a display SDL falls back to a
// windowless driver, and a game started there would run unseen until killed; such a driver is
// taken only when it was asked for by name (requested: SDL_VIDEODRIVER, one name or a list
// separated by commas) or for a scripted run, which needs no window.
bool AcceptVideoDriver(const char* driver, const char* requested, bool scripted);
