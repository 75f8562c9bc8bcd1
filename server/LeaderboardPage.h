// LeaderboardPage: the HTML page of the best entries that the server shows at "/".
#pragma once

#include "server/ScoreStore.h"

#include <string>
#include <vector>

// Escapes text for HTML content and attribute values (& < > " ').
std::string EscapeHtml(const std::string& utf8);

// A complete HTML5 document in UTF-8: a table of rank, name, score and arrival date (UTC,
// YYYY-MM-DD) for the entries given, best first. Names are Windows-1252 and are converted
// and escaped, so any name shows as text. Needs no script and no outside resource, and
// narrows to a phone's width.
std::string RenderLeaderboardPage(const std::vector<RankedScore>& best);
