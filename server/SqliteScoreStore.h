// SqliteScoreStore: the embedded store, one SQLite file in WAL mode with full syncs.
#pragma once

#include "server/ScoreStore.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

// Two connections to the file: the writer (AddAndRank, one thread) and a reader under its
// own lock (Best), which WAL lets read while the writer commits. synchronous=FULL syncs
// the write-ahead log at every commit, so a commit that returned is on disk.
//
// Checkpoints (copying the log into the database file, with syncs of their own) run on a
// third connection in a thread of their own, once the log has grown by kCheckpointPages
// or a second has passed, so that no upload waits for one.
class SqliteScoreStore : public ScoreStore {
public:
    static std::unique_ptr<SqliteScoreStore> Open(const std::string& path, std::string& error);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    bool AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count, std::vector<RankedScore>& best,
        std::string& error) override;
    bool Best(uint32_t count, std::vector<RankedScore>& best, std::string& error) override;
    bool AddRuns(const std::vector<const RunSubmission*>& submissions, int64_t now,
        std::vector<RunSubmissionResult>& results, std::string& error) override;
    bool SetRunHidden(const Sha256Digest& id, bool hidden, int64_t now, const std::string& reason, bool& found,
        std::string& error) override;
    bool SetNameHidden(const std::string& name, bool hidden, int64_t now, const std::string& reason, bool& found,
        std::string& error) override;
    bool Recent(uint32_t count, std::vector<SubmissionRow>& rows, std::string& error) override;
    bool PublishSet(const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result,
        std::string& error) override;
    bool ActOnSet(const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error) override;
    bool ChangeSet(uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found,
        std::string& error) override;
    bool SetReports(uint32_t count, std::vector<SetReportRow>& rows, std::string& error) override;
    bool CommunitySets(uint32_t count, std::vector<CommunitySetRow>& rows, std::string& error) override;
    bool StoredSetLevels(std::vector<StoredSetLevel>& levels, std::string& error) override;
    std::string Describe() const override { return "sqlite " + m_path; }

    static constexpr int kCheckpointPages = 1000;

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    explicit SqliteScoreStore(std::string path);
    bool Exec(sqlite3* db, const char* sql, std::string& error);
    bool ReadBest(sqlite3_stmt* query, uint32_t count, std::vector<RankedScore>& best, std::string& error);
    // Steps a statement that returns no rows (or ignores them) and resets it.
    bool Step(sqlite3_stmt* statement, const char* what, std::string& error);
    bool AddToBoard(const std::vector<RankedScore>& added, const std::vector<int64_t>& ids, std::string& error);
    // claims: insert the name for the key when free (else only tell whose it is).
    bool ClaimName(const Ed25519PublicKey& key, const std::string& name, bool claims, int64_t now, NameClaim& claim,
        std::string& error);
    bool InsertRuns(const RunSubmission& submission, int64_t now, std::vector<bool>& added, std::string& error);
    // One UPDATE and, when it changed a row, its admin_log line, in one transaction.
    bool AdminChange(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, const char* action,
        const std::string& target, int64_t now, const std::string& reason, bool& found, std::string& error);
    // The phases of PublishSet inside its transaction.
    bool FindSet(const SetPublication& publication, PublishResult& result, bool& exists, std::string& error);
    bool AddVersion(
        const SetPublication& publication, int64_t now, bool exists, PublishResult& result, std::string& error);
    // A transaction on the writer: work, then COMMIT when it returned true and commit is
    // set, else ROLLBACK.
    bool InWriteTransaction(const std::function<bool(sqlite3*, bool& commit)>& work, std::string& error);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
    void RunCheckpoints();

    std::string m_path;
    Db m_writer;
    Stmt m_insert;
    Stmt m_lastPlace;
    Stmt m_boardInsert;
    Stmt m_boardTrim;
    Stmt m_writerBest;
    Stmt m_claimName;
    Stmt m_nameOwner;
    Stmt m_insertRun;
    std::mutex m_readLock;
    Db m_reader;
    Stmt m_readerBest;
    Stmt m_readerAll;

    Db m_checkpointer;
    std::mutex m_checkpointLock;
    std::condition_variable m_checkpointWake;
    bool m_checkpointDue = false;
    bool m_stopping = false;
    std::thread m_checkpointThread;
};
