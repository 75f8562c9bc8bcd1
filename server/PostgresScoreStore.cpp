// PostgresScoreStore: connections, schema, the batch transaction and the ranking query.
#include "server/PostgresScoreStore.h"

#include "base/TextCoding.h"
#include "server/PostgresError.h"
#include "server/PostgresQuery.h"

#include "base/Codepage.h"
#include "server/RunUpload.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

using namespace pgquery;

// Any two servers take this transaction lock while creating the schema.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(1515931459)";

// scores holds every entry (ids in arrival order); board a copy of the best kBoardSize, so
// that ranking reads and writes a small table instead of an index over all entries.
constexpr const char* kSchemaV1 = "CREATE TABLE scores ("
                                  " id bigserial PRIMARY KEY,"
                                  " name bytea NOT NULL,"
                                  " score integer NOT NULL CHECK (score >= 0),"
                                  " created bigint NOT NULL,"
                                  " UNIQUE (name, score));"
                                  "CREATE TABLE board ("
                                  " id bigint PRIMARY KEY,"
                                  " name bytea NOT NULL,"
                                  " score integer NOT NULL,"
                                  " created bigint NOT NULL);"
                                  "CREATE INDEX board_rank ON board (score DESC, id);"
                                  "INSERT INTO zk_schema (version) VALUES (1);";

// Version 2: verified runs under players' keys, and the operators' log. Names are
// Windows-1252 bytes.
constexpr const char* kSchemaV2 = "CREATE TABLE players ("
                                  " key bytea PRIMARY KEY,"
                                  " name bytea NOT NULL,"
                                  " name_fold bytea NOT NULL UNIQUE,"
                                  " created bigint NOT NULL,"
                                  " hidden integer NOT NULL DEFAULT 0);"
                                  "CREATE TABLE runs ("
                                  " id bytea PRIMARY KEY,"
                                  " key bytea NOT NULL REFERENCES players (key),"
                                  " level_hash bytea NOT NULL,"
                                  " set_name text NOT NULL,"
                                  " level integer NOT NULL,"
                                  " score integer NOT NULL,"
                                  " updates integer NOT NULL,"
                                  " bytes bytea NOT NULL,"
                                  " created bigint NOT NULL,"
                                  " hidden integer NOT NULL DEFAULT 0);"
                                  "CREATE INDEX runs_best ON runs (level_hash, score DESC, updates, created);"
                                  "CREATE INDEX runs_fastest ON runs (level_hash, updates, created);"
                                  "CREATE INDEX runs_player ON runs (key, level_hash);"
                                  "CREATE TABLE admin_log ("
                                  " at bigint NOT NULL,"
                                  " action text NOT NULL,"
                                  " target text NOT NULL,"
                                  " reason text NOT NULL);"
                                  "INSERT INTO zk_schema (version) VALUES (2);";

// Version 3: community level sets. A set belongs to its author's key and keeps its folded
// name for good; every publication is a version holding the whole signed bundle as sent
// (what a download serves), its levels and their proofs. rating100 is the mean of the
// ratings times 100 (0 without ratings), kept with the ratings so the list sorts on an index.
constexpr const char* kSchemaV3 = "CREATE TABLE community_sets ("
                                  " id bigserial PRIMARY KEY,"
                                  " key bytea NOT NULL REFERENCES players (key),"
                                  " name bytea NOT NULL,"
                                  " name_fold bytea NOT NULL UNIQUE,"
                                  " created bigint NOT NULL,"
                                  " updated bigint NOT NULL,"
                                  " latest integer NOT NULL,"
                                  " levels integer NOT NULL,"
                                  " downloads integer NOT NULL DEFAULT 0,"
                                  " rating100 integer NOT NULL DEFAULT 0,"
                                  " ratings integer NOT NULL DEFAULT 0,"
                                  " hidden integer NOT NULL DEFAULT 0,"
                                  " withdrawn integer NOT NULL DEFAULT 0);"
                                  "CREATE INDEX community_newest ON community_sets (updated DESC, id DESC);"
                                  "CREATE INDEX community_downloads ON community_sets (downloads DESC, id DESC);"
                                  "CREATE INDEX community_rating ON community_sets (rating100 DESC, ratings DESC, id DESC);"
                                  // The list's pages: the listed sets alone in each sort's order, so that a
                                  // page's ids are read from the index without the rows before it.
                                  "CREATE INDEX community_listed_newest ON community_sets (updated DESC, id DESC)"
                                  " WHERE hidden = 0 AND withdrawn = 0;"
                                  "CREATE INDEX community_listed_downloads ON community_sets (downloads DESC, id DESC)"
                                  " WHERE hidden = 0 AND withdrawn = 0;"
                                  "CREATE INDEX community_listed_rating ON community_sets (rating100 DESC, ratings DESC, id DESC)"
                                  " WHERE hidden = 0 AND withdrawn = 0;"
                                  "CREATE TABLE set_versions ("
                                  " set_id bigint NOT NULL REFERENCES community_sets (id),"
                                  " version integer NOT NULL,"
                                  " hash bytea NOT NULL,"
                                  " bundle bytea NOT NULL,"
                                  " levels integer NOT NULL,"
                                  " description bytea NOT NULL,"
                                  " licence integer NOT NULL,"
                                  " created bigint NOT NULL,"
                                  " PRIMARY KEY (set_id, version));"
                                  "CREATE TABLE set_levels ("
                                  " set_id bigint NOT NULL,"
                                  " version integer NOT NULL,"
                                  " number integer NOT NULL,"
                                  " level_hash bytea NOT NULL,"
                                  " bytes bytea NOT NULL,"
                                  " proof bytea NOT NULL,"
                                  " PRIMARY KEY (set_id, version, number));"
                                  "CREATE INDEX set_levels_hash ON set_levels (level_hash);"
                                  "CREATE TABLE set_ratings ("
                                  " set_id bigint NOT NULL REFERENCES community_sets (id),"
                                  " key bytea NOT NULL,"
                                  " stars integer NOT NULL CHECK (stars BETWEEN 1 AND 5),"
                                  " created bigint NOT NULL,"
                                  " PRIMARY KEY (set_id, key));"
                                  "CREATE TABLE set_reports ("
                                  " set_id bigint NOT NULL REFERENCES community_sets (id),"
                                  " key bytea NOT NULL,"
                                  " reason bytea NOT NULL,"
                                  " created bigint NOT NULL);"
                                  "INSERT INTO zk_schema (version) VALUES (3);";

// The name claim: an insert that does nothing when the key or the folded name is taken;
// a concurrent claim of the same folded name by another server waits for that one's
// commit and then does nothing, so one name never goes to two keys.
constexpr const char* kClaimName = "INSERT INTO players (key, name, name_fold, created) VALUES ($1, $2, $3, $4::bigint)"
                                   " ON CONFLICT DO NOTHING";
// Looks up who holds a folded name and whether that player is hidden. ClaimName runs it after the
// claim, so it reads whichever key now holds the name, whether this transaction's or another's.
constexpr const char* kNameOwner = "SELECT key, hidden FROM players WHERE name_fold = $1";
// A run whose id is already stored is skipped, so its command tag reports 0 rows and TryAddRuns
// records it as not added. The statements are prepared without parameter types, so the casts
// decide which parameters are integer and which bigint; the rest take their columns' types.
constexpr const char* kInsertRun
    = "INSERT INTO runs (id, key, level_hash, set_name, level, score, updates, bytes, created)"
      " VALUES ($1, $2, $3, $4, $5::integer, $6::integer, $7::integer, $8, $9::bigint) ON CONFLICT (id) DO NOTHING";

// Prepared on every connection: a batch is a handful of statements whatever its size.
constexpr const char* kNextIds = "SELECT nextval('scores_id_seq') FROM generate_series(1, $1::integer)";
// Rows go in in the order of the arrays; names travel as hexadecimal text. A new entry
// arrived after every stored one and so loses ties: it goes on the board only when the
// board has room or it beats the last place (as the board was before this statement;
// the trim that follows restores the board's size).
const std::string kInsertRows = "WITH added AS ("
                                " INSERT INTO scores (id, name, score, created)"
                                " SELECT i, decode(n, 'hex'), s, $4::bigint"
                                " FROM unnest($1::bigint[], $2::text[], $3::integer[]) WITH ORDINALITY AS t(i, n, s, o)"
                                " ORDER BY o ON CONFLICT (name, score) DO NOTHING"
                                " RETURNING id, name, score, created),"
                                " last AS (SELECT score FROM board ORDER BY score DESC, id LIMIT 1 OFFSET "
    + std::to_string(kBoardSize - 1)
    + ")"
      " INSERT INTO board (id, name, score, created)"
      " SELECT id, name, score, created FROM added"
      " WHERE NOT EXISTS (SELECT 1 FROM last) OR score > (SELECT score FROM last)";
// Deletes every board row after the first kBoardSize in ranking order (score descending, then
// lower id first). A board holding kBoardSize + 2 rows loses its last two.
const std::string kBoardTrim = "DELETE FROM board WHERE id IN (SELECT id FROM board ORDER BY score DESC, id OFFSET "
    + std::to_string(kBoardSize) + ")";
// Both rankings order by score descending and then by id, so on equal scores the earlier entry
// ranks first. QueryBest reads the small board table when the count fits in it, and the full
// scores table only beyond that.
constexpr const char* kBoardBest = "SELECT name, score, created FROM board ORDER BY score DESC, id LIMIT $1::integer";
constexpr const char* kAllBest = "SELECT name, score, created FROM scores ORDER BY score DESC, id LIMIT $1::integer";

// Notice processor that drops every server notice. Messages such as the one CREATE TABLE IF NOT
// EXISTS gives for an existing table are therefore not printed by libpq's default processor.
void IgnoreNotice(void*, const char*) { }

// Error text for a failed command, built by PostgresErrorText from the connection and the result;
// Connect passes no result when the session itself failed.
std::string ErrorText(pg_conn* conn, const Result& result)
{
    return PostgresErrorText(conn, result.get());
}

// Reads four bytes as an unsigned big-endian integer, the byte order of PostgreSQL's binary
// format; bytes 00 00 01 2C give 300.
uint32_t ReadBig32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Decodes a binary-format ranking result of name, score and created into best. Each score must be
// 4 bytes and each created time 8 bytes, the sizes of integer and bigint; any other length returns
// false.
bool ReadRows(const Result& result, std::vector<RankedScore>& best)
{
    best.clear();
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        if (PQgetlength(result.get(), row, 1) != 4 || PQgetlength(result.get(), row, 2) != 8)
            return false;
        RankedScore entry;
        // The bytea name is copied with its length from PQgetlength, since it may hold zero bytes.
        entry.name.assign(PQgetvalue(result.get(), row, 0), static_cast<size_t>(PQgetlength(result.get(), row, 0)));
        // Read unsigned, then cast back to int32_t to restore the column's signed value.
        entry.score = static_cast<int32_t>(ReadBig32(PQgetvalue(result.get(), row, 1)));
        const char* created = PQgetvalue(result.get(), row, 2);
        // The first four bytes are the high half, shifted up 32 bits and joined to the low half;
        // bytes 00 00 00 01 00 00 00 02 give 4294967298.
        entry.created = static_cast<int64_t>((uint64_t(ReadBig32(created)) << 32) | ReadBig32(created + 4));
        best.push_back(std::move(entry));
    }
    return true;
}

// Runs the prepared ranking with count sent as text, and asks for binary results (last argument
// 1), which ReadRows expects. A count up to kBoardSize uses zk_best on the board; a larger one
// uses zk_all over every entry, since the board holds only kBoardSize rows.
Result QueryBest(pg_conn* conn, uint32_t count)
{
    const std::string limit = std::to_string(count);
    const char* values[] = { limit.c_str() };
    return Result(PQexecPrepared(conn, count <= kBoardSize ? "zk_best" : "zk_all", 1, values, nullptr, nullptr, 1));
}

} // namespace

// Deleter for the session pointers. PQfinish closes the session and frees libpq's object,
// including one whose connection attempt failed.
void PostgresScoreStore::ConnCloser::operator()(pg_conn* conn) const
{
    PQfinish(conn);
}

PostgresScoreStore::PostgresScoreStore(std::string conninfo)
    : m_conninfo(std::move(conninfo))
{
}

PostgresScoreStore::~PostgresScoreStore() = default;

// Opens a new session into conn, closing whatever conn held before. On failure conn is left empty
// and error is set, and an empty conn is what makes Usable connect again next time.
bool PostgresScoreStore::Connect(Conn& conn, std::string& error)
{
    // PQconnectdb returns an object even when connecting fails, and null only when memory runs
    // out, so both the pointer and the status are checked.
    conn.reset(PQconnectdb(m_conninfo.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        error = conn ? ErrorText(conn.get(), nullptr) : "postgresql: out of memory";
        conn.reset();
        return false;
    }
    PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
    // Durable commits whatever the database's default says.
    Result result(PQexec(conn.get(), "SET synchronous_commit = on"));
    // A failed SET drops the session as well, so no session goes on without durable commits.
    if (!Ok(result)) {
        error = ErrorText(conn.get(), result);
        conn.reset();
        return false;
    }
    return true;
}

// Returns at once for a live session. An empty or broken one is reconnected and has its statements
// prepared again, since prepared statements belong to one PostgreSQL session and vanish with it.
bool PostgresScoreStore::Usable(Conn& conn, std::string& error)
{
    if (conn && PQstatus(conn.get()) == CONNECTION_OK)
        return true;
    return Connect(conn, error) && Prepare(conn, error);
}

// Prepares the eight named statements that later calls run by name through PQexecPrepared and
// Params().Run. Parameter types are left to the server (0 and nullptr), so the casts in the SQL
// decide them. Both callers here run it right after Connect, on a session where no name is taken
// yet.
bool PostgresScoreStore::Prepare(Conn& conn, std::string& error)
{
    const struct {
        const char* name;
        const char* sql;
    } statements[] = { { "zk_ids", kNextIds }, { "zk_insert", kInsertRows.c_str() }, { "zk_trim", kBoardTrim.c_str() },
        { "zk_best", kBoardBest }, { "zk_all", kAllBest }, { "zk_claim", kClaimName }, { "zk_owner", kNameOwner },
        { "zk_run", kInsertRun } };
    for (const auto& statement : statements) {
        Result result(PQprepare(conn.get(), statement.name, statement.sql, 0, nullptr));
        // On any failure the session is dropped, so no session goes on with only some of the
        // statements; the next Usable starts over.
        if (!Ok(result)) {
            error = ErrorText(conn.get(), result);
            conn.reset();
            return false;
        }
    }
    return true;
}

// Brings the database's schema up to kSchemaVersion in one transaction on the writer. The writer
// must already be connected; Open calls this right after Connect.
bool PostgresScoreStore::CreateSchema(std::string& error)
{
    pg_conn* conn = m_writer.get();
    Result result(PQexec(conn, "BEGIN"));
    // The advisory lock is held until COMMIT or ROLLBACK. A second server starting at the same
    // time therefore waits here and then reads the version the first one committed, instead of
    // creating the tables twice.
    if (Ok(result))
        result.reset(PQexec(conn, kSchemaLock));
    if (Ok(result))
        result.reset(PQexec(conn, "CREATE TABLE IF NOT EXISTS zk_schema (version integer NOT NULL)"));
    // Every schema step inserts its own version row, so the highest row is the current version; an
    // empty table gives 0.
    if (Ok(result))
        result.reset(PQexec(conn, "SELECT coalesce(max(version), 0) FROM zk_schema"));
    if (!Ok(result) || PQntuples(result.get()) != 1) {
        error = ErrorText(conn, result);
        Discard(PQexec(conn, "ROLLBACK"));
        return false;
    }
    // PQexec returns text, so the single value is parsed with atoi.
    const int version = std::atoi(PQgetvalue(result.get(), 0, 0));
    // A database newer than this server is left unchanged, and Open fails with both versions in
    // the error.
    if (version > kSchemaVersion) {
        Discard(PQexec(conn, "ROLLBACK"));
        error = "postgresql: the database has schema version " + std::to_string(version) + ", newer than this server's "
            + std::to_string(kSchemaVersion);
        return false;
    }
    // Steps run in order from the stored version: 0 runs V1, V2 and V3; 2 runs only V3; 3 runs
    // none and just commits. Each string holds several statements sent together by PQexec. The
    // first error stops the rest, and the whole transaction is rolled back below.
    if (version == 0)
        result.reset(PQexec(conn, kSchemaV1));
    if (Ok(result) && version < 2)
        result.reset(PQexec(conn, kSchemaV2));
    if (Ok(result) && version < 3)
        result.reset(PQexec(conn, kSchemaV3));
    if (!Ok(result)) {
        error = ErrorText(conn, result);
        Discard(PQexec(conn, "ROLLBACK"));
        return false;
    }
    result.reset(PQexec(conn, "COMMIT"));
    // A COMMIT of a failed transaction still reports command success, with the status ROLLBACK, so
    // the status text is compared as well.
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = ErrorText(conn, result);
        return false;
    }
    return true;
}

// Connects the writer, upgrades the schema and only then prepares the statements, which name
// tables the schema creates and which PQprepare checks at once. Any failure returns null with
// error set. The description carries the database name from PQdb.
std::unique_ptr<PostgresScoreStore> PostgresScoreStore::Open(const std::string& conninfo, std::string& error)
{
    std::unique_ptr<PostgresScoreStore> store(new PostgresScoreStore(conninfo));
    if (!store->Connect(store->m_writer, error) || !store->CreateSchema(error)
        || !store->Prepare(store->m_writer, error))
        return nullptr;
    store->m_description = std::string("postgresql ") + PQdb(store->m_writer.get());
    return store;
}

// Empties the writer when its session has broken, so the next Usable on it connects and prepares
// afresh. A live or empty writer is left alone.
void PostgresScoreStore::DropBrokenWriter()
{
    if (m_writer && PQstatus(m_writer.get()) != CONNECTION_OK)
        m_writer.reset();
}

// One attempt at storing a batch of pairs and reading the ranking, all in one transaction on the
// writer. It returns Retry when FailedRetryable says so, or when a broken session leaves the
// COMMIT's outcome unknown; other errors give Failed.
PostgresScoreStore::Outcome PostgresScoreStore::TryAddAndRank(const std::vector<ScorePair>& pairs, int64_t now,
    uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    // Each failed step is sorted into Retry or Failed by FailedRetryable, which also receives
    // error.
    const auto fail
        = [&](const Result& result) { return FailedRetryable(conn, result, error) ? Outcome::Retry : Outcome::Failed; };

    Result result(PQexec(conn, "BEGIN"));
    if (!Ok(result))
        return fail(result);

    if (!pairs.empty()) {
        // Ids in arrival order first, then the rows in key order (see the class comment).
        const std::string n = std::to_string(pairs.size());
        const char* values[] = { n.c_str() };
        // Takes one sequence value per pair, including pairs dropped below as duplicates and rows
        // the conflict clause skips, so stored ids can have gaps.
        result.reset(PQexecPrepared(conn, "zk_ids", 1, values, nullptr, nullptr, 0));
        if (!Ok(result) || PQntuples(result.get()) != static_cast<int>(pairs.size()))
            return fail(result);
        std::vector<int64_t> ids;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            ids.push_back(std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10));
        // The ids are sorted ascending and handed out by the pairs' indices. Pair 0, the first to
        // arrive, gets the smallest id and so wins ties in the ranking.
        std::sort(ids.begin(), ids.end());

        std::vector<size_t> order(pairs.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The stable sort keeps equal keys in arrival order. unique keeps the first of each run of
        // adjacent equal pairs, which is therefore the earliest arrival with its smaller id. Pairs
        // ("b",5), ("a",7), ("b",5) with ids 10, 11, 12 become ("a",7) with id 11 and ("b",5) with
        // id 10.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::tie(pairs[a].name, pairs[a].score) < std::tie(pairs[b].name, pairs[b].score);
        });
        order.erase(std::unique(order.begin(), order.end(), [&](size_t a, size_t b) { return pairs[a] == pairs[b]; }),
            order.end());

        std::string idList = "{";
        std::string nameList = "{";
        std::string scoreList = "{";
        // Builds PostgreSQL array literals that stay aligned by k. The example above gives
        // {11,10}, {"61","62"} and {7,5}. Hex names hold only digits and letters, so the quoted
        // elements need no further escaping.
        for (size_t k = 0; k < order.size(); ++k) {
            const ScorePair& pair = pairs[order[k]];
            const char* separator = k ? "," : "";
            idList += separator + std::to_string(ids[order[k]]);
            scoreList += separator + std::to_string(pair.score);
            nameList += separator;
            nameList += '"';
            nameList += HexEncode(pair.name);
            nameList += '"';
        }
        idList += "}";
        nameList += "}";
        scoreList += "}";
        const std::string created = std::to_string(now);
        const char* rows[] = { idList.c_str(), nameList.c_str(), scoreList.c_str(), created.c_str() };
        result.reset(PQexecPrepared(conn, "zk_insert", 4, rows, nullptr, nullptr, 0));
        if (!Ok(result))
            return fail(result);
        // The command tag counts only the rows the outer INSERT put on the board, not those added
        // to scores, so the trim runs only when the board grew. Two entries beating the last place
        // of a full board leave kBoardSize + 2 rows, and the trim removes the last two.
        if (std::strcmp(PQcmdTuples(result.get()), "0") != 0) {
            result.reset(PQexecPrepared(conn, "zk_trim", 0, nullptr, nullptr, nullptr, 0));
            if (!Ok(result))
                return fail(result);
        }
    }

    // The ranking is read in the same transaction, so it includes this batch. The count is capped
    // at kBoardSize, so this always reads the board. An empty batch only reads the ranking.
    result = QueryBest(conn, std::min(count, kBoardSize));
    if (!Ok(result) || !ReadRows(result, best))
        return fail(result);
    result.reset(PQexec(conn, "COMMIT"));
    // When the session broke during COMMIT, the batch may or may not be stored, so Retry is
    // returned. A repeat finds already stored pairs skipped by UNIQUE (name, score). best is
    // emptied so that no ranking goes out with an unconfirmed commit.
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = ErrorText(conn, result);
        best.clear();
        return PQstatus(conn) != CONNECTION_OK ? Outcome::Retry : Outcome::Failed;
    }
    return Outcome::Done;
}

// Runs TryAddAndRank through WithRetry; the second function given to it empties best.
bool PostgresScoreStore::AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
    std::vector<RankedScore>& best, std::string& error)
{
    return WithRetry([&] { return TryAddAndRank(pairs, now, count, best, error); }, [&] { best.clear(); });
}

// Reads up to count ranked entries on the reader session. m_readLock keeps that session to one
// thread at a time, as a libpq session must not be used by two threads at once. The count is not
// capped, so one beyond kBoardSize reads all scores.
bool PostgresScoreStore::Best(uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Usable(m_reader, error))
            return false;
        Result result = QueryBest(m_reader.get(), count);
        if (Ok(result) && ReadRows(result, best))
            return true;
        error = ErrorText(m_reader.get(), result);
        // A failure on a live session is an error of the query itself and is returned. A broken
        // session is dropped, and the loop tries once more on a new one that Usable connects.
        // After two failed tries it returns false with the last error.
        if (PQstatus(m_reader.get()) == CONNECTION_OK)
            return false;
        m_reader.reset();
    }
    return false;
}

// Settles the name for key inside the caller's open transaction on the writer. It calls no Usable,
// so the writer must be connected, as TryAddRuns makes sure. Only with claims set does it try to
// insert the name.
PostgresScoreStore::Outcome PostgresScoreStore::ClaimName(const Ed25519PublicKey& key, const std::string& name,
    bool claims, int64_t now, NameClaim& claim, std::string& error)
{
    pg_conn* conn = m_writer.get();
    const auto fail
        = [&](const Result& result) { return FailedRetryable(conn, result, error) ? Outcome::Retry : Outcome::Failed; };
    const std::string fold = FoldName1252(name);
    Result result;
    if (claims) {
        result = Params().Bytes(key).Bytes(name).Bytes(fold).Number(now).Run(conn, "zk_claim");
        if (!Ok(result))
            return fail(result);
    }
    result = Params().Bytes(fold).Run(conn, "zk_owner");
    if (!Ok(result))
        return fail(result);
    // No row means no player holds the folded name.
    if (PQntuples(result.get()) == 0) {
        // The insert did nothing and the name is free: the key owns another name.
        claim = claims ? NameClaim::KeyBound : NameClaim::Owned;
        return Outcome::Done;
    }
    // With a row found, a different key gives Taken; the same key gives Hidden when the player's
    // hidden flag is nonzero, and Owned otherwise.
    const std::string owner = ReadBytes(result, 0, 0);
    // Keys are compared byte by byte after their lengths, so a stored key of another length never
    // matches.
    const bool ours = owner.size() == key.size() && std::memcmp(owner.data(), key.data(), owner.size()) == 0;
    claim = !ours ? NameClaim::Taken : ReadBig(result, 0, 1) != 0 ? NameClaim::Hidden : NameClaim::Owned;
    return Outcome::Done;
}

// Stores uploads' runs in one transaction. For each submission the name is settled first, and its
// runs go in only when the name is Owned. results[i].added holds one flag per run, true when the
// run was newly stored.
PostgresScoreStore::Outcome PostgresScoreStore::TryAddRuns(const std::vector<const RunSubmission*>& submissions,
    int64_t now, std::vector<RunSubmissionResult>& results, std::string& error)
{
    // results gets one default entry per submission before anything can fail, so its indices match
    // submissions even on an early return.
    results.assign(submissions.size(), {});
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    const auto fail
        = [&](const Result& result) { return FailedRetryable(conn, result, error) ? Outcome::Retry : Outcome::Failed; };
    Result result(PQexec(conn, "BEGIN"));
    if (!Ok(result))
        return fail(result);
    for (size_t i = 0; i < submissions.size(); ++i) {
        const RunSubmission& submission = *submissions[i];
        // Only an upload with a run to store claims a name: refused uploads hold none.
        const Outcome claimed
            = ClaimName(submission.key, submission.name, !submission.runs.empty(), now, results[i].claim, error);
        if (claimed != Outcome::Done)
            return claimed;
        // Taken, Hidden and KeyBound store nothing. Since runs.key references players, runs go in
        // only when this key's players row exists, which Owned with runs implies.
        if (results[i].claim != NameClaim::Owned)
            continue;
        for (const VerifiedRun& run : submission.runs) {
            result = Params()
                         .Bytes(run.id)
                         .Bytes(submission.key)
                         .Bytes(run.levelHash)
                         .Bytes(run.set)
                         .Number(run.level)
                         .Number(run.score)
                         .Number(run.updates)
                         .Bytes(run.bytes)
                         .Number(now)
                         .Run(conn, "zk_run");
            if (!Ok(result))
                return fail(result);
            // The tag is "1" for a new run and "0" when a run with this id already exists.
            results[i].added.push_back(std::strcmp(PQcmdTuples(result.get()), "1") == 0);
        }
    }
    // As in TryAddAndRank: a COMMIT lost with the session gives Retry, any other failure Failed.
    result.reset(PQexec(conn, "COMMIT"));
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = ErrorText(conn, result);
        return PQstatus(conn) != CONNECTION_OK ? Outcome::Retry : Outcome::Failed;
    }
    return Outcome::Done;
}

// Runs TryAddRuns through WithRetry; the second function given to it empties results.
bool PostgresScoreStore::AddRuns(const std::vector<const RunSubmission*>& submissions, int64_t now,
    std::vector<RunSubmissionResult>& results, std::string& error)
{
    // A retried batch whose first commit did go through finds its runs "known" and its names owned.
    return WithRetry([&] { return TryAddRuns(submissions, now, results, error); }, [&] { results.clear(); });
}

// Runs one operator update and its log row in a transaction on the writer; sql receives key as $1
// and hidden as $2. found is true when the update matched rows. PostgreSQL counts matched rows
// even when the value was already set, so hiding something already hidden still reports found and
// logs.
bool PostgresScoreStore::AdminChange(const char* sql, const std::string& key, int hidden, const char* action,
    const std::string& target, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    found = false;
    if (!Usable(m_writer, error))
        return false;
    pg_conn* conn = m_writer.get();
    Result result(PQexec(conn, "BEGIN"));
    if (Ok(result))
        result = Params().Bytes(key).Number(hidden).RunSql(conn, sql);
    found = Ok(result) && std::strcmp(PQcmdTuples(result.get()), "0") != 0;
    // The log columns are text, so action, target and reason go as bytes and are converted from
    // UTF-8. Bytes that are not valid UTF-8 make convert_from fail, and the rollback then undoes
    // the update too.
    if (Ok(result) && found)
        result = Params()
                     .Number(now)
                     .Bytes(std::string(action))
                     .Bytes(target)
                     .Bytes(reason)
                     .RunSql(conn,
                         "INSERT INTO admin_log (at, action, target, reason)"
                         " VALUES ($1::bigint, convert_from($2, 'UTF8'), convert_from($3, 'UTF8'),"
                         " convert_from($4, 'UTF8'))");
    if (Ok(result))
        result.reset(PQexec(conn, "COMMIT"));
    // Any failed step rolls back. found may already be true when only the log insert or the COMMIT
    // failed.
    if (!Ok(result)) {
        error = ErrorText(conn, result);
        Discard(PQexec(conn, "ROLLBACK"));
        return false;
    }
    return true;
}

// Hides or shows one run by its raw digest bytes, the form runs.id stores; the log names it in hex
// through Sha256Hex.
bool PostgresScoreStore::SetRunHidden(
    const Sha256Digest& id, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    return AdminChange("UPDATE runs SET hidden = $2::integer WHERE id = $1",
        std::string(reinterpret_cast<const char*>(id.data()), id.size()), hidden ? 1 : 0,
        hidden ? "hide-run" : "unhide-run", Sha256Hex(id), now, reason, found, error);
}

// Matches on the folded name, the value ClaimName stores in name_fold, so any form of the name
// that folds alike finds the player. The log target is the name converted by Utf8From1252 for the
// text column.
bool PostgresScoreStore::SetNameHidden(
    const std::string& name, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    return AdminChange("UPDATE players SET hidden = $2::integer WHERE name_fold = $1", FoldName1252(name),
        hidden ? 1 : 0, hidden ? "hide-name" : "unhide-name", Utf8From1252(name), now, reason, found, error);
}

// Lists the newest runs with their player names on the reader session under m_readLock. Unlike
// Best, it does not retry on a broken session.
bool PostgresScoreStore::Recent(uint32_t count, std::vector<SubmissionRow>& rows, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    rows.clear();
    if (!Usable(m_reader, error))
        return false;
    // set_name is text, converted to UTF-8 bytes so it reads back like the bytea columns. greatest
    // marks a run hidden when either the run or its player is hidden. Ties on created fall back to
    // id order.
    Result result = Params().Number(count).RunSql(m_reader.get(),
        "SELECT r.created, p.name, convert_to(r.set_name, 'UTF8'), r.level, r.score, r.updates, r.id,"
        " greatest(r.hidden, p.hidden) FROM runs r JOIN players p ON p.key = r.key"
        " ORDER BY r.created DESC, r.id LIMIT $1::integer");
    if (!Ok(result)) {
        error = ErrorText(m_reader.get(), result);
        return false;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        SubmissionRow entry;
        entry.created = ReadBig(result, row, 0);
        entry.name = ReadBytes(result, row, 1);
        entry.set = ReadBytes(result, row, 2);
        entry.level = static_cast<uint16_t>(ReadBig(result, row, 3));
        entry.score = static_cast<int32_t>(ReadBig(result, row, 4));
        entry.updates = static_cast<uint32_t>(ReadBig(result, row, 5));
        const std::string id = ReadBytes(result, row, 6);
        // Copies the smaller of the two sizes into the fixed-size id.
        std::memcpy(entry.id.data(), id.data(), std::min(id.size(), entry.id.size()));
        entry.hidden = ReadBig(result, row, 7) != 0;
        rows.push_back(std::move(entry));
    }
    return true;
}
