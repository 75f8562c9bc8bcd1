// SqliteScoreStore: opening, schema, the batch transaction and the ranking query.
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <chrono>

namespace {

constexpr const char* kSchemaV1 = "CREATE TABLE scores ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " name BLOB NOT NULL,"
                                  " score INTEGER NOT NULL CHECK (score >= 0),"
                                  " created INTEGER NOT NULL,"
                                  " UNIQUE (name, score));"
                                  "CREATE INDEX scores_rank ON scores (score DESC, id);"
                                  "INSERT INTO zk_schema (version) VALUES (1);";

constexpr const char* kBestQuery = "SELECT name, score, created FROM scores ORDER BY score DESC, id LIMIT ?1";

std::string Message(sqlite3* db, const char* what)
{
    return std::string(what) + ": " + sqlite3_errmsg(db);
}

} // namespace

void SqliteScoreStore::DbCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}
void SqliteScoreStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const
{
    sqlite3_finalize(stmt);
}

SqliteScoreStore::SqliteScoreStore(std::string path)
    : m_path(std::move(path))
{
}

SqliteScoreStore::~SqliteScoreStore()
{
    if (m_checkpointThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_checkpointLock);
            m_stopping = true;
        }
        m_checkpointWake.notify_one();
        m_checkpointThread.join();
    }
    // Statements go before their connections.
    m_insert.reset();
    m_writerBest.reset();
    m_readerBest.reset();
}

bool SqliteScoreStore::Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = std::string("sqlite: ") + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::Open(const std::string& path, std::string& error)
{
    std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    for (Db* db : { &store->m_writer, &store->m_reader, &store->m_checkpointer }) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
        db->reset(raw);
        if (rc != SQLITE_OK) {
            error = raw ? Message(raw, "sqlite open") : "sqlite open: out of memory";
            return nullptr;
        }
        sqlite3_busy_timeout(raw, 5000);
        sqlite3_extended_result_codes(raw, 1);
    }
    sqlite3* writer = store->m_writer.get();

    // WAL: readers do not block the writer. FULL: the log is synced at every commit.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(writer, "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK) {
        error = Message(writer, "sqlite");
        return nullptr;
    }
    Stmt mode(raw);
    if (sqlite3_step(raw) != SQLITE_ROW
        || std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))) != "wal") {
        error = "sqlite: " + path + " cannot use write-ahead logging";
        return nullptr;
    }
    mode.reset();
    // A page cache of 64 MiB for the writer: the indexes' pages stay in memory between batches.
    if (!store->Exec(writer, "PRAGMA synchronous=FULL", error)
        || !store->Exec(writer, "PRAGMA cache_size=-65536", error)
        || !store->Exec(store->m_checkpointer.get(), "PRAGMA synchronous=FULL", error))
        return nullptr;

    // Schema: created in one transaction, so a crash during the first start leaves none.
    if (!store->Exec(writer, "BEGIN IMMEDIATE", error))
        return nullptr;
    if (!store->Exec(writer, "CREATE TABLE IF NOT EXISTS zk_schema (version INTEGER NOT NULL)", error)) {
        store->Exec(writer, "ROLLBACK", error);
        return nullptr;
    }
    int version = 0;
    sqlite3_prepare_v2(writer, "SELECT max(version) FROM zk_schema", -1, &raw, nullptr);
    Stmt query(raw);
    if (raw && sqlite3_step(raw) == SQLITE_ROW)
        version = sqlite3_column_int(raw, 0);
    query.reset();
    std::string ignored;
    if (version > kSchemaVersion) {
        store->Exec(writer, "ROLLBACK", ignored);
        error = "sqlite: " + path + " has schema version " + std::to_string(version) + ", newer than this server's "
            + std::to_string(kSchemaVersion);
        return nullptr;
    }
    if (version == 0 && !store->Exec(writer, kSchemaV1, error)) {
        store->Exec(writer, "ROLLBACK", ignored);
        return nullptr;
    }
    if (!store->Exec(writer, "COMMIT", error))
        return nullptr;

    const struct {
        sqlite3* db;
        const char* sql;
        Stmt* stmt;
    } statements[] = {
        { writer, "INSERT INTO scores (name, score, created) VALUES (?1, ?2, ?3) ON CONFLICT (name, score) DO NOTHING",
            &store->m_insert },
        { writer, kBestQuery, &store->m_writerBest },
        { store->m_reader.get(), kBestQuery, &store->m_readerBest },
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(s.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            error = Message(s.db, "sqlite prepare");
            return nullptr;
        }
        s.stmt->reset(raw);
    }
    // The hook replaces SQLite's own checkpoints after a commit.
    sqlite3_wal_hook(writer, &SqliteScoreStore::OnWalCommit, store.get());
    store->m_checkpointThread = std::thread([s = store.get()] { s->RunCheckpoints(); });
    return store;
}

int SqliteScoreStore::OnWalCommit(void* self, sqlite3*, const char*, int pages)
{
    auto* store = static_cast<SqliteScoreStore*>(self);
    if (pages >= kCheckpointPages) {
        std::lock_guard<std::mutex> lock(store->m_checkpointLock);
        store->m_checkpointDue = true;
        store->m_checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

void SqliteScoreStore::RunCheckpoints()
{
    std::unique_lock<std::mutex> lock(m_checkpointLock);
    while (!m_stopping) {
        m_checkpointWake.wait_for(lock, std::chrono::seconds(1), [&] { return m_checkpointDue || m_stopping; });
        if (m_stopping)
            return;
        m_checkpointDue = false;
        lock.unlock();
        // PASSIVE copies what no reader still needs and never blocks the writer.
        sqlite3_wal_checkpoint_v2(m_checkpointer.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

bool SqliteScoreStore::ReadBest(sqlite3_stmt* query, uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    best.clear();
    sqlite3_reset(query);
    sqlite3_bind_int64(query, 1, count);
    int rc;
    while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
        RankedScore entry;
        const void* name = sqlite3_column_blob(query, 0);
        entry.name.assign(
            static_cast<const char*>(name ? name : ""), static_cast<size_t>(sqlite3_column_bytes(query, 0)));
        entry.score = static_cast<int32_t>(sqlite3_column_int64(query, 1));
        entry.created = sqlite3_column_int64(query, 2);
        best.push_back(std::move(entry));
    }
    sqlite3_reset(query);
    if (rc != SQLITE_DONE) {
        error = Message(sqlite3_db_handle(query), "sqlite ranking");
        best.clear();
        return false;
    }
    return true;
}

bool SqliteScoreStore::AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
    std::vector<RankedScore>& best, std::string& error)
{
    sqlite3* db = m_writer.get();
    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return false;
    std::string ignored;
    sqlite3_stmt* insert = m_insert.get();
    for (const ScorePair& pair : pairs) {
        sqlite3_reset(insert);
        sqlite3_bind_blob(insert, 1, pair.name.data(), static_cast<int>(pair.name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, pair.score);
        sqlite3_bind_int64(insert, 3, now);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            error = Message(db, "sqlite insert");
            sqlite3_reset(insert);
            Exec(db, "ROLLBACK", ignored);
            return false;
        }
    }
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (!ReadBest(m_writerBest.get(), count, best, error) || !Exec(db, "COMMIT", error)) {
        Exec(db, "ROLLBACK", ignored);
        best.clear();
        return false;
    }
    return true;
}

bool SqliteScoreStore::Best(uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    return ReadBest(m_readerBest.get(), count, best, error);
}
