// LevelChecker: the worker thread around a search, and the game's search.
#include "screens/LevelChecker.h"

#include <utility>

// Only a solution or a full exhaustion is a firm answer. Every limit stop, a bad level, a failed
// replay, or a value outside the enum ends as LimitReached.
CheckVerdict LevelChecker::VerdictOf(SolverStop stop)
{
    switch (stop) {
    case SolverStop::Solved:
        return CheckVerdict::Solvable;
    case SolverStop::Exhausted:
        return CheckVerdict::Unsolvable;
    case SolverStop::Cancelled:
        return CheckVerdict::Cancelled;
    case SolverStop::NoBallStart:
        return CheckVerdict::NoBallStart;
    case SolverStop::StateLimit:
    case SolverStop::MemoryLimit:
    case SolverStop::TimeLimit:
    case SolverStop::BadLevel:
    case SolverStop::ReplayFailed:
        // A found solution that did not replay is no proof either way.
        break;
    }
    return CheckVerdict::LimitReached;
}

CheckSearch LevelChecker::DefaultSearch()
{
    // The lambda captures nothing and reads only its arguments and the class limits, as
    // CheckSearch requires.
    return [](const LevelRecord& level, CheckControl& control) {
        SolverOptions options;
        options.maxStates = kMaxStates;
        options.memoryBytes = kMemoryBytes;
        options.maxSeconds = kMaxSeconds;
        SolverResult found = SolveLevel(level, options, &control);
        CheckResult result;
        result.verdict = VerdictOf(found.stop);
        result.statesSearched = found.statesVisited;
        // The script is moved out only for Solvable, so a result of any other verdict keeps an
        // empty solution.
        if (result.verdict == CheckVerdict::Solvable)
            result.solution = std::move(found.script);
        return result;
    };
}

LevelChecker::LevelChecker(CheckSearch search)
    : m_search(std::move(search))
{
}

LevelChecker::~LevelChecker()
{
    // Joins a running worker, so no worker outlives the checker whose this pointer it captured.
    Cancel();
}

void LevelChecker::Start(const LevelRecord& level)
{
    // Ending the previous worker first keeps one check at a time; its control block is replaced
    // only after that worker has been joined.
    Cancel();
    m_control = std::make_unique<CheckControl>();
    m_done = false;
    m_result = CheckResult();
    CheckControl* control = m_control.get();
    // The level is captured by copy, so the caller may change or free its own level while the
    // search runs.
    m_thread = std::thread([this, level, control] {
        CheckResult result = m_search(level, *control);
        // A search that returns some other verdict after the cancel was set is still reported as
        // Cancelled.
        if (control->cancel.load())
            result.verdict = CheckVerdict::Cancelled;
        m_result = std::move(result);
        // m_done is stored after m_result, so a main thread that sees Finished true also sees the
        // worker's result.
        m_done = true;
    });
}

void LevelChecker::Cancel()
{
    if (!m_thread.joinable())
        return;
    m_control->cancel = true;
    m_thread.join();
    // After the join the result is reset to its defaults, whose verdict is Cancelled; only the
    // count of states searched so far is kept.
    m_result = CheckResult();
    m_result.statesSearched = m_control->statesSearched.load();
}

CheckResult LevelChecker::TakeResult()
{
    // Blocks until the worker ends if it is still running. After the join, Active is false and a
    // new Start can follow.
    if (m_thread.joinable())
        m_thread.join();
    CheckResult result = std::move(m_result);
    m_result = CheckResult();
    m_done = false;
    return result;
}
