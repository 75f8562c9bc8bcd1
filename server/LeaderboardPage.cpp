// LeaderboardPage: escaping, the pages' markup and style, and their tables.
#include "server/LeaderboardPage.h"

#include "base/Codepage.h"
#include "base/TextCoding.h"

#include <ctime>

namespace {

constexpr const char* kStyle = R"(<style>
body { margin: 0; padding: 1rem; font-family: sans-serif; background: #14233a; color: #f2f2f2; }
main { max-width: 44rem; margin: 0 auto; }
h1 { font-size: 1.6rem; margin: 0 0 1rem; }
h2 { font-size: 1.2rem; margin: 1.5rem 0 0.5rem; color: #ffd35c; }
a { color: #9fd0ff; }
p.note { color: #b7c3d6; margin: 0.3rem 0; }
div.board { overflow-x: auto; }
table { width: 100%; border-collapse: collapse; font-size: 1rem; }
th, td { padding: 0.4rem 0.5rem; text-align: left; border-bottom: 1px solid #34496b; }
th { color: #ffd35c; }
th.rank, td.rank, th.score, td.score { text-align: right; font-variant-numeric: tabular-nums; }
td.name { white-space: pre-wrap; overflow-wrap: anywhere; }
td.date { white-space: nowrap; color: #b7c3d6; }
ul.sets { padding-left: 1.2rem; line-height: 1.8; }
tbody tr:nth-child(-n+3) td.name { color: #ffd35c; }
@media (max-width: 30rem) { body { padding: 0.5rem; } th, td { padding: 0.3rem; font-size: 0.9rem; } }
</style>
)";

// The document up to the page's heading; the title is escaped UTF-8.
std::string Head(const std::string& title, const char* extraStyle = "")
{
    // The title goes in twice, into <title> and <h1>, exactly as given, so callers pass it already
    // escaped, as RenderSetPage does through Text1252. extraStyle comes after kStyle, so its rules
    // come later in the cascade than the shared ones.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + title + "</title>\n" + kStyle + extraStyle + "</head>\n<body>\n<main>\n<h1>" + title + "</h1>\n";
}

constexpr const char* kTail = "</main>\n</body>\n</html>\n";

// Turns seconds since the epoch into a UTC day; for example, 0 gives "1970-01-01". When gmtime_r
// cannot convert the value, the date cell is left empty.
std::string FormatDate(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts {};
    if (gmtime_r(&t, &parts) == nullptr)
        return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Player and set names arrive in Windows-1252, and converting them to UTF-8 before escaping keeps
// every byte shown as text, never as markup.
std::string Text1252(const std::string& text1252)
{
    return EscapeHtml(Utf8From1252(text1252));
}

// html is inserted unescaped, so callers pass text already run through Text1252 or markup they
// built themselves.
std::string Cell(const char* kind, const std::string& html)
{
    return std::string("<td class=\"") + kind + "\">" + html + "</td>";
}

std::string LevelHref(const Sha256Digest& hash)
{
    return "/levels/" + Sha256Hex(hash);
}

std::string SetHref(const std::string& set)
{
    // The set name is percent-encoded for the path, while its visible text goes through Text1252
    // instead.
    return "/sets/" + PercentEncode(set);
}

// "SET level N" as a link to the level's page.
std::string LevelLink(const PageLevel& level)
{
    return "<a href=\"" + LevelHref(level.hash) + "\">" + Text1252(level.set) + " level " + std::to_string(level.number)
        + "</a>";
}

// The run file of an entry, for download under a name of its own.
std::string RunLink(const BoardEntry& entry, const std::string& text)
{
    // The run's digest in hex names both the download path and the saved file, "<hex>.run".
    const std::string id = Sha256Hex(entry.run);
    return "<a href=\"/api/v1/runs/" + id + "\" download=\"" + id + ".run\">" + text + "</a>";
}

std::string ParText(const std::optional<uint32_t>& par)
{
    // "-" stands for a level with no par.
    return par ? std::to_string(*par) : "-";
}

// Opens a table with one header cell per (class, title) pair, and both go in unescaped; every
// caller passes literals. Rows must use the same classes in the same order so the column styles
// line up.
std::string TableStart(std::initializer_list<std::pair<const char*, const char*>> columns)
{
    std::string html = "<div class=\"board\"><table>\n<thead><tr>";
    for (const auto& [kind, title] : columns)
        html += std::string("<th class=\"") + kind + "\">" + title + "</th>";
    return html + "</tr></thead>\n<tbody>\n";
}

constexpr const char* kTableEnd = "</tbody>\n</table></div>\n";

std::string ScoreTable(const std::vector<RankedScore>& best)
{
    // An empty list gives a sentence instead of an empty table.
    if (best.empty())
        return "<p>No scores yet.</p>\n";
    std::string html = TableStart({ { "rank", "#" }, { "name", "Name" }, { "score", "Score" }, { "date", "Date" } });
    // The rank is the position plus one, so the list must already be in board order, and equal
    // scores still get different ranks.
    for (size_t i = 0; i < best.size(); ++i) {
        const RankedScore& entry = best[i];
        html += "<tr>" + Cell("rank", std::to_string(i + 1)) + Cell("name", Text1252(entry.name))
            + Cell("score", std::to_string(entry.score)) + Cell("date", FormatDate(entry.created)) + "</tr>\n";
    }
    return html + kTableEnd;
}

// A level's board: each entry's score or updates links its run.
std::string EntryTable(const std::vector<BoardEntry>& entries, bool byUpdates)
{
    if (entries.empty())
        return "<p>No verified runs yet.</p>\n";
    // Both numeric columns take the class "score" so they align right.
    std::string html = TableStart(
        { { "rank", "#" }, { "name", "Name" }, { "score", "Score" }, { "score", "Updates" }, { "date", "Date" } });
    for (size_t i = 0; i < entries.size(); ++i) {
        const BoardEntry& entry = entries[i];
        const std::string score = std::to_string(entry.score);
        const std::string updates = std::to_string(entry.updates);
        // byUpdates picks which number carries the run link. On the fewest-updates board the
        // updates link, and on the best-score board the score does; for example, a score of 1200
        // with 340 updates links "340" when byUpdates is true.
        html += "<tr>" + Cell("rank", std::to_string(i + 1)) + Cell("name", Text1252(entry.name))
            + Cell("score", byUpdates ? score : RunLink(entry, score))
            + Cell("score", byUpdates ? RunLink(entry, updates) : updates) + Cell("date", FormatDate(entry.created))
            + "</tr>\n";
    }
    return html + kTableEnd;
}

std::string StandingTable(const std::vector<SetStanding>& standings, const char* totalTitle, const char* none)
{
    // none is the sentence shown when the list is empty. totalTitle heads the summed column, which
    // holds either a score total or an updates total.
    if (standings.empty())
        return std::string("<p>") + none + "</p>\n";
    std::string html = TableStart({ { "rank", "#" }, { "name", "Name" }, { "score", totalTitle } });
    for (size_t i = 0; i < standings.size(); ++i) {
        html += "<tr>" + Cell("rank", std::to_string(i + 1)) + Cell("name", Text1252(standings[i].name))
            + Cell("score", std::to_string(standings[i].total)) + "</tr>\n";
    }
    return html + kTableEnd;
}

// "NAME SCORE" of a record or "NAME UPDATES" of a fastest run, linking the run; "-" for none.
std::string BestText(const std::optional<BoardEntry>& entry, bool updates)
{
    if (!entry)
        return "-";
    // updates selects the number shown and linked: false gives the entry's score, true its
    // updates.
    return Text1252(entry->name) + " " + RunLink(*entry, std::to_string(updates ? entry->updates : entry->score));
}

} // namespace

std::string EscapeHtml(const std::string& utf8)
{
    std::string out;
    // The escaped text is at least as long as the input, so reserving that size saves the first
    // reallocations.
    out.reserve(utf8.size());
    AppendMarkupEscaped(out, utf8, MarkupKind::Html);
    return out;
}

std::string RenderLeaderboardPage(const std::vector<RankedScore>& best)
{
    return Head("Zonderik high scores") + ScoreTable(best) + kTail;
}

std::string RenderHomePage(const HomePage& home)
{
    std::string page = Head("Zonderik high scores");
    page += "<h2>Level sets</h2>\n";
    if (home.sets.empty()) {
        page += "<p>No level sets here.</p>\n";
    } else {
        page += "<ul class=\"sets\">\n";
        for (const std::string& set : home.sets)
            page += "<li><a href=\"" + SetHref(set) + "\">" + Text1252(set) + "</a></li>\n";
        page += "</ul>\n";
    }
    page += "<h2>Recent records</h2>\n";
    // This is checked before emptiness, so a read failure is not shown as "No verified runs yet."
    if (home.recordsMissing) {
        page += "<p>The records cannot be read now.</p>\n";
    } else if (home.records.empty()) {
        page += "<p>No verified runs yet.</p>\n";
    } else {
        page += TableStart({ { "name", "Level" }, { "name", "Name" }, { "score", "Score" }, { "date", "Date" } });
        for (const HomePage::Record& record : home.records) {
            // A record whose level is not known shows "-" instead of a link.
            page += "<tr>" + Cell("name", record.level ? LevelLink(*record.level) : "-")
                + Cell("name", Text1252(record.entry.name))
                + Cell("score", RunLink(record.entry, std::to_string(record.entry.score)))
                + Cell("date", FormatDate(record.entry.created)) + "</tr>\n";
        }
        page += kTableEnd;
    }
    page += "<h2>Unverified scores (old protocol)</h2>\n"
            "<p class=\"note\">Sent by older games without their runs; nobody has checked them.</p>\n";
    // The old protocol's scores use the same table as RenderLeaderboardPage and always end the
    // page, even when there are none.
    return page + ScoreTable(home.unverified) + kTail;
}

std::string RenderSetPage(const SetPage& set)
{
    // Head does not escape, so the set name is converted and escaped here first.
    std::string page = Head("Zonderik: " + Text1252(set.set));
    page += "<p class=\"note\"><a href=\"/\">All sets</a></p>\n<h2>Best scores over the set</h2>\n"
        + StandingTable(set.totals, "Total", "No verified runs yet.")
        + "<h2>Whole set completed</h2>\n<p class=\"note\">Players with a verified run of every level, by their "
          "fewest updates added up.</p>\n"
        + StandingTable(set.completions, "Updates", "Nobody has completed every level yet.");
    // The levels table is written even when the set has no levels, leaving its body empty.
    page += "<h2>Levels</h2>\n"
        + TableStart({ { "rank", "Level" }, { "name", "Record" }, { "name", "Fewest updates" }, { "score", "Par" } });
    for (const SetPage::Level& level : set.levels) {
        page += "<tr>"
            + Cell("rank",
                "<a href=\"" + LevelHref(level.level.hash) + "\">" + std::to_string(level.level.number) + "</a>")
            + Cell("name", BestText(level.record, false)) + Cell("name", BestText(level.fastest, true))
            + Cell("score", ParText(level.par)) + "</tr>\n";
    }
    return page + kTableEnd + kTail;
}

std::string RenderLevelPage(const LevelPage& level)
{
    std::string page = Head("Zonderik: " + Text1252(level.level.set) + " level " + std::to_string(level.level.number));
    // Links back to the set's page; the par reads "-" when it is unknown.
    page += "<p class=\"note\"><a href=\"" + SetHref(level.level.set) + "\">" + Text1252(level.level.set)
        + "</a> &middot; par " + ParText(level.par) + " updates</p>\n";
    page += "<h2>Best scores</h2>\n" + EntryTable(level.best, false);
    page += "<h2>Fewest updates</h2>\n" + EntryTable(level.fastest, true);
    return page + kTail;
}

// The shared pieces for the other pages of the server.

std::string page::Head(const std::string& title, const char* extraStyle)
{
    // The :: qualifier reaches this file's own Head rather than calling page::Head again; Text1252
    // below works the same way.
    return ::Head(title, extraStyle);
}

const char* page::Tail()
{
    return kTail;
}

std::string page::Date(int64_t seconds)
{
    return FormatDate(seconds);
}

std::string page::Text1252(const std::string& text1252)
{
    return ::Text1252(text1252);
}
