// SafeName: the name rules for path components.
#include "game/SafeName.h"

NameCheck CheckPathName(const std::string& name)
{
    // The checks run in this order, so a name breaking several rules reports the first: ".." gives
    // LeadingDot and "a/.." gives Separator. Bytes of 128 and above pass.
    if (name.empty())
        return NameCheck::Empty;
    if (name[0] == '.')
        return NameCheck::LeadingDot;
    for (const char c : name) {
        if (c == '/' || c == '\\')
            return NameCheck::Separator;
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return NameCheck::Control;
    }
    if (name.find("..") != std::string::npos)
        return NameCheck::DotDot;
    return NameCheck::Ok;
}

const char* NameCheckText(NameCheck check)
{
    switch (check) {
    case NameCheck::Ok:
        return "";
    case NameCheck::Empty:
        return "the name is empty";
    case NameCheck::Separator:
        return "the name contains a path separator";
    case NameCheck::DotDot:
        return "the name contains \"..\"";
    case NameCheck::Control:
        return "the name contains a control character";
    case NameCheck::LeadingDot:
        return "the name starts with a dot";
    }
    // Reached only for a value outside the enum's named cases.
    return "the name is not allowed";
}
