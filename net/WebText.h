// WebText: Base64, percent-encoding and the "<BR>" line splitting of the score server's answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Base64 of RFC 4648 (standard alphabet, '=' padding), as used by Basic authorisation.
std::string Base64Encode(std::string_view bytes);

// Percent-encoding of RFC 3986: every byte other than the unreserved characters (letters, digits,
// '-', '.', '_', '~') becomes '%' and two upper-case hexadecimal digits, so a blank is "%20".
std::string PercentEncode(std::string_view bytes);

// Turns every '%' followed by two hexadecimal digits (either case) into the byte they give; a '%'
// without two such digits stays as it is. '+' is not special.
std::string PercentDecode(std::string_view text);

// Splits a response body into lines. A line ends at the four characters "<BR>" (B and R in either
// case); text after the last marker is not a line, so a body without any marker gives no lines.
// Empty lines between two markers are kept.
std::vector<std::string> SplitBrLines(std::string_view body);
