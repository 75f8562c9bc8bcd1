// LevelText: the readable text form of a level record (see docs/level-format.md).
#pragma once

#include "game/LevelRecord.h"

#include <cstdint>
#include <string>

// Two-character mnemonic of a cell code ("..", "##", "Br", "E>" ...), or the decimal
// number for codes without one (above 77).
std::string CellToken(uint16_t code);
// Code of a mnemonic or a decimal number 0..65535. False for anything else.
bool CellFromToken(const std::string& token, uint16_t& code);

// Colour names as the text form writes them: "red" .. "lilac".
const char* ColourName(int colour);

// Parses the text form into record (which is reset first). On failure returns false and
// sets error to "line N: what is wrong".
bool ParseLevelText(const std::string& text, LevelRecord& record, std::string& error);

// The canonical text form of a record. ParseLevelText of the result gives back a record
// equal byte for byte, whatever the record holds.
std::string LevelToText(const LevelRecord& record);
