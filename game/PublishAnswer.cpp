// PublishAnswer: reading the server's one answer line to a published set.
#include "game/PublishAnswer.h"

#include "base/TextCoding.h"
#include "game/RunUploadAnswer.h"

#include <algorithm>
#include <charconv>

namespace {

// Pairs each known refusal with the exact code text the server sends.
struct RefusalCode {
    PublishRefusal refusal;
    std::string_view code;
};
// PublishRefusalOf scans this table in order; a well-formed code missing from it maps to Other
// rather than failing the parse.
constexpr RefusalCode kRefusals[] = {
    { PublishRefusal::Malformed, "malformed" },
    { PublishRefusal::BadSignature, "bad-signature" },
    { PublishRefusal::RateLimited, "rate-limited" },
    { PublishRefusal::NameTaken, "name-taken" },
    { PublishRefusal::NameBound, "name-bound" },
    { PublishRefusal::NameHidden, "name-hidden" },
    { PublishRefusal::BadSetName, "bad-set-name" },
    { PublishRefusal::SetNameTaken, "set-name-taken" },
    { PublishRefusal::LevelDoesNotRead, "level-does-not-read" },
    { PublishRefusal::ProofMalformed, "proof-malformed" },
    { PublishRefusal::ProofForAnotherLevel, "proof-for-another-level" },
    { PublishRefusal::ProofRulesDiffer, "proof-rules-differ" },
    { PublishRefusal::ProofDoesNotComplete, "proof-does-not-complete" },
    { PublishRefusal::ProofTooLong, "proof-too-long" },
};
// The highest level number a level-bound refusal may name; 0 is already refused by Positive.
constexpr int kMaxLevel = 99;

// Cuts the field before the next blank off the front of rest; false (nothing cut) without a blank.
// The last field of a line (the hash, the text) is what remains.
bool Cut(std::string_view& rest, std::string_view& field)
{
    // Example: rest "12 3 abc" gives field "12" and leaves "3 abc". A leading blank gives an empty
    // field, which the callers' checks then refuse.
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos)
        return false;
    field = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
    return true;
}

// A decimal number from 1 up, without sign or leading zero.
template <class T> bool Positive(std::string_view word, T& value)
{
    // Checking that the first character is 1 to 9 refuses an empty word, a sign and a leading zero
    // such as "007" before from_chars runs.
    if (word.empty() || word[0] < '1' || word[0] > '9')
        return false;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars reports overflow as result_out_of_range, and the end check refuses trailing bytes
    // such as "12a".
    return fault == std::errc() && end == word.data() + word.size();
}

bool ReadPublished(std::string_view rest, PublishAnswer& answer, std::string& error)
{
    std::string_view id, version;
    std::string hash;
    if (!Cut(rest, id) || !Cut(rest, version) || !Positive(id, answer.id) || !Positive(version, answer.version)) {
        error = "the set's id or version does not read";
        return false;
    }
    // After the two cuts, rest is the whole hash, so it must be exactly 64 characters with no
    // blank in it, which decode to 32 bytes.
    if (rest.size() != 64 || !HexDecode(rest, hash)) {
        error = "the bundle's hash does not read";
        return false;
    }
    std::copy(hash.begin(), hash.end(), answer.hash.begin());
    answer.kind = PublishAnswer::Kind::Published;
    return true;
}

bool ReadRefused(std::string_view rest, PublishAnswer& answer, std::string& error)
{
    std::string_view code;
    // Example: "refused rate-limited" has no blank after the code, so the code is all of rest and
    // the text is empty.
    if (!Cut(rest, code)) { // a code without text
        code = rest;
        rest = {};
    }
    if (!IsAnswerCode(code)) {
        error = "the refusal's code does not read";
        return false;
    }
    answer.kind = PublishAnswer::Kind::Refused;
    answer.code = code;
    answer.refusal = PublishRefusalOf(code);
    // Only the level-bound codes carry a number. The same missing-blank rule lets "refused
    // proof-too-long 7" read as level 7 with empty text.
    if (IsLevelRefusal(answer.refusal)) {
        std::string_view level;
        if (!Cut(rest, level)) {
            level = rest;
            rest = {};
        }
        if (!Positive(level, answer.level) || answer.level > kMaxLevel) {
            error = "the refused level's number does not read";
            return false;
        }
    }
    if (!IsAnswerText(rest)) {
        error = "the refusal's text does not read";
        return false;
    }
    answer.text = rest;
    return true;
}

} // namespace

PublishRefusal PublishRefusalOf(std::string_view code)
{
    for (const RefusalCode& known : kRefusals)
        if (known.code == code)
            return known.refusal;
    return PublishRefusal::Other;
}

bool IsLevelRefusal(PublishRefusal refusal)
{
    // Relies on the enum's order: the level-bound values must stay contiguous from
    // LevelDoesNotRead to ProofTooLong.
    return refusal >= PublishRefusal::LevelDoesNotRead && refusal <= PublishRefusal::ProofTooLong;
}

bool ParsePublishAnswer(std::string_view body, PublishAnswer& answer, std::string& error)
{
    // Reset first so no field from an earlier answer survives.
    answer = {};
    std::string_view line = body;
    // At most one "\n" is stripped and then one "\r"; a body ending in "\n\n" still holds a line
    // feed and is refused as more than one line.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\n') != std::string_view::npos) {
        error = "the answer has more than one line";
        return false;
    }
    std::string_view word;
    std::string_view rest = line;
    // When Cut finds no blank, word stays empty and matches neither keyword, so a bare "published"
    // or "refused" falls through to the error.
    if (Cut(rest, word) && word == "published")
        return ReadPublished(rest, answer, error);
    if (word == "refused")
        return ReadRefused(rest, answer, error);
    error = "the answer is neither published nor refused";
    return false;
}
