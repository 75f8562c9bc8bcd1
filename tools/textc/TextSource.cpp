// TextSource: reads the UTF-8 source of the screen texts and turns it into Windows-1252 tables.
#include "tools/textc/TextSource.h"

#include "tools/textc/Cp1252.h"

#include <cstdint>
#include <sstream>

namespace {

// Decodes one UTF-8 text into Windows-1252; false on malformed UTF-8 or a character
// the code page lacks (why is set).
bool ToCp1252(const std::string& in, std::string& out, std::string& why)
{
    // out is cleared first, so a failed conversion leaves only the bytes converted before the bad
    // character.
    out.clear();
    for (size_t i = 0; i < in.size();) {
        const uint8_t b = static_cast<uint8_t>(in[i]);
        char32_t c;
        int extra;
        // The lead byte sets how many continuation bytes follow and keeps its payload bits; for
        // example 0xC3 gives extra 1 and payload 0x03.
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            why = "malformed UTF-8";
            return false;
        }
        // This rejects a sequence cut off by the end of the text; a two-byte lead in the last
        // position gives i + 1 == size.
        if (i + extra >= in.size()) {
            why = "malformed UTF-8";
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t cb = static_cast<uint8_t>(in[i + k]);
            if ((cb & 0xC0) != 0x80) {
                why = "malformed UTF-8";
                return false;
            }
            // Each continuation byte adds six bits; for example 0xC3 0xA9 gives 0x03 << 6 | 0x29 =
            // 0xE9.
            c = c << 6 | (cb & 0x3F);
        }
        static const char32_t minimum[4] = { 0, 0x80, 0x800, 0x10000 };
        // Overlong forms are refused; for example 0xC0 0x80 decodes to 0, which is below the
        // two-byte minimum 0x80.
        if (c < minimum[extra]) {
            why = "malformed UTF-8";
            return false;
        }
        const int code = UnicodeToCp1252(c);
        // Control bytes below 0x20 are refused even when the code page has them; a tab is the only
        // one kept.
        if (code < 0 || (code < 0x20 && code != '\t')) {
            std::ostringstream s;
            s << "character U+" << std::hex << std::uppercase << static_cast<uint32_t>(c)
              << " cannot be shown (not in Windows-1252)";
            why = s.str();
            return false;
        }
        out.push_back(static_cast<char>(code));
        i += 1 + extra;
    }
    return true;
}

std::string Trim(const std::string& s)
{
    // Only blanks and tabs count as padding here; a CR has already been removed by the caller.
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

} // namespace

bool ParseTextSource(const std::string& utf8, TextSource& out, std::string& error)
{
    // On failure, out keeps the tables parsed up to the bad line.
    out.tables.clear();
    std::vector<std::string>* table = nullptr;
    std::istringstream in(utf8);
    std::string line;
    int number = 0;
    // number is captured by reference, so the message names the line being read when fail is
    // called.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A UTF-8 byte order mark is dropped, and only at the very start of the file.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        const std::string t = Trim(line);
        // A line is a comment only when # is its first non-blank character; # inside an entry's
        // text stays text.
        if (t.empty() || t[0] == '#')
            continue;
        if (t[0] == '[') {
            // The size check refuses "[]"; a name needs at least one character.
            if (t.back() != ']' || t.size() < 3)
                return fail("a table name is written as [Name]");
            const std::string name = t.substr(1, t.size() - 2);
            if (name.find_first_of(" \t[]") != std::string::npos)
                return fail("table name \"" + name + "\" holds a blank or bracket");
            if (out.tables.count(name))
                return fail("table \"" + name + "\" appears twice");
            // The pointer stays valid while later tables are inserted, because std::map never
            // moves its elements.
            table = &out.tables[name];
            continue;
        }
        // The colon is looked up in the untrimmed line, so trailing blanks of the text survive and
        // only the number is trimmed.
        const size_t colon = line.find(':');
        const std::string num = Trim(line.substr(0, colon == std::string::npos ? 0 : colon));
        if (colon == std::string::npos || num.empty() || num.find_first_not_of("0123456789") != std::string::npos)
            return fail("expected \"N: text\", \"[Table]\" or a # comment");
        if (table == nullptr)
            return fail("entry before the first [Table]");
        // The six-digit cap keeps stoul in range; leading zeros count, so "0000001" is refused
        // even though its value is 1.
        if (num.size() > 6 || std::stoul(num) != table->size())
            return fail("entry " + num + " out of order: expected " + std::to_string(table->size()));
        std::string text = line.substr(colon + 1);
        // Only one blank after the colon is dropped; "3:  a" keeps " a".
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        std::string converted, why;
        if (!ToCp1252(text, converted, why))
            return fail(why);
        table->push_back(converted);
    }
    return true;
}
