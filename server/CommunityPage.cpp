// CommunityPage: the list's search, sorts, table and paging, and a set's facts and level pictures.
#include "server/CommunityPage.h"

#include "base/Codepage.h"
#include "base/TextCoding.h"
#include "game/CommunityList.h"
#include "server/LeaderboardPage.h"

#include <algorithm>

namespace {

// Styles shared by the list page and the set page, passed to page::Head. pre-wrap keeps a
// description's own line breaks, and pixelated scaling keeps the small level pictures sharp when
// they are stretched to the grid's width.
constexpr const char* kCommunityStyle = R"(<style>
form.search { display: flex; gap: 0.5rem; margin: 0 0 0.8rem; }
form.search input[type=search] { flex: 1; min-width: 0; padding: 0.3rem; }
p.sorts a, p.sorts strong, p.paging a, p.paging span { margin-right: 0.8rem; }
p.description { white-space: pre-wrap; overflow-wrap: anywhere; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 0.2rem 1rem; }
dl.facts dt { color: #ffd35c; }
dl.facts dd { margin: 0; }
div.levels { display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); gap: 0.8rem; }
figure { margin: 0; }
figure img { width: 100%; height: auto; image-rendering: pixelated; display: block; }
figcaption { color: #b7c3d6; padding-top: 0.2rem; }
table.sets tbody tr td.name { color: #f2f2f2; }
</style>
)";

// Link to the list page. CommunityListQuery leaves out default values, so Newest with no search on
// page 1 gives plain "/community". The query is HTML-escaped because it goes inside an href
// attribute, where its '&' separators would otherwise be read as markup.
std::string ListHref(CommunitySort sort, const std::string& search, uint32_t page)
{
    // The search goes in UTF-8, as the form sends it.
    const std::string query = CommunityListQuery(sort, Utf8From1252(search), page);
    return query.empty() ? "/community" : "/community?" + EscapeHtml(query);
}

std::string SetHref(uint64_t id)
{
    return "/community/" + std::to_string(id);
}

// Pads to at least two digits: 7 gives "07" and 42 gives "42", while 123 keeps all three digits.
// Used for a rating's hundredths and for the levelNN picture names.
std::string TwoDigits(size_t n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A GET form, so submitting it loads /community?q=...&sort=.... The hidden field keeps the current
// sort across a new search. The form sends no page field, so a new search opens on page 1.
std::string SearchForm(CommunitySort sort, const std::string& search)
{
    return "<form class=\"search\" method=\"get\" action=\"/community\">"
           "<input type=\"search\" name=\"q\" maxlength=\"100\" aria-label=\"Set or author\" "
           "placeholder=\"Set or author\" value=\""
        + page::Text1252(search) + "\"><input type=\"hidden\" name=\"sort\" value=\"" + CommunitySortName(sort)
        + "\"><button type=\"submit\">Search</button></form>\n";
}

// The current sort is bold text rather than a link. Each other sort links with the same search and
// goes back to page 1.
std::string SortLinks(CommunitySort current, const std::string& search)
{
    const struct {
        CommunitySort sort;
        const char* text;
    } sorts[] = {
        { CommunitySort::Newest, "Newest" },
        { CommunitySort::Downloads, "Most downloaded" },
        { CommunitySort::Rating, "Best rated" },
    };
    std::string html = "<p class=\"sorts\">";
    for (const auto& s : sorts) {
        if (s.sort == current)
            html += std::string("<strong>") + s.text + "</strong>";
        else
            html += "<a href=\"" + ListHref(s.sort, search, 1) + "\">" + s.text + "</a>";
    }
    return html + "</p>\n";
}

// One row per listed set, in the order given. A set with zero ratings shows "-" here instead of
// CommunityRatingText's "no ratings".
std::string SetTable(const std::vector<CommunityListedSet>& sets)
{
    std::string html
        = "<div class=\"board\"><table class=\"sets\">\n<thead><tr><th class=\"name\">Set</th><th class=\"name\">Author"
          "</th><th class=\"score\">Levels</th><th class=\"score\">Rating</th><th class=\"score\">"
          "Downloads</th><th class=\"date\">Date</th></tr></thead>\n<tbody>\n";
    for (const CommunityListedSet& set : sets) {
        html += "<tr><td class=\"name\"><a href=\"" + SetHref(set.id) + "\">" + page::Text1252(set.name)
            + "</a></td><td class=\"name\">" + page::Text1252(set.author) + "</td><td class=\"score\">"
            + std::to_string(set.levels) + "</td><td class=\"score\">"
            + (set.ratings == 0 ? std::string("-") : CommunityRatingText(set.rating100, set.ratings))
            + "</td><td class=\"score\">" + std::to_string(set.downloads) + "</td><td class=\"date\">"
            + page::Date(set.updated) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table></div>\n";
}

std::string Paging(const CommunityListPage& list, CommunitySort sort, const std::string& search)
{
    std::string html = "<p class=\"paging\">";
    // The previous link is clamped to the last page. On page 7 of 5 it points to page 5, since
    // min(6, 5) = 5.
    if (list.page > 1)
        html += "<a href=\"" + ListHref(sort, search, std::min(list.page - 1, list.pages)) + "\" rel=\"prev\">"
            + "Page before</a>";
    html += "<span>Page " + std::to_string(list.page) + " of " + std::to_string(list.pages) + " ("
        + std::to_string(list.total) + (list.total == 1 ? " set" : " sets") + ")</span>";
    // There is no next link on the last page, or beyond it. Page 1 of 1 shows only "Page 1 of 1 (1
    // set)".
    if (list.page < list.pages)
        html += "<a href=\"" + ListHref(sort, search, list.page + 1) + "\" rel=\"next\">Next page</a>";
    return html + "</p>\n";
}

} // namespace

// rating100 holds hundredths. 425 with 12 ratings gives "4.25 (12 ratings)", 407 gives "4.07"
// through TwoDigits, and a single rating uses the singular word.
std::string CommunityRatingText(uint32_t rating100, uint32_t ratings)
{
    if (ratings == 0)
        return "no ratings";
    const std::string hundredths = TwoDigits(rating100 % 100);
    return std::to_string(rating100 / 100) + "." + hundredths + " (" + std::to_string(ratings)
        + (ratings == 1 ? " rating)" : " ratings)");
}

std::string RenderCommunityListPage(const CommunityListPage& list, CommunitySort sort, const std::string& search)
{
    std::string html = page::Head("Zonderik: community sets", kCommunityStyle);
    html += "<p class=\"note\"><a href=\"/\">Scores and official sets</a></p>\n" + SearchForm(sort, search)
        + SortLinks(sort, search);
    // The empty message depends on whether a search was given. The paging line below is shown even
    // when there are no sets.
    if (list.sets.empty())
        html += search.empty() ? "<p>No sets here yet.</p>\n" : "<p>No set or author matches the search.</p>\n";
    else
        html += SetTable(list.sets);
    return html + Paging(list, sort, search) + page::Tail();
}

// Names and the description are converted from Windows-1252 and escaped. The licence is only
// HTML-escaped. The level count is taken from details.levels, not from set.levels.
std::string RenderCommunitySetPage(const CommunitySetDetails& details, const std::string& licence)
{
    const CommunityListedSet& set = details.set;
    std::string html = page::Head("Zonderik: " + page::Text1252(set.name), kCommunityStyle);
    html += "<p class=\"note\"><a href=\"/community\">All community sets</a></p>\n";
    html += "<p class=\"author\">by " + page::Text1252(set.author) + "</p>\n";
    if (!details.description.empty())
        html += "<p class=\"description\">" + page::Text1252(details.description) + "</p>\n";
    html += "<dl class=\"facts\"><dt>Levels</dt><dd>" + std::to_string(details.levels.size())
        + "</dd><dt>Version</dt><dd>" + std::to_string(set.version) + " of " + page::Date(set.updated)
        + "</dd><dt>Licence</dt><dd>" + EscapeHtml(licence) + "</dd><dt>Downloads</dt><dd>"
        + std::to_string(set.downloads) + "</dd><dt>Rating</dt><dd>" + CommunityRatingText(set.rating100, set.ratings)
        + "</dd><dt>Package</dt><dd><a href=\"/api/v1/community/" + std::to_string(set.id) + "/package\" download=\"set"
        + std::to_string(set.id) + "-" + std::to_string(set.version) + ".zksb\">download</a></dd></dl>\n";
    html += "<h2>Levels</h2>\n<div class=\"levels\">\n";
    // Pictures are numbered from 1, and their names are padded by TwoDigits. Level 3 of set 5 is
    // /community/5/level03.png, which is the levelNN.png shape that ParseCommunityQuery reads.
    for (size_t n = 1; n <= details.levels.size(); ++n) {
        const std::string number = std::to_string(n);
        html += "<figure><img src=\"" + SetHref(set.id) + "/level" + TwoDigits(n)
            + ".png\" width=\"640\" height=\"440\"" + " alt=\"Level " + number + "\"><figcaption>Level " + number
            + "</figcaption></figure>\n";
    }
    return html + "</div>\n" + page::Tail();
}
