// ScoreStore: where uploaded scores live, one interface over SQLite and PostgreSQL.
#pragma once

#include "base/Ed25519.h"
#include "base/Sha256.h"
#include "game/SetAction.h"
#include "server/GameQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One stored entry. Ranking: higher score first, equal scores by earlier arrival.
struct RankedScore {
    std::string name; // Windows-1252 bytes
    int32_t score = 0;
    int64_t created = 0; // arrival, Unix seconds (UTC)
};

// Ranking reads only this many best entries (the page shows them all; an upload's answer
// at most as many). Stores keep them apart from the rest, so ranking costs the same
// however many entries there are.
constexpr uint32_t kBoardSize = 100;

// The schema this server writes. Each store keeps its version in the table zk_schema,
// creates the schema on first start, upgrades an older one in place (keeping its scores)
// and refuses a database of a newer version. Version 2 added the verified runs: the
// tables players, runs and admin_log; version 3 the community level sets: community_sets,
// set_versions, set_levels, set_ratings and set_reports (docs/server.md).
constexpr int kSchemaVersion = 3;

// A run the server replayed and found to complete as it claims.
struct VerifiedRun {
    Sha256Digest id {}; // SHA-256 of the run file's bytes
    Sha256Digest levelHash {};
    std::string set;
    uint16_t level = 0;
    int32_t score = 0;
    uint32_t updates = 0;
    std::string bytes; // the run file
};

// One signed upload's verified runs under the player's key and name.
struct RunSubmission {
    Ed25519PublicKey key {};
    std::string name; // Windows-1252 bytes, as uploaded
    std::vector<VerifiedRun> runs;
};

enum class NameClaim {
    Owned, // the key owns the name (now or from before); its runs were stored
    Taken, // another key owns a name that folds alike; nothing stored
    KeyBound, // the key owns another name (a key keeps its first name); nothing stored
    Hidden, // the key's name is hidden by an operator; nothing stored
};

struct RunSubmissionResult {
    NameClaim claim = NameClaim::Owned;
    std::vector<bool> added; // per run: true stored now, false stored before ("known")
};

// One line of the operators' "recent" list.
struct SubmissionRow {
    int64_t created = 0;
    std::string name;
    std::string set;
    uint16_t level = 0;
    int32_t score = 0;
    uint32_t updates = 0;
    Sha256Digest id {};
    bool hidden = false; // the run or its player's name is hidden
};

// Community level sets (docs/server.md "Community sets").

// One version of a set as its author published it, checked: every level reads and its proof
// completes it.
struct SetPublication {
    Ed25519PublicKey key {};
    std::string author; // Windows-1252 bytes, as published (the name claimed for the key)
    std::string name; // Windows-1252 bytes, the set's name
    std::string description;
    uint8_t licence = 0;
    Sha256Digest hash {}; // of the bundle
    std::string bundle; // the bytes as sent (what a download serves)
    struct Level {
        Sha256Digest hash {};
        std::string bytes;
        std::string proof;
    };
    std::vector<Level> levels;
};

struct PublishResult {
    NameClaim claim = NameClaim::Owned; // of the author's name; nothing stored unless Owned
    bool setNameTaken = false; // another key's set has a name that folds alike; nothing stored
    uint64_t id = 0;
    uint32_t version = 0;
    Sha256Digest hash {}; // of that version's bundle
    bool added = false; // false: the bundle is the latest version's already (or checkOnly)
};

// A player's signed rating, report or withdrawal of a set (game/SetAction.h), checked.
struct SetActionRequest {
    SetActionKind kind = SetActionKind::Rating;
    uint64_t setId = 0;
    Ed25519PublicKey key {};
    uint8_t stars = 0; // 1..5 for a rating
    std::string reason; // 1..500 bytes for a report
};

enum class SetActionOutcome {
    Done,
    UnknownSet, // no such set, or hidden or withdrawn
    NameHidden, // the key's name is hidden (rating, report)
    NotAuthor, // a withdrawal by another key than the author's
};

struct SetActionResult {
    SetActionOutcome outcome = SetActionOutcome::Done;
    int32_t rating100 = 0; // a rating's: the set's rating and count after it
    int32_t ratings = 0;
};

// Operators' changes of a set.
enum class SetChange { Hide, Unhide, Delete };
// Its admin_log action: "hide-set", "unhide-set" or "delete-set".
const char* SetChangeAction(SetChange change);

// One line of the operators' list of reports.
struct SetReportRow {
    uint64_t setId = 0;
    std::string setName; // Windows-1252 bytes
    std::string reporter; // the reporting key's name; empty when the key has none
    std::string reason;
    int64_t created = 0;
};

// One line of the operators' list of sets.
struct CommunitySetRow {
    uint64_t id = 0;
    std::string name; // Windows-1252 bytes
    std::string author;
    uint32_t latest = 0;
    uint32_t levels = 0;
    int64_t updated = 0;
    int64_t downloads = 0;
    int32_t rating100 = 0;
    int32_t ratings = 0;
    bool hidden = false;
    bool withdrawn = false;
};

// A stored level of a listed set (neither hidden nor withdrawn), for the level catalogue.
struct StoredSetLevel {
    uint64_t setId = 0;
    uint32_t version = 0;
    uint16_t number = 0;
    std::string bytes;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Stores every pair that is not stored yet (a pair equal in name bytes and score to a
    // stored one is skipped), in the given order, all with the arrival time `now`, in one
    // transaction; then reads the best `count` entries (at most kBoardSize) within it. True only once that
    // transaction is durable: on disk and kept through a crash of this process or of the
    // machine. False with a reason otherwise: the batch was rolled back, or the connection
    // broke during the commit and its fate is unknown (storing the pairs again is harmless).
    // Called from one thread at a time.
    virtual bool AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
        std::vector<RankedScore>& best, std::string& error)
        = 0;
    // The best `count` entries committed so far. Safe from any thread, also while
    // AddAndRank runs. Above kBoardSize this reads through every entry (for exports and
    // checks, not for requests).
    virtual bool Best(uint32_t count, std::vector<RankedScore>& best, std::string& error) = 0;

    // Stores the submissions in one transaction, in order: each claims its name for its key
    // (the first key to use a name, compared by FoldName1252, owns it for good, and a key
    // keeps the first name it used; a submission without runs claims nothing but is told
    // whether the name is another key's or hidden), then its runs unless the claim failed; a run whose id is stored
    // already is not stored again. True only once durable (as AddAndRank), with one result per submission. Called from
    // one thread at a time.
    virtual bool AddRuns(const std::vector<const RunSubmission*>& submissions, int64_t now,
        std::vector<RunSubmissionResult>& results, std::string& error)
        = 0;
    // Operators' commands: hide or show again a run (by id) or a name (by its folded form),
    // with a line in admin_log in the same transaction. found: whether such a run or name
    // exists (nothing is logged otherwise).
    virtual bool SetRunHidden(
        const Sha256Digest& id, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
        = 0;
    virtual bool SetNameHidden(
        const std::string& name, bool hidden, int64_t now, const std::string& reason, bool& found, std::string& error)
        = 0;
    // The latest `count` stored runs, newest first.
    virtual bool Recent(uint32_t count, std::vector<SubmissionRow>& rows, std::string& error) = 0;
    // "sqlite FILE" or "postgresql DATABASE" for the start line; never a password.
    virtual std::string Describe() const = 0;

    // Community sets. Each writing call is one transaction, true only once durable (as
    // AddRuns), called from one thread at a time (the GroupCommitter's).
    //
    // Publishes a version: claims the author's name for the key as AddRuns does, then finds
    // the set by the key and the folded name (a new set when there is none; another key's set
    // of that folded name refuses); a bundle of the latest version's hash adds no version and
    // answers that one. Publishing shows a withdrawn set again (an operator's hide stays).
    // checkOnly: the same checks, then nothing is stored (the levels may be empty then).
    virtual bool PublishSet(
        const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result, std::string& error)
        = 0;
    // A rating (replacing the key's earlier one; rating100 and ratings updated in the same
    // transaction), a report or a withdrawal.
    virtual bool ActOnSet(const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error) = 0;
    // Operators' hide, unhide and delete (the set, its versions, levels, ratings and reports),
    // with a line in admin_log in the same transaction; found as SetRunHidden.
    virtual bool ChangeSet(
        uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found, std::string& error)
        = 0;
    // The latest `count` reports, newest first.
    virtual bool SetReports(uint32_t count, std::vector<SetReportRow>& rows, std::string& error) = 0;
    // The newest `count` sets (by id), whatever their state.
    virtual bool CommunitySets(uint32_t count, std::vector<CommunitySetRow>& rows, std::string& error) = 0;
    // Every level of every version of the listed sets (neither hidden nor withdrawn), ordered
    // by set, version and number.
    virtual bool StoredSetLevels(std::vector<StoredSetLevel>& levels, std::string& error) = 0;
};

// True for a PostgreSQL connection: a "postgresql://" or "postgres://" URI, or a libpq
// "key=value ..." string (its first word a lower-case key followed by '='). Anything else
// is the path of an SQLite file (write "./host=x" for a file named like a key).
bool IsPostgresDb(const std::string& db);

// Opens the store named by db (the --db value), creating or checking its schema. Null with a reason
// when it cannot be opened or its schema is newer than kSchemaVersion.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, std::string& error);
