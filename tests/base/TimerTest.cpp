// Tests of Timer over an injected counter: pause, resume, step, delta and the absolute clock.
#include "base/Timer.h"

#include <gtest/gtest.h>

namespace {

// FakeCounter returns this value; the tests move it through Advance, one tick per millisecond.
long long g_ticks = 0;
long long FakeCounter()
{
    return g_ticks;
}

// A counter at 1000 ticks per second, so one tick is one millisecond.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ticks = 5000;
        // The Timer(TIMER_RESET) after installing the counter makes every test start at zero
        // elapsed time.
        TimerSetCounter(&FakeCounter, 1000);
        Timer(TIMER_RESET);
    }
    // Passing a null counter hands Timer back to the real clock, as RealCounterMovesForward relies
    // on.
    void TearDown() override { TimerSetCounter(nullptr, 0); }
    static void Advance(long long ms) { g_ticks += ms; }
};

} // namespace

TEST_F(TimerTest, ElapsedCountsFromTheLastReset)
{
    Advance(1500);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.5f);
    EXPECT_EQ(Timer(TIMER_RESET), 0.0f);
    Advance(250);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 0.25f);
}

TEST_F(TimerTest, PauseFreezesElapsedAndResumeContinuesWithoutAJump)
{
    Advance(1000);
    Timer(TIMER_PAUSE);
    Advance(3000);
    // The 6000 ms spent paused never count, and resuming continues from 1.0 rather than jumping
    // ahead.
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.0f);
    Advance(3000);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.0f);
    Timer(TIMER_RESUME);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.0f);
    Advance(500);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.5f);
}

TEST_F(TimerTest, StepsAdvanceAPausedTimerByATenthOfASecond)
{
    Advance(1000);
    Timer(TIMER_PAUSE);
    Timer(TIMER_STEP);
    Timer(TIMER_STEP);
    Advance(700);
    // Two steps add 0.2 to the frozen 1.0, and the 700 ms that follow are ignored because the
    // timer stays paused.
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.2f);
    // Stepping a running timer pauses it a tenth of a second ahead.
    Timer(TIMER_RESUME);
    Timer(TIMER_STEP);
    Advance(400);
    // The step lands at 1.2 + 0.1, and the 400 ms after it do not count.
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 1.3f);
}

TEST_F(TimerTest, ResumeWithoutPauseLeavesTheStartAlone)
{
    Advance(800);
    Timer(TIMER_RESUME);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 0.8f);
}

TEST_F(TimerTest, DeltaMeasuresBetweenCallsAndFollowsThePause)
{
    Advance(40);
    EXPECT_FLOAT_EQ(Timer(TIMER_DELTA), 0.04f);
    Advance(20);
    EXPECT_FLOAT_EQ(Timer(TIMER_DELTA), 0.02f);
    // A second call at once gives 0. While paused, delta is 0 even after 100 ms, and after
    // resuming it counts only the 30 ms since.
    EXPECT_EQ(Timer(TIMER_DELTA), 0.0f);
    Timer(TIMER_PAUSE);
    Advance(100);
    EXPECT_EQ(Timer(TIMER_DELTA), 0.0f);
    Timer(TIMER_RESUME);
    Advance(30);
    EXPECT_FLOAT_EQ(Timer(TIMER_DELTA), 0.03f);
}

TEST_F(TimerTest, AbsoluteTimeIgnoresPauseAndReset)
{
    const float before = Timer(TIMER_ABSOLUTE);
    Timer(TIMER_PAUSE);
    Advance(2000);
    Timer(TIMER_RESET);
    // The 2000 ms advance shows in absolute time even though the timer is paused and then reset.
    EXPECT_FLOAT_EQ(Timer(TIMER_ABSOLUTE) - before, 2.0f);
}

TEST_F(TimerTest, ReQueryAndUnknownCommandsGiveMinusOne)
{
    EXPECT_EQ(Timer(TIMER_QUERY), -1.0f);
    EXPECT_EQ(Timer(8), -1.0f);
    EXPECT_EQ(Timer(-1), -1.0f);
    Advance(100);
    EXPECT_FLOAT_EQ(Timer(TIMER_ELAPSED), 0.1f); // the query does not disturb the state
}

TEST(TimerClock, RealCounterMovesForward)
{
    TimerSetCounter(nullptr, 0);
    const float a = Timer(TIMER_ABSOLUTE);
    volatile double sink = 0;
    // The volatile sink keeps the loop from being optimized away, so some real time passes; the
    // check is only that the clock does not go backward.
    for (int i = 0; i < 100000; ++i)
        sink = sink + i;
    EXPECT_GE(Timer(TIMER_ABSOLUTE), a);
}
