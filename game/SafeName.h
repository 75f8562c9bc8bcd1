// SafeName: checks level-set and profile names before they become components of a file path.
#pragma once

#include <string>

enum class NameCheck {
    Ok,
    Empty, // no characters
    Separator, // holds '/' or '\'
    DotDot, // holds ".."
    Control, // holds a byte below 32 or 127
    LeadingDot, // starts with '.'
};

// Whether a name may be used as one folder or file-name component under the program
// folder. Anything else could reach outside it or name a hidden file.
NameCheck CheckPathName(const std::string& name);
inline bool IsSafePathName(const std::string& name)
{
    return CheckPathName(name) == NameCheck::Ok;
}

// A short English explanation of a refusal ("" for Ok), for messages and tools.
const char* NameCheckText(NameCheck check);
