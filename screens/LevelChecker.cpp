// LevelChecker: the worker thread around a search, and the game's search.
#include "screens/LevelChecker.h"

#include "game/Simulation.h"

#include <utility>

CheckSearch LevelChecker::DefaultSearch()
{
    // Until the solver library is part of the game, a level is only looked at for its ball start.
    return [](const LevelRecord& level, CheckControl& control) {
        CheckResult result;
        Simulation sim(level);
        if (!sim.Start()) {
            result.verdict = CheckVerdict::NoBallStart;
            return result;
        }
        result.verdict = control.cancel.load() ? CheckVerdict::Cancelled : CheckVerdict::LimitReached;
        return result;
    };
}

LevelChecker::LevelChecker(CheckSearch search)
    : m_search(std::move(search))
{
}

LevelChecker::~LevelChecker()
{
    Cancel();
}

void LevelChecker::Start(const LevelRecord& level)
{
    Cancel();
    m_control = std::make_unique<CheckControl>();
    m_done = false;
    m_result = CheckResult();
    CheckControl* control = m_control.get();
    m_thread = std::thread([this, level, control] {
        CheckResult result = m_search(level, *control);
        if (control->cancel.load())
            result.verdict = CheckVerdict::Cancelled;
        m_result = std::move(result);
        m_done = true;
    });
}

void LevelChecker::Cancel()
{
    if (!m_thread.joinable())
        return;
    m_control->cancel = true;
    m_thread.join();
    m_result = CheckResult();
    m_result.statesSearched = m_control->statesSearched.load();
}

CheckResult LevelChecker::TakeResult()
{
    if (m_thread.joinable())
        m_thread.join();
    CheckResult result = std::move(m_result);
    m_result = CheckResult();
    m_done = false;
    return result;
}
