// ProgramVersion: the built-in version and the reading and ordering of version texts.
#include "base/ProgramVersion.h"

#ifndef ZK_VERSION
#error "ZK_VERSION must give the program's version"
#endif

namespace {

// Nine digits fit uint32_t; no real version part comes near.
constexpr size_t kMaxPartDigits = 9;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the dotted numbers from text[pos]; pos ends after the last number read. A part
// longer than kMaxPartDigits ends the reading with ok false.
std::vector<uint32_t> ReadParts(std::string_view text, size_t& pos, bool& ok)
{
    std::vector<uint32_t> parts;
    ok = true;
    while (pos < text.size() && IsDigit(text[pos])) {
        uint32_t part = 0;
        size_t digits = 0;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits)
            if (digits < kMaxPartDigits)
                part = part * 10 + static_cast<uint32_t>(text[pos] - '0');
        if (digits > kMaxPartDigits)
            ok = false;
        parts.push_back(part);
        if (pos + 1 < text.size() && text[pos] == '.' && IsDigit(text[pos + 1]))
            ++pos;
        else
            break;
    }
    return parts;
}

} // namespace

const char* ProgramVersion()
{
    return ZK_VERSION;
}

std::optional<std::vector<uint32_t>> ParseVersion(std::string_view text)
{
    size_t pos = 0;
    bool ok = true;
    std::vector<uint32_t> parts = ReadParts(text, pos, ok);
    if (!ok || parts.empty() || pos != text.size())
        return std::nullopt;
    return parts;
}

std::vector<uint32_t> LeadingVersion(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool ok = true;
    return ReadParts(text, pos, ok);
}

bool IsNewerVersion(std::string_view offered, std::string_view own)
{
    const std::vector<uint32_t> a = LeadingVersion(offered);
    const std::vector<uint32_t> b = LeadingVersion(own);
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const uint32_t x = i < a.size() ? a[i] : 0;
        const uint32_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}
