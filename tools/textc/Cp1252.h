// Cp1252: the text compiler's view of the Windows-1252 code page (files/Codepage holds the table).
#pragma once

#include <cstdint>

// The Unicode character of a Windows-1252 byte, or 0 for the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). Bytes below 0x80 and from 0xA0 map to themselves.
char32_t Cp1252ToUnicode(uint8_t code);
// The Windows-1252 byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp1252(char32_t c);
