// LevelText: parser and writer of the level text form.
//
// Format: line-based; ';' starts a comment outside quotes. Statements:
//   colour <name|integer>        start colour (default red)
//   message "<text>"             level message, C-style escapes \\ \" \n \t \xHH
//   grid                         followed by 11 rows of 16 cell tokens (row 0 first)
//   reserved0 <integer>          the int32 at offset 0 (written only when not 0)
//   reserved <72 hex digits>     the 36 reserved bytes (written only when not all 0)
//   message-tail <hex digits>    bytes after the message's terminating zero (only when not all 0)
#include "game/LevelText.h"

#include "base/TextCoding.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One letter per colour, in the same order as kColourNames; it is the second character of each
// colour family's token.
constexpr const char kColourLetters[] = "rgbcyl";
// Indexed by colour number; the colour statement and LevelToText both use this table.
constexpr const char* kColourNames[COLOUR_COUNT] = { "red", "green", "blue", "cream", "yellow", "lilac" };

// The table index is the cell code and the entry is its two-character token; entries never
// assigned stay empty and mark codes with no mnemonic. Each family fills COLOUR_COUNT consecutive
// codes from its first code, so family(CELL_KEY, 'K') puts "Kr" at CELL_KEY and "Kg" at CELL_KEY +
// 1.
std::array<std::string, CELL_LAST_KNOWN + 1> BuildTokens()
{
    std::array<std::string, CELL_LAST_KNOWN + 1> t;
    auto family = [&t](int first, char letter) {
        for (int c = 0; c < COLOUR_COUNT; ++c)
            t[first + c] = std::string { letter, kColourLetters[c] };
    };
    t[0] = "..";
    t[2] = "@@";
    t[3] = "##";
    // The block codes come from ColouredBlock, so their tokens "Br" to "Bl" follow its mapping and
    // need not be consecutive.
    for (int c = 0; c < COLOUR_COUNT; ++c)
        t[ColouredBlock(c)] = std::string { 'B', kColourLetters[c] };
    family(CELL_CHANGER, 'C');
    t[CELL_DEADLY] = "XX";
    family(CELL_PUSHABLE, 'P');
    family(CELL_DEADLY_COLOUR, 'X');
    family(CELL_GATE, 'G');
    family(CELL_KEY, 'K');
    family(CELL_LOCK, 'L');
    t[CELL_MODE_SWITCH] = "MM";
    t[CELL_GREY] = "[]";
    family(CELL_DOUBLE, 'D');
    // One-way cells are named by the way through them: 54 blocks upward only, so "vv".
    t[CELL_ONEWAY_NO_UP] = "vv";
    t[CELL_ONEWAY_NO_RIGHT] = "<<";
    t[CELL_ONEWAY_NO_DOWN] = "^^";
    t[CELL_ONEWAY_NO_LEFT] = ">>";
    family(CELL_SOFT, 'S');
    // Eight consecutive codes from CELL_ENEMY_START, in this order.
    const char* enemies[8] = { "E>", "E<", "Ev", "E^", "E9", "E3", "E7", "e7" };
    for (int n = 0; n < 8; ++n)
        t[CELL_ENEMY_START + n] = enemies[n];
    // Six consecutive codes from CELL_INERT get "#1" to "#6".
    for (int n = 0; n < 6; ++n)
        t[CELL_INERT + n] = std::string { '#', static_cast<char>('1' + n) };
    return t;
}

// The table is built on first use as a function-local static, whose initialisation C++ runs once,
// and every later call returns that same table.
const std::array<std::string, CELL_LAST_KNOWN + 1>& Tokens()
{
    static const auto tokens = BuildTokens();
    return tokens;
}

// Base 10. The whole text must be consumed (*end == 0), and errno catches overflow, which strtoll
// reports as ERANGE. For example, "12x" fails, and so does "-5" against the range 0..65535. Empty
// text is refused first because strtoll would parse nothing.
bool ParseInt(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == 0 && value >= low && value <= high;
}

// Removes a ';' comment outside double quotes.
std::string StripComment(const std::string& line)
{
    bool quoted = false;
    for (size_t n = 0; n < line.size(); ++n) {
        const char c = line[n];
        // Inside quotes, a backslash skips the following character, so an escaped quote neither
        // ends the string nor exposes a ';'.
        if (quoted && c == '\\') {
            ++n;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            return line.substr(0, n);
        }
    }
    return line;
}

// Carriage returns are trimmed too, so lines ending in CRLF parse like LF lines. An all-blank line
// becomes empty.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Runs of spaces and tabs count as a single separator, and no empty word is ever produced.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t n = 0;
    while (n < text.size()) {
        while (n < text.size() && (text[n] == ' ' || text[n] == '\t'))
            ++n;
        const size_t start = n;
        while (n < text.size() && text[n] != ' ' && text[n] != '\t')
            ++n;
        if (n > start)
            words.push_back(text.substr(start, n - start));
    }
    return words;
}

// Parses "..." with escapes; the text must end right after the closing quote.
bool ParseQuoted(const std::string& text, std::string& out, std::string& error)
{
    out.clear();
    // A lone quote fails here; every other text must at least open with a quote.
    if (text.size() < 2 || text.front() != '"') {
        error = "the message must be written in double quotes";
        return false;
    }
    size_t n = 1;
    for (; n < text.size() && text[n] != '"'; ++n) {
        if (text[n] != '\\') {
            out.push_back(text[n]);
            continue;
        }
        // A backslash as the last character ends the loop with n == size, which is then reported
        // as a missing closing quote.
        if (++n >= text.size())
            break;
        switch (text[n]) {
        case '\\':
            out.push_back('\\');
            break;
        case '"':
            out.push_back('"');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'x': {
            // Each digit position is bounds-checked before HexDigitValue; a negative value means
            // no hex digit. For example, "\x4A" gives 4 * 16 + 10 = 74.
            const int high = n + 1 < text.size() ? HexDigitValue(text[n + 1]) : -1;
            const int low = n + 2 < text.size() ? HexDigitValue(text[n + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hex digits";
                return false;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            // This skips the two digits; the loop's ++n then moves past the second one.
            n += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + text[n];
            return false;
        }
    }
    // The loop ran off the end without meeting an unescaped quote.
    if (n >= text.size()) {
        error = "the message has no closing quote";
        return false;
    }
    // The closing quote must be the last character. For example, "\"hi\" x" fails here.
    if (n + 1 != text.size()) {
        error = "unexpected text after the message";
        return false;
    }
    return true;
}

// Produces the form ParseQuoted reads: backslash and quote are escaped, newline and tab become \n
// and \t, and every other byte outside 32..126 becomes \x plus AppendHexByte's digits. All other
// characters are copied as they are.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // The unsigned copy makes bytes 128..255 compare as at least 127 rather than as negative
        // chars.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 32 || byte >= 127) {
            out += "\\x";
            AppendHexByte(out, byte);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

bool AllZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t n = 0; n < size; ++n)
        if (bytes[n] != 0)
            return false;
    return true;
}

} // namespace

// Out-of-range colours give an empty string, not a name.
const char* ColourName(int colour)
{
    return colour >= 0 && colour < COLOUR_COUNT ? kColourNames[colour] : "";
}

// A code past CELL_LAST_KNOWN, or one whose table entry is empty, is written as its decimal
// number.
std::string CellToken(uint16_t code)
{
    if (code <= CELL_LAST_KNOWN && !Tokens()[code].empty())
        return Tokens()[code];
    return std::to_string(code);
}

// Mnemonics are searched first, then any decimal 0..65535 is accepted, so a code that has a
// mnemonic can also be given as a number: "0" and ".." both give 0.
bool CellFromToken(const std::string& token, uint16_t& code)
{
    const auto& tokens = Tokens();
    for (size_t n = 0; n < tokens.size(); ++n) {
        if (!tokens[n].empty() && tokens[n] == token) {
            code = static_cast<uint16_t>(n);
            return true;
        }
    }
    long long value = 0;
    if (!ParseInt(token, 0, 65535, value))
        return false;
    code = static_cast<uint16_t>(value);
    return true;
}

// Reads the text a line at a time and resets the record first. The have-flags refuse any statement
// given twice, and gridRow switches between reading statements and reading rows. The message and
// tail are kept until the end, because the tail is copied in only after SetMessage has placed the
// message.
bool ParseLevelText(const std::string& text, LevelRecord& record, std::string& error)
{
    record = LevelRecord();
    error.clear();
    bool haveColour = false, haveMessage = false, haveGrid = false, haveReserved0 = false, haveReserved = false,
         haveTail = false;
    std::string message, tail;
    int gridRow = -1; // row being read, -1 outside the grid
    int lineNumber = 0;

    // lineNumber is captured by reference, so each error names the line being read when it fails.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };

    size_t pos = 0;
    // Using <= also reads a last line that has no newline. Text ending in '\n' yields one extra
    // empty line, which is skipped; empty text yields one empty line and then "no grid".
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // Comments are stripped before trimming, so "grid ; rows follow" is still a bare grid
        // statement.
        const std::string line = Trim(StripComment(text.substr(pos, end - pos)));
        pos = end + 1;
        ++lineNumber;
        if (line.empty())
            continue;

        // Inside the grid every non-blank line is a row, and keywords are not recognised there;
        // blank and comment-only lines were skipped above, so they may appear between rows.
        if (gridRow >= 0) {
            const std::vector<std::string> tokens = Words(line);
            if (tokens.size() != kColumns)
                return fail("a grid row needs 16 cells, found " + std::to_string(tokens.size()));
            for (int x = 0; x < kColumns; ++x) {
                uint16_t code = 0;
                if (!CellFromToken(tokens[x], code))
                    return fail("unknown cell \"" + tokens[x] + "\" in column " + std::to_string(x));
                record.cells[CellIndex(x, gridRow)] = code;
            }
            // After the last row, gridRow returns to -1 and statements are read again.
            if (++gridRow == kRows)
                gridRow = -1;
            continue;
        }

        const size_t space = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        if (keyword == "grid") {
            if (haveGrid)
                return fail("the grid is given twice");
            if (!rest.empty())
                return fail("the grid rows start on the next line");
            haveGrid = true;
            gridRow = 0;
        } else if (keyword == "colour" || keyword == "color") {
            if (haveColour)
                return fail("the colour is given twice");
            haveColour = true;
            long long value = 0;
            int named = -1;
            // Names must match exactly, case included. Otherwise any 32-bit integer is stored, so
            // "colour 7" is kept as 7, and LevelToText writes it back as a number.
            for (int c = 0; c < COLOUR_COUNT; ++c)
                if (rest == kColourNames[c])
                    named = c;
            if (named >= 0)
                record.startColour = named;
            else if (ParseInt(rest, INT32_MIN, INT32_MAX, value))
                record.startColour = static_cast<int32_t>(value);
            else
                return fail("unknown colour \"" + rest + "\" (red, green, blue, cream, yellow, lilac or a number)");
        } else if (keyword == "message") {
            if (haveMessage)
                return fail("the message is given twice");
            haveMessage = true;
            std::string why;
            if (!ParseQuoted(rest, message, why))
                return fail(why);
            // A message that fills the whole field is accepted here; only a longer one fails.
            if (message.size() > sizeof record.message)
                return fail("the message is longer than 1000 bytes");
            // LevelToText starts the tail right after the message's terminating zero, so a zero
            // inside the message could not be told apart from that terminator.
            if (message.find('\0') != std::string::npos)
                return fail("the message cannot hold a zero byte");
        } else if (keyword == "reserved0") {
            long long value = 0;
            if (haveReserved0)
                return fail("reserved0 is given twice");
            haveReserved0 = true;
            if (!ParseInt(rest, INT32_MIN, INT32_MAX, value))
                return fail("reserved0 needs a 32-bit integer");
            record.reserved0 = static_cast<int32_t>(value);
        } else if (keyword == "reserved") {
            std::string bytes;
            if (haveReserved)
                return fail("reserved is given twice");
            haveReserved = true;
            // The decoded bytes must fill the 36-byte field exactly, which is 72 hex digits.
            if (!HexDecode(rest, bytes) || bytes.size() != sizeof record.reserved)
                return fail("reserved needs 72 hex digits");
            std::memcpy(record.reserved, bytes.data(), bytes.size());
        } else if (keyword == "message-tail") {
            if (haveTail)
                return fail("message-tail is given twice");
            haveTail = true;
            // Any even-length tail is accepted here; whether it fits after the message is checked
            // once both are known.
            if (!HexDecode(rest, tail))
                return fail("message-tail needs hex digits in pairs");
        } else {
            return fail("unknown statement \"" + keyword + "\"");
        }
    }
    // The text ended in the middle of the grid.
    if (gridRow >= 0)
        return fail("the grid ends after " + std::to_string(gridRow) + " of 11 rows");
    if (!haveGrid)
        return fail("no grid");

    // The message is placed before the tail because the tail goes at message.size() + 1, just past
    // the terminator. For example, a 2-byte message with a 3-byte tail needs 2 + 1 + 3 = 6 bytes
    // and fills offsets 3 to 5.
    record.SetMessage(message);
    if (!tail.empty()) {
        if (message.size() + 1 + tail.size() > sizeof record.message)
            return fail("message and message-tail do not fit in 1000 bytes");
        std::memcpy(record.message + message.size() + 1, tail.data(), tail.size());
    }
    return true;
}

std::string LevelToText(const LevelRecord& record)
{
    std::string out = "; Zonderik level\n";
    const int32_t colour = record.startColour;
    out += "colour ";
    // A colour outside the named range is written as a number, which the parser's integer branch
    // reads back.
    out += colour >= 0 && colour < COLOUR_COUNT ? kColourNames[colour] : std::to_string(colour);
    out += "\n";
    const std::string message = record.Message();
    out += "message " + Quote(message) + "\n";
    out += "grid\n";
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (x > 0)
                out += ' ';
            out += CellToken(record.cells[CellIndex(x, y)]);
        }
        out += '\n';
    }
    // The optional statements are written only when they hold something, so an ordinary record
    // stays short. The parser leaves absent fields at the reset record's values.
    if (record.reserved0 != 0)
        out += "reserved0 " + std::to_string(record.reserved0) + "\n";
    if (!AllZero(record.reserved, sizeof record.reserved))
        out += "reserved " + HexEncode({ reinterpret_cast<const char*>(record.reserved), sizeof record.reserved })
            + "\n";
    // There are only bytes after the terminator when the message plus its zero is shorter than the
    // field.
    if (message.size() + 1 < sizeof record.message) {
        const auto* tail = reinterpret_cast<const uint8_t*>(record.message) + message.size() + 1;
        size_t size = sizeof record.message - message.size() - 1;
        // Trailing zeros are dropped because parsing starts from a reset record. For example, a
        // tail of 05 followed by zeros is written as "message-tail 05".
        while (size > 0 && tail[size - 1] == 0)
            --size;
        if (size > 0)
            out += "message-tail " + HexEncode({ reinterpret_cast<const char*>(tail), size }) + "\n";
    }
    return out;
}
