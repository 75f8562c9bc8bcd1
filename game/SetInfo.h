// SetInfo: the set information file "<set>\setinfo.dat" of a level-set folder.
#pragma once

#include <cstdint>
#include <string>

class Stream;

// File layout (int32 little-endian): 1 (ignored when read), format number 1, text
// length L, L bytes of set text without terminator, day (1..31), month (1..12), year.
// A reader uses the fields after the format number only when it is 1.
struct SetInfo {
    std::string text;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
};

// False when the format number is not 1 (info is then left empty). A short file reads
// its missing fields as 0; a text length beyond the data reads only what is there.
[[nodiscard]] bool ReadSetInfo(Stream& stream, SetInfo& info);
// False also when the set name is refused or the file cannot be opened.
[[nodiscard]] bool ReadSetInfo(const std::string& set, SetInfo& info);
void WriteSetInfo(Stream& stream, const SetInfo& info);
// "<set>\setinfo.dat" to read: the user folder's when it exists, else the installed one.
std::string SetInfoPath(const std::string& set);
