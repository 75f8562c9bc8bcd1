// CommunityReader: the queries' SQL for both stores and the answers built from their rows.
#include "server/CommunityReader.h"

#include "game/CommunityList.h"
#include "server/RunUpload.h"

#include <iterator>

namespace {

// The columns of a set's list line, then what a query adds; numbers cast to BIGINT so that
// both stores return 64-bit integers.
constexpr const char* kSetColumns
    = "SELECT CAST(s.id AS BIGINT), CAST(s.latest AS BIGINT), CAST(s.levels AS BIGINT), CAST(s.rating100 AS BIGINT),"
      " CAST(s.ratings AS BIGINT), CAST(s.downloads AS BIGINT), CAST(s.updated AS BIGINT), v.hash, p.name, s.name";
// One kind letter per column of kSetColumns, in order: seven numbers, then the hash, the author's
// name and the set's name as bytes. ToSet reads rows by these same positions.
constexpr const char* kSetKinds = "nnnnnnnbbb";
// The extra trailing number sits at index kSetColumnCount, where List reads the search total.
constexpr const char* kFoundKinds = "nnnnnnnbbbn"; // and the count of the sets found
// The columns kSetColumns selects. ToSet refuses shorter rows, and columns a query appends start
// at this index: the search total, or the details' description and licence.
constexpr size_t kSetColumnCount = 10;
// Joining set_versions on s.latest makes the row carry the latest version's hash. A set lacking
// that version row or its player row drops out of these inner joins.
constexpr const char* kShownSets = " FROM community_sets s JOIN players p ON p.key = s.key"
                                   " JOIN set_versions v ON v.set_id = s.id AND v.version = s.latest"
                                   " WHERE s.hidden = 0 AND s.withdrawn = 0";

// Sets whose folded name holds the search parameter, or whose author's folded name does (the
// authors are found first, once per query, so no set row needs its author's).
std::string Found(bool postgres, const char* parameter)
{
    // The parameter is a placeholder such as "$3" spliced into the SQL text, so the search itself
    // is bound as a value.
    const std::string p = parameter;
    // PostgreSQL's position(needle IN haystack) and SQLite's instr(haystack, needle) both give the
    // 1-based place of the substring, or 0 when it is absent, so "> 0" means "contains".
    const auto holds = [&](const char* column) {
        return postgres ? "position(" + p + " IN " + column + ") > 0"
                        : "instr(" + std::string(column) + ", " + p + ") > 0";
    };
    // The unqualified name_fold and key belong to the outer unaliased community_sets, which is why
    // ListPage's inner select uses kListed. Inside the subquery, name_fold is the player's.
    return " AND (" + holds("name_fold") + " OR key IN (SELECT key FROM players WHERE " + holds("name_fold") + "))";
}

// A sort's order over community_sets (prefix "s." for the joined query); the listing indexes
// (community_listed_*) hold the listed sets in these orders.
std::string Order(CommunitySort sort, const std::string& prefix)
{
    // Newest shares the order after the switch with any value other than Downloads and Rating.
    switch (sort) {
    case CommunitySort::Downloads:
        return " ORDER BY " + prefix + "downloads DESC, " + prefix + "id DESC";
    case CommunitySort::Rating:
        // Id comes last in every order, so sets with equal keys keep one order from page to page.
        return " ORDER BY " + prefix + "rating100 DESC, " + prefix + "ratings DESC, " + prefix + "id DESC";
    case CommunitySort::Newest:
        break;
    }
    return " ORDER BY " + prefix + "updated DESC, " + prefix + "id DESC";
}

// The same filter as kShownSets but without the alias, for the inner page select and the counts.
constexpr const char* kListed = " FROM community_sets WHERE hidden = 0 AND withdrawn = 0";

// A page of the list: the page's ids first, read from the sort's listing index alone, then the
// lines of those 20 (so a deep page does not join every set before it). A search's page adds
// the count of the sets found, from the same pass over them.
std::string ListPage(CommunitySort sort, const std::string& found)
{
    const bool searching = !found.empty();
    // COUNT(*) OVER () is computed before LIMIT, so every returned row carries the whole number
    // found. For example, 45 matches at OFFSET 40 give 5 rows, each with total 45. The outer ORDER
    // BY sorts again because the join does not keep the subquery's order.
    return std::string(kSetColumns) + (searching ? ", CAST(page.total AS BIGINT)" : "") + " FROM (SELECT id"
        + (searching ? ", COUNT(*) OVER () AS total" : "") + kListed + found + Order(sort, "")
        + " LIMIT $1 OFFSET $2) AS page JOIN community_sets s ON s.id = page.id"
          " JOIN players p ON p.key = s.key JOIN set_versions v ON v.set_id = s.id AND v.version = s.latest"
        + Order(sort, "s.");
}

// The SQL strings are kept beside the statements whose sql pointers point into them, so both live
// as long as the Texts.
struct Texts {
    std::string sql[static_cast<size_t>(CommunityReader::Statement::Statements)];
    SqlStatement statements[static_cast<size_t>(CommunityReader::Statement::Statements)];
};

Texts MakeTexts(bool postgres)
{
    using S = CommunityReader::Statement;
    Texts texts;
    // Records the text and the kinds of parameters and columns. The sql pointer stays null until
    // the loop below.
    const auto set = [&](S which, std::string sql, const char* parameters, const char* columns) {
        const size_t i = static_cast<size_t>(which);
        texts.sql[i] = std::move(sql);
        texts.statements[i] = { nullptr, parameters, columns };
    };
    // The search is $3 in the page statements, after LIMIT $1 and OFFSET $2. CountFound binds it
    // as $1.
    const std::string found = Found(postgres, "$3");
    set(S::Newest, ListPage(CommunitySort::Newest, ""), "nn", kSetKinds);
    set(S::Downloads, ListPage(CommunitySort::Downloads, ""), "nn", kSetKinds);
    set(S::Rating, ListPage(CommunitySort::Rating, ""), "nn", kSetKinds);
    set(S::NewestFound, ListPage(CommunitySort::Newest, found), "nnb", kFoundKinds);
    set(S::DownloadsFound, ListPage(CommunitySort::Downloads, found), "nnb", kFoundKinds);
    set(S::RatingFound, ListPage(CommunitySort::Rating, found), "nnb", kFoundKinds);
    set(S::Count, std::string("SELECT CAST(COUNT(*) AS BIGINT)") + kListed, "", "n");
    set(S::CountFound, std::string("SELECT CAST(COUNT(*) AS BIGINT)") + kListed + Found(postgres, "$1"), "b", "n");
    set(S::Details,
        std::string(kSetColumns) + ", v.description, CAST(v.licence AS BIGINT)" + kShownSets + " AND s.id = $1", "n",
        "nnnnnnnbbbbn");
    set(S::Levels, "SELECT level_hash FROM set_levels WHERE set_id = $1 AND version = $2 ORDER BY number", "nn", "b");
    set(S::Bundle,
        "SELECT v.bundle FROM community_sets s JOIN set_versions v ON v.set_id = s.id"
        " WHERE s.id = $1 AND s.hidden = 0 AND s.withdrawn = 0"
        " AND v.version = CASE WHEN $2 = 0 THEN s.latest ELSE $2 END",
        "nn", "b");
    set(S::Level,
        "SELECT l.level_hash, l.bytes FROM community_sets s"
        " JOIN set_levels l ON l.set_id = s.id AND l.version = s.latest"
        " WHERE s.id = $1 AND l.number = $2 AND s.hidden = 0 AND s.withdrawn = 0",
        "nn", "bb");
    set(S::CountDownload,
        "UPDATE community_sets SET downloads = downloads + 1 WHERE id = $1 AND hidden = 0 AND withdrawn = 0"
        " RETURNING CAST(downloads AS BIGINT)",
        "n", "n");
    // Pointers are taken only once every string has its final value, since assigning a string may
    // move its buffer.
    for (size_t i = 0; i < std::size(texts.statements); ++i)
        texts.statements[i].sql = texts.sql[i].c_str();
    return texts;
}

// Fills the listed fields by column position and answers SqlDigest's verdict on the hash column.
// Callers turn false into Damaged.
bool ToSet(const SqlRow& row, CommunityListedSet& set)
{
    if (row.size() < kSetColumnCount)
        return false;
    set.id = static_cast<uint64_t>(row[0].number);
    set.version = static_cast<uint32_t>(row[1].number);
    set.levels = static_cast<uint32_t>(row[2].number);
    set.rating100 = static_cast<uint32_t>(row[3].number);
    set.ratings = static_cast<uint32_t>(row[4].number);
    set.downloads = static_cast<uint64_t>(row[5].number);
    set.updated = row[6].number;
    set.author = row[8].bytes;
    set.name = row[9].bytes;
    return SqlDigest(row[7].bytes, set.hash);
}

// Ceiling division with at least one page: 0 sets give 1 page, 20 give 1, 21 give 2, 45 give 3.
uint32_t PagesOf(uint64_t total)
{
    return static_cast<uint32_t>(
        total == 0 ? 1 : (total + CommunityReader::kPageSets - 1) / CommunityReader::kPageSets);
}

// Always true, so List can return it directly as its success.
bool Paged(CommunityListPage& list)
{
    list.pages = PagesOf(list.total);
    return true;
}

// Sets the reason and returns false, for a one-line return from callers.
bool Damaged(std::string& error)
{
    error = "a stored set's hash is not 32 bytes";
    return false;
}

} // namespace

const SqlStatement& CommunityReader::Text(Statement statement, bool postgres)
{
    // Local statics build each store's texts once. The language runs this initialization once even
    // when first calls come from several threads at the same moment.
    static const Texts sqlite = MakeTexts(false);
    static const Texts postgresql = MakeTexts(true);
    return (postgres ? postgresql : sqlite).statements[static_cast<size_t>(statement)];
}

bool CommunityReader::Query(
    Statement statement, const std::vector<SqlValue>& parameters, std::vector<SqlRow>& rows, std::string& error)
{
    // The statement's index goes with its text, chosen for the pool's store.
    return m_pool->Query(
        static_cast<size_t>(statement), Text(statement, m_pool->IsPostgres()), parameters, rows, error);
}

bool CommunityReader::List(
    CommunitySort sort, const std::string& search, uint32_t page, CommunityListPage& list, std::string& error)
{
    // Starts from an empty page, so a failed call leaves no sets from an earlier answer.
    list = CommunityListPage();
    // Page 0 is taken as page 1.
    list.page = page < 1 ? 1 : page;
    const std::string fold = FoldName1252(search);
    // A search that folds to nothing lists every set.
    const bool searching = !fold.empty();
    std::vector<SqlRow> rows;
    // A search's page carries the count of the sets found (one pass over the names); the whole
    // list is counted apart, through its listing index.
    if (!searching) {
        if (!Query(Statement::Count, {}, rows, error))
            return false;
        // A missing row or column reads as 0 sets.
        list.total = rows.empty() || rows[0].empty() ? 0 : static_cast<uint64_t>(rows[0][0].number);
        // Past the last page, the answer is the counts alone, without a page query. For example,
        // 45 sets with page 4 exceed 3 pages.
        if (list.page > PagesOf(list.total))
            return Paged(list);
    }
    // The three found statements follow the three plain ones in the same order, so adding
    // NewestFound's index picks the search variant. This requires CommunitySort's values to be 0,
    // 1 and 2 in that order.
    const int base = static_cast<int>(sort) + (searching ? static_cast<int>(Statement::NewestFound) : 0);
    // The offset is computed in 64 bits, so page 3 gives 40 and no page number can overflow.
    std::vector<SqlValue> parameters { SqlNumber(kPageSets), SqlNumber(int64_t { list.page - 1 } * kPageSets) };
    if (searching)
        parameters.push_back({ fold, 0 });
    if (!Query(static_cast<Statement>(base), parameters, rows, error))
        return false;
    for (const SqlRow& row : rows) {
        CommunityListedSet set;
        // One bad hash fails the whole page instead of leaving a gap in it.
        if (!ToSet(row, set))
            return Damaged(error);
        list.sets.push_back(std::move(set));
    }
    // Every found row carries the total, so the first row is enough.
    if (searching && !rows.empty() && rows[0].size() > kSetColumnCount)
        list.total = static_cast<uint64_t>(rows[0][kSetColumnCount].number);
    else if (searching) {
        // A page past the last found: count them alone.
        if (!Query(Statement::CountFound, { { fold, 0 } }, rows, error))
            return false;
        list.total = rows.empty() || rows[0].empty() ? 0 : static_cast<uint64_t>(rows[0][0].number);
    }
    return Paged(list);
}

// Runs two queries: the set's row, then the level hashes of the version that row names. An
// unknown, hidden or withdrawn set gives true with nullopt.
bool CommunityReader::Details(uint64_t id, std::optional<CommunitySetDetails>& details, std::string& error)
{
    details.reset();
    std::vector<SqlRow> rows;
    if (!Query(Statement::Details, { SqlNumber(static_cast<int64_t>(id)) }, rows, error))
        return false;
    if (rows.empty())
        return true;
    CommunitySetDetails found;
    // Needs the ten listed columns plus the description and licence.
    if (!ToSet(rows[0], found.set) || rows[0].size() < kSetColumnCount + 2)
        return Damaged(error);
    found.description = rows[0][kSetColumnCount].bytes;
    found.licence = static_cast<uint8_t>(rows[0][kSetColumnCount + 1].number);
    // Levels are read for the version from the set row, so they match its description.
    if (!Query(Statement::Levels, { SqlNumber(static_cast<int64_t>(id)), SqlNumber(found.set.version) }, rows, error))
        return false;
    for (const SqlRow& row : rows) {
        Sha256Digest hash {};
        // A row without a column counts as damaged, like a bad hash.
        if (row.empty() || !SqlDigest(row[0].bytes, hash))
            return Damaged(error);
        found.levels.push_back(hash);
    }
    details = std::move(found);
    return true;
}

// Version 0 means the latest through the CASE in the SQL. An unknown set, a hidden set or an
// absent version all give nullopt.
bool CommunityReader::Bundle(uint64_t id, uint32_t version, std::optional<std::string>& bundle, std::string& error)
{
    bundle.reset();
    std::vector<SqlRow> rows;
    if (!Query(Statement::Bundle, { SqlNumber(static_cast<int64_t>(id)), SqlNumber(version) }, rows, error))
        return false;
    if (!rows.empty() && !rows[0].empty())
        bundle = std::move(rows[0][0].bytes);
    return true;
}

// Only the latest version's levels are reachable here.
bool CommunityReader::Level(uint64_t id, uint16_t number, std::optional<LevelFile>& level, std::string& error)
{
    level.reset();
    std::vector<SqlRow> rows;
    if (!Query(Statement::Level, { SqlNumber(static_cast<int64_t>(id)), SqlNumber(number) }, rows, error))
        return false;
    if (rows.empty())
        return true;
    LevelFile file;
    if (rows[0].size() < 2 || !SqlDigest(rows[0][0].bytes, file.hash))
        return Damaged(error);
    file.bytes = std::move(rows[0][1].bytes);
    level = std::move(file);
    return true;
}

bool CommunityReader::CountDownload(uint64_t id, bool& counted, std::string& error)
{
    std::vector<SqlRow> rows;
    // Cleared first, so a failed query also leaves it false.
    counted = false;
    if (!Query(Statement::CountDownload, { SqlNumber(static_cast<int64_t>(id)) }, rows, error))
        return false;
    // RETURNING yields a row only when the UPDATE changed one, so no rows means an unknown, hidden
    // or withdrawn set.
    counted = !rows.empty();
    return true;
}

std::unique_ptr<CommunityReader> OpenCommunityReader(const std::string& db, std::string& error)
{
    std::unique_ptr<ReadPool> pool = OpenReadPool(db, true, "zk_community_", error);
    // The reason comes from OpenReadPool.
    if (!pool)
        return nullptr;
    return std::make_unique<CommunityReader>(std::move(pool));
}
