// RunUploadAnswer: reading the server's answer lines strictly.
#include "game/RunUploadAnswer.h"

#include "base/TextCoding.h"

#include <algorithm>
#include <charconv>

namespace {

struct CodeName {
    UploadRefusal refusal;
    std::string_view code;
};
// kCodes pairs each refusal with its code as the server sends it. UploadRefusalOf searches it
// front to back and takes the first match. None and Other have no row: a line never yields None,
// and any code missing here yields Other.
constexpr CodeName kCodes[] = {
    { UploadRefusal::UnknownLevel, "unknown-level" },
    { UploadRefusal::LevelHashDiffers, "level-hash-differs" },
    { UploadRefusal::RulesVersionDiffers, "rules-version-differs" },
    { UploadRefusal::MalformedRun, "malformed-run" },
    { UploadRefusal::NotCompleted, "not-completed" },
    { UploadRefusal::DoesNotComplete, "does-not-complete" },
    { UploadRefusal::UpdatesDiffer, "updates-differ" },
    { UploadRefusal::ScoreDiffers, "score-differs" },
    { UploadRefusal::BonusDiffers, "bonus-differs" },
    { UploadRefusal::LivesDiffer, "lives-differ" },
    { UploadRefusal::OverCap, "over-cap" },
    { UploadRefusal::NameDiffers, "name-differs" },
    { UploadRefusal::HiddenName, "hidden-name" },
    { UploadRefusal::Malformed, "malformed" },
    { UploadRefusal::BadSignature, "bad-signature" },
    { UploadRefusal::NameTaken, "name-taken" },
    { UploadRefusal::TooLarge, "too-large" },
    { UploadRefusal::TooMany, "too-many" },
    { UploadRefusal::StoreFailed, "store-failed" },
};
// Longer codes and texts are no answer of the score server.
constexpr size_t kMaxCodeBytes = 64;
constexpr size_t kMaxTextBytes = 500;

// Cuts the next word (up to a blank or the end) off the front of rest.
std::string_view NextWord(std::string_view& rest)
{
    // With no blank left, the word is the whole of rest and rest becomes empty. Two blanks in a
    // row give an empty word. Example: "over-cap too long" gives "over-cap" and leaves "too long".
    const size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return word;
}

// Refuses an empty word, a leading zero on a longer number ("007", though "0" passes) and a
// leading '+'. from_chars must then use up the whole word and fit it in T, so "12x" fails and an
// out-of-range value fails with result_out_of_range.
template <class T> bool ReadNumber(std::string_view word, T& value)
{
    if (word.empty() || (word.size() > 1 && word[0] == '0') || word[0] == '+')
        return false;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    return fault == std::errc() && end == word.data() + word.size();
}

bool ReadLine(std::string_view line, UploadReply& reply)
{
    // Cleared first so that no field of an earlier use of reply survives into this one.
    reply = {};
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    if (word == "refused") {
        // The code is the word after "refused". Everything behind it, blanks included, is the
        // text, which may be empty: "refused over-cap" has the code "over-cap" and the text "".
        const std::string_view code = NextWord(rest);
        if (!IsAnswerCode(code) || !IsAnswerText(rest))
            return false;
        reply.kind = UploadReply::Kind::Refused;
        reply.code = code;
        reply.refusal = UploadRefusalOf(code);
        reply.text = rest;
        return true;
    }
    if (word != "verified" && word != "known")
        return false;
    reply.kind = word == "verified" ? UploadReply::Kind::Verified : UploadReply::Kind::Known;
    const std::string_view id = NextWord(rest);
    std::string decoded;
    // 64 hex digits decode to 32 bytes, the size of a SHA-256 digest. The copy below relies on
    // that size.
    if (id.size() != 64 || !HexDecode(id, decoded))
        return false;
    std::copy(decoded.begin(), decoded.end(), reply.runId.begin());
    const std::string_view score = NextWord(rest);
    const std::string_view updates = NextWord(rest);
    // NextWord leaves rest empty after a trailing blank too, so the check on line.back() is what
    // refuses "verified ID 10 3 ". rest.empty() refuses a fourth word.
    return rest.empty() && line.back() != ' ' && ReadNumber(score, reply.score) && ReadNumber(updates, reply.updates);
}

// The body's lines, without their line ends; false when the last one has no "\n".
bool SplitLines(std::string_view body, std::vector<std::string_view>& lines, size_t maxLines)
{
    // An empty body gives no lines and true. A non-empty tail without '\n' fails. So does the
    // start of line maxLines + 1. One '\r' before each '\n' is dropped.
    size_t from = 0;
    while (from < body.size()) {
        const size_t end = body.find('\n', from);
        if (end == std::string_view::npos || lines.size() == maxLines)
            return false;
        std::string_view line = body.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        from = end + 1;
    }
    return true;
}

} // namespace

bool IsAnswerCode(std::string_view code)
{
    // The code takes only lowercase ASCII letters, digits and '-'. Uppercase, blanks and bytes of
    // 128 and above fail.
    return !code.empty() && code.size() <= kMaxCodeBytes && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool IsAnswerText(std::string_view text)
{
    // Refuses bytes 0..31 and 127, so the text holds no tab, CR or LF. An empty text passes. Bytes
    // of 128 and above are kept.
    return text.size() <= kMaxTextBytes && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127;
    });
}

UploadRefusal UploadRefusalOf(std::string_view code)
{
    for (const CodeName& known : kCodes)
        if (known.code == code)
            return known.refusal;
    return UploadRefusal::Other;
}

bool ParseRunUploadAnswer(std::string_view body, size_t runs, std::vector<UploadReply>& replies, std::string& error)
{
    replies.clear();
    std::vector<std::string_view> lines;
    // Allowing runs + 1 lines lets a single extra line reach the count message below. Example: for
    // 2 runs, 3 lines report "3 lines for 2 runs", while 4 lines fail here.
    if (!SplitLines(body, lines, runs + 1)) {
        error = "the answer does not end in a line feed or has too many lines";
        return false;
    }
    if (lines.size() != runs) {
        error = "the answer has " + std::to_string(lines.size()) + " lines for " + std::to_string(runs) + " runs";
        return false;
    }
    for (const std::string_view line : lines) {
        UploadReply reply;
        if (line.empty() || !ReadLine(line, reply)) {
            // Line numbers count from 1: replies holds the lines already read.
            error = "line " + std::to_string(replies.size() + 1) + " does not read";
            return false;
        }
        replies.push_back(std::move(reply));
    }
    return true;
}

bool ParseRunUploadRefusal(std::string_view body, UploadReply& refusal)
{
    std::vector<std::string_view> lines;
    // maxLines of 1 makes a second line fail. A well-formed verified or known line is still
    // refused, because only Kind::Refused answers the whole body.
    return SplitLines(body, lines, 1) && lines.size() == 1 && !lines[0].empty() && ReadLine(lines[0], refusal)
        && refusal.kind == UploadReply::Kind::Refused;
}
