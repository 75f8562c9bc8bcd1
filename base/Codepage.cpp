// Codepage: the Windows-1252 table for 0x80..0x9F and the UTF-8 coding both ways.
#include "base/Codepage.h"

namespace {

// Code points of 0x80..0x9F; 0 marks an unassigned byte.
constexpr uint16_t kHigh[32] = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

} // namespace

int CodePointTo1252(uint32_t cp)
{
    // Windows-1252 agrees with Latin-1 outside 0x80..0x9F, so ASCII and U+00A0..U+00FF map to the
    // same byte, e.g. U+00E9 gives 0xE9; only other code points need the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return 0x80 + i;
    // Code points the code page lacks give -1, e.g. U+4E2D, and so do U+0080..U+009F, which the
    // table never holds.
    return -1;
}

uint32_t CodePointFrom1252(uint8_t byte)
{
    // A byte whose entry is 0 comes back as its own value, as does every byte outside 0x80..0x9F.
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0)
        return kHigh[byte - 0x80];
    return byte;
}

std::string Utf8To1252(const std::string& utf8)
{
    std::string out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        int extra;
        uint32_t cp;
        if (lead < 0x80) {
            extra = 0;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            ++i; // a stray continuation or invalid lead byte
            continue;
        }
        bool ok = true;
        bool cut = false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) {
                cut = true; // a sequence cut off by the end of the text
                break;
            }
            const uint8_t c = static_cast<uint8_t>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: "é" is C3 A9, so cp starts at 0x03 and becomes
            // 0x03 << 6 | 0x29 = 0xE9.
            cp = cp << 6 | (c & 0x3F);
        }
        // A sequence cut off by the end of the text ends the conversion, and its bytes are
        // dropped.
        if (cut)
            break;
        if (!ok) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start; "\xC3A" gives "A".
            ++i;
            continue;
        }
        i += 1 + extra;
        const int b = CodePointTo1252(cp);
        // Characters the code page lacks are left out without notice.
        if (b >= 0)
            out += static_cast<char>(b);
    }
    return out;
}

std::string Utf8From1252(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        const uint32_t cp = CodePointFrom1252(static_cast<uint8_t>(ch));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
