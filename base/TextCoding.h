// TextCoding: hexadecimal and percent coding, case-blind comparisons and markup escaping for plain bytes.
#pragma once

#include <string>
#include <string_view>

enum class HexCase { Lower, Upper };

// The value of one hexadecimal digit (either case), or -1 for any other character.
[[nodiscard]] int HexDigitValue(char c);

// Appends the byte as two hexadecimal digits.
void AppendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::Lower);

// Two lower-case hexadecimal digits a byte.
[[nodiscard]] std::string HexEncode(std::string_view bytes);

// The bytes that pairs of hexadecimal digits (either case) give. False, with bytes empty, for
// an odd length or any other character.
[[nodiscard]] bool HexDecode(std::string_view text, std::string& bytes);

// The byte of the escape "%XY" that starts at text[at]: false when text[at] is no '%' or two
// hexadecimal digits do not follow it.
[[nodiscard]] bool PercentEscapeAt(std::string_view text, size_t at, unsigned char& byte);

// Percent-encoding of RFC 3986: every byte other than the unreserved characters (letters, digits,
// '-', '.', '_', '~') becomes '%' and two upper-case hexadecimal digits, so a blank is "%20".
[[nodiscard]] std::string PercentEncode(std::string_view bytes);

// A letter, digit, '-', '.', '_' or '~': what percent-encoding leaves as it is.
[[nodiscard]] bool IsUnreservedByte(unsigned char c);

// Turns every '%' followed by two hexadecimal digits (either case) into the byte they give; a '%'
// without two such digits stays as it is. '+' is not special.
[[nodiscard]] std::string PercentDecode(std::string_view text);

// The text starts with the prefix, ASCII letters compared without case.
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// The two texts are the same, ASCII letters compared without case.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

// Which entities escaping writes where the two kinds of document differ: XML writes "&apos;"
// and turns control bytes into "&#N;", HTML writes "&#39;" and leaves control bytes alone.
enum class MarkupKind { Xml, Html };

// Appends the text with '&', '<', '>', '"' and '\'' replaced by entities, so that it reads
// back as the same bytes inside an element or a quoted attribute.
void AppendMarkupEscaped(std::string& out, std::string_view text, MarkupKind kind);
