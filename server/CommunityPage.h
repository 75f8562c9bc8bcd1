// CommunityPage: the HTML pages of the community sets: the list with its search and sorts, and one set with its
// levels' pictures.
#pragma once

#include "server/CommunityQuery.h"
#include "server/CommunityReader.h"

#include <string>

// In the look and with the safety of the leaderboard pages (server/LeaderboardPage.h): every
// name, description and search text is Windows-1252, converted and escaped, so it shows as text.
// The pages load only the server's own level pictures (img-src 'self').

// "/community": the search form, the sort links, a table of the page's sets (name linking the
// set's page, author, levels, rating, downloads, date) and links to the pages before and after.
// search: Windows-1252, as the reader was asked.
std::string RenderCommunityListPage(const CommunityListPage& list, CommunitySort sort, const std::string& search);

// "/community/ID": name, author, description, licence, version and date, downloads, rating, the
// package's link and every level's picture (/community/ID/levelNN.png) with its number.
// licence: its SPDX identifier.
std::string RenderCommunitySetPage(const CommunitySetDetails& set, const std::string& licence);

// The rating as the pages show it: "4.25 (12 ratings)", or "no ratings".
std::string CommunityRatingText(uint32_t rating100, uint32_t ratings);
