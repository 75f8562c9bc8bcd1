// GroupCommitter: the queue, the writer thread and the hand-back of results.
#include "server/GroupCommitter.h"

#include <ctime>

// maxBatch 0 is raised to 1 so the writer always takes at least one ticket. m_writer is declared
// last, so the thread starts only after the other members exist.
GroupCommitter::GroupCommitter(ScoreStore& store, uint32_t answerCount, size_t maxBatch)
    : m_store(store)
    , m_answerCount(answerCount)
    , m_maxBatch(maxBatch == 0 ? 1 : maxBatch)
    , m_writer([this] { Run(); })
{
}

GroupCommitter::~GroupCommitter()
{
    Stop();
}

bool GroupCommitter::Enqueue(Ticket& ticket)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Checked under the same lock Stop sets it with, so no ticket is queued after the writer has
    // seen the flag and an empty queue.
    if (m_stopping) {
        *ticket.error = "server is stopping";
        return false;
    }
    m_queue.push_back(&ticket);
    m_queued.notify_one();
    // The ticket and everything it points to live on this stack frame; waiting until done keeps
    // them valid while the writer uses them.
    ticket.finished.wait(lock, [&] { return ticket.done; });
    return ticket.ok;
}

bool GroupCommitter::Submit(const std::vector<ScorePair>& pairs, std::vector<RankedScore>& best, std::string& error)
{
    Ticket ticket;
    ticket.pairs = &pairs;
    ticket.best = &best;
    ticket.error = &error;
    return Enqueue(ticket);
}

bool GroupCommitter::SubmitRuns(const RunSubmission& submission, RunSubmissionResult& result, std::string& error)
{
    Ticket ticket;
    ticket.submission = &submission;
    ticket.result = &result;
    ticket.error = &error;
    return Enqueue(ticket);
}

bool GroupCommitter::Call(const std::function<bool(ScoreStore& store, std::string& error)>& work, std::string& error)
{
    Ticket ticket;
    ticket.work = &work;
    ticket.error = &error;
    return Enqueue(ticket);
}

void GroupCommitter::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    // notify_one suffices: only the writer waits on m_queued.
    m_queued.notify_one();
    if (m_writer.joinable())
        m_writer.join();
}

void GroupCommitter::Run()
{
    std::vector<Ticket*> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_queued.wait(lock, [&] { return !m_queue.empty() || m_stopping; });
            // Woken with an empty queue only when stopping, so every ticket queued before Stop is
            // still committed.
            if (m_queue.empty())
                return;
            batch.clear();
            while (!m_queue.empty() && batch.size() < m_maxBatch) {
                batch.push_back(m_queue.front());
                m_queue.pop_front();
            }
        }
        // Committed outside the lock, so request threads keep queueing while the store syncs; that
        // queue becomes the next batch.
        Commit(batch);
    }
}

void GroupCommitter::Commit(const std::vector<Ticket*>& batch)
{
    // The tickets' inputs stay valid: their owners wait until done is set.
    std::vector<ScorePair> pairs;
    std::vector<const RunSubmission*> submissions;
    bool anyPairs = false;
    // A Call's work runs here, before the batch's pairs and run submissions are stored.
    for (Ticket* ticket : batch) {
        if (ticket->pairs) {
            anyPairs = true;
            pairs.insert(pairs.end(), ticket->pairs->begin(), ticket->pairs->end());
        } else if (ticket->submission) {
            submissions.push_back(ticket->submission);
        } else {
            // The error string is the waiter's own, and it waits until done.
            ticket->ok = (*ticket->work)(m_store, *ticket->error);
        }
    }
    // One timestamp for the whole batch.
    const auto now = static_cast<int64_t>(std::time(nullptr));
    std::vector<RankedScore> best;
    std::string pairsError;
    // No store call when no ticket has pairs; an upload with an empty vector still counts, so it
    // gets the ranking back.
    const bool pairsOk = !anyPairs || m_store.AddAndRank(pairs, now, m_answerCount, best, pairsError);
    std::vector<RunSubmissionResult> results;
    std::string runsError;
    const bool runsOk = submissions.empty() || m_store.AddRuns(submissions, now, results, runsError);

    std::lock_guard<std::mutex> lock(m_lock);
    // next follows the run tickets in the order they were pushed into submissions, and advances on
    // failure too, so results[next] stays aligned.
    size_t next = 0;
    for (Ticket* ticket : batch) {
        if (ticket->work) {
            ticket->done = true;
            ticket->finished.notify_one();
            continue;
        }
        // On failure every upload (or every run ticket) of the batch gets the same reason; on
        // success each upload gets its own copy of best.
        ticket->ok = ticket->pairs ? pairsOk : runsOk;
        if (!ticket->ok)
            *ticket->error = ticket->pairs ? pairsError : runsError;
        else if (ticket->pairs)
            *ticket->best = best;
        else
            *ticket->result = std::move(results[next]);
        if (!ticket->pairs)
            ++next;
        ticket->done = true;
        // Under the lock: the ticket lives on its waiter's stack and may go once done is seen.
        ticket->finished.notify_one();
    }
}
