// GroupCommitter: the queue, the writer thread and the hand-back of results.
#include "server/GroupCommitter.h"

#include <ctime>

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

bool GroupCommitter::Submit(const std::vector<ScorePair>& pairs, std::vector<RankedScore>& best, std::string& error)
{
    Ticket ticket;
    ticket.pairs = &pairs;
    ticket.best = &best;
    ticket.error = &error;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_stopping) {
        error = "server is stopping";
        return false;
    }
    m_queue.push_back(&ticket);
    m_queued.notify_one();
    ticket.finished.wait(lock, [&] { return ticket.done; });
    return ticket.ok;
}

void GroupCommitter::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_queued.notify_one();
    if (m_writer.joinable())
        m_writer.join();
}

void GroupCommitter::Run()
{
    std::vector<Ticket*> batch;
    std::vector<ScorePair> pairs;
    std::vector<RankedScore> best;
    std::string error;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_queued.wait(lock, [&] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty())
                return;
            batch.clear();
            while (!m_queue.empty() && batch.size() < m_maxBatch) {
                batch.push_back(m_queue.front());
                m_queue.pop_front();
            }
        }
        // The tickets' pairs stay valid: their owners wait until done is set.
        pairs.clear();
        for (const Ticket* ticket : batch)
            pairs.insert(pairs.end(), ticket->pairs->begin(), ticket->pairs->end());
        error.clear();
        const bool ok = m_store.AddAndRank(pairs, static_cast<int64_t>(std::time(nullptr)), m_answerCount, best, error);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (Ticket* ticket : batch) {
                ticket->ok = ok;
                if (ok)
                    *ticket->best = best;
                else
                    *ticket->error = error;
                ticket->done = true;
                // Under the lock: the ticket lives on its waiter's stack and may go once done is seen.
                ticket->finished.notify_one();
            }
        }
    }
}
