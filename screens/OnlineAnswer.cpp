// OnlineAnswer: answer lines, the merge and the server addresses.
#include "screens/OnlineAnswer.h"

#include "base/TextCoding.h"
#include "game/ScoreTable.h"
#include "net/WebText.h"

#include <cstdio>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// atoi's reading with the value clamped to int32 instead of overflowing.
int32_t ReadScore(std::string_view text)
{
    size_t i = 0;
    // Leading blanks are skipped, as atoi does.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one past INT32_MAX so that "-2147483648" still fits: "-99999999999" reads as
        // INT32_MIN, and "99999999999" is cut to INT32_MAX below.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    // With no digits the value stays 0, so "+x" and "" both read as 0.
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

} // namespace

OnlineAnswer OnlineAnswer::Read(std::string_view body)
{
    static constexpr std::string_view kVersion = "Version ";
    OnlineAnswer answer;
    for (const std::string& line : SplitBrLines(body)) {
        // This is a prefix test: a line shorter than "Version " compares unequal. A later version
        // line overwrites an earlier one.
        if (line.compare(0, kVersion.size(), kVersion) == 0) {
            answer.hasVersion = true;
            answer.version = line.substr(kVersion.size());
            continue;
        }
        // This test comes after the version test, so a version line that holds "Error" is still
        // read as the version.
        if (line.find("Error") != std::string::npos)
            continue;
        // Only the first '+' splits: "a+b+5" gives the name "a" and the score text "b+5", which
        // reads as 0.
        const size_t plus = line.find('+');
        if (plus == std::string::npos)
            continue;
        OnlineEntry entry;
        entry.name = PercentDecode(std::string_view(line).substr(0, plus));
        // The length is checked after decoding, so "%41" counts as one byte.
        if (entry.name.size() > kMaxOnlineNameBytes)
            continue;
        entry.score = ReadScore(std::string_view(line).substr(plus + 1));
        answer.entries.push_back(std::move(entry));
    }
    return answer;
}

size_t MergeOnlineEntries(ScoreTable& table, const std::vector<OnlineEntry>& entries)
{
    size_t inserted = 0;
    for (const OnlineEntry& entry : entries) {
        bool present = false;
        // Places are 1-based. The table is searched as it grows, so an entry given twice in one
        // answer goes in at most once.
        for (uint32_t p = 1; p <= table.Capacity() && !present; ++p)
            present = table.ScoreAt(p) == entry.score && table.NameAt(p) == entry.name;
        // A false from Insert means the score ranked below every place; it is not counted.
        if (!present && table.Insert(entry.score, entry.name))
            ++inserted;
    }
    return inserted;
}

std::string OnlineServerBase(std::string_view setting)
{
    while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t'))
        setting.remove_prefix(1);
    while (!setting.empty() && (setting.back() == ' ' || setting.back() == '\t' || setting.back() == '/'))
        setting.remove_suffix(1);
    if (setting.empty())
        return std::string();
    if (setting.find("://") == std::string_view::npos)
        return "http://" + std::string(setting);
    return std::string(setting);
}

std::string ScoreUploadAddress(const std::string& base, const ScoreTable& table)
{
    std::string address = base + "/myscore.php?enter&ZonderikScores";
    for (uint32_t p = 1; p <= 10; ++p) {
        char score[16];
        // The longest int32 in decimal is 11 characters, which fits the 16-byte buffer.
        std::snprintf(score, sizeof score, "%d", table.ScoreAt(p));
        address += "&" + PercentEncode(table.NameAt(p)) + "&" + score;
    }
    return address;
}

std::string VersionQueryAddress(const std::string& base)
{
    return base + "/version.php?show&Versionen&Zonderik";
}
