// Process-wide high-resolution timer with pause, step and per-call deltas.
#pragma once

// Timer commands; the result is in seconds (see each command).
enum TimerCommand {
    TIMER_RESET = 0,     // start := now; result 0
    TIMER_RESUME = 1,    // leaves the pause, continuing without a jump; result 0
    TIMER_PAUSE = 2,     // freezes "now" at the current count; result 0
    TIMER_STEP = 3,      // advances the frozen count by 0.1 s (pauses when running); result 0
    TIMER_ABSOLUTE = 4,  // live seconds since an arbitrary origin, never paused
    TIMER_ELAPSED = 5,   // seconds since the last reset
    TIMER_DELTA = 6,     // seconds since the last delta call
    TIMER_QUERY = 7,     // re-reads the counter frequency; result -1
};

float Timer(int command);

// Replaces the counter (ticks, and ticks per second) for tests; nullptr restores the clock.
using TimerCounterFn = long long (*)();
void TimerSetCounter(TimerCounterFn counter, long long frequency);
