// ProgramVersion: the version this program was built as, and the one rule by which versions are ordered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The project version from the build ("0.1"): what the game reports, compares the server's
// answer with, and what zonderik-server answers unless told otherwise.
const char* ProgramVersion();

// A version is dotted decimal numbers ("2", "0.1", "1.10.3"). Two versions are ordered by
// their numbers part by part, a missing part counting as 0, so "1" equals "1.0" and "0.10"
// is above "0.9".

// The numbers of a version text that is nothing else; nullopt for "", "1.", ".1", "1..2",
// "v1", "1 beta" or a part of more than nine digits.
std::optional<std::vector<uint32_t>> ParseVersion(std::string_view text);

// The dotted numbers at the start of text (blanks before them skipped; "1.2.7 beta" gives
// 1, 2, 7). A text without a number at its start gives none, which orders as version 0.
std::vector<uint32_t> LeadingVersion(std::string_view text);

// True when offered is above own by the rule above; both read with LeadingVersion.
bool IsNewerVersion(std::string_view offered, std::string_view own);
