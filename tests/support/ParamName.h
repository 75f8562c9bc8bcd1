// ParamName: readable names and printouts for value-parameterised test cases.
// GoogleTest accepts only [A-Za-z0-9_] in a case name, and a name must be unique within its suite, so the
// helpers keep every character that tells cases apart and spell the rest.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace testname {

// Letters and digits stay; each run of anything else becomes one '_', none at either end. For texts whose
// words tell cases apart (error messages, descriptions); text with nothing left gives "Empty". A name longer
// than maxLength is cut after its last whole word within that length and ends in "_etc".
inline std::string Words(std::string_view text, size_t maxLength = 64)
{
    std::string out;
    bool gap = false;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c)) {
            if (gap && !out.empty())
                out += '_';
            out += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (out.size() > maxLength) {
        // Cut at the last whole word that fits.
        const size_t cut = out.rfind('_', maxLength);
        out.resize(cut == std::string::npos || cut == 0 ? maxLength : cut);
        out += "_etc";
    }
    return out.empty() ? "Empty" : out;
}

// Every character counts: letters, digits and '_' stay, each blank becomes '_', other characters are spelled
// as a word set off by '_' ("Minus", "Dot", "Backslash", other bytes "x" and two hex digits), so "-7", "+7"
// and "7" stay apart. Empty text gives "Empty".
inline std::string Spelled(std::string_view text)
{
    static constexpr struct {
        char c;
        const char* word;
    } kWords[] = { { '-', "Minus" }, { '+', "Plus" }, { '.', "Dot" }, { ',', "Comma" }, { ':', "Colon" },
        { ';', "Semicolon" }, { '/', "Slash" }, { '\\', "Backslash" }, { '<', "Less" }, { '>', "Greater" },
        { '=', "Equals" }, { '"', "Quote" }, { '\'', "Apostrophe" }, { '?', "Question" }, { '!', "Bang" },
        { '@', "At" }, { '#', "Hash" }, { '$', "Dollar" }, { '%', "Percent" }, { '^', "Caret" }, { '&', "And" },
        { '*', "Star" }, { '(', "LParen" }, { ')', "RParen" }, { '[', "LBracket" }, { ']', "RBracket" },
        { '{', "LBrace" }, { '}', "RBrace" }, { '|', "Bar" }, { '~', "Tilde" }, { '`', "Backtick" }, { '\n', "NL" },
        { '\r', "CR" }, { '\t', "Tab" } };
    std::string out;
    bool afterWord = false; // the last thing added was a spelled word, so a letter or digit needs a '_' first
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80 && (std::isalnum(c) || c == '_')) {
            if (afterWord)
                out += '_';
            out += ch;
            afterWord = false;
            continue;
        }
        if (c == ' ') {
            out += '_';
            afterWord = false;
            continue;
        }
        if (!out.empty() && out.back() != '_')
            out += '_';
        const char* spelled = nullptr;
        for (const auto& w : kWords)
            if (w.c == ch)
                spelled = w.word;
        if (spelled != nullptr) {
            out += spelled;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", c);
            out += hex;
        }
        afterWord = true;
    }
    return out.empty() ? "Empty" : out;
}

// A whole number as a name part: "12", "Minus5".
inline std::string Number(long long n)
{
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// A number in hexadecimal with at least `digits` digits: "0x00FF".
inline std::string Hex(unsigned long long n, int digits = 1)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, n);
    return text;
}

// A keyboard key code (PC scan-code order, see input/InputRecord.h) as a name part: "Up", "Numpad7";
// codes without a name here give "Key" and the number.
inline std::string Key(int code)
{
    static constexpr struct {
        int code;
        const char* name;
    } kKeys[] = { { 1, "Escape" }, { 14, "Backspace" }, { 15, "Tab" }, { 28, "Enter" }, { 29, "LeftControl" },
        { 42, "LeftShift" }, { 54, "RightShift" }, { 56, "LeftAlt" }, { 57, "Space" }, { 71, "Numpad7" },
        { 72, "Numpad8" }, { 73, "Numpad9" }, { 75, "Numpad4" }, { 76, "Numpad5" }, { 77, "Numpad6" },
        { 79, "Numpad1" }, { 80, "Numpad2" }, { 81, "Numpad3" }, { 82, "Numpad0" }, { 156, "NumpadEnter" },
        { 157, "RightControl" }, { 184, "RightAlt" }, { 199, "Home" }, { 200, "Up" }, { 201, "PageUp" },
        { 203, "Left" }, { 205, "Right" }, { 207, "End" }, { 208, "Down" }, { 209, "PageDown" }, { 210, "Insert" },
        { 211, "Delete" } };
    for (const auto& k : kKeys)
        if (k.code == code)
            return k.name;
    return "Key" + Number(code);
}

// A C string for a printout: quoted and escaped like GoogleTest prints std::string, or "null".
inline std::string Quoted(const char* text)
{
    return text == nullptr ? std::string("null") : ::testing::PrintToString(std::string(text));
}

} // namespace testname
