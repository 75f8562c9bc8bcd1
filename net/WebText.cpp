// WebText: Base64 and "<BR>" line splitting.
#include "net/WebText.h"

#include <cstdint>

std::string Base64Encode(std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every three bytes make four characters and a partial group is padded to four, so 5 bytes
    // give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Bytes are cast to uint8_t before widening so values above 0x7F do not sign-extend into
        // the group.
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8
            | uint32_t(uint8_t(bytes[i + 2]));
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte yields two characters and "==", two leftover bytes yield three characters
    // and "=".
    if (rest > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2)
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<std::string> SplitBrLines(std::string_view body)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A marker must fit completely before the end, so a cut-off "<BR" at the end is not matched.
    for (size_t i = 0; i + 4 <= body.size(); ++i) {
        if (body[i] == '<' && (body[i + 1] == 'B' || body[i + 1] == 'b') && (body[i + 2] == 'R' || body[i + 2] == 'r')
            && body[i + 3] == '>') {
            lines.emplace_back(body.substr(start, i - start));
            start = i + 4;
            // Together with the loop's ++i this jumps past all four marker characters.
            i += 3;
        }
    }
    return lines;
}
