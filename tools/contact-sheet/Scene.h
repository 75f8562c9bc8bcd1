// Scene: a game screen and a menu screen put together from the generated files with the game's
// own drawing code, to judge the pictures and fonts in context.
#pragma once

#include <string>

class DataFileSystem;

// Draws both scenes side by side on 16-bit pages and writes them as one PNG. False when a file
// is missing or the PNG cannot be written.
bool WriteScenes(const DataFileSystem& files, const std::string& pngPath);
