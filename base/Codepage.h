// Codepage: conversion between UTF-8 (the desktop's text) and Windows-1252 (the game's fonts and text).
#pragma once

#include <cstdint>
#include <string>

// The Windows-1252 byte of a Unicode code point, or -1 when the code page lacks it.
// 0x00..0x7F and 0xA0..0xFF map to themselves; 0x80..0x9F hold the typographic extras
// (euro sign, quotes, dashes, ...); the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// are not produced.
int CodePointTo1252(uint32_t codePoint);
// The code point of a Windows-1252 byte (unassigned bytes map to themselves).
uint32_t CodePointFrom1252(uint8_t byte);

// Characters without a Windows-1252 byte are dropped; malformed UTF-8 bytes are skipped.
std::string Utf8To1252(const std::string& utf8);
std::string Utf8From1252(const std::string& text1252);

// True for '0'..'9' only (no locale, no code page digits).
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
