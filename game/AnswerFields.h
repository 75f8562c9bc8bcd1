// AnswerFields: the fields of the score server's text answers - blank-parted words, decimal numbers, hashes, names.
#pragma once

#include "base/Sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The server writes its answers as lines of fields parted by one blank each; every reader of
// them reads the fields strictly with these, so that one form holds for all answers.
namespace answerfields {
inline constexpr size_t kHashDigits = 64;

// The fields of one line, split at every blank (two blanks give an empty field).
std::vector<std::string_view> Split(std::string_view line);
// Digits without a leading zero (but "0"), at most max.
[[nodiscard]] bool ReadNumber(std::string_view text, uint64_t max, uint64_t& value);
[[nodiscard]] bool ReadU32(std::string_view text, uint32_t& value);
// 64 lower-case hexadecimal digits.
[[nodiscard]] bool ReadHash(std::string_view text, Sha256Digest& digest);
// Strict percent-decoding: only unreserved bytes and "%XX" escapes; decoded minBytes..maxBytes.
[[nodiscard]] bool ReadPercentText(std::string_view text, size_t minBytes, size_t maxBytes, std::string& bytes);
} // namespace answerfields
