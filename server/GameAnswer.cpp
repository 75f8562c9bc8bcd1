// GameAnswer: name encoding and the answer lines.
#include "server/GameAnswer.h"

#include "base/TextCoding.h"

std::string EncodeAnswerName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() * 3);
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // No answer line may hold "Error", so the first letter of the word is escaped in any case.
        if (IsUnreservedByte(c) && !StartsWithNoCase(name.substr(i), "error")) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            AppendHexByte(out, c);
        }
    }
    return out;
}

std::string FormatScoreLines(const std::vector<RankedScore>& best)
{
    std::string body;
    for (const RankedScore& entry : best) {
        body += EncodeAnswerName(entry.name);
        body += '+';
        body += std::to_string(entry.score);
        body += "<BR>";
    }
    return body;
}

std::string FormatVersionLine(std::string_view version)
{
    return "Version " + std::string(version) + "<BR>";
}

std::string FormatErrorLine(std::string_view reason)
{
    std::string line = "Error ";
    for (char c : reason)
        line.push_back(c >= 0x20 && c < 0x7F && c != '<' ? c : '?');
    return line + "<BR>";
}
