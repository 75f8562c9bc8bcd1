// WebText: Base64 and the "<BR>" line splitting of the score server's answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Base64 of RFC 4648 (standard alphabet, '=' padding), as used by Basic authorisation.
std::string Base64Encode(std::string_view bytes);

// Splits a response body into lines. A line ends at the four characters "<BR>" (B and R in either
// case); text after the last marker is not a line, so a body without any marker gives no lines.
// Empty lines between two markers are kept.
std::vector<std::string> SplitBrLines(std::string_view body);
