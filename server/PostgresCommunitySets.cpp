// PostgresCommunitySets: the PostgreSQL store's community sets - publishing versions, ratings, reports, withdrawals and
// the operators' changes and lists.
#include "server/PostgresScoreStore.h"

#include "server/PostgresQuery.h"
#include "server/RunUpload.h"

#include <algorithm>

using namespace pgquery;

namespace {

// Ends a write transaction that changed nothing worth keeping.
void RollBack(pg_conn* conn)
{
    Discard(PQexec(conn, "ROLLBACK"));
}

bool SameKey(const std::string& bytes, const Ed25519PublicKey& key)
{
    return bytes.size() == key.size() && std::memcmp(bytes.data(), key.data(), key.size()) == 0;
}

} // namespace

// COMMIT on a transaction that is already aborted still succeeds, but with the tag ROLLBACK, so
// the tag is compared as well as the status. The outcome is Retry only when the connection is
// gone; a live connection gives Failed.
PostgresScoreStore::Outcome PostgresScoreStore::Commit(pg_conn* conn, std::string& error)
{
    Result result(PQexec(conn, "COMMIT"));
    if (!Ok(result) || std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0) {
        error = PostgresErrorText(conn, result.get());
        // A commit whose answer was lost may have gone through; tried again, a publication
        // finds its bundle the latest and a rating replaces itself (a report may stay twice).
        return PQstatus(conn) != CONNECTION_OK ? Outcome::Retry : Outcome::Failed;
    }
    return Outcome::Done;
}

// One attempt at publishing, in a single transaction. It claims the author's name, then locks the
// set found by its folded name. From there it either revives the same bundle, adds a version, or
// inserts a new set. Done means the attempt ran to an answer, not that anything was published. The
// result's claim, setNameTaken and added fields tell which.
PostgresScoreStore::Outcome PostgresScoreStore::TryPublishSet(
    const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result, std::string& error)
{
    result = {};
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    // FailedRetryable has already rolled back when the connection still lives. Retry comes back
    // for a broken connection, a deadlock or a serialisation failure.
    const auto fail
        = [&](const Result& failed) { return FailedRetryable(conn, failed, error) ? Outcome::Retry : Outcome::Failed; };
    Result row(PQexec(conn, "BEGIN"));
    if (!Ok(row))
        return fail(row);
    // The claim runs inside the transaction just begun. Any outcome but Done is handed straight
    // back to the caller.
    const Outcome claimed = ClaimName(publication.key, publication.author, true, now, result.claim, error);
    if (claimed != Outcome::Done)
        return claimed;
    // When the key does not own the author name, nothing is written. The caller reads the reason
    // from result.claim.
    if (result.claim != NameClaim::Owned) {
        RollBack(conn);
        return Outcome::Done;
    }

    // The set's row stays locked to the commit: two servers publishing one set at once
    // number their versions one after the other.
    const std::string fold = FoldName1252(publication.name);
    // The LEFT JOIN brings the latest version's hash along with the set. FOR UPDATE OF s locks
    // only the community_sets row. A name that folds to an existing one finds that set, whatever
    // its exact spelling.
    row = Params().Bytes(fold).RunSql(conn,
        "SELECT s.id, s.key, s.latest, v.hash FROM community_sets s LEFT JOIN set_versions v"
        " ON v.set_id = s.id AND v.version = s.latest WHERE s.name_fold = $1 FOR UPDATE OF s");
    if (!Ok(row))
        return fail(row);
    // Zero rows means no set of that folded name exists yet. In that case id, version and hash
    // stay at the zeroes from the reset above.
    const bool exists = PQntuples(row.get()) == 1;
    if (exists) {
        // The existing set's id, version and hash are filled in even when another key owns it, so
        // a check can report them. The copy takes at most the size of result.hash.
        result.setNameTaken = !SameKey(ReadBytes(row, 0, 1), publication.key);
        result.id = static_cast<uint64_t>(ReadBig(row, 0, 0));
        result.version = static_cast<uint32_t>(ReadBig(row, 0, 2));
        const std::string hash = ReadBytes(row, 0, 3);
        std::copy_n(hash.begin(), std::min(hash.size(), result.hash.size()), result.hash.begin());
    }
    // A check answers with the claim, the existing set and whether its name is taken, then undoes
    // the transaction. For a new name it reports version 0.
    if (checkOnly || result.setNameTaken) {
        RollBack(conn);
        return Outcome::Done;
    }

    const auto levels = static_cast<int64_t>(publication.levels.size());
    // Same hash as the latest version: the version number is kept and added stays false. Only the
    // withdrawn flag is cleared.
    if (exists && result.hash == publication.hash) {
        // The same bundle again: no new version, but a withdrawn set comes back.
        row = Params()
                  .Number(static_cast<int64_t>(result.id))
                  .RunSql(conn, "UPDATE community_sets SET withdrawn = 0 WHERE id = $1::bigint");
    } else if (exists) {
        // A different bundle gets the next number: latest 3 becomes version 4. The name takes the
        // new spelling, which has the same fold.
        result.version += 1;
        row = Params()
                  .Number(static_cast<int64_t>(result.id))
                  .Bytes(publication.name)
                  .Number(now)
                  .Number(result.version)
                  .Number(levels)
                  .RunSql(conn,
                      "UPDATE community_sets SET name = $2, updated = $3::bigint, latest = $4::integer,"
                      " levels = $5::integer, withdrawn = 0 WHERE id = $1::bigint");
    } else {
        // A new set starts at version 1, with created and updated both $4. The SELECT above cannot
        // lock a row that did not exist, so a concurrent insert of the same fold shows up here as
        // an empty RETURNING.
        row = Params()
                  .Bytes(publication.key)
                  .Bytes(publication.name)
                  .Bytes(fold)
                  .Number(now)
                  .Number(levels)
                  .RunSql(conn,
                      "INSERT INTO community_sets (key, name, name_fold, created, updated, latest, levels)"
                      " VALUES ($1, $2, $3, $4::bigint, $4::bigint, 1, $5::integer)"
                      " ON CONFLICT (name_fold) DO NOTHING RETURNING id");
        // After this rollback the retried attempt finds the other server's row. It then judges it
        // by key like any existing set.
        if (Ok(row) && PQntuples(row.get()) == 0) {
            // Another server made a set of that name since the look-up: look again.
            Discard(PQexec(conn, "ROLLBACK"));
            error = "postgresql: the set's name was taken meanwhile";
            return Outcome::Retry;
        }
        if (Ok(row)) {
            result.id = static_cast<uint64_t>(ReadBig(row, 0, 0));
            result.version = 1;
        }
    }
    if (!Ok(row))
        return fail(row);

    // A revived bundle needs no version rows, so the transaction commits as it is.
    if (exists && result.hash == publication.hash)
        return Commit(conn, error);
    // The commit happens only once the version and all its levels are written. Otherwise
    // InsertVersion's Retry or Failed is returned, and its rollback has already happened.
    const Outcome inserted = InsertVersion(publication, now, result, error);
    return inserted == Outcome::Done ? Commit(conn, error) : inserted;
}

PostgresScoreStore::Outcome PostgresScoreStore::InsertVersion(
    const SetPublication& publication, int64_t now, PublishResult& result, std::string& error)
{
    pg_conn* conn = m_writer.get();
    const auto levels = static_cast<int64_t>(publication.levels.size());
    result.hash = publication.hash;
    result.added = true;
    Result row
        = Params()
              .Number(static_cast<int64_t>(result.id))
              .Number(result.version)
              .Bytes(publication.hash)
              .Bytes(publication.bundle)
              .Number(levels)
              .Bytes(publication.description)
              .Number(publication.licence)
              .Number(now)
              .RunSql(conn,
                  "INSERT INTO set_versions (set_id, version, hash, bundle, levels, description, licence, created)"
                  " VALUES ($1::bigint, $2::integer, $3, $4, $5::integer, $6, $7::integer, $8::bigint)");
    // Levels are numbered from 1 in publication order: three levels become 1, 2 and 3. The loop
    // stops at the first failed insert.
    for (size_t n = 0; Ok(row) && n < publication.levels.size(); ++n) {
        const SetPublication::Level& level = publication.levels[n];
        row = Params()
                  .Number(static_cast<int64_t>(result.id))
                  .Number(result.version)
                  .Number(static_cast<int64_t>(n + 1))
                  .Bytes(level.hash)
                  .Bytes(level.bytes)
                  .Bytes(level.proof)
                  .RunSql(conn,
                      "INSERT INTO set_levels (set_id, version, number, level_hash, bytes, proof)"
                      " VALUES ($1::bigint, $2::integer, $3::integer, $4, $5, $6)");
    }
    if (!Ok(row))
        return FailedRetryable(conn, row, error) ? Outcome::Retry : Outcome::Failed;
    return Outcome::Done;
}

// WithRetry is given the attempt and a function that empties result.
bool PostgresScoreStore::PublishSet(
    const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result, std::string& error)
{
    // A retried publication whose first commit did go through finds its bundle the latest.
    return WithRetry([&] { return TryPublishSet(publication, now, checkOnly, result, error); }, [&] { result = {}; });
}

// One attempt at a player's withdrawal, report or rating. Only a set that is neither hidden nor
// withdrawn is found; any other set answers UnknownSet. Refusals roll back and still return Done,
// with the reason in result.outcome.
PostgresScoreStore::Outcome PostgresScoreStore::TryActOnSet(
    const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error)
{
    result = {};
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    const auto fail
        = [&](const Result& failed) { return FailedRetryable(conn, failed, error) ? Outcome::Retry : Outcome::Failed; };
    const auto id = static_cast<int64_t>(action.setId);
    Result row(PQexec(conn, "BEGIN"));
    // Locked to the commit, so that concurrent ratings count one after the other.
    if (Ok(row))
        row = Params().Number(id).RunSql(
            conn, "SELECT key FROM community_sets WHERE id = $1::bigint AND hidden = 0 AND withdrawn = 0 FOR UPDATE");
    if (!Ok(row))
        return fail(row);
    if (PQntuples(row.get()) == 0) {
        result.outcome = SetActionOutcome::UnknownSet;
        RollBack(conn);
        return Outcome::Done;
    }
    // Only the key that owns the set may withdraw it. A later publication of the same bundle
    // clears the flag again.
    if (action.kind == SetActionKind::Withdraw) {
        if (!SameKey(ReadBytes(row, 0, 0), action.key)) {
            result.outcome = SetActionOutcome::NotAuthor;
            RollBack(conn);
            return Outcome::Done;
        }
        row = Params().Number(id).RunSql(conn, "UPDATE community_sets SET withdrawn = 1 WHERE id = $1::bigint");
    } else {
        // Reports and ratings are refused for a key whose player row is hidden. A key with no
        // player row at all goes through.
        row = Params().Bytes(action.key).RunSql(conn, "SELECT hidden FROM players WHERE key = $1");
        if (Ok(row) && PQntuples(row.get()) == 1 && ReadBig(row, 0, 0) != 0) {
            result.outcome = SetActionOutcome::NameHidden;
            RollBack(conn);
            return Outcome::Done;
        }
    }
    // Each report adds a row, so one key can report a set more than once.
    if (Ok(row) && action.kind == SetActionKind::Report)
        row = Params()
                  .Number(id)
                  .Bytes(action.key)
                  .Bytes(action.reason)
                  .Number(now)
                  .RunSql(conn,
                      "INSERT INTO set_reports (set_id, key, reason, created) VALUES ($1::bigint, $2, $3, $4::bigint)");
    // One rating per set and key; a newer one replaces the stars and time. The mean is then
    // recomputed from every rating of the set. Examples: stars 4 and 5 give (1800 + 2) / 4 = 450;
    // stars 1, 2 and 2 give (1000 + 3) / 6 = 167.
    if (Ok(row) && action.kind == SetActionKind::Rating) {
        row = Params()
                  .Number(id)
                  .Bytes(action.key)
                  .Number(action.stars)
                  .Number(now)
                  .RunSql(conn,
                      "INSERT INTO set_ratings (set_id, key, stars, created) VALUES ($1::bigint, $2, $3::integer, "
                      "$4::bigint)"
                      " ON CONFLICT (set_id, key) DO UPDATE SET stars = excluded.stars, created = excluded.created");
        // The mean times 100, rounded half up, in integers.
        if (Ok(row))
            row = Params().Number(id).RunSql(conn,
                "UPDATE community_sets SET (rating100, ratings) = (SELECT ((200 * sum(stars) + count(*))"
                " / (2 * count(*)))::integer, count(*)::integer FROM set_ratings WHERE set_id = $1::bigint)"
                " WHERE id = $1::bigint RETURNING rating100, ratings");
        // The new mean and count are copied only when the update returned the set's row.
        if (Ok(row) && PQntuples(row.get()) == 1) {
            result.rating100 = static_cast<int32_t>(ReadBig(row, 0, 0));
            result.ratings = static_cast<int32_t>(ReadBig(row, 0, 1));
        }
    }
    if (!Ok(row))
        return fail(row);
    return Commit(conn, error);
}

bool PostgresScoreStore::ActOnSet(
    const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error)
{
    return WithRetry([&] { return TryActOnSet(action, now, result, error); }, [&] { result = {}; });
}

// Operator hide, show or delete on any set, hidden or withdrawn included. found reports whether
// the set exists; a missing set rolls back and returns Done.
PostgresScoreStore::Outcome PostgresScoreStore::TryChangeSet(
    uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    found = false;
    if (!Usable(m_writer, error))
        return Outcome::Failed;
    pg_conn* conn = m_writer.get();
    const auto fail
        = [&](const Result& failed) { return FailedRetryable(conn, failed, error) ? Outcome::Retry : Outcome::Failed; };
    const auto setId = static_cast<int64_t>(id);
    Result row(PQexec(conn, "BEGIN"));
    if (Ok(row))
        row = Params().Number(setId).RunSql(conn, "SELECT 1 FROM community_sets WHERE id = $1::bigint FOR UPDATE");
    if (!Ok(row))
        return fail(row);
    found = PQntuples(row.get()) == 1;
    if (!found) {
        RollBack(conn);
        return Outcome::Done;
    }
    // Levels, versions, ratings and reports are removed before the set's own row. All of it sits
    // in one transaction, so a failure partway deletes nothing.
    std::vector<const char*> changes;
    if (change == SetChange::Delete)
        changes = { "DELETE FROM set_levels WHERE set_id = $1::bigint",
            "DELETE FROM set_versions WHERE set_id = $1::bigint", "DELETE FROM set_ratings WHERE set_id = $1::bigint",
            "DELETE FROM set_reports WHERE set_id = $1::bigint", "DELETE FROM community_sets WHERE id = $1::bigint" };
    else
        changes = { change == SetChange::Hide ? "UPDATE community_sets SET hidden = 1 WHERE id = $1::bigint"
                                              : "UPDATE community_sets SET hidden = 0 WHERE id = $1::bigint" };
    // The loop stops at the first failing statement, and its result falls through to the failure
    // check below.
    for (size_t i = 0; Ok(row) && i < changes.size(); ++i)
        row = Params().Number(setId).RunSql(conn, changes[i]);
    // The log entry commits or rolls back together with the change. convert_from reads the byte
    // parameters as UTF-8, so a reason that is not valid UTF-8 fails the whole change.
    if (Ok(row))
        row = Params()
                  .Number(now)
                  .Bytes(std::string(SetChangeAction(change)))
                  .Bytes("set " + std::to_string(id))
                  .Bytes(reason)
                  .RunSql(conn,
                      "INSERT INTO admin_log (at, action, target, reason) VALUES ($1::bigint, convert_from($2, 'UTF8'),"
                      " convert_from($3, 'UTF8'), convert_from($4, 'UTF8'))");
    if (!Ok(row))
        return fail(row);
    return Commit(conn, error);
}

bool PostgresScoreStore::ChangeSet(
    uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found, std::string& error)
{
    return WithRetry([&] { return TryChangeSet(id, change, now, reason, found, error); }, [&] { found = false; });
}

// Reads share one reader connection, serialised by m_readLock. The callback runs for each row
// while the lock is held. A negative limit sends no parameter, for SQL without $1. A reader whose
// connection broke is released.
bool PostgresScoreStore::ReadSetRows(
    const char* sql, int64_t limit, const std::function<void(const pg_result*, int row)>& rows, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    if (!Usable(m_reader, error))
        return false;
    Result result
        = limit >= 0 ? Params().Number(limit).RunSql(m_reader.get(), sql) : Params().RunSql(m_reader.get(), sql);
    if (!Ok(result)) {
        error = PostgresErrorText(m_reader.get(), result.get());
        if (PQstatus(m_reader.get()) != CONNECTION_OK)
            m_reader.reset();
        return false;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row)
        rows(result.get(), row);
    return true;
}

// Newest reports first; ctid orders reports with the same time. The reporter's name is empty when
// the key has no player row.
bool PostgresScoreStore::SetReports(uint32_t count, std::vector<SetReportRow>& rows, std::string& error)
{
    rows.clear();
    return ReadSetRows(
        "SELECT r.set_id, s.name, coalesce(p.name, ''::bytea), r.reason, r.created FROM set_reports r"
        " JOIN community_sets s ON s.id = r.set_id LEFT JOIN players p ON p.key = r.key"
        " ORDER BY r.created DESC, r.ctid DESC LIMIT $1::integer",
        count,
        [&](const pg_result* r, int row) {
            rows.push_back({ static_cast<uint64_t>(ReadBig(r, row, 0)), ReadBytes(r, row, 1), ReadBytes(r, row, 2),
                ReadBytes(r, row, 3), ReadBig(r, row, 4) });
        },
        error);
}

// Newest sets first, hidden and withdrawn ones included, with their flags. The author is empty
// when no player row matches.
bool PostgresScoreStore::CommunitySets(uint32_t count, std::vector<CommunitySetRow>& rows, std::string& error)
{
    rows.clear();
    return ReadSetRows(
        "SELECT s.id, s.name, coalesce(p.name, ''::bytea), s.latest, s.levels, s.updated, s.downloads, s.rating100,"
        " s.ratings, s.hidden, s.withdrawn FROM community_sets s LEFT JOIN players p ON p.key = s.key"
        " ORDER BY s.id DESC LIMIT $1::integer",
        count,
        [&](const pg_result* r, int row) {
            CommunitySetRow line;
            line.id = static_cast<uint64_t>(ReadBig(r, row, 0));
            line.name = ReadBytes(r, row, 1);
            line.author = ReadBytes(r, row, 2);
            line.latest = static_cast<uint32_t>(ReadBig(r, row, 3));
            line.levels = static_cast<uint32_t>(ReadBig(r, row, 4));
            line.updated = ReadBig(r, row, 5);
            line.downloads = ReadBig(r, row, 6);
            line.rating100 = static_cast<int32_t>(ReadBig(r, row, 7));
            line.ratings = static_cast<int32_t>(ReadBig(r, row, 8));
            line.hidden = ReadBig(r, row, 9) != 0;
            line.withdrawn = ReadBig(r, row, 10) != 0;
            rows.push_back(std::move(line));
        },
        error);
}

// Every version of every visible set, without a limit, ordered by set, version and level number.
// The number is narrowed to 16 bits.
bool PostgresScoreStore::StoredSetLevels(std::vector<StoredSetLevel>& levels, std::string& error)
{
    levels.clear();
    return ReadSetRows(
        "SELECT l.set_id, l.version, l.number, l.bytes FROM set_levels l JOIN community_sets s ON s.id = l.set_id"
        " WHERE s.hidden = 0 AND s.withdrawn = 0 ORDER BY l.set_id, l.version, l.number",
        -1,
        [&](const pg_result* r, int row) {
            levels.push_back({ static_cast<uint64_t>(ReadBig(r, row, 0)), static_cast<uint32_t>(ReadBig(r, row, 1)),
                static_cast<uint16_t>(ReadBig(r, row, 2)), ReadBytes(r, row, 3) });
        },
        error);
}
