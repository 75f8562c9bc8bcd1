// LevelChecker: runs the solvability search for the editor on a worker thread, with progress and cancellation.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "game/Solver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// What a finished check found.
enum class CheckVerdict {
    Solvable, // a key sequence completes the level without losing a life (solution holds it)
    Unsolvable, // every state the ball can reach alive was searched: it cannot be completed
    LimitReached, // the search gave up at its state, memory or time limit
    NoBallStart,
    Cancelled,
};

struct CheckResult {
    CheckVerdict verdict = CheckVerdict::Cancelled;
    InputScript solution; // the keys from the first update on; empty unless solvable
    uint64_t statesSearched = 0;
};

// Shared by the worker and the main thread: the worker stores statesSearched and reads
// cancel, the main thread the reverse (the solver's own control).
using CheckControl = SolverControl;

// The search itself; it runs on the worker thread, must return soon after cancel is set
// and must touch no state outside its arguments.
using CheckSearch = std::function<CheckResult(const LevelRecord& level, CheckControl& control)>;

// One check at a time. The main thread starts it, polls it once per update step or frame
// and takes the result; nothing blocks except Cancel and the destructor, which wait for
// the worker to end (the search reacts to cancel within about a millisecond).
class LevelChecker {
public:
    // The editor's limits: the check gives up after this many distinct states, this much
    // memory for the search's tables, or this many seconds, whichever comes first.
    static constexpr uint64_t kMaxStates = 10'000'000;
    static constexpr uint64_t kMemoryBytes = 768ULL << 20;
    static constexpr double kMaxSeconds = 60.0;
    // The game's search: the solver library with the limits above.
    static CheckSearch DefaultSearch();
    // The verdict of a solver result.
    static CheckVerdict VerdictOf(SolverStop stop);

    explicit LevelChecker(CheckSearch search = DefaultSearch());
    ~LevelChecker();
    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Starts a check of a copy of the level; a running check is cancelled first.
    void Start(const LevelRecord& level);
    // Ends a running check and waits for its thread; its result is Cancelled.
    void Cancel();
    // A check was started and its result not yet taken.
    bool Active() const { return m_thread.joinable(); }
    // The worker has finished (the result can be taken without waiting).
    bool Finished() const { return m_done.load(); }
    // States searched so far by the running or finished check.
    uint64_t StatesSearched() const { return m_control ? m_control->statesSearched.load() : 0; }
    // The result once Finished: joins the worker; the checker is then idle again.
    CheckResult TakeResult();

private:
    CheckSearch m_search;
    std::unique_ptr<CheckControl> m_control;
    std::thread m_thread;
    std::atomic<bool> m_done { false };
    CheckResult m_result;
};
