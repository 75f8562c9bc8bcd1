// PostgresScoreStore: the shared store, one PostgreSQL database for any number of servers.
#pragma once

#include "server/ScoreStore.h"

#include <functional>
#include <memory>
#include <mutex>

struct pg_conn;
struct pg_result;

// Two connections like the SQLite store: the writer (AddAndRank) and a reader under a lock
// (Best). Every session sets synchronous_commit on, so a COMMIT that returned is on disk.
// A broken connection is re-established on the next use; a batch whose transaction broke
// or hit a deadlock or serialisation failure is sent once more (equal pairs are stored
// once, so a batch that did commit before the break is not stored twice).
//
// Arrival order with several servers: the batch draws its ids from the table's sequence in
// arrival order and then inserts rows sorted by (name, score), so that concurrent batches
// of different servers lock equal new pairs in one order and cannot deadlock.
class PostgresScoreStore : public ScoreStore {
public:
    static std::unique_ptr<PostgresScoreStore> Open(const std::string& conninfo, std::string& error);
    ~PostgresScoreStore() override;
    PostgresScoreStore(const PostgresScoreStore&) = delete;
    PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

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
    std::string Describe() const override { return m_description; }

private:
    struct ConnCloser {
        void operator()(pg_conn* conn) const;
    };
    using Conn = std::unique_ptr<pg_conn, ConnCloser>;
    enum class Outcome { Done, Retry, Failed };
    // Runs a write transaction once more when it asks to be retried, on a new connection when
    // the old one broke; clear() runs after each failed try.
    template <typename Attempt, typename Clear> bool WithRetry(Attempt attempt, Clear clear)
    {
        for (int tries = 0; tries < 2; ++tries) {
            const Outcome outcome = attempt();
            if (outcome == Outcome::Done)
                return true;
            clear();
            if (outcome == Outcome::Failed)
                return false;
            DropBrokenWriter();
        }
        return false;
    }
    void DropBrokenWriter();

    explicit PostgresScoreStore(std::string conninfo);
    bool Connect(Conn& conn, std::string& error);
    bool Prepare(Conn& conn, std::string& error);
    // Connected and prepared, opening the connection again when it broke.
    bool Usable(Conn& conn, std::string& error);
    bool CreateSchema(std::string& error);
    Outcome TryAddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
        std::vector<RankedScore>& best, std::string& error);

    // Inside the writer's transaction. claims: insert the name for the key when free (else
    // only tell whose it is).
    Outcome ClaimName(const Ed25519PublicKey& key, const std::string& name, bool claims, int64_t now, NameClaim& claim,
        std::string& error);
    // The community sets' write transactions (PostgresCommunitySets.cpp).
    Outcome TryPublishSet(
        const SetPublication& publication, int64_t now, bool checkOnly, PublishResult& result, std::string& error);
    // The version's row and its levels' (a phase of TryPublishSet).
    Outcome InsertVersion(const SetPublication& publication, int64_t now, PublishResult& result, std::string& error);
    Outcome TryActOnSet(const SetActionRequest& action, int64_t now, SetActionResult& result, std::string& error);
    Outcome TryChangeSet(
        uint64_t id, SetChange change, int64_t now, const std::string& reason, bool& found, std::string& error);
    // Commits the writer's transaction: Retry when the connection broke during it.
    Outcome Commit(pg_conn* conn, std::string& error);
    // A read on the reader connection under its lock; rows() reads each row of the result.
    bool ReadSetRows(
        const char* sql, int64_t limit, const std::function<void(const pg_result*, int row)>& rows, std::string& error);

    Outcome TryAddRuns(const std::vector<const RunSubmission*>& submissions, int64_t now,
        std::vector<RunSubmissionResult>& results, std::string& error);
    // One UPDATE of the row matched by the bytes `key`, setting hidden, and its admin_log
    // line when it changed a row, in one transaction.
    bool AdminChange(const char* sql, const std::string& key, int hidden, const char* action, const std::string& target,
        int64_t now, const std::string& reason, bool& found, std::string& error);

    std::string m_conninfo;
    std::string m_description;
    Conn m_writer;
    std::mutex m_readLock;
    Conn m_reader;
};
