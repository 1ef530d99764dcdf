// The frame timer: fractions of a millisecond carried across restarts, the tick-count
// fallback and its wrap, and readings of the real monotonic clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "support/manualClock.h"

// Steps PlatformTimer through exact intervals with a ManualClock, whose counter, frequency and
// ticks are set by hand; the last two tests do without one. The clock is prepared before the timer
// is built, because the timer measures from its state at that moment. getElapsedMs takes a reading
// and restart begins the next interval at that reading, so each loop that restarts calls them in
// this order.
TEST(PlatformTimer, FractionsCarrySoIntervalsSumWithoutDrift)
{
   // Counters of 1 MHz and 10 MHz, as performance counters commonly run.
   for (S64 frequency : {S64(1000000), S64(10000000)})
   {
      ManualClock clock;
      clock.frequency = frequency;
      clock.counter = 123456789;
      PlatformTimer timer;
      U64 total = 0;
      for (int i = 0; i < 1000; i++)
      {
         clock.counter += frequency * 164 / 10000; // 16.4 ms
         total += timer.getElapsedMs();
         timer.restart();
      }
      // Dropping the 0.4 ms of each of the 1000 intervals would give 16000 instead.
      EXPECT_EQ(total, 16400u) << frequency;
   }
}

TEST(PlatformTimer, IntervalsKeepTheirWholeMilliseconds)
{
   ManualClock clock;
   PlatformTimer timer;
   std::vector<U32> intervals;
   for (int i = 0; i < 5; i++)
   {
      clock.counter += 16400;
      intervals.push_back(timer.getElapsedMs());
      timer.restart();
   }
   // 16.4, 16.8, 17.2 -> 17 with 0.2 over, 16.6, 17.0.
   EXPECT_EQ(intervals, (std::vector<U32>{16, 16, 17, 16, 17}));
}

TEST(PlatformTimer, ReadingsWithoutRestartNeverDecrease)
{
   ManualClock clock;
   PlatformTimer timer;
   U32 previous = 0;
   for (int i = 0; i < 100; i++)
   {
      clock.counter += 333;
      U32 elapsed = timer.getElapsedMs();
      EXPECT_GE(elapsed, previous);
      previous = elapsed;
   }
   // 100 steps of 333 counts are 33.3 ms; rounding each step down by itself would give 0.
   EXPECT_EQ(previous, 33u);
}

TEST(PlatformTimer, RestartUsesTheLastReadingNotAFreshOne)
{
   ManualClock clock;
   PlatformTimer timer;
   clock.counter = 5000;
   EXPECT_EQ(timer.getElapsedMs(), 5u);
   clock.counter = 9000;
   // No reading was taken at 9000, so the new interval begins at 5000 and the 4 ms since then are
   // kept.
   timer.restart();
   EXPECT_EQ(timer.getElapsedMs(), 4u);
}

TEST(PlatformTimer, WithoutACounterTheTickCountIsUsedAndMayWrap)
{
   ManualClock clock;
   clock.hasCounter = false;
   clock.ticks = 0xFFFFFFF0u;
   PlatformTimer timer;
   clock.ticks = 0x10;
   // 16 ticks up to the wrap and 16 after it.
   EXPECT_EQ(timer.getElapsedMs(), 32u);
   timer.restart();
   clock.ticks = 0x15;
   EXPECT_EQ(timer.getElapsedMs(), 5u);
}

TEST(PlatformTimer, ZeroFrequencyFallsBackToTheTickCount)
{
   ManualClock clock;
   clock.frequency = 0;
   clock.ticks = 100;
   PlatformTimer timer;
   clock.ticks = 130;
   // The large jump would show in the result if the counter were still used.
   clock.counter = 999999999;
   EXPECT_EQ(timer.getElapsedMs(), 30u);
}

TEST(PlatformTimer, MonotonicClockMeasuresASleep)
{
   PlatformTimer timer;
   U32 first = timer.getElapsedMs();
   Platform::sleep(15);
   U32 second = timer.getElapsedMs();
   EXPECT_GE(second, first);
   EXPECT_GE(second, 15u);
   EXPECT_LT(second, 5000u);
   timer.restart();
   EXPECT_LT(timer.getElapsedMs(), 1000u);
}

TEST(PlatformTimer, FrameTimerExistsAndRuns)
{
   PlatformTimer& timer = Platform::getFrameTimer();
   EXPECT_EQ(&timer, &Platform::getFrameTimer());
   U32 first = timer.getElapsedMs();
   EXPECT_GE(timer.getElapsedMs(), first);
}
