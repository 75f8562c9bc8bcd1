// CommunityList: reading the community answers line by line, and their addresses.
#include "game/CommunityList.h"

#include "base/TextCoding.h"
#include "game/AnswerFields.h"

#include <cstdio>
#include <limits>

namespace {

using answerfields::ReadHash;
using answerfields::ReadNumber;
using answerfields::ReadPercentText;
using answerfields::ReadU32;
using Fields = std::vector<std::string_view>;

// The most levels a set line may give (LEVELS 1..99); also the highest level number a refusal may
// name.
constexpr uint32_t kMaxLevels = 99;
// RATING100 is the mean stars times 100, so a mean of five stars gives the top value of 500.
constexpr uint32_t kMaxRating100 = 500;
constexpr size_t kMaxAuthorBytes = 100;
constexpr size_t kMaxNameBytes = 64;
constexpr size_t kMaxDescriptionBytes = 1000;
constexpr size_t kMaxLicenceBytes = 64;
// The word "set" followed by ten values: id, version, levels, rating, ratings, downloads, updated,
// hash, author and name.
constexpr size_t kSetFields = 11;

// Sets the reason and returns false, so each reader can give up in a single return statement.
bool Fail(std::string& error, const char* why)
{
    error = why;
    return false;
}

// The lines of a body, each without its "\n"; false when the last one has none.
bool SplitLines(std::string_view body, size_t maxBytes, std::vector<std::string_view>& lines, std::string& error)
{
    // The lines view body, so they stay valid only while the answer's bytes do. Example:
    // "a\n\nb\n" gives "a", "" and "b"; "a\nb" fails at the cut "b"; an empty body gives no lines
    // and true.
    lines.clear();
    // The size is checked before any splitting, so an oversized body is refused whatever its lines
    // hold.
    if (body.size() > maxBytes)
        return Fail(error, "the answer is too long");
    while (!body.empty()) {
        const size_t end = body.find('\n');
        if (end == std::string_view::npos)
            return Fail(error, "the last line has no end");
        lines.push_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    return true;
}

// The id is capped at the largest int64_t, and 0 is refused, matching "ID at least 1".
bool ReadId(std::string_view text, uint64_t& id)
{
    return ReadNumber(text, std::numeric_limits<int64_t>::max(), id) && id != 0;
}

bool ReadSetLine(std::string_view line, CommunityEntry& entry, std::string& error)
{
    const Fields f = answerfields::Split(line);
    if (f[0] != "set")
        return Fail(error, "a set line was expected");
    if (f.size() != kSetFields)
        return Fail(error, "a set line needs eleven fields");
    uint64_t updated = 0;
    // The id goes through ReadId (1..2^63-1), and a version of 0 is refused.
    if (!ReadId(f[1], entry.id) || !ReadU32(f[2], entry.version) || entry.version == 0)
        return Fail(error, "a set line has a bad id or version");
    if (!ReadU32(f[3], entry.levels) || entry.levels == 0 || entry.levels > kMaxLevels)
        return Fail(error, "a set line has a bad level count");
    if (!ReadU32(f[4], entry.rating100) || entry.rating100 > kMaxRating100 || !ReadU32(f[5], entry.ratings)
        || !ReadNumber(f[6], std::numeric_limits<uint64_t>::max(), entry.downloads)
        || !ReadNumber(f[7], std::numeric_limits<int64_t>::max(), updated))
        return Fail(error, "a set line has a bad figure");
    entry.updated = static_cast<int64_t>(updated);
    if (!ReadHash(f[8], entry.hash))
        return Fail(error, "a set line has a bad hash");
    // The author may be 1..100 decoded bytes and the name 1..64; both are percent-decoded into the
    // entry.
    if (!ReadPercentText(f[9], 1, kMaxAuthorBytes, entry.author)
        || !ReadPercentText(f[10], 1, kMaxNameBytes, entry.name))
        return Fail(error, "a set line has a bad name");
    return true;
}

bool ReadPageLine(std::string_view line, CommunityPage& page, std::string& error)
{
    const Fields f = answerfields::Split(line);
    // The shape must be "page N of M TOTAL": exactly five fields, with "of" in the third.
    if (f.size() != 5 || f[0] != "page" || f[2] != "of")
        return Fail(error, "a bad page line");
    if (!ReadU32(f[1], page.page) || !ReadU32(f[3], page.pages) || page.page == 0 || page.pages == 0
        || !ReadNumber(f[4], std::numeric_limits<uint64_t>::max(), page.total) || page.total < page.sets.size())
        return Fail(error, "a page line has a bad figure");
    return true;
}

bool ReadLicence(std::string_view line, std::string& licence, std::string& error)
{
    constexpr std::string_view kWord = "licence ";
    // substr of a shorter line gives the whole line, which cannot equal kWord, so a short line
    // fails here instead of throwing.
    if (line.substr(0, kWord.size()) != kWord)
        return Fail(error, "the licence line was expected");
    const std::string_view id = line.substr(kWord.size());
    // The licence must be 1..64 characters, each a letter, digit, '.', '-' or '+'.
    if (id.empty() || id.size() > kMaxLicenceBytes)
        return Fail(error, "a bad licence");
    for (const char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                || c == '+'))
            return Fail(error, "a bad licence");
    licence = id;
    return true;
}

bool ReadDescription(std::string_view line, std::string& description, std::string& error)
{
    constexpr std::string_view kWord = "description ";
    if (line.substr(0, kWord.size()) != kWord)
        return Fail(error, "the description line was expected");
    // The text may decode to nothing (minimum 0), but "description" without its blank already
    // fails the prefix check above.
    if (!ReadPercentText(line.substr(kWord.size()), 0, kMaxDescriptionBytes, description))
        return Fail(error, "a bad description");
    return true;
}

bool ReadLevelLine(std::string_view line, uint32_t number, Sha256Digest& hash, std::string& error)
{
    const Fields f = answerfields::Split(line);
    uint32_t n = 0;
    // The number must equal the expected one, so level lines must run 1, 2, 3 … in order, each
    // once.
    if (f.size() != 3 || f[0] != "level" || !ReadU32(f[1], n) || n != number || !ReadHash(f[2], hash))
        return Fail(error, "a bad level line");
    return true;
}

} // namespace

bool ParseCommunityList(std::string_view body, CommunityPage& page, std::string& error)
{
    // Resetting first means an earlier answer's sets never survive. Sets read before a failure
    // stay in page.
    page = CommunityPage();
    std::vector<std::string_view> lines;
    if (!SplitLines(body, CommunityPage::kMaxBytes, lines, error))
        return false;
    if (lines.empty())
        return Fail(error, "the page line is missing");
    // lines is not empty here, so the subtraction cannot wrap. Every line but the last is a set
    // line: 21 lines allow 20 sets, and 22 are refused.
    if (lines.size() - 1 > CommunityPage::kSetsPerPage)
        return Fail(error, "more sets than a page holds");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (!ReadSetLine(lines[i], page.sets.emplace_back(), error))
            return false;
    return ReadPageLine(lines.back(), page, error);
}

bool ParseCommunityDetail(std::string_view body, CommunityDetail& detail, std::string& error)
{
    detail = CommunityDetail();
    std::vector<std::string_view> lines;
    if (!SplitLines(body, CommunityDetail::kMaxBytes, lines, error))
        return false;
    // The set, licence and description lines come first, before any level line.
    if (lines.size() < 3)
        return Fail(error, "the answer is cut short");
    if (!ReadSetLine(lines[0], detail.set, error) || !ReadLicence(lines[1], detail.licence, error)
        || !ReadDescription(lines[2], detail.description, error))
        return false;
    // Example: LEVELS 3 needs exactly six lines. ReadSetLine has already made levels at least 1.
    if (lines.size() - 3 != detail.set.levels)
        return Fail(error, "the level lines are not one per level");
    for (uint32_t n = 1; n <= detail.set.levels; ++n)
        if (!ReadLevelLine(lines[2 + n], n, detail.levelHashes.emplace_back(), error))
            return false;
    return true;
}

bool ParseCommunityRated(std::string_view body, uint64_t id, CommunityRating& rating, std::string& error)
{
    std::vector<std::string_view> lines;
    // The whole one-line answer may be at most 256 bytes.
    if (!SplitLines(body, 256, lines, error))
        return false;
    // Anything but exactly one line gives empty fields, which fail the size test below.
    const Fields f = lines.size() == 1 ? answerfields::Split(lines[0]) : Fields {};
    // The answer must name the set that was rated, with stars 1..5, RATING100 0..500 and at least
    // one rating. rating's fields may already be written when the check fails.
    if (f.size() != 5 || f[0] != "rated" || !ReadId(f[1], rating.id) || rating.id != id || !ReadU32(f[2], rating.stars)
        || rating.stars < 1 || rating.stars > 5 || !ReadU32(f[3], rating.rating100) || rating.rating100 > kMaxRating100
        || !ReadU32(f[4], rating.ratings) || rating.ratings == 0)
        return Fail(error, "not the answer to a rating");
    return true;
}

bool ParseCommunityDone(std::string_view body, std::string_view word, uint64_t id, std::string& error)
{
    std::vector<std::string_view> lines;
    if (!SplitLines(body, 256, lines, error))
        return false;
    const Fields f = lines.size() == 1 ? answerfields::Split(lines[0]) : Fields {};
    uint64_t answered = 0;
    // word is the expected answer word, such as "reported" or "withdrawn", and the id must be the
    // one asked about.
    if (f.size() != 2 || f[0] != word || !ReadId(f[1], answered) || answered != id)
        return Fail(error, "not the answer to the request");
    return true;
}

bool ParseCommunityRefusal(std::string_view body, CommunityRefusal& refusal)
{
    refusal = CommunityRefusal();
    // A refusal may be at most 1024 bytes.
    if (body.size() > 1024)
        return false;
    // Only one final "\n" is dropped; any other line end makes the find below refuse the body.
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    constexpr std::string_view kWord = "refused ";
    if (body.substr(0, kWord.size()) != kWord || body.find('\n') != std::string_view::npos)
        return false;
    body.remove_prefix(kWord.size());
    // With no blank after the code, substr takes the whole rest as the code and rest is left
    // empty.
    const size_t codeEnd = body.find(' ');
    refusal.code = body.substr(0, codeEnd);
    if (refusal.code.empty())
        return false;
    // Codes hold only lower-case letters, digits and '-'.
    for (const char c : refusal.code)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    std::string_view rest = codeEnd == std::string_view::npos ? std::string_view() : body.substr(codeEnd + 1);
    // "refused CODE N TEXT": a level number first.
    const size_t numberEnd = rest.find(' ');
    uint32_t level = 0;
    // A level is taken only if a number 1..99 is followed by a blank; otherwise the whole rest is
    // the text. "refused bad-level 3 too big" gives level 3 and text "too big"; "refused
    // unknown-set no such set" gives level 0 and text "no such set"; "refused x 3" gives text "3".
    if (numberEnd != std::string_view::npos && ReadU32(rest.substr(0, numberEnd), level) && level >= 1
        && level <= kMaxLevels) {
        refusal.level = level;
        rest.remove_prefix(numberEnd + 1);
    }
    refusal.text = rest;
    return true;
}

std::string CommunityMeanStars(uint32_t rating100)
{
    // Rounds half up to tenths: 425 → 430/10 = 43 → "4.3"; 444 → 44 → "4.4"; 500 → "5.0"; 0 →
    // "0.0".
    const uint32_t tenths = (rating100 + 5) / 10;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

const char* CommunitySortName(CommunitySort sort)
{
    // Newest, and any value outside the three cases, both end up as "newest".
    switch (sort) {
    case CommunitySort::Downloads:
        return "downloads";
    case CommunitySort::Rating:
        return "rating";
    case CommunitySort::Newest:
        break;
    }
    return "newest";
}

std::string CommunityListAddress(const std::string& base, CommunitySort sort, std::string_view query, uint32_t page)
{
    std::string address = base + "/api/v1/community?sort=" + CommunitySortName(sort);
    if (!query.empty())
        address += "&q=" + PercentEncode(query.substr(0, kMaxCommunityQueryBytes));
    // Page 0 is sent as page 1, since pages are counted from 1.
    return address + "&page=" + std::to_string(page == 0 ? 1 : page);
}

std::string CommunitySetAddress(const std::string& base, uint64_t id)
{
    return base + "/api/v1/community/" + std::to_string(id);
}

std::string CommunityPackageAddress(const std::string& base, uint64_t id)
{
    return CommunitySetAddress(base, id) + "/package";
}

std::string CommunityLevelAddress(const std::string& base, uint64_t id, int number)
{
    char name[16];
    // "%02d" pads to two digits: 7 gives "/level07.dat". The 16-byte buffer holds any number from
    // 1 to 99.
    std::snprintf(name, sizeof name, "/level%02d.dat", number);
    return CommunitySetAddress(base, id) + name;
}

std::string CommunityActionAddress(const std::string& base, uint64_t id, std::string_view word)
{
    // Example: base, id 12 and "rating" give base + "/api/v1/community/12/rating".
    return CommunitySetAddress(base, id) + "/" + std::string(word);
}
