// SqliteScoreStore: opening, schema, the batch transaction and the ranking query.
#include "server/SqliteScoreStore.h"

#include "base/Codepage.h"
#include "server/RunUpload.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace {

// scores holds every entry (ids in arrival order); board a copy of the best kBoardSize, so
// that ranking reads and writes a small table instead of an index over all entries.
constexpr const char* kSchemaV1 = "CREATE TABLE scores ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " name BLOB NOT NULL,"
                                  " score INTEGER NOT NULL CHECK (score >= 0),"
                                  " created INTEGER NOT NULL,"
                                  " UNIQUE (name, score));"
                                  "CREATE TABLE board ("
                                  " id INTEGER PRIMARY KEY,"
                                  " name BLOB NOT NULL,"
                                  " score INTEGER NOT NULL,"
                                  " created INTEGER NOT NULL);"
                                  "CREATE INDEX board_rank ON board (score DESC, id);"
                                  "INSERT INTO zk_schema (version) VALUES (1);";

// Version 2: verified runs under players' keys, and the operators' log. Names and folded
// names are stored as Windows-1252 bytes (blobs).
constexpr const char* kSchemaV2 = "CREATE TABLE players ("
                                  " key BLOB PRIMARY KEY,"
                                  " name TEXT NOT NULL,"
                                  " name_fold TEXT NOT NULL UNIQUE,"
                                  " created INTEGER NOT NULL,"
                                  " hidden INTEGER NOT NULL DEFAULT 0);"
                                  "CREATE TABLE runs ("
                                  " id BLOB PRIMARY KEY,"
                                  " key BLOB NOT NULL REFERENCES players (key),"
                                  " level_hash BLOB NOT NULL,"
                                  " set_name TEXT NOT NULL,"
                                  " level INTEGER NOT NULL,"
                                  " score INTEGER NOT NULL,"
                                  " updates INTEGER NOT NULL,"
                                  " bytes BLOB NOT NULL,"
                                  " created INTEGER NOT NULL,"
                                  " hidden INTEGER NOT NULL DEFAULT 0);"
                                  "CREATE INDEX runs_best ON runs (level_hash, score DESC, updates, created);"
                                  "CREATE INDEX runs_fastest ON runs (level_hash, updates, created);"
                                  "CREATE INDEX runs_player ON runs (key, level_hash);"
                                  "CREATE TABLE admin_log ("
                                  " at INTEGER NOT NULL,"
                                  " action TEXT NOT NULL,"
                                  " target TEXT NOT NULL,"
                                  " reason TEXT NOT NULL);"
                                  "INSERT INTO zk_schema (version) VALUES (2);";

// Version 3: community level sets. A set belongs to its author's key and keeps its folded
// name for good; every publication is a version holding the whole signed bundle as sent
// (what a download serves), its levels and their proofs. rating100 is the mean of the
// ratings times 100 (0 without ratings), kept with the ratings so the list sorts on an index.
constexpr const char* kSchemaV3 = "CREATE TABLE community_sets ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " key BLOB NOT NULL REFERENCES players (key),"
                                  " name BLOB NOT NULL,"
                                  " name_fold BLOB NOT NULL UNIQUE,"
                                  " created INTEGER NOT NULL,"
                                  " updated INTEGER NOT NULL,"
                                  " latest INTEGER NOT NULL,"
                                  " levels INTEGER NOT NULL,"
                                  " downloads INTEGER NOT NULL DEFAULT 0,"
                                  " rating100 INTEGER NOT NULL DEFAULT 0,"
                                  " ratings INTEGER NOT NULL DEFAULT 0,"
                                  " hidden INTEGER NOT NULL DEFAULT 0,"
                                  " withdrawn INTEGER NOT NULL DEFAULT 0);"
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
                                  " set_id INTEGER NOT NULL REFERENCES community_sets (id),"
                                  " version INTEGER NOT NULL,"
                                  " hash BLOB NOT NULL,"
                                  " bundle BLOB NOT NULL,"
                                  " levels INTEGER NOT NULL,"
                                  " description BLOB NOT NULL,"
                                  " licence INTEGER NOT NULL,"
                                  " created INTEGER NOT NULL,"
                                  " PRIMARY KEY (set_id, version));"
                                  "CREATE TABLE set_levels ("
                                  " set_id INTEGER NOT NULL,"
                                  " version INTEGER NOT NULL,"
                                  " number INTEGER NOT NULL,"
                                  " level_hash BLOB NOT NULL,"
                                  " bytes BLOB NOT NULL,"
                                  " proof BLOB NOT NULL,"
                                  " PRIMARY KEY (set_id, version, number));"
                                  "CREATE INDEX set_levels_hash ON set_levels (level_hash);"
                                  "CREATE TABLE set_ratings ("
                                  " set_id INTEGER NOT NULL REFERENCES community_sets (id),"
                                  " key BLOB NOT NULL,"
                                  " stars INTEGER NOT NULL CHECK (stars BETWEEN 1 AND 5),"
                                  " created INTEGER NOT NULL,"
                                  " PRIMARY KEY (set_id, key));"
                                  "CREATE TABLE set_reports ("
                                  " set_id INTEGER NOT NULL REFERENCES community_sets (id),"
                                  " key BLOB NOT NULL,"
                                  " reason BLOB NOT NULL,"
                                  " created INTEGER NOT NULL);"
                                  "INSERT INTO zk_schema (version) VALUES (3);";

// The conflict clause has no target, so it covers both the key primary key and the UNIQUE
// name_fold: a key that already holds a name, or a name someone already holds, leaves the table
// unchanged without an error, and ClaimName then learns the outcome from kNameOwner.
constexpr const char* kClaimName = "INSERT INTO players (key, name, name_fold, created) VALUES (?1, ?2, ?3, ?4)"
                                   " ON CONFLICT DO NOTHING";
// Looks a name up by its folded form, so ClaimName can compare the owning key with the caller's
// and see whether an operator hid it.
constexpr const char* kNameOwner = "SELECT key, hidden FROM players WHERE name_fold = ?1";
// A run whose id is already stored is skipped rather than failing the batch; InsertRuns reads
// sqlite3_changes afterwards to report it as not added.
constexpr const char* kInsertRun
    = "INSERT INTO runs (id, key, level_hash, set_name, level, score, updates, bytes, created)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (id) DO NOTHING";

// A repeated (name, score) pair inserts nothing; AddAndRank counts only pairs for which
// sqlite3_changes is 1, so a duplicate never reaches the board.
constexpr const char* kInsert
    = "INSERT INTO scores (name, score, created) VALUES (?1, ?2, ?3) ON CONFLICT (name, score) DO NOTHING";
// The score of the last place on a full board (no row: the board has room).
constexpr const char* kLastPlace = "SELECT score FROM board ORDER BY score DESC, id LIMIT 1 OFFSET ?1";
// The board row reuses the id the entry got in scores, so ties on the board keep the same arrival
// order as in scores.
constexpr const char* kBoardInsert = "INSERT INTO board (id, name, score, created) VALUES (?1, ?2, ?3, ?4)";
// LIMIT -1 OFFSET ?1 selects every row after the first ?1 in rank order; bound to kBoardSize, a
// board holding kBoardSize + 3 rows loses its 3 lowest.
constexpr const char* kBoardTrim
    = "DELETE FROM board WHERE id IN (SELECT id FROM board ORDER BY score DESC, id LIMIT -1 OFFSET ?1)";
// Reads only the small board table; Best uses it while the requested count fits within kBoardSize.
constexpr const char* kBoardBest = "SELECT name, score, created FROM board ORDER BY score DESC, id LIMIT ?1";
// Orders all of scores for counts larger than the board can answer.
constexpr const char* kAllBest = "SELECT name, score, created FROM scores ORDER BY score DESC, id LIMIT ?1";

// sqlite3_errmsg describes the latest failed call on that connection, so this must run before any
// other call on db.
std::string Message(sqlite3* db, const char* what)
{
    return std::string(what) + ": " + sqlite3_errmsg(db);
}

} // namespace

// Used as the Db deleter, so each connection closes when its member is reset or the store is
// destroyed.
void SqliteScoreStore::DbCloser::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}
// Used as the Stmt deleter; finalizing releases the prepared statement from its connection.
void SqliteScoreStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const
{
    sqlite3_finalize(stmt);
}

// Only records the path; Open does all work that can fail, so a failure returns an error instead
// of a half-built store.
SqliteScoreStore::SqliteScoreStore(std::string path)
    : m_path(std::move(path))
{
}

// The checkpoint thread uses m_checkpointer and this object, so it is stopped and joined before
// any member is destroyed.
SqliteScoreStore::~SqliteScoreStore()
{
    if (m_checkpointThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_checkpointLock);
            // Set under the lock so the thread's wait predicate cannot miss it between checking
            // and sleeping.
            m_stopping = true;
        }
        m_checkpointWake.notify_one();
        m_checkpointThread.join();
    }
    // Statements go before their connections.
    for (Stmt* statement : { &m_insert, &m_lastPlace, &m_boardInsert, &m_boardTrim, &m_writerBest, &m_claimName,
             &m_nameOwner, &m_insertRun, &m_readerBest, &m_readerAll })
        statement->reset();
}

// sqlite3_exec runs every statement of a semicolon-separated string, which is how the schema
// scripts run in one call; its message is allocated by SQLite and goes back through sqlite3_free.
bool SqliteScoreStore::Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message from sqlite3_exec is preferred; the connection's last error is the fallback when
    // none was returned.
    error = std::string("sqlite: ") + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// Opens three connections to the same file (writer, reader, checkpointer), switches the file to
// WAL, migrates the schema in one transaction, prepares the reused statements and only then starts
// the checkpoint thread, so every early return has no thread to join.
std::unique_ptr<SqliteScoreStore> SqliteScoreStore::Open(const std::string& path, std::string& error)
{
    std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(path));
    // NOMUTEX leaves each connection without SQLite's own serialization: the reader relies on
    // m_readLock and the writer on being driven from one thread at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    for (Db* db : { &store->m_writer, &store->m_reader, &store->m_checkpointer }) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
        // The handle is owned before rc is checked, so a handle returned with a failed open is
        // still closed when the half-built store is destroyed on return.
        db->reset(raw);
        if (rc != SQLITE_OK) {
            error = raw ? Message(raw, "sqlite open") : "sqlite open: out of memory";
            return nullptr;
        }
        // A connection that meets a locked database retries for up to 5000 ms before failing with
        // SQLITE_BUSY.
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
    // Created inside the transaction, so a new file gets zk_schema together with the tables or not
    // at all.
    if (!store->Exec(writer, "CREATE TABLE IF NOT EXISTS zk_schema (version INTEGER NOT NULL)", error)) {
        store->Exec(writer, "ROLLBACK", error);
        return nullptr;
    }
    int version = 0;
    // max() over an empty table is NULL and sqlite3_column_int reads NULL as 0, so a new file
    // reports version 0.
    sqlite3_prepare_v2(writer, "SELECT max(version) FROM zk_schema", -1, &raw, nullptr);
    Stmt query(raw);
    if (raw && sqlite3_step(raw) == SQLITE_ROW)
        version = sqlite3_column_int(raw, 0);
    query.reset();
    std::string ignored;
    // An older server never touches a file migrated by a newer one.
    if (version > kSchemaVersion) {
        store->Exec(writer, "ROLLBACK", ignored);
        error = "sqlite: " + path + " has schema version " + std::to_string(version) + ", newer than this server's "
            + std::to_string(kSchemaVersion);
        return nullptr;
    }
    // The scripts apply in order from the stored version: version 0 runs V1, V2 and V3, version 2
    // runs only V3; each script records its own version, so max(version) ends at 3. A failing
    // script stops those after it.
    if ((version == 0 && !store->Exec(writer, kSchemaV1, error))
        || (version < 2 && !store->Exec(writer, kSchemaV2, error))
        || (version < 3 && !store->Exec(writer, kSchemaV3, error))) {
        store->Exec(writer, "ROLLBACK", ignored);
        return nullptr;
    }
    if (!store->Exec(writer, "COMMIT", error))
        return nullptr;

    // Writer statements run only inside the writer's transactions; the two reader statements run
    // under m_readLock.
    const struct {
        sqlite3* db;
        const char* sql;
        Stmt* stmt;
    } statements[] = {
        { writer, kInsert, &store->m_insert },
        { writer, kLastPlace, &store->m_lastPlace },
        { writer, kBoardInsert, &store->m_boardInsert },
        { writer, kBoardTrim, &store->m_boardTrim },
        { writer, kBoardBest, &store->m_writerBest },
        { writer, kClaimName, &store->m_claimName },
        { writer, kNameOwner, &store->m_nameOwner },
        { writer, kInsertRun, &store->m_insertRun },
        { store->m_reader.get(), kBoardBest, &store->m_readerBest },
        { store->m_reader.get(), kAllBest, &store->m_readerAll },
    };
    for (const auto& s : statements) {
        // SQLITE_PREPARE_PERSISTENT hints that the statement is kept and reused; a failure leaves
        // the earlier ones in their members, finalized by the destructor.
        if (sqlite3_prepare_v3(s.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            error = Message(s.db, "sqlite prepare");
            return nullptr;
        }
        s.stmt->reset(raw);
    }
    // The hook replaces SQLite's own checkpoints after a commit.
    sqlite3_wal_hook(writer, &SqliteScoreStore::OnWalCommit, store.get());
    // The thread holds a raw pointer to the store, which stays valid because the destructor joins
    // the thread first.
    store->m_checkpointThread = std::thread([s = store.get()] { s->RunCheckpoints(); });
    return store;
}

// SQLite calls this after each commit on the writer with the log's size in pages; reaching
// kCheckpointPages (1000) only flags the thread, so the committing upload never runs the
// checkpoint itself. Returning SQLITE_OK keeps the commit successful.
int SqliteScoreStore::OnWalCommit(void* self, sqlite3*, const char*, int pages)
{
    auto* store = static_cast<SqliteScoreStore*>(self);
    if (pages >= kCheckpointPages) {
        // The lock pairs with the thread's wait, so a flag set just before it sleeps is not lost.
        std::lock_guard<std::mutex> lock(store->m_checkpointLock);
        store->m_checkpointDue = true;
        store->m_checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

// Waits up to one second or until a commit flags a large log, then runs one passive checkpoint
// either way, so the log is copied back about once a second even under light load.
void SqliteScoreStore::RunCheckpoints()
{
    std::unique_lock<std::mutex> lock(m_checkpointLock);
    while (!m_stopping) {
        // The predicate also guards against spurious wakeups; a timeout falls through to a
        // checkpoint with the flag still false.
        m_checkpointWake.wait_for(lock, std::chrono::seconds(1), [&] { return m_checkpointDue || m_stopping; });
        if (m_stopping)
            return;
        // Cleared before the checkpoint, so a commit during it flags the next round instead of
        // being swallowed.
        m_checkpointDue = false;
        // Released during the checkpoint so OnWalCommit on the writer never waits for the lock
        // while the log is copied.
        lock.unlock();
        // PASSIVE copies what no reader still needs and never blocks the writer.
        sqlite3_wal_checkpoint_v2(m_checkpointer.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

// Fills best from a ranking statement whose first parameter is the row limit and whose columns are
// name, score and created.
bool SqliteScoreStore::ReadBest(sqlite3_stmt* query, uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    best.clear();
    // Reset first in case an earlier use left the statement mid-result.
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
    // Reset before the result check so the statement releases its read snapshot on every path.
    sqlite3_reset(query);
    if (rc != SQLITE_DONE) {
        error = Message(sqlite3_db_handle(query), "sqlite ranking");
        // A failed read returns no partial ranking.
        best.clear();
        return false;
    }
    return true;
}

// Both done and a row count as success, so a statement whose rows are unwanted is still fine; the
// reset right after the step keeps the statement from holding its transaction open. Bindings
// survive the reset.
bool SqliteScoreStore::Step(sqlite3_stmt* statement, const char* what, std::string& error)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    error = Message(sqlite3_db_handle(statement), what);
    return false;
}

bool SqliteScoreStore::AddToBoard(
    const std::vector<RankedScore>& added, const std::vector<int64_t>& ids, std::string& error)
{
    // A new entry arrived after every stored one, so it loses ties: it enters only a board
    // with room or above the last place's score. Checking against the board as it was
    // before the batch and trimming afterwards gives the same board as entering one by one.
    sqlite3_stmt* last = m_lastPlace.get();
    // OFFSET kBoardSize - 1 reads the last place on a full board: with a board size of 10, OFFSET
    // 9 reads the tenth row, and fewer than 10 rows give no row.
    sqlite3_bind_int64(last, 1, kBoardSize - 1);
    const int rc = sqlite3_step(last);
    const bool full = rc == SQLITE_ROW;
    // Only read while the step's row is current, before the reset below.
    const int64_t lastScore = full ? sqlite3_column_int64(last, 0) : 0;
    sqlite3_reset(last);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = Message(m_writer.get(), "sqlite ranking");
        return false;
    }
    bool entered = false;
    sqlite3_stmt* insert = m_boardInsert.get();
    for (size_t i = 0; i < added.size(); ++i) {
        // Equal scores lose to the stored entry: with last place at 500, a new 500 is skipped and
        // a new 501 enters.
        if (full && added[i].score <= lastScore)
            continue;
        // ids is parallel to added: AddAndRank pushes one id for each added entry.
        sqlite3_bind_int64(insert, 1, ids[i]);
        // SQLITE_STATIC is enough because added outlives the step, which runs before the loop
        // moves on.
        sqlite3_bind_blob(insert, 2, added[i].name.data(), static_cast<int>(added[i].name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, added[i].score);
        sqlite3_bind_int64(insert, 4, added[i].created);
        if (!Step(insert, "sqlite ranking", error))
            return false;
        entered = true;
    }
    // Nothing inserted means the board cannot exceed its size, so the trim is skipped.
    if (!entered)
        return true;
    sqlite3_bind_int64(m_boardTrim.get(), 1, kBoardSize);
    return Step(m_boardTrim.get(), "sqlite ranking", error);
}

// One IMMEDIATE transaction takes the write lock at once, then inserts the batch, updates the
// board and reads the ranking, so the returned ranking includes this batch and either all of it
// commits or none does.
bool SqliteScoreStore::AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
    std::vector<RankedScore>& best, std::string& error)
{
    sqlite3* db = m_writer.get();
    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return false;
    std::vector<RankedScore> added;
    std::vector<int64_t> ids;
    bool ok = true;
    sqlite3_stmt* insert = m_insert.get();
    for (const ScorePair& pair : pairs) {
        sqlite3_bind_blob(insert, 1, pair.name.data(), static_cast<int>(pair.name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, pair.score);
        sqlite3_bind_int64(insert, 3, now);
        if (!Step(insert, "sqlite insert", error)) {
            ok = false;
            break;
        }
        // A pair skipped as an existing (name, score) changes no row, so only really new entries
        // go on to the board.
        if (sqlite3_changes(db) == 1) {
            added.push_back({ pair.name, pair.score, now });
            ids.push_back(sqlite3_last_insert_rowid(db));
        }
    }
    // The name bindings point into pairs without a copy; clearing them leaves no pointer into the
    // caller's strings after return.
    sqlite3_clear_bindings(insert);
    // The board never holds more than kBoardSize rows, so a larger count is capped here.
    ok = ok && AddToBoard(added, ids, error) && ReadBest(m_writerBest.get(), std::min(count, kBoardSize), best, error)
        && Exec(db, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        // The rollback undoes every insert of the batch, and best is cleared so a failure returns
        // no ranking.
        Exec(db, "ROLLBACK", ignored);
        best.clear();
    }
    return ok;
}

bool SqliteScoreStore::Best(uint32_t count, std::vector<RankedScore>& best, std::string& error)
{
    // The reader connection has no SQLite mutex, so this lock serializes every use of it and of
    // its statements.
    std::lock_guard<std::mutex> lock(m_readLock);
    return ReadBest(count <= kBoardSize ? m_readerBest.get() : m_readerAll.get(), count, best, error);
}

namespace {

// A null pointer would bind SQL NULL, which the NOT NULL columns reject; substituting an empty
// string binds a zero-length blob instead.
void BindBytes(sqlite3_stmt* statement, int index, const void* data, size_t size)
{
    sqlite3_bind_blob(statement, index, data ? data : "", static_cast<int>(size), SQLITE_STATIC);
}
// Binds the string's bytes as a blob, so even columns declared TEXT hold blobs and compare
// bytewise.
void BindText(sqlite3_stmt* statement, int index, const std::string& bytes)
{
    BindBytes(statement, index, bytes.data(), bytes.size());
}
template <size_t N> void BindDigest(sqlite3_stmt* statement, int index, const std::array<uint8_t, N>& digest)
{
    BindBytes(statement, index, digest.data(), digest.size());
}
// Mirror of BindBytes: a null result for an empty blob reads back as an empty string.
std::string ColumnBytes(sqlite3_stmt* statement, int column)
{
    const void* data = sqlite3_column_blob(statement, column);
    return std::string(
        static_cast<const char*>(data ? data : ""), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

} // namespace

// Optionally inserts (key, name, folded name), then looks up who owns the folded name and sets
// claim from that: another key gives Taken, this key with the name hidden gives Hidden, this key
// otherwise gives Owned.
bool SqliteScoreStore::ClaimName(const Ed25519PublicKey& key, const std::string& name, bool claims, int64_t now,
    NameClaim& claim, std::string& error)
{
    const std::string fold = FoldName1252(name);
    sqlite3_stmt* insert = m_claimName.get();
    BindDigest(insert, 1, key);
    BindText(insert, 2, name);
    BindText(insert, 3, fold);
    sqlite3_bind_int64(insert, 4, now);
    // The parameters are bound either way; only a claiming call runs the insert.
    if (claims && !Step(insert, "sqlite name", error))
        return false;
    sqlite3_stmt* owner = m_nameOwner.get();
    BindText(owner, 1, fold);
    const int rc = sqlite3_step(owner);
    const bool exists = rc == SQLITE_ROW;
    // Read before the reset, which invalidates the row.
    const std::string owned = exists ? ColumnBytes(owner, 0) : std::string();
    const bool hidden = exists && sqlite3_column_int(owner, 1) != 0;
    sqlite3_reset(owner);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = Message(m_writer.get(), "sqlite name");
        return false;
    }
    if (!exists) {
        // The insert did nothing and the name is free: the key owns another name.
        claim = claims ? NameClaim::KeyBound : NameClaim::Owned;
        return true;
    }
    // The stored key is compared bytewise with the public key, converting each char to uint8_t so
    // bytes above 127 match.
    const bool ours = owned.size() == key.size()
        && std::equal(
            owned.begin(), owned.end(), key.begin(), [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    claim = !ours ? NameClaim::Taken : hidden ? NameClaim::Hidden : NameClaim::Owned;
    return true;
}

// Appends one flag per run in submission order: true when the run was stored, false when its id
// already existed.
bool SqliteScoreStore::InsertRuns(
    const RunSubmission& submission, int64_t now, std::vector<bool>& added, std::string& error)
{
    sqlite3_stmt* insert = m_insertRun.get();
    for (const VerifiedRun& run : submission.runs) {
        BindDigest(insert, 1, run.id);
        BindDigest(insert, 2, submission.key);
        BindDigest(insert, 3, run.levelHash);
        BindText(insert, 4, run.set);
        sqlite3_bind_int64(insert, 5, run.level);
        sqlite3_bind_int64(insert, 6, run.score);
        sqlite3_bind_int64(insert, 7, run.updates);
        BindText(insert, 8, run.bytes);
        sqlite3_bind_int64(insert, 9, now);
        if (!Step(insert, "sqlite run", error))
            return false;
        added.push_back(sqlite3_changes(m_writer.get()) == 1);
    }
    return true;
}

// Handles all submissions in one transaction, so a claim made by an earlier submission is already
// visible to a later one: two uploads of the same new name under different keys in one batch give
// Owned, then Taken.
bool SqliteScoreStore::AddRuns(const std::vector<const RunSubmission*>& submissions, int64_t now,
    std::vector<RunSubmissionResult>& results, std::string& error)
{
    // One default result per submission, so results[i] always matches submissions[i].
    results.assign(submissions.size(), {});
    if (!Exec(m_writer.get(), "BEGIN IMMEDIATE", error))
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < submissions.size(); ++i) {
        // Only an upload with a run to store claims a name: refused uploads hold none.
        const RunSubmission& submission = *submissions[i];
        ok = ClaimName(submission.key, submission.name, !submission.runs.empty(), now, results[i].claim, error);
        // Runs are stored only under Owned; Taken, Hidden and KeyBound uploads keep their claim
        // result and an empty added list.
        if (ok && results[i].claim == NameClaim::Owned)
            ok = InsertRuns(*submissions[i], now, results[i].added, error);
    }
    ok = ok && Exec(m_writer.get(), "COMMIT", error);
    if (!ok) {
        std::string ignored;
        Exec(m_writer.get(), "ROLLBACK", ignored);
        // After a rollback no result holds, so none are returned.
        results.clear();
    }
    return ok;
}

// Prepares the caller's UPDATE for one use, binds it through the callback and, only when a row
// matched, adds the admin_log line before committing. found tells the caller whether any row
// matched.
bool SqliteScoreStore::AdminChange(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, const char* action,
    const std::string& target, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    sqlite3* db = m_writer.get();
    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return false;
    sqlite3_stmt* raw = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) == SQLITE_OK;
    Stmt change(raw);
    if (ok) {
        bind(raw);
        ok = Step(raw, "sqlite admin", error);
    } else {
        error = Message(db, "sqlite admin");
    }
    // sqlite3_changes counts rows the UPDATE matched, including ones already at the requested
    // value, so found reflects whether the target exists.
    found = ok && sqlite3_changes(db) > 0;
    if (ok && found) {
        ok = sqlite3_prepare_v2(
                 db, "INSERT INTO admin_log (at, action, target, reason) VALUES (?1, ?2, ?3, ?4)", -1, &raw, nullptr)
            == SQLITE_OK;
        // Reusing the holder finalizes the UPDATE before the log statement takes its place.
        change.reset(raw);
        if (ok) {
            sqlite3_bind_int64(raw, 1, now);
            sqlite3_bind_text(raw, 2, action, -1, SQLITE_STATIC);
            sqlite3_bind_text(raw, 3, target.data(), static_cast<int>(target.size()), SQLITE_STATIC);
            sqlite3_bind_text(raw, 4, reason.data(), static_cast<int>(reason.size()), SQLITE_STATIC);
            ok = Step(raw, "sqlite admin", error);
        } else {
            error = Message(db, "sqlite admin");
        }
    }
    // The statement is finalized before COMMIT so none is left open on the writer.
    change.reset();
    ok = ok && Exec(db, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        // A target that matched nothing still commits: the transaction is empty and ok stays true
        // with found false.
        Exec(db, "ROLLBACK", ignored);
    }
    return ok;
}

// The run is matched by its id digest; the log records the id as hex text.
bool SqliteScoreStore::SetRunHidden(
    const Sha256Digest& id, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    return AdminChange(
        "UPDATE runs SET hidden = ?2 WHERE id = ?1",
        [&](sqlite3_stmt* s) {
            BindDigest(s, 1, id);
            sqlite3_bind_int(s, 2, hidden ? 1 : 0);
        },
        hidden ? "hide-run" : "unhide-run", Sha256Hex(id), now, reason, found, error);
}

// The name is matched through FoldName1252, the same form ClaimName stores in name_fold.
bool SqliteScoreStore::SetNameHidden(
    const std::string& name, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    const std::string fold = FoldName1252(name);
    return AdminChange(
        "UPDATE players SET hidden = ?2 WHERE name_fold = ?1",
        [&](sqlite3_stmt* s) {
            BindText(s, 1, fold);
            sqlite3_bind_int(s, 2, hidden ? 1 : 0);
        },
        hidden ? "hide-name" : "unhide-name", Utf8From1252(name), now, reason, found, error);
}

// Lists the newest runs with their player's name, under m_readLock on the reader connection; a run
// counts as hidden when either it or its player is hidden.
bool SqliteScoreStore::Recent(uint32_t count, std::vector<SubmissionRow>& rows, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    rows.clear();
    sqlite3* db = m_reader.get();
    sqlite3_stmt* raw = nullptr;
    // Prepared per call rather than kept; the rowid tie-break orders runs stored in the same
    // second newest first.
    if (sqlite3_prepare_v2(db,
            "SELECT r.created, p.name, r.set_name, r.level, r.score, r.updates, r.id, r.hidden OR p.hidden"
            " FROM runs r JOIN players p ON p.key = r.key ORDER BY r.created DESC, r.rowid DESC LIMIT ?1",
            -1, &raw, nullptr)
        != SQLITE_OK) {
        error = Message(db, "sqlite recent");
        return false;
    }
    Stmt query(raw);
    sqlite3_bind_int64(raw, 1, count);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        SubmissionRow row;
        row.created = sqlite3_column_int64(raw, 0);
        row.name = ColumnBytes(raw, 1);
        row.set = ColumnBytes(raw, 2);
        row.level = static_cast<uint16_t>(sqlite3_column_int(raw, 3));
        row.score = static_cast<int32_t>(sqlite3_column_int64(raw, 4));
        row.updates = static_cast<uint32_t>(sqlite3_column_int64(raw, 5));
        const std::string id = ColumnBytes(raw, 6);
        // Copies at most row.id.size() bytes, so a shorter stored id leaves the rest of row.id as
        // it was initialized.
        std::copy_n(id.begin(), std::min(id.size(), row.id.size()), row.id.begin());
        row.hidden = sqlite3_column_int(raw, 7) != 0;
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        error = Message(db, "sqlite recent");
        // As in ReadBest, a failed read returns no partial list.
        rows.clear();
        return false;
    }
    return true;
}
