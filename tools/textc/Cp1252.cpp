// Cp1252: the text compiler's view of the shared Windows-1252 code page.
#include "tools/textc/Cp1252.h"

#include "base/Codepage.h"

char32_t Cp1252ToUnicode(uint8_t code)
{
    // The shared table maps the five undefined bytes to themselves; here they have no character.
    const uint32_t cp = CodePointFrom1252(code);
    return (code >= 0x80 && code <= 0x9F && cp == code) ? 0 : static_cast<char32_t>(cp);
}

int UnicodeToCp1252(char32_t c) { return CodePointTo1252(static_cast<uint32_t>(c)); }
