// GameQuery: target normalisation, query fields, name decoding and score checks.
#include "server/GameQuery.h"

#include "base/TextCoding.h"

#include <limits>

namespace {

// Bytes that are no text in the game's code page: C0 controls, DEL and the unassigned
// Windows-1252 bytes (which would otherwise turn into C1 controls on the web page).
bool IsControlByte(uint8_t b)
{
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Keeps empty fields: an empty query gives one empty field and "a&&b" gives "a", "" and "b", so
// positions stay fixed for the name/score pairing.
std::vector<std::string_view> SplitFields(std::string_view query)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t amp = query.find('&', start);
        fields.push_back(query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos)
            return fields;
        start = amp + 1;
    }
}

// Only ASCII digits, no sign; leading zeros pass. Checking after each digit keeps value at most
// 2^31-1 before the next step, so the int64 cannot overflow: "2147483648" fails at its last digit.
bool ParseScore(std::string_view field, int32_t& score)
{
    if (field.empty())
        return false;
    int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return false;
    }
    score = static_cast<int32_t>(value);
    return true;
}

// Keeps route Upload with no pairs, so the caller answers a failed upload, not a missing page.
GameQuery Malformed(std::string reason)
{
    GameQuery query;
    query.route = GameRoute::Upload;
    query.error = std::move(reason);
    return query;
}

} // namespace

bool SplitTarget(std::string_view target, std::string_view& path, std::string_view& query)
{
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) {
        // Absolute form: drop the scheme and the authority.
        const size_t authority = target.find("//") + 2;
        const size_t end = target.find_first_of("/?", authority);
        if (end == std::string_view::npos || target[end] == '?') {
            path = "/";
            query = end == std::string_view::npos ? std::string_view() : target.substr(end + 1);
            return true;
        }
        target = target.substr(end);
    }
    if (target.empty() || target.front() != '/')
        return false;
    const size_t mark = target.find('?');
    path = target.substr(0, mark);
    query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    return true;
}

bool DecodeNameField(std::string_view field, std::string& name, std::string& error)
{
    name.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(field[i]);
        if (byte == '%') {
            if (!PercentEscapeAt(field, i, byte)) {
                error = "bad percent escape in a name";
                return false;
            }
            // With the loop's ++i this steps over the '%' and the two characters after it.
            i += 2;
        }
        // Tested before the control check, which also matches 0, so a zero byte gets its own
        // reason.
        if (byte == 0) {
            error = "zero byte in a name";
            return false;
        }
        if (IsControlByte(byte)) {
            error = "control character in a name";
            return false;
        }
        // Counts decoded bytes before appending: exactly kMaxNameBytes pass, the next fails, and
        // "%41" counts as one.
        if (name.size() == kMaxNameBytes) {
            error = "name longer than " + std::to_string(kMaxNameBytes) + " bytes";
            return false;
        }
        name.push_back(static_cast<char>(byte));
    }
    return true;
}

GameQuery ParseGameQuery(std::string_view target)
{
    GameQuery result;
    std::string_view path;
    std::string_view query;
    if (!SplitTarget(target, path, query))
        return result;
    // The root answers with any query; the version route needs its exact query.
    if (path == "/") {
        result.route = GameRoute::Leaderboard;
        return result;
    }
    if (path == "/version.php") {
        if (query == "show&Versionen&Zonderik")
            result.route = GameRoute::Version;
        return result;
    }
    if (path != "/myscore.php")
        return result;

    const std::vector<std::string_view> fields = SplitFields(query);
    // Without the two leading fields the request is not found, not malformed.
    if (fields.size() < 2 || fields[0] != "enter" || fields[1] != "ZonderikScores")
        return result;
    const size_t rest = fields.size() - 2;
    // Counts are checked before decoding any name: "enter&ZonderikScores&Bob&12&Ann" leaves three
    // fields and fails here.
    if (rest % 2 != 0)
        return Malformed("a name without a score");
    if (rest / 2 > kMaxUploadPairs)
        return Malformed("more than " + std::to_string(kMaxUploadPairs) + " entries");

    result.route = GameRoute::Upload;
    std::string error;
    // A bad field drops the pairs already read. An empty name is skipped only after its score
    // passed, so "&7" is dropped but "&x" is malformed.
    for (size_t f = 2; f < fields.size(); f += 2) {
        ScorePair pair;
        if (!DecodeNameField(fields[f], pair.name, error))
            return Malformed(error);
        if (!ParseScore(fields[f + 1], pair.score))
            return Malformed("score is not a whole number from 0 to 2147483647");
        if (!pair.name.empty())
            result.pairs.push_back(std::move(pair));
    }
    return result;
}

std::string_view TargetPath(std::string_view target)
{
    std::string_view path;
    std::string_view query;
    if (SplitTarget(target, path, query))
        return path;
    // Fallback for neither form: the raw text before '?', so the log never shows a query.
    return target.substr(0, target.find('?'));
}
