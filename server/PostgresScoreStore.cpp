// PostgresScoreStore: connections, schema, the batch transaction and the ranking query.
#include "server/PostgresScoreStore.h"

#include "base/TextCoding.h"
#include "server/PostgresError.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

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
const std::string kBoardTrim = "DELETE FROM board WHERE id IN (SELECT id FROM board ORDER BY score DESC, id OFFSET "
    + std::to_string(kBoardSize) + ")";
constexpr const char* kBoardBest = "SELECT name, score, created FROM board ORDER BY score DESC, id LIMIT $1::integer";
constexpr const char* kAllBest = "SELECT name, score, created FROM scores ORDER BY score DESC, id LIMIT $1::integer";

void IgnoreNotice(void*, const char*) { }

void Discard(PGresult* result)
{
    PQclear(result);
}

bool Ok(const Result& result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string ErrorText(pg_conn* conn, const Result& result)
{
    return PostgresErrorText(conn, result.get());
}

bool IsRetryable(const Result& result)
{
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

uint32_t ReadBig32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

bool ReadRows(const Result& result, std::vector<RankedScore>& best)
{
    best.clear();
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        if (PQgetlength(result.get(), row, 1) != 4 || PQgetlength(result.get(), row, 2) != 8)
            return false;
        RankedScore entry;
        entry.name.assign(PQgetvalue(result.get(), row, 0), static_cast<size_t>(PQgetlength(result.get(), row, 0)));
        entry.score = static_cast<int32_t>(ReadBig32(PQgetvalue(result.get(), row, 1)));
        const char* created = PQgetvalue(result.get(), row, 2);
        entry.created = static_cast<int64_t>((uint64_t(ReadBig32(created)) << 32) | ReadBig32(created + 4));
        best.push_back(std::move(entry));
    }
    return true;
}

Result QueryBest(pg_conn* conn, uint32_t count)
{
    const std::string limit = std::to_string(count);
    const char* values[] = { limit.c_str() };
    return Result(PQexecPrepared(conn, count <= kBoardSize ? "zk_best" : "zk_all", 1, values, nullptr, nullptr, 1));
}

} // namespace

void PostgresScoreStore::ConnCloser::operator()(pg_conn* conn) const
{
    PQfinish(conn);
}

PostgresScoreStore::PostgresScoreStore(std::string conninfo)
    : m_conninfo(std::move(conninfo))
{
}

PostgresScoreStore::~PostgresScoreStore() = default;

bool PostgresScoreStore::Connect(Conn& conn, std::string& error)
{
    conn.reset(PQconnectdb(m_conninfo.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        error = conn ? ErrorText(conn.get(), nullptr) : "postgresql: out of memory";
        conn.reset();
        return false;
    }
    PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
    // Durable commits whatever the database's default says.
    Result result(PQexec(conn.get(), "SET synchronous_commit = on"));
    if (!Ok(result)) {
        error = ErrorText(conn.get(), result);
        conn.reset();
        return false;
    }
    return true;
}

bool PostgresScoreStore::Usable(Conn& conn, std::string& error)
{
    if (conn && PQstatus(conn.get()) == CONNECTION_OK)
        return true;
    return Connect(conn, error) && Prepare(conn, error);
}

bool PostgresScoreStore::Prepare(Conn& conn, std::string& error)
{
    const struct {
        const char* name;
        const char* sql;
    } statements[] = { { "zk_ids", kNextIds }, { "zk_insert", kInsertRows.c_str() }, { "zk_trim", kBoardTrim.c_str() },
        { "zk_best", kBoardBest }, { "zk_all", kAllBest } };
    for (const auto& statement : statements) {
        Result result(PQprepare(conn.get(), statement.name, statement.sql, 0, nullptr));
        if (!Ok(result)) {
            error = ErrorText(conn.get(), result);
            conn.reset();
            return false;
        }
    }
    return true;
}

bool PostgresScoreStore::CreateSchema(std::string& error)
{
    pg_conn* conn = m_writer.get();
    Result result(PQexec(conn, "BEGIN"));
    if (Ok(result))
        result.reset(PQexec(conn, kSchemaLock));
    if (Ok(result))
        result.reset(PQexec(conn, "CREATE TABLE IF NOT EXISTS zk_schema (version integer NOT NULL)"));
    if (Ok(result))
        result.reset(PQexec(conn, "SELECT coalesce(max(version), 0) FROM zk_schema"));
    if (!Ok(result) || PQntuples(result.get()) != 1) {
        error = ErrorText(conn, result);
        Discard(PQexec(conn, "ROLLBACK"));
        return false;
    }
    const int version = std::atoi(PQgetvalue(result.get(), 0, 0));
    if (version > kSchemaVersion) {
        Discard(PQexec(conn, "ROLLBACK"));
        error = "postgresql: the database has schema version " + std::to_string(version) + ", newer than this server's "
            + std::to_string(kSchemaVersion);
        return false;
    }
    if (version == 0) {
        result.reset(PQexec(conn, kSchemaV1));
        if (!Ok(result)) {
            error = ErrorText(conn, result);
            Discard(PQexec(conn, "ROLLBACK"));
            return false;
        }
    }
    result.reset(PQexec(conn, "COMMIT"));
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = ErrorText(conn, result);
        return false;
    }
    return true;
}

std::unique_ptr<PostgresScoreStore> PostgresScoreStore::Open(const std::string& conninfo, std::string& error)
{
    std::unique_ptr<PostgresScoreStore> store(new PostgresScoreStore(conninfo));
    if (!store->Connect(store->m_writer, error) || !store->CreateSchema(error)
        || !store->Prepare(store->m_writer, error))
        return nullptr;
    store->m_description = std::string("postgresql ") + PQdb(store->m_writer.get());
    return store;
}

PostgresScoreStore::Outcome PostgresScoreStore::TryAddAndRank(const std::vector<ScorePair>& pairs, int64_t now,
    uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    const auto fail = [&](const Result& result) {
        error = ErrorText(conn, result);
        if (PQstatus(conn) != CONNECTION_OK)
            return Outcome::Retry;
        const bool retry = IsRetryable(result);
        Discard(PQexec(conn, "ROLLBACK"));
        return retry ? Outcome::Retry : Outcome::Failed;
    };

    Result result(PQexec(conn, "BEGIN"));
    if (!Ok(result))
        return fail(result);

    if (!pairs.empty()) {
        // Ids in arrival order first, then the rows in key order (see the class comment).
        const std::string n = std::to_string(pairs.size());
        const char* values[] = { n.c_str() };
        result.reset(PQexecPrepared(conn, "zk_ids", 1, values, nullptr, nullptr, 0));
        if (!Ok(result) || PQntuples(result.get()) != static_cast<int>(pairs.size()))
            return fail(result);
        std::vector<int64_t> ids;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            ids.push_back(std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10));
        std::sort(ids.begin(), ids.end());

        std::vector<size_t> order(pairs.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::tie(pairs[a].name, pairs[a].score) < std::tie(pairs[b].name, pairs[b].score);
        });
        order.erase(std::unique(order.begin(), order.end(), [&](size_t a, size_t b) { return pairs[a] == pairs[b]; }),
            order.end());

        std::string idList = "{";
        std::string nameList = "{";
        std::string scoreList = "{";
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
        if (std::strcmp(PQcmdTuples(result.get()), "0") != 0) {
            result.reset(PQexecPrepared(conn, "zk_trim", 0, nullptr, nullptr, nullptr, 0));
            if (!Ok(result))
                return fail(result);
        }
    }

    result = QueryBest(conn, std::min(count, kBoardSize));
    if (!Ok(result) || !ReadRows(result, best))
        return fail(result);
    result.reset(PQexec(conn, "COMMIT"));
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = ErrorText(conn, result);
        best.clear();
        return PQstatus(conn) != CONNECTION_OK ? Outcome::Retry : Outcome::Failed;
    }
    return Outcome::Done;
}

bool PostgresScoreStore::AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
    std::vector<RankedScore>& best, std::string& error)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Outcome outcome = TryAddAndRank(pairs, now, count, best, error);
        if (outcome == Outcome::Done)
            return true;
        best.clear();
        if (outcome == Outcome::Failed)
            return false;
        if (m_writer && PQstatus(m_writer.get()) != CONNECTION_OK)
            m_writer.reset();
    }
    return false;
}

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
        if (PQstatus(m_reader.get()) == CONNECTION_OK)
            return false;
        m_reader.reset();
    }
    return false;
}
