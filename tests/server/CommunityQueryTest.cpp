// Tests of the community query reader: each browsing route's shape, the list's parameters and their refusals.
#include "game/CommunityList.h"
#include "server/CommunityQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

// Each target must map to its route and fields with no error. Absolute-form targets and query
// strings are accepted. Ids run from 1 to 9223372036854775807, with no leading zero. Level
// pictures need exactly two digits from 01 upward. Anything else is NotFound rather than an error.
TEST(CommunityQuery, RoutesAndTheirFields)
{
    const struct {
        const char* target;
        CommunityRoute route;
        uint64_t id;
        uint32_t version;
        uint16_t level;
    } cases[] = {
        { "/api/v1/community", CommunityRoute::List, 0, 0, 0 },
        { "http://host/api/v1/community?page=2", CommunityRoute::List, 0, 0, 0 },
        { "/api/v1/community/12", CommunityRoute::Details, 12, 0, 0 },
        { "/api/v1/community/9223372036854775807", CommunityRoute::Details, 9223372036854775807u, 0, 0 },
        { "/api/v1/community/12/package", CommunityRoute::Package, 12, 0, 0 },
        { "/api/v1/community/12/package?version=2147483647", CommunityRoute::Package, 12, 2147483647u, 0 },
        { "/community", CommunityRoute::ListPage, 0, 0, 0 },
        { "/community/3", CommunityRoute::SetPage, 3, 0, 0 },
        { "/community/3/level01.png", CommunityRoute::LevelPicture, 3, 0, 1 },
        { "/community/3/level99.png", CommunityRoute::LevelPicture, 3, 0, 99 },
        // Names nothing here.
        { "/api/v1/community/", CommunityRoute::NotFound, 0, 0, 0 },
        { "/api/v1/community/0", CommunityRoute::NotFound, 0, 0, 0 },
        { "/api/v1/community/012", CommunityRoute::NotFound, 0, 0, 0 },
        { "/api/v1/community/9223372036854775808", CommunityRoute::NotFound, 0, 0, 0 },
        { "/api/v1/community/1/level01.png", CommunityRoute::NotFound, 0, 0, 0 },
        { "/community/1/package", CommunityRoute::NotFound, 0, 0, 0 },
        { "/community/1/level00.png", CommunityRoute::NotFound, 0, 0, 0 },
        { "/community/1/level1.png", CommunityRoute::NotFound, 0, 0, 0 },
        { "/community/1/level0a.png", CommunityRoute::NotFound, 0, 0, 0 },
        { "/communityx", CommunityRoute::NotFound, 0, 0, 0 },
        { "/community/1/", CommunityRoute::NotFound, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        const CommunityQuery path = ParseCommunityQuery(c.target);
        EXPECT_EQ(path.route, c.route) << c.target;
        EXPECT_EQ(path.id, c.id) << c.target;
        EXPECT_EQ(path.version, c.version) << c.target;
        EXPECT_EQ(path.level, c.level) << c.target;
        // A NotFound route also carries an empty error, so NotFound and a malformed query remain
        // distinct outcomes.
        EXPECT_EQ(path.error, "") << c.target;
    }
}

// Percent escapes are decoded and '+' reads as a blank, so "Kim+%41%e4" becomes "Kim A\xE4". Empty
// parameters between '&' signs are skipped. Sort defaults to Newest and page to 1.
TEST(CommunityQuery, ListParameters)
{
    const struct {
        const char* query;
        CommunitySort sort;
        const char* search;
        uint32_t page;
    } cases[] = {
        { "", CommunitySort::Newest, "", 1 },
        { "sort=rating&q=Kim+%41%e4&page=1000000", CommunitySort::Rating, "Kim A\xE4", 1000000 },
        { "&&page=3&&sort=downloads&", CommunitySort::Downloads, "", 3 },
        { "q=", CommunitySort::Newest, "", 1 },
    };
    for (const auto& c : cases) {
        const CommunityQuery path = ParseCommunityQuery(std::string("/api/v1/community?") + c.query);
        EXPECT_EQ(path.error, "") << c.query;
        EXPECT_EQ(path.sort, c.sort) << c.query;
        EXPECT_EQ(path.search, c.search) << c.query;
        EXPECT_EQ(path.page, c.page) << c.query;
        // The pages' links read back as the same parameters.
        const std::string link = CommunityListQuery(path.sort, path.search, path.page);
        // The link is read back under the page route /community, not the API route, so both routes
        // are shown to share the same list parameters.
        const CommunityQuery again = ParseCommunityQuery("/community?" + link);
        EXPECT_EQ(again.route, CommunityRoute::ListPage);
        EXPECT_EQ(again.error, "") << link;
        EXPECT_EQ(std::make_tuple(again.sort, again.search, again.page), std::make_tuple(c.sort, path.search, c.page))
            << link;
    }
}

// A bad list parameter keeps the route and sets an error. The cases cover a sort word in the wrong
// case, a key without a value, page 0, a leading zero, a page above 1000000, negative or trailing
// text, a broken escape, control bytes, a 101-byte search, a repeated q, an unknown key and an
// empty key.
TEST(CommunityQuery, MalformedQueriesKeepTheRouteAndSayWhy)
{
    const std::vector<std::string> queries { "sort=Newest", "sort", "page=0", "page=01", "page=1000001", "page=-1",
        "page=1x", "q=%4", "q=%0d", "q=%7F", "q=" + std::string(101, 'a'), "q=a&q=b", "x=1", "=1" };
    for (const std::string& query : queries) {
        const CommunityQuery path = ParseCommunityQuery("/community?" + query);
        EXPECT_EQ(path.route, CommunityRoute::ListPage) << query;
        EXPECT_NE(path.error, "") << query;
    }
    // 100 bytes is the longest search accepted; 101 is refused above.
    EXPECT_EQ(ParseCommunityQuery("/api/v1/community?q=" + std::string(100, 'a')).error, "");
    // Parameters a route does not take, or values out of range, are errors that keep the route.
    // The version bounds are 0 refused and 2147483648 refused, against 2147483647 accepted in the
    // first test.
    for (const char* target : { "/api/v1/community/1?version=2", "/api/v1/community/1/package?version=0",
             "/api/v1/community/1/package?version=2147483648", "/api/v1/community/1/package?v=1",
             "/community/1/level01.png?x" }) {
        const CommunityQuery path = ParseCommunityQuery(target);
        EXPECT_NE(path.route, CommunityRoute::NotFound) << target;
        EXPECT_NE(path.error, "") << target;
    }
}
