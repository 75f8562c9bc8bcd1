// Timer: one process-wide state over a monotonic nanosecond counter.
#include "base/Timer.h"

#include <chrono>

namespace {

long long SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct TimerState {
    TimerCounterFn counter = &SteadyNanoseconds;
    long long frequency = 1000000000LL;
    long long origin = 0;  // counts are taken relative to first use, so float seconds stay precise
    long long start = 0;
    long long pause = 0;  // 0 = running
    long long lastDelta = 0;
    bool started = false;
};

TimerState& State()
{
    static TimerState state;
    if (!state.started) {
        state.started = true;
        state.origin = state.counter() - 1;  // live counts start at 1: 0 means "not paused"
        state.start = state.lastDelta = state.counter() - state.origin;
    }
    return state;
}

}  // namespace

void TimerSetCounter(TimerCounterFn counter, long long frequency)
{
    TimerState& s = State();
    s.counter = counter ? counter : &SteadyNanoseconds;
    s.frequency = counter ? frequency : 1000000000LL;
    s.pause = 0;
    s.origin = s.counter() - 1;
    s.start = s.lastDelta = s.counter() - s.origin;
}

float Timer(int command)
{
    TimerState& s = State();
    const long long live = s.counter() - s.origin;
    const long long now = s.pause != 0 ? s.pause : live;
    const double freq = static_cast<double>(s.frequency);
    switch (command) {
    case TIMER_RESET:
        s.start = now;
        s.lastDelta = now;
        return 0.0f;
    case TIMER_RESUME:
        // Not paused: the pause count is 0, which the rule would subtract; a resume
        // without a pause must not move the start, so it only resets the delta.
        if (s.pause != 0)
            s.start += live - s.pause;
        s.pause = 0;
        s.lastDelta = live;
        return 0.0f;
    case TIMER_PAUSE:
        s.pause = now;
        s.lastDelta = now;
        return 0.0f;
    case TIMER_STEP:
        s.pause = now + s.frequency / 10;
        return 0.0f;
    case TIMER_ABSOLUTE:
        return static_cast<float>(live / freq);
    case TIMER_ELAPSED:
        return static_cast<float>((now - s.start) / freq);
    case TIMER_DELTA: {
        const float result = static_cast<float>((now - s.lastDelta) / freq);
        s.lastDelta = now;
        return result;
    }
    case TIMER_QUERY:
        return -1.0f;
    default:
        return -1.0f;
    }
}
