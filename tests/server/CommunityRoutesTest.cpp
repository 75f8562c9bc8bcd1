// Tests of the community sets' GET routes through ScoreService::Handle on both real stores, with sets put in by SQL:
// the list's pages, sorts and search, one set, packages and downloads, pictures, pages and refusals.
#include "base/TextCoding.h"
#include "game/CommunityList.h"
#include "server/CommunityReader.h"
#include "server/GroupCommitter.h"
#include "server/LevelCatalogue.h"
#include "server/LevelPicture.h"
#include "server/ScoreService.h"
#include "tests/server/CommunityRows.h"
#include "tests/server/ServerTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string rather than an
// error, so a missing level shows up later as a wrong hash or picture.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 45 listed sets with many ties in every sort, one hidden and one withdrawn, by three authors.
class CommunityRoutes : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    // Ids 1 to 45 are listed, 46 is hidden and 47 withdrawn, so each route must show 45 sets and
    // answer 404 for the last two.
    static constexpr uint64_t kListed = 45;
    static constexpr uint64_t kHidden = 46;
    static constexpr uint64_t kWithdrawn = 47;

    // Players go in before the sets because CommunityRows::Add stores each set under its author's
    // key; the service is built last, on the store, committer, reader and pictures made before it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        std::string error;
        m_store = OpenScoreStore(m_db, error);
        ASSERT_NE(m_store, nullptr) << error;
        BoardRows rows(m_db, m_pg);
        for (const char* author : { "Ann", "Bob", "Cleo Writer" })
            ASSERT_TRUE(rows.AddPlayer(author, error)) << error;
        CommunityRows community(rows);
        for (uint64_t id = 1; id <= kWithdrawn; ++id) {
            CommunitySetRows set = SetOf(id);
            ASSERT_TRUE(community.Add(set, error)) << error;
            m_sets.push_back(std::move(set));
        }
        m_reader = OpenCommunityReader(m_db, error);
        ASSERT_NE(m_reader, nullptr) << error;
        ASSERT_TRUE(m_pictures.Load(ZK_GAME_DIR, error)) << error;
        m_committer = std::make_unique<GroupCommitter>(*m_store, 10);
        m_service = std::make_unique<ScoreService>(*m_store, *m_committer, m_limiter, "0.1");
        m_service->AttachCommunity(*m_reader, &m_pictures);
    }
    // If SetUp stopped at an earlier ASSERT, no committer exists, hence the null check.
    void TearDown() override
    {
        if (m_committer)
            m_committer->Stop();
    }

    // Every field is a pure function of the id, so Expected can rebuild the order. The moduli 7,
    // 5, 3 and 4 give only a few distinct values per sort, hence many ties: id 7 gets author Bob
    // (7 % 3 = 1), updated 1700000000 (7 % 7 = 0), 2 downloads, rating100 150 and 3 ratings.
    static CommunitySetRows SetOf(uint64_t id)
    {
        CommunitySetRows set;
        set.id = id;
        const char* authors[] = { "Ann", "Bob", "Cleo Writer" };
        set.author = authors[id % 3];
        set.name = "Set " + std::to_string(id);
        set.updated = 1700000000 + static_cast<int64_t>(id % 7) * 1000;
        set.downloads = id % 5;
        set.rating100 = static_cast<uint32_t>(id % 3) * 100 + 50;
        set.ratings = static_cast<uint32_t>(id % 4);
        set.hidden = id == kHidden;
        set.withdrawn = id == kWithdrawn;
        set.bundle = "bundle of set " + std::to_string(id);
        // Set 7 alone has several versions, a description, a licence and three real levels; every
        // other set keeps one all-zero level and no description.
        if (id == 7) {
            set.name = "\xC4pfel & <Birnen>";
            set.versions = 3;
            set.description = "Hard <b>x</b>\n100% fun";
            set.licence = 2;
            set.levels = { ReadFile(ZK_GAME_DIR "/classic/level01.dat"), ReadFile(ZK_GAME_DIR "/classic/level02.dat"),
                ReadFile(ZK_GAME_DIR "/classic/level03.dat") };
        }
        return set;
    }

    HttpReply Get(const std::string& target, const char* method = "GET")
    {
        // Each request comes from the same local address and leaves the last two fields empty.
        return m_service->Handle({ method, target, "127.0.0.1", "", "" });
    }

    // The ids of a list answer's set lines, and its last line.
    std::vector<uint64_t> Ids(const HttpReply& reply, std::string* last = nullptr)
    {
        // A line starting "set " gives its id (stoull stops at the following space); every other
        // line overwrites *last, so it ends as the final non-set line, such as "page 1 of 3 45".
        std::vector<uint64_t> ids;
        std::istringstream lines(reply.body);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("set ", 0) == 0)
                ids.push_back(std::stoull(line.substr(4)));
            else if (last)
                *last = line;
        }
        return ids;
    }

    // Every listed id in the order of the sort, as the contract orders them (ties: newer id first).
    std::vector<uint64_t> Expected(CommunitySort sort) const
    {
        // Hidden and withdrawn sets are dropped first, leaving the 45 listed ones.
        std::vector<const CommunitySetRows*> listed;
        for (const CommunitySetRows& set : m_sets) {
            if (!set.hidden && !set.withdrawn)
                listed.push_back(&set);
        }
        // Every branch returns the same tuple type (the download count is cast to int64_t, Newest
        // falls through to the shared return) because a lambda's return type must be deduced
        // identically from every return.
        const auto key = [sort](const CommunitySetRows* s) {
            switch (sort) {
            case CommunitySort::Downloads:
                return std::make_tuple(static_cast<int64_t>(s->downloads), int64_t { 0 }, s->id);
            case CommunitySort::Rating:
                return std::make_tuple(int64_t { s->rating100 }, int64_t { s->ratings }, s->id);
            case CommunitySort::Newest:
                break;
            }
            return std::make_tuple(s->updated, int64_t { 0 }, s->id);
        };
        // Sorting by key in descending order puts the id last in each tuple, so ties go to the
        // higher id. For example, in the rating order ids 2 and 5 both have 250, but id 2 has 2
        // ratings against 1 and comes first.
        std::sort(listed.begin(), listed.end(), [&](auto* a, auto* b) { return key(a) > key(b); });
        std::vector<uint64_t> ids;
        for (const CommunitySetRows* set : listed)
            ids.push_back(set->id);
        return ids;
    }

    std::unique_ptr<ScoreStore> m_store;
    // Kept in insertion order, so m_sets[6] is set 7.
    std::vector<CommunitySetRows> m_sets;
    std::unique_ptr<CommunityReader> m_reader;
    LevelPictures m_pictures;
    RateLimiter m_limiter { 0, 0 };
    std::unique_ptr<GroupCommitter> m_committer;
    // Members are destroyed in reverse order, so the service goes before the committer, pictures,
    // reader and store it was given.
    std::unique_ptr<ScoreService> m_service;
};

} // namespace

// Each test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(
    Stores, CommunityRoutes, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// Three pages of 20, 20 and 5 in each sort's order with its ties; a page past the end is empty
// but still counts; hidden and withdrawn sets are on no page.
TEST_P(CommunityRoutes, ListPagesEverySortWithItsTies)
{
    for (CommunitySort sort : { CommunitySort::Newest, CommunitySort::Downloads, CommunitySort::Rating }) {
        const std::vector<uint64_t> expected = Expected(sort);
        ASSERT_EQ(expected.size(), kListed);
        std::vector<uint64_t> all;
        // Page 4 lies past the end; it is still asked for, to check that it answers empty with the
        // same totals.
        for (uint32_t page = 1; page <= 4; ++page) {
            std::string last;
            const std::string query = CommunityListQuery(sort, "", page);
            // No '?' is added when CommunityListQuery gives an empty query.
            const HttpReply reply = Get("/api/v1/community" + (query.empty() ? "" : "?" + query));
            ASSERT_EQ(reply.status, 200) << reply.body;
            EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
            const std::vector<uint64_t> ids = Ids(reply, &last);
            // 45 listed sets give pages of 20, 20 and 5, and none on page 4.
            EXPECT_EQ(ids.size(), page < 3 ? 20u : page == 3 ? 5u : 0u) << CommunitySortName(sort) << " page " << page;
            // The last line keeps "of 3 45" even on page 4.
            EXPECT_EQ(last, "page " + std::to_string(page) + " of 3 45");
            all.insert(all.end(), ids.begin(), ids.end());
        }
        // Joining the pages must give exactly Expected's order, ties included.
        EXPECT_EQ(all, expected) << CommunitySortName(sort);
    }
    // Naming the defaults explicitly must give the same body as the bare path.
    const HttpReply explicitNewest = Get("/api/v1/community?page=1&sort=newest&q=");
    EXPECT_EQ(explicitNewest.body, Get("/api/v1/community").body);
}

// A set's line carries its latest version's numbers and bundle hash, the names percent-encoded.
TEST_P(CommunityRoutes, SetLineAndDetails)
{
    const CommunitySetRows& set = m_sets[6];
    // Fields, traced for set 7: id, 3 versions, 3 levels, rating100 150, 3 ratings, 2 downloads,
    // updated, the hash of the latest bundle, the author, then the name with its space, '&', '<'
    // and '>' percent-encoded.
    const std::string line
        = "set 7 3 3 150 3 2 1700000000 " + Sha256Hex(Sha256Of(set.bundle)) + " Bob %C4pfel%20%26%20%3CBirnen%3E\n";
    // Only set 7's name contains "pfel", so the list holds one line and reports one page of one.
    const HttpReply list = Get("/api/v1/community?q=pfel");
    EXPECT_EQ(list.body, line + "page 1 of 1 1\n");

    const HttpReply details = Get("/api/v1/community/7");
    ASSERT_EQ(details.status, 200) << details.body;
    // Licence 2 is shown as CC0-1.0; the description's markup, newline and '%' are all
    // percent-encoded, and one "level N hash" line follows for each of the three levels.
    std::string expected = line + "licence CC0-1.0\ndescription Hard%20%3Cb%3Ex%3C%2Fb%3E%0A100%25%20fun\n";
    for (size_t n = 0; n < set.levels.size(); ++n)
        expected += "level " + std::to_string(n + 1) + " " + Sha256Hex(Sha256Of(set.levels[n])) + "\n";
    EXPECT_EQ(details.body, expected);
    // An empty description keeps the space after the word.
    EXPECT_NE(Get("/api/v1/community/8").body.find("\ndescription \n"), std::string::npos);
}

// The search is case-blind over the set's and the author's names (Windows-1252 letters too);
// '+' is a blank; nothing hidden or withdrawn is found.
TEST_P(CommunityRoutes, SearchFindsSetAndAuthorNamesCaseBlind)
{
    // Ids are sorted because only membership matters here, not the list's order.
    const auto found = [&](const std::string& q) {
        std::string last;
        std::vector<uint64_t> ids = Ids(Get("/api/v1/community?q=" + q), &last);
        std::sort(ids.begin(), ids.end());
        return std::make_pair(ids, last);
    };
    EXPECT_EQ(found("%E4PFEL").first, std::vector<uint64_t> { 7 });
    // Sets 46 and 47 also contain "Set 4" but are hidden or withdrawn, and set 7 has a different
    // name, which leaves 4 and 40 to 45.
    EXPECT_EQ(found("SET%204").first, (std::vector<uint64_t> { 4, 40, 41, 42, 43, 44, 45 }));
    // The '+' must decode to a space to match the author "Cleo Writer", who owns every id with id
    // % 3 == 2. That gives 15 sets, because 47 is withdrawn.
    const auto cleo = found("cleo+WRITER");
    std::vector<uint64_t> byCleo;
    for (uint64_t id = 2; id <= kListed; id += 3)
        byCleo.push_back(id);
    EXPECT_EQ(cleo.first, byCleo);
    EXPECT_EQ(cleo.second, "page 1 of 1 15");
    EXPECT_EQ(found("set%2046").first, std::vector<uint64_t> {}) << "hidden";
    EXPECT_EQ(found("nobody").second, "page 1 of 1 0");
    // A percent-escaped '%' is matched literally, so it matches nothing.
    EXPECT_EQ(found("%25").second, "page 1 of 1 0") << "no wildcard";
    // A page past the end is empty but still reports one page and 7 matches.
    EXPECT_EQ(found("SET%204&page=2"), std::make_pair(std::vector<uint64_t> {}, std::string("page 2 of 1 7")));
    // 44 matches give pages of 20, 20 and 4, so page 3 of 3.
    EXPECT_EQ(found("set&page=3&sort=rating").second, "page 3 of 3 44") << "all but set 7, named otherwise";
}

// Hidden, withdrawn and unknown sets answer 404 on every route; bad queries 400.
TEST_P(CommunityRoutes, RefusalsOfUnknownSetsAndBadQueries)
{
    // A search of 101 characters, which must be refused.
    const std::string tooLong(101, 'a');
    const struct {
        std::string target;
        int status;
        std::string code;
    } cases[] = {
        { "/api/v1/community/46", 404, "unknown-set" },
        { "/api/v1/community/47/package", 404, "unknown-set" },
        { "/api/v1/community/99", 404, "unknown-set" },
        { "/community/46", 404, "unknown-set" },
        { "/community/47/level01.png", 404, "unknown-level" },
        { "/community/7/level04.png", 404, "unknown-level" },
        { "/api/v1/community/7/package?version=4", 404, "unknown-version" },
        { "/api/v1/community?sort=best", 400, "bad-query" },
        { "/api/v1/community?page=0", 400, "bad-query" },
        { "/api/v1/community?page=02", 400, "bad-query" },
        { "/api/v1/community?q=" + tooLong, 400, "bad-query" },
        { "/api/v1/community?q=%zz", 400, "bad-query" },
        { "/api/v1/community?q=a%0Ab", 400, "bad-query" },
        { "/api/v1/community?page=1&page=2", 400, "bad-query" },
        { "/api/v1/community?order=newest", 400, "bad-query" },
        { "/api/v1/community/7?x=1", 400, "bad-query" },
        { "/api/v1/community/7/package?version=0", 400, "bad-query" },
        { "/community?sort=", 400, "bad-query" },
    };
    for (const auto& c : cases) {
        const HttpReply reply = Get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        // Every refusal body begins with "refused", the code and a space.
        EXPECT_EQ(reply.body.rfind("refused " + c.code + " ", 0), 0u) << c.target << ": " << reply.body;
    }
    EXPECT_EQ(Get("/api/v1/community/07").status, 404) << "a leading zero names nothing";
    EXPECT_EQ(Get("/community/7/level1.png").status, 404);
}

// The package is the stored bundle byte for byte (the latest, or the version asked for); each
// GET counts one download, a HEAD none.
TEST_P(CommunityRoutes, PackagesAreTheStoredBytesAndCountDownloads)
{
    const CommunitySetRows& set = m_sets[6];
    // The downloads count is the seventh word of the set's details line.
    const auto downloads = [&] {
        std::istringstream line(Get("/api/v1/community/7").body);
        std::string word;
        for (int field = 0; field < 7; ++field)
            line >> word;
        return std::stoull(word);
    };
    // 7 % 5 gives set 7 two downloads to start with.
    ASSERT_EQ(downloads(), 2u);
    const HttpReply latest = Get("/api/v1/community/7/package");
    ASSERT_EQ(latest.status, 200) << latest.body;
    EXPECT_EQ(latest.contentType, "application/octet-stream");
    EXPECT_EQ(latest.body, set.bundle);
    // Version 1 is an older version, so its bytes carry the " version 1" suffix from
    // CommunitySetRows::Bundle.
    EXPECT_EQ(Get("/api/v1/community/7/package?version=1").body, set.Bundle(1));
    EXPECT_EQ(Get("/api/v1/community/7/package?version=3").body, set.bundle);
    EXPECT_EQ(Get("/api/v1/community/7/package", "HEAD").status, 200);
    // The game's preview takes one level's file; looking is not a download.
    const HttpReply level = Get("/api/v1/community/7/level02.dat");
    ASSERT_EQ(level.status, 200) << level.body;
    EXPECT_EQ(level.body, set.levels.at(1));
    EXPECT_EQ(Get("/api/v1/community/7/level04.dat").status, 404);
    // Three package GETs raise the count from 2 to 5; the HEAD and the level file do not count.
    EXPECT_EQ(downloads(), 5u);
    // The list's download order sees the new count at once.
    EXPECT_EQ(Ids(Get("/api/v1/community?sort=downloads")).front(), 7u);
}

// A level's picture is a PNG of the whole board; the set's page shows every level's picture by
// its number, and the description as text.
TEST_P(CommunityRoutes, PicturesAndPages)
{
    const HttpReply png = Get("/community/7/level02.png");
    ASSERT_EQ(png.status, 200) << png.body;
    EXPECT_EQ(png.contentType, "image/png");
    // At least 24 bytes are needed so that be32(20) reads inside the body.
    ASSERT_GT(png.body.size(), 24u);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(png.body.substr(1, 3), "PNG");
    // By the PNG format, the IHDR width and height are big-endian words at offsets 16 and 20,
    // after the 8-byte signature and the chunk's length and type.
    const auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png.body[at])) << 24) | (uint32_t(uint8_t(png.body[at + 1])) << 16)
            | (uint32_t(uint8_t(png.body[at + 2])) << 8) | uint32_t(uint8_t(png.body[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 440u);
    // A different level must give a different picture.
    EXPECT_NE(Get("/community/7/level01.png").body, png.body);

    const HttpReply page = Get("/community/7");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    for (const char* level : { "01", "02", "03" })
        EXPECT_NE(page.body.find(std::string("<img src=\"/community/7/level") + level + ".png\""), std::string::npos);
    // On the HTML page the description is HTML-escaped, with its newline and '%' left as they are.
    EXPECT_NE(page.body.find("Hard &lt;b&gt;x&lt;/b&gt;\n100% fun"), std::string::npos) << page.body;
    // The Windows-1252 name appears as UTF-8 and is HTML-escaped in the title.
    EXPECT_NE(page.body.find("<title>Zonderik: \xC3\x84pfel &amp; &lt;Birnen&gt;</title>"), std::string::npos);
    EXPECT_NE(page.body.find("CC0-1.0"), std::string::npos);

    const HttpReply list = Get("/community?sort=rating&q=%C3%A4pfel");
    ASSERT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("<a href=\"/community/7\">\xC3\x84pfel &amp; &lt;Birnen&gt;</a>"), std::string::npos)
        << "the form's UTF-8 search finds the Windows-1252 name";
    // The search box is filled again with the decoded UTF-8 search.
    EXPECT_NE(list.body.find("value=\"\xC3\xA4pfel\""), std::string::npos);
    const HttpReply second = Get("/community?sort=downloads&page=2");
    EXPECT_NE(second.body.find("href=\"/community?sort=downloads&amp;page=3\" rel=\"next\""), std::string::npos)
        << second.body;
    // The previous link to page 1 leaves out "page=1" and keeps only the sort.
    EXPECT_NE(second.body.find("href=\"/community?sort=downloads\" rel=\"prev\""), std::string::npos);
}
