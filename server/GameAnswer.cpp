// GameAnswer: name encoding and the answer lines.
#include "server/GameAnswer.h"

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsErrorWord(std::string_view name, size_t at)
{
    static constexpr std::string_view kWord = "error";
    if (name.size() - at < kWord.size())
        return false;
    for (size_t i = 0; i < kWord.size(); ++i) {
        if (Lower(name[at + i]) != kWord[i])
            return false;
    }
    return true;
}

void AppendEscape(std::string& out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

} // namespace

std::string EncodeAnswerName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() * 3);
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsUnreserved(c) && !StartsErrorWord(name, i))
            out.push_back(static_cast<char>(c));
        else
            AppendEscape(out, c);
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
