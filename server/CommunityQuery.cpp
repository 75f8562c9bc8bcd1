// CommunityQuery: the path's shapes, the set id, the list's parameters and the package's version.
#include "server/CommunityQuery.h"

#include "base/TextCoding.h"
#include "game/CommunityList.h"
#include "server/GameQuery.h"

#include <limits>

namespace {

// Decimal without a leading zero, 1..max.
bool ReadNumber(std::string_view digits, uint64_t max, uint64_t& value)
{
    // Capping the length at 19 digits keeps the sum below overflow: 19 nines are about 1e19, under
    // 2^64 (about 1.8e19). A leading zero is refused, so "0" fails and each number has one
    // spelling. value is written only on success.
    if (digits.empty() || digits.size() > 19 || digits[0] == '0')
        return false;
    uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > max)
        return false;
    value = number;
    return true;
}

// Ids are limited so that they fit a signed 64-bit integer.
constexpr uint64_t kMaxId = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

bool ReadSearch(std::string_view text, std::string& search)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '+') {
            byte = ' ';
        } else if (byte == '%') {
            // On success, i skips the two hex digits. A bad or truncated escape fails the whole
            // search.
            if (!PercentEscapeAt(text, i, byte))
                return false;
            i += 2;
        }
        // Control bytes are checked after decoding, so "%0A" is refused. The size check comes
        // before the push, so the 101st decoded byte fails. On failure, search is left untouched.
        if (byte < 0x20 || byte == 0x7F || decoded.size() == kMaxCommunitySearchBytes)
            return false;
        decoded.push_back(static_cast<char>(byte));
    }
    search = std::move(decoded);
    return true;
}

bool ReadSort(std::string_view value, CommunitySort& sort)
{
    // Names are matched through CommunitySortName, so the names accepted are exactly the ones
    // CommunityListQuery writes.
    for (CommunitySort s : { CommunitySort::Newest, CommunitySort::Downloads, CommunitySort::Rating }) {
        if (value == CommunitySortName(s)) {
            sort = s;
            return true;
        }
    }
    return false;
}

// The list's parameters into path; the error says what is wrong.
void ReadListQuery(std::string_view query, CommunityQuery& path)
{
    // Indexed by which: 0 for sort, 1 for q, 2 for page.
    bool seen[3] = {};
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view part = query.substr(0, end);
        // Taking the last part empties query, which ends the loop.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (part.empty())
            continue;
        const size_t equals = part.find('=');
        const std::string_view key = part.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
        const int which = key == "sort" ? 0 : key == "q" ? 1 : key == "page" ? 2 : -1;
        // A known key without '=', such as "page", is an error. "q=" with an empty value is
        // accepted as an empty search.
        if (which < 0 || equals == std::string_view::npos) {
            path.error = "the query takes sort=, q= and page= only";
            return;
        }
        if (seen[which]) {
            path.error = "a parameter is given twice";
            return;
        }
        seen[which] = true;
        // page is read into a local and stored only once it is valid.
        uint64_t page = 0;
        if (which == 0 && !ReadSort(value, path.sort))
            path.error = "sort is newest, downloads or rating";
        else if (which == 1 && !ReadSearch(value, path.search))
            path.error = "q is at most 100 bytes of text";
        else if (which == 2 && !ReadNumber(value, kMaxCommunityPage, page))
            path.error = "page is a number from 1";
        if (!path.error.empty())
            return;
        if (which == 2)
            path.page = static_cast<uint32_t>(page);
    }
}

// "/ID", "/ID/package", "/ID/levelNN.dat" (API) or "/ID/levelNN.png" (pages) after the prefix; false for
// another shape.
bool ReadSetPath(std::string_view rest, CommunityQuery& path, bool api)
{
    const size_t slash = rest.find('/');
    // The id is everything up to the first slash, or the whole rest when there is none.
    if (!ReadNumber(rest.substr(0, slash), kMaxId, path.id))
        return false;
    if (slash == std::string_view::npos) {
        path.route = api ? CommunityRoute::Details : CommunityRoute::SetPage;
        return true;
    }
    const std::string_view tail = rest.substr(slash + 1);
    // The package exists only in the API. "/community/5/package" falls through to the picture
    // check and fails there.
    if (api && tail == "package") {
        path.route = CommunityRoute::Package;
        return true;
    }
    // levelNN.png on the pages, levelNN.dat in the API
    const std::string_view ending = api ? ".dat" : ".png";
    // The length 11 is "level" (5 characters), two digits and a 4-character ending. "level07.png"
    // gives level 7, and "level00" is refused.
    if (tail.size() == 11 && tail.substr(0, 5) == "level" && tail.substr(7) == ending) {
        const char tens = tail[5], ones = tail[6];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9' || (tens == '0' && ones == '0'))
            return false;
        path.level = static_cast<uint16_t>((tens - '0') * 10 + (ones - '0'));
        path.route = api ? CommunityRoute::LevelFile : CommunityRoute::LevelPicture;
        return true;
    }
    return false;
}

} // namespace

CommunityQuery ParseCommunityQuery(std::string_view target)
{
    CommunityQuery path;
    std::string_view route;
    std::string_view query;
    if (!SplitTarget(target, route, query))
        return path;
    for (const bool api : { true, false }) {
        const std::string_view base = api ? "/api/v1/community" : "/community";
        // "/community" also prefixes "/communityX". That rest does not start with '/', so it ends
        // up NotFound below.
        if (route.substr(0, base.size()) != base)
            continue;
        const std::string_view rest = route.substr(base.size());
        if (rest.empty()) {
            path.route = api ? CommunityRoute::List : CommunityRoute::ListPage;
            ReadListQuery(query, path);
            return path;
        }
        if (rest[0] != '/' || !ReadSetPath(rest.substr(1), path, api)) {
            // The route is reset to NotFound, clearing any id ReadSetPath has already stored.
            path = CommunityQuery();
            return path;
        }
        uint64_t version = 0;
        // The query must start exactly with "version=". "version=3&x" fails ReadNumber because '&'
        // is not a digit.
        if (path.route == CommunityRoute::Package && query.substr(0, 8) == "version=") {
            if (ReadNumber(query.substr(8), std::numeric_limits<int32_t>::max(), version))
                path.version = static_cast<uint32_t>(version);
            else
                path.error = "version is a number from 1";
        } else if (!query.empty()) {
            path.error = path.route == CommunityRoute::Package ? "the query takes version= only" : "no query here";
        }
        return path;
    }
    // Neither prefix matched, so the route stays NotFound.
    return path;
}

// Each value equal to its default is left out: Newest with no search on page 2 gives "page=2".
// Parts are joined by '&' in the order sort, q, page.
std::string CommunityListQuery(CommunitySort sort, std::string_view search, uint32_t page)
{
    std::string query;
    const auto add = [&](const std::string& part) { query += (query.empty() ? "" : "&") + part; };
    if (sort != CommunitySort::Newest)
        add(std::string("sort=") + CommunitySortName(sort));
    if (!search.empty())
        add("q=" + PercentEncode(search));
    if (page != 1)
        add("page=" + std::to_string(page));
    return query;
}
