// AnswerFields: reading the fields of the score server's answer lines.
#include "game/AnswerFields.h"

#include "base/TextCoding.h"

#include <limits>

namespace answerfields {

// Each blank ends a field, so "a  b" gives "a", "", "b"; an empty line gives one empty field, and
// a trailing blank gives an empty last field.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t blank = line.find(' ', start);
        // When no blank follows, the length npos takes the rest of the line as the last field.
        fields.push_back(line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            return fields;
        start = blank + 1;
    }
}

bool ReadNumber(std::string_view text, uint64_t max, uint64_t& value)
{
    // No uint64_t value has more than 20 digits, so longer text is refused before the loop; a
    // leading zero is allowed only in "0" itself.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // The overflow test runs before multiplying: value * 10 + digit stays at most max exactly
        // when value <= (max - digit) / 10. With max 4294967295 and value 429496729, digit 5
        // passes (4294967290 / 10 = 429496729), while digit 6 is refused (4294967289 / 10 =
        // 429496728).
        if (value > (max - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool ReadU32(std::string_view text, uint32_t& value)
{
    uint64_t wide = 0;
    if (!ReadNumber(text, std::numeric_limits<uint32_t>::max(), wide))
        return false;
    // ReadNumber was capped at the uint32_t maximum, so the narrowing keeps every bit.
    value = static_cast<uint32_t>(wide);
    return true;
}

bool ReadHash(std::string_view text, Sha256Digest& digest)
{
    if (text.size() != kHashDigits)
        return false;
    for (size_t i = 0; i < digest.size(); ++i) {
        const char high = text[2 * i], low = text[2 * i + 1];
        // Upper-case digits are refused: ids and hashes are compared as text elsewhere.
        if ((high >= 'A' && high <= 'F') || (low >= 'A' && low <= 'F'))
            return false;
        // Each byte comes from two characters, high nibble first; a negative value marks a
        // character that is no hexadecimal digit.
        const int h = HexDigitValue(high), l = HexDigitValue(low);
        if (h < 0 || l < 0)
            return false;
        digest[i] = static_cast<uint8_t>(h * 16 + l);
    }
    return true;
}

bool ReadPercentText(std::string_view text, size_t minBytes, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size();) {
        unsigned char byte = 0;
        // An escape takes three characters and gives one byte; anything else must be a single
        // unreserved byte.
        if (PercentEscapeAt(text, i, byte)) {
            bytes += static_cast<char>(byte);
            i += 3;
        } else if (IsUnreservedByte(static_cast<unsigned char>(text[i]))) {
            bytes += text[i++];
        } else {
            return false;
        }
        // The decoded length is checked after every byte, so overlong text stops early.
        if (bytes.size() > maxBytes)
            return false;
    }
    // minBytes counts decoded bytes, so "%41" counts as one.
    return bytes.size() >= minBytes;
}

} // namespace answerfields
