// SqliteCommunitySets: the SQLite store's community sets - publishing versions, ratings, reports, withdrawals and the
// operators' changes and lists.
#include "server/SqliteScoreStore.h"

#include "base/Codepage.h"
#include "server/RunUpload.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// One statement prepared for one use; parameters are copied in.
class Query {
public:
    // A failed prepare leaves m_stmt null. Every bind then does nothing, Row records SQLITE_ERROR,
    // and Failed reports the connection's last message. Callers therefore check only once, after
    // stepping.
    Query(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // Finalizing a null statement is a no-op in SQLite, so a failed prepare needs no special case.
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the folded name may die
    // before the step. A null pointer would bind SQL NULL, so "" stands in to bind a zero-length
    // blob instead.
    Query& Bytes(int index, const void* data, size_t size)
    {
        if (m_stmt)
            sqlite3_bind_blob(m_stmt, index, data ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Bytes(int index, const std::string& bytes) { return Bytes(index, bytes.data(), bytes.size()); }
    // Fixed-size keys and digests bind as exactly their N bytes.
    template <size_t N> Query& Bytes(int index, const std::array<uint8_t, N>& digest)
    {
        return Bytes(index, digest.data(), N);
    }
    // admin_log keeps text.
    Query& Text(int index, const std::string& text)
    {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Number(int index, int64_t value)
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // True with a row; false at the end or on an error (Failed tells which).
    bool Row()
    {
        // Stepping without a statement counts as an error rather than an end of rows.
        m_rc = m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR;
        return m_rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; false with the reason on an error.
    bool Run(const char* what, std::string& error)
    {
        // Only the first step runs, and a statement that yields a row still counts as success.
        Row();
        return !Failed(what, error);
    }
    bool Failed(const char* what, std::string& error) const
    {
        // m_rc starts at SQLITE_DONE, so Failed reports nothing before any step. Holding a row or
        // reaching the end both count as success.
        if (m_rc == SQLITE_ROW || m_rc == SQLITE_DONE)
            return false;
        error = std::string(what) + ": " + sqlite3_errmsg(m_db);
        return true;
    }
    // The column readers are meaningful only after Row returned true. A NULL column reads as 0 or
    // as an empty string.
    int64_t Number(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string Bytes(int column) const
    {
        const void* data = sqlite3_column_blob(m_stmt, column);
        return std::string(
            static_cast<const char*>(data ? data : ""), static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
    }
    int Changes() const { return sqlite3_changes(m_db); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_DONE;
};

// The comparison is byte for byte, so a stored key of a different length never matches.
bool SameBytes(const std::string& bytes, const uint8_t* data, size_t size)
{
    return bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0;
}

} // namespace

// BEGIN IMMEDIATE takes the database's write lock before work reads anything. So what work reads
// cannot change under it before COMMIT.
bool SqliteScoreStore::InWriteTransaction(const std::function<bool(sqlite3*, bool& commit)>& work, std::string& error)
{
    sqlite3* db = m_writer.get();
    if (!Exec(db, "BEGIN IMMEDIATE", error))
        return false;
    // work returns false on an error. It may also set commit to false while returning true, which
    // ends in a rollback that still reports success; refusals and check-only runs use this.
    bool commit = true;
    bool ok = work(db, commit);
    if (ok && commit)
        ok = Exec(db, "COMMIT", error);
    // A rollback follows an error, a refusal or a failed COMMIT. The rollback's own message is
    // dropped, so error keeps the first failure.
    if (!ok || !commit) {
        std::string ignored;
        Exec(db, "ROLLBACK", ignored);
    }
    return ok;
}

bool SqliteScoreStore::FindSet(
    const SetPublication& publication, PublishResult& result, bool& exists, std::string& error)
{
    // The set is found by the folded form of its name, so names with the same fold collide. The
    // LEFT JOIN keeps the set even without a row for its latest version, and then the hash reads
    // as empty.
    Query find(m_writer.get(),
        "SELECT s.id, s.key, s.latest, v.hash FROM community_sets s"
        " LEFT JOIN set_versions v ON v.set_id = s.id AND v.version = s.latest WHERE s.name_fold = ?1");
    find.Bytes(1, FoldName1252(publication.name));
    exists = find.Row();
    if (!exists)
        return !find.Failed("sqlite set", error);
    // The name counts as taken when the set's stored key differs from the publisher's. The other
    // fields are filled either way.
    result.setNameTaken = !SameBytes(find.Bytes(1), publication.key.data(), publication.key.size());
    result.id = static_cast<uint64_t>(find.Number(0));
    result.version = static_cast<uint32_t>(find.Number(2));
    const std::string hash = find.Bytes(3);
    // At most the size of result.hash is copied. A shorter stored hash leaves the remaining bytes
    // as they were, which is zero after PublishSet's reset.
    std::copy_n(hash.begin(), std::min(hash.size(), result.hash.size()), result.hash.begin());
    return true;
}

bool SqliteScoreStore::AddVersion(
    const SetPublication& publication, int64_t now, bool exists, PublishResult& result, std::string& error)
{
    sqlite3* db = m_writer.get();
    const auto levels = static_cast<int64_t>(publication.levels.size());
    // A bundle with the latest version's hash adds nothing. Only withdrawn is cleared,
    // result.added stays false, and result.version stays the latest.
    if (exists && result.hash == publication.hash) {
        // The same bundle again: no new version, but a withdrawn set comes back.
        return Query(db, "UPDATE community_sets SET withdrawn = 0 WHERE id = ?1")
            .Number(1, static_cast<int64_t>(result.id))
            .Run("sqlite set", error);
    }
    if (exists) {
        // The next version follows the latest, e.g. 3 becomes 4. The name is rewritten with the
        // publication's spelling, which has the same fold.
        result.version += 1;
        if (!Query(db,
                "UPDATE community_sets SET name = ?2, updated = ?3, latest = ?4, levels = ?5, withdrawn = 0"
                " WHERE id = ?1")
                 .Number(1, static_cast<int64_t>(result.id))
                 .Bytes(2, publication.name)
                 .Number(3, now)
                 .Number(4, result.version)
                 .Number(5, levels)
                 .Run("sqlite set", error))
            return false;
    } else {
        // ?4 fills both created and updated, and a new set starts at version 1.
        if (!Query(db,
                "INSERT INTO community_sets (key, name, name_fold, created, updated, latest, levels)"
                " VALUES (?1, ?2, ?3, ?4, ?4, 1, ?5)")
                 .Bytes(1, publication.key)
                 .Bytes(2, publication.name)
                 .Bytes(3, FoldName1252(publication.name))
                 .Number(4, now)
                 .Number(5, levels)
                 .Run("sqlite set", error))
            return false;
        // The rowid of the inserted row becomes the set's id, which the version and level rows
        // below refer to.
        result.id = static_cast<uint64_t>(sqlite3_last_insert_rowid(db));
        result.version = 1;
    }
    result.hash = publication.hash;
    result.added = true;
    if (!Query(db,
            "INSERT INTO set_versions (set_id, version, hash, bundle, levels, description, licence, created)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
             .Number(1, static_cast<int64_t>(result.id))
             .Number(2, result.version)
             .Bytes(3, publication.hash)
             .Bytes(4, publication.bundle)
             .Number(5, levels)
             .Bytes(6, publication.description)
             .Number(7, publication.licence)
             .Number(8, now)
             .Run("sqlite version", error))
        return false;
    // Levels are numbered from 1 in publication order, and each row is tied to its set and
    // version.
    for (size_t n = 0; n < publication.levels.size(); ++n) {
        const SetPublication::Level& level = publication.levels[n];
        if (!Query(db,
                "INSERT INTO set_levels (set_id, version, number, level_hash, bytes, proof)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                 .Number(1, static_cast<int64_t>(result.id))
                 .Number(2, result.version)
                 .Number(3, static_cast<int64_t>(n + 1))
                 .Bytes(4, level.hash)
                 .Bytes(5, level.bytes)
                 .Bytes(6, level.proof)
                 .Run("sqlite level", error))
            return false;
    }
    return true;
}

bool SqliteScoreStore::PublishSet(
    const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result, std::string& error)
{
    // result is cleared first, so fields a path does not set read as zero or false.
    result = {};
    return InWriteTransaction(
        [&](sqlite3*, bool& commit) {
            bool exists = false;
            // The author's key must claim the name before anything else. Any claim other than
            // Owned skips the set lookup, and nothing is published.
            if (!ClaimName(publication.key, publication.author, true, now, result.claim, error))
                return false;
            if (result.claim == NameClaim::Owned && !FindSet(publication, result, exists, error))
                return false;
            // Writing happens only for a real publish of an owned name that no other key's set
            // holds. Otherwise the lambda returns true and the transaction rolls back, undoing the
            // claim too. A checkOnly call thus reports the claim and setNameTaken a publish would
            // give, while the database is left unchanged.
            commit = !checkOnly && result.claim == NameClaim::Owned && !result.setNameTaken;
            return !commit || AddVersion(publication, now, exists, result, error);
        },
        error);
}

bool SqliteScoreStore::ActOnSet(
    const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error)
{
    // The result is cleared, so outcome keeps its default value when the action goes through.
    result = {};
    const auto id = static_cast<int64_t>(action.setId);
    return InWriteTransaction(
        [&](sqlite3* db, bool& commit) {
            // Hidden and withdrawn sets answer UnknownSet, the same as an id that does not exist.
            Query set(db, "SELECT key FROM community_sets WHERE id = ?1 AND hidden = 0 AND withdrawn = 0");
            if (!set.Number(1, id).Row()) {
                result.outcome = SetActionOutcome::UnknownSet;
                commit = false;
                return !set.Failed("sqlite set", error);
            }
            // Only the key stored with the set may withdraw it, and for a withdrawal the player's
            // hidden flag is not consulted.
            if (action.kind == SetActionKind::Withdraw) {
                if (!SameBytes(set.Bytes(0), action.key.data(), action.key.size())) {
                    result.outcome = SetActionOutcome::NotAuthor;
                    commit = false;
                    return true;
                }
                return Query(db, "UPDATE community_sets SET withdrawn = 1 WHERE id = ?1")
                    .Number(1, id)
                    .Run("sqlite set", error);
            }
            // A key with no player row may report and rate. Only a player row marked hidden
            // refuses.
            Query player(db, "SELECT hidden FROM players WHERE key = ?1");
            if (player.Bytes(1, action.key).Row() && player.Number(0) != 0) {
                result.outcome = SetActionOutcome::NameHidden;
                commit = false;
                return true;
            }
            // After "no row", m_rc is SQLITE_DONE and nothing is reported here. Only a failed step
            // lands in this branch.
            if (player.Failed("sqlite player", error))
                return false;
            // A Report inserts a row. Any other kind is a rating: the upsert keeps one row per set
            // and key, then rating100 becomes (200·sum + count) / (2·count), which is
            // floor(100·mean + 0.5). For example, stars 4, 4 and 5 give (2600 + 3) / 6 = 433.
            if (action.kind == SetActionKind::Report) {
                return Query(db, "INSERT INTO set_reports (set_id, key, reason, created) VALUES (?1, ?2, ?3, ?4)")
                    .Number(1, id)
                    .Bytes(2, action.key)
                    .Bytes(3, action.reason)
                    .Number(4, now)
                    .Run("sqlite report", error);
            }
            // The mean times 100, rounded half up, in integers.
            if (!Query(db,
                    "INSERT INTO set_ratings (set_id, key, stars, created) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT (set_id, key) DO UPDATE SET stars = excluded.stars, created = excluded.created")
                     .Number(1, id)
                     .Bytes(2, action.key)
                     .Number(3, action.stars)
                     .Number(4, now)
                     .Run("sqlite rating", error)
                || !Query(db,
                    "UPDATE community_sets SET (rating100, ratings) = (SELECT (200 * sum(stars) + count(*)) / (2 * "
                    "count(*)), count(*) FROM set_ratings WHERE set_id = ?1) WHERE id = ?1")
                        .Number(1, id)
                        .Run("sqlite rating", error))
                return false;
            // The stored aggregate is read back, so the answer equals what readers will see after
            // the commit.
            Query read(db, "SELECT rating100, ratings FROM community_sets WHERE id = ?1");
            if (!read.Number(1, id).Row()) {
                read.Failed("sqlite rating", error);
                return false;
            }
            result.rating100 = static_cast<int32_t>(read.Number(0));
            result.ratings = static_cast<int32_t>(read.Number(1));
            return true;
        },
        error);
}

bool SqliteScoreStore::ChangeSet(
    uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    // found is cleared first, so it is false after an early failure as well.
    found = false;
    const auto setId = static_cast<int64_t>(id);
    return InWriteTransaction(
        [&](sqlite3* db, bool& commit) {
            // Any existing set qualifies here, hidden or withdrawn included.
            Query exists(db, "SELECT 1 FROM community_sets WHERE id = ?1");
            found = exists.Number(1, setId).Row();
            if (!found) {
                commit = false;
                return !exists.Failed("sqlite admin", error);
            }
            std::vector<const char*> changes;
            // For Delete, dependent rows go before the community_sets row. Any change other than
            // Delete or Hide clears hidden.
            if (change == SetChange::Delete)
                changes = { "DELETE FROM set_levels WHERE set_id = ?1", "DELETE FROM set_versions WHERE set_id = ?1",
                    "DELETE FROM set_ratings WHERE set_id = ?1", "DELETE FROM set_reports WHERE set_id = ?1",
                    "DELETE FROM community_sets WHERE id = ?1" };
            else
                changes = { change == SetChange::Hide ? "UPDATE community_sets SET hidden = 1 WHERE id = ?1"
                                                      : "UPDATE community_sets SET hidden = 0 WHERE id = ?1" };
            for (const char* sql : changes)
                if (!Query(db, sql).Number(1, setId).Run("sqlite admin", error))
                    return false;
            // The log entry, e.g. target "set 42", is written in the same transaction, so a change
            // and its entry commit or roll back together.
            const std::string target = "set " + std::to_string(id);
            const std::string action = SetChangeAction(change);
            return Query(db, "INSERT INTO admin_log (at, action, target, reason) VALUES (?1, ?2, ?3, ?4)")
                .Number(1, now)
                .Text(2, action)
                .Text(3, target)
                .Text(4, reason)
                .Run("sqlite admin", error);
        },
        error);
}

bool SqliteScoreStore::SetReports(uint32_t count, std::vector<SetReportRow>& rows, std::string& error)
{
    // m_readLock serializes use of the single m_reader connection across threads.
    std::lock_guard<std::mutex> lock(m_readLock);
    rows.clear();
    // Newest reports come first, and among equal created values the later-inserted row comes
    // first. A reporter without a players row shows an empty name.
    Query query(m_reader.get(),
        "SELECT r.set_id, s.name, coalesce(p.name, ''), r.reason, r.created FROM set_reports r"
        " JOIN community_sets s ON s.id = r.set_id LEFT JOIN players p ON p.key = r.key"
        " ORDER BY r.created DESC, r.rowid DESC LIMIT ?1");
    // count is bound as the LIMIT.
    query.Number(1, count);
    while (query.Row())
        rows.push_back({ static_cast<uint64_t>(query.Number(0)), query.Bytes(1), query.Bytes(2), query.Bytes(3),
            query.Number(4) });
    // The loop ends at the last row or on an error, and Failed tells which.
    return !query.Failed("sqlite reports", error);
}

bool SqliteScoreStore::CommunitySets(uint32_t count, std::vector<CommunitySetRow>& rows, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    rows.clear();
    // This operator list includes hidden and withdrawn sets, with their flags, newest id first.
    Query query(m_reader.get(),
        "SELECT s.id, s.name, coalesce(p.name, ''), s.latest, s.levels, s.updated, s.downloads, s.rating100,"
        " s.ratings, s.hidden, s.withdrawn FROM community_sets s LEFT JOIN players p ON p.key = s.key"
        " ORDER BY s.id DESC LIMIT ?1");
    query.Number(1, count);
    while (query.Row()) {
        CommunitySetRow row;
        row.id = static_cast<uint64_t>(query.Number(0));
        row.name = query.Bytes(1);
        row.author = query.Bytes(2);
        row.latest = static_cast<uint32_t>(query.Number(3));
        row.levels = static_cast<uint32_t>(query.Number(4));
        row.updated = query.Number(5);
        row.downloads = query.Number(6);
        row.rating100 = static_cast<int32_t>(query.Number(7));
        row.ratings = static_cast<int32_t>(query.Number(8));
        row.hidden = query.Number(9) != 0;
        row.withdrawn = query.Number(10) != 0;
        rows.push_back(std::move(row));
    }
    return !query.Failed("sqlite sets", error);
}

bool SqliteScoreStore::StoredSetLevels(std::vector<StoredSetLevel>& levels, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    levels.clear();
    // Only visible sets are read, but every stored version, not just the latest, ordered by set,
    // version and level number.
    Query query(m_reader.get(),
        "SELECT l.set_id, l.version, l.number, l.bytes FROM set_levels l JOIN community_sets s ON s.id = l.set_id"
        " WHERE s.hidden = 0 AND s.withdrawn = 0 ORDER BY l.set_id, l.version, l.number");
    while (query.Row())
        levels.push_back({ static_cast<uint64_t>(query.Number(0)), static_cast<uint32_t>(query.Number(1)),
            static_cast<uint16_t>(query.Number(2)), query.Bytes(3) });
    return !query.Failed("sqlite levels", error);
}
