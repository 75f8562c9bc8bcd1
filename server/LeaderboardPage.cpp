// LeaderboardPage: escaping and the page's markup and style.
#include "server/LeaderboardPage.h"

#include "base/Codepage.h"
#include "base/TextCoding.h"

#include <ctime>

namespace {

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zonderik high scores</title>
<style>
body { margin: 0; padding: 1rem; font-family: sans-serif; background: #14233a; color: #f2f2f2; }
main { max-width: 40rem; margin: 0 auto; }
h1 { font-size: 1.6rem; margin: 0 0 1rem; }
table { width: 100%; border-collapse: collapse; font-size: 1rem; }
th, td { padding: 0.4rem 0.5rem; text-align: left; border-bottom: 1px solid #34496b; }
th { color: #ffd35c; }
th.rank, td.rank, th.score, td.score { text-align: right; font-variant-numeric: tabular-nums; }
td.name { white-space: pre-wrap; overflow-wrap: anywhere; }
td.date { white-space: nowrap; color: #b7c3d6; }
tbody tr:nth-child(-n+3) td.name { color: #ffd35c; }
@media (max-width: 30rem) { body { padding: 0.5rem; } th, td { padding: 0.3rem; font-size: 0.9rem; } }
</style>
</head>
<body>
<main>
<h1>Zonderik high scores</h1>
)";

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

} // namespace

std::string EscapeHtml(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    AppendMarkupEscaped(out, utf8, MarkupKind::Html);
    return out;
}

std::string RenderLeaderboardPage(const std::vector<RankedScore>& best)
{
    std::string page = kHead;
    if (best.empty()) {
        page += "<p>No scores yet.</p>\n";
    } else {
        page += "<table>\n<thead><tr><th class=\"rank\">#</th><th>Name</th><th class=\"score\">Score</th>"
                "<th>Date</th></tr></thead>\n<tbody>\n";
        for (size_t i = 0; i < best.size(); ++i) {
            const RankedScore& entry = best[i];
            page += "<tr><td class=\"rank\">" + std::to_string(i + 1) + "</td><td class=\"name\">"
                + EscapeHtml(Utf8From1252(entry.name)) + "</td><td class=\"score\">" + std::to_string(entry.score)
                + "</td><td class=\"date\">" + FormatDate(entry.created) + "</td></tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }
    page += "</main>\n</body>\n</html>\n";
    return page;
}
