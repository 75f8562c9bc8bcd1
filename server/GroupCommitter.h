// GroupCommitter: commits the uploads that arrive together in one durable transaction.
#pragma once

#include "server/ScoreStore.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One writer thread owns the store's AddAndRank and AddRuns. Request threads queue their
// pairs or run submissions and wait; the writer takes everything queued (up to maxBatch uploads), stores it in one
// transaction and wakes every waiter of that batch with the ranking read inside it. An
// upload is answered only after the transaction holding it is durable, and one sync then
// serves as many uploads as arrived while the previous one ran.
class GroupCommitter {
public:
    // answerCount: how many best entries each upload gets back.
    GroupCommitter(ScoreStore& store, uint32_t answerCount, size_t maxBatch = 256);
    ~GroupCommitter();
    GroupCommitter(const GroupCommitter&) = delete;
    GroupCommitter& operator=(const GroupCommitter&) = delete;

    // Blocks until the pairs are committed. True with the best entries after that commit;
    // false with a reason when the store failed (the whole batch then failed) or the
    // committer is stopped.
    bool Submit(const std::vector<ScorePair>& pairs, std::vector<RankedScore>& best, std::string& error);

    // Blocks until the submission is committed (ScoreStore::AddRuns). True with its result;
    // false with a reason as Submit.
    bool SubmitRuns(const RunSubmission& submission, RunSubmissionResult& result, std::string& error);

    // Blocks until work ran on the writer thread, in turn with the batches: a store call of its
    // own transaction (the community sets' writes), durable when it returns true. Its result
    // is work's; false with a reason as Submit when the committer is stopped.
    bool Call(const std::function<bool(ScoreStore& store, std::string& error)>& work, std::string& error);

    // Commits what is queued, then ends the writer thread; later Submits fail. Idempotent.
    void Stop();

private:
    struct Ticket {
        const std::vector<ScorePair>* pairs = nullptr; // null for a run submission
        const RunSubmission* submission = nullptr;
        const std::function<bool(ScoreStore&, std::string&)>* work = nullptr; // a Call
        RunSubmissionResult* result = nullptr;
        bool done = false;
        bool ok = false;
        std::vector<RankedScore>* best = nullptr;
        std::string* error = nullptr;
        // Each waiter has its own: a batch wakes its own uploads and no others.
        std::condition_variable finished;
    };

    void Run();
    bool Enqueue(Ticket& ticket);
    // Stores one batch: the pairs in one transaction, the run submissions in another.
    void Commit(const std::vector<Ticket*>& batch);

    ScoreStore& m_store;
    const uint32_t m_answerCount;
    const size_t m_maxBatch;
    std::mutex m_lock;
    std::condition_variable m_queued;
    std::deque<Ticket*> m_queue;
    bool m_stopping = false;
    std::thread m_writer;
};
