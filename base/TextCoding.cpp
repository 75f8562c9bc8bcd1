// TextCoding: hexadecimal and percent coding, case-blind comparisons and markup escaping.
#include "base/TextCoding.h"

#include <cstdio>

namespace {

char AsciiLower(char c)
{
    // Only A to Z are mapped, so bytes above 127 compare exactly as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char byte, HexCase letters)
{
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* digits = letters == HexCase::Upper ? kUpper : kLower;
    // High nibble first, so 0xAF gives "af", or "AF" with upper-case letters.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
}

std::string HexEncode(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes)
        AppendHexByte(text, static_cast<unsigned char>(c));
    return text;
}

bool HexDecode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    // An odd length is rejected before any digit is read.
    if (text.size() % 2 != 0)
        return false;
    for (size_t n = 0; n < text.size(); n += 2) {
        const int high = HexDigitValue(text[n]);
        const int low = HexDigitValue(text[n + 1]);
        if (high < 0 || low < 0) {
            // Cleared so that a failed decode leaves no partial bytes: "41zz" gives nothing, not
            // "A".
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

bool PercentEscapeAt(std::string_view text, size_t at, unsigned char& byte)
{
    // Both digits must lie inside the text: "%4" at 0 fails because 2 is not below the size of 2.
    if (at + 2 >= text.size() || text[at] != '%')
        return false;
    const int high = HexDigitValue(text[at + 1]);
    const int low = HexDigitValue(text[at + 2]);
    if (high < 0 || low < 0)
        return false;
    // "%2F" gives 2 << 4 | 15, which is 0x2F.
    byte = static_cast<unsigned char>(high << 4 | low);
    return true;
}

bool IsUnreservedByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreservedByte(c)) {
            out += ch;
        } else {
            out += '%';
            // A blank becomes "%20", and the byte 0xE9 becomes "%E9".
            AppendHexByte(out, c, HexCase::Upper);
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = 0;
        if (PercentEscapeAt(text, i, byte)) {
            out += static_cast<char>(byte);
            // Skips the two digits; the loop's ++i then steps past them. "%%41" keeps the first
            // '%', whose next character is no digit, and gives "%A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // With equal sizes, the prefix test covers both texts whole.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

void AppendMarkupEscaped(std::string& out, std::string_view text, MarkupKind kind)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += kind == MarkupKind::Xml ? "&apos;" : "&#39;";
            break;
        default:
            // In XML every byte below 32, tab and newline included, becomes a numeric entity, so
            // byte 10 gives "&#10;"; 8 characters hold "&#31;" and its zero.
            if (kind == MarkupKind::Xml && c < 32) {
                char entity[8];
                std::snprintf(entity, sizeof entity, "&#%u;", c);
                out += entity;
            } else {
                out += ch;
            }
        }
    }
}
