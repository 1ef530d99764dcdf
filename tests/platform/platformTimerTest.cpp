// The frame timer: fractions of a millisecond carried across restarts, the tick-count
// fallback and its wrap, and readings of the real monotonic clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platformTime.h"
#include "platform/platformTimer.h"

namespace
{
// Feeds the timer counter and tick readings chosen by the test.
class FakeSource : public PlatformTimer::Source
{
public:
   bool queryFrequency(S64& countsPerSecond) override
   {
      countsPerSecond = frequency;
      return hasCounter;
   }
   bool readCounter(S64& count) override
   {
      count = counter;
      return hasCounter;
   }
   U32 readTickCount() override { return tick; }

   bool hasCounter = true;
   S64 frequency = 1000000;
   S64 counter = 0;
   U32 tick = 0;
};
} // namespace

TEST(PlatformTimer, FractionsCarrySoIntervalsSumWithoutDrift)
{
   // Counters of 1 MHz and 10 MHz, as performance counters commonly run.
   for (S64 frequency : {S64(1000000), S64(10000000)})
   {
      FakeSource source;
      source.frequency = frequency;
      source.counter = 123456789;
      PlatformTimer timer(source);
      U64 total = 0;
      for (int i = 0; i < 1000; i++)
      {
         source.counter += frequency * 164 / 10000; // 16.4 ms
         total += timer.getElapsedMs();
         timer.restart();
      }
      EXPECT_EQ(total, 16400u) << frequency;
   }
}

TEST(PlatformTimer, IntervalsKeepTheirWholeMilliseconds)
{
   FakeSource source;
   PlatformTimer timer(source);
   std::vector<U32> intervals;
   for (int i = 0; i < 5; i++)
   {
      source.counter += 16400;
      intervals.push_back(timer.getElapsedMs());
      timer.restart();
   }
   // 16.4, 16.8, 17.2 -> 17 with 0.2 over, 16.6, 17.0.
   EXPECT_EQ(intervals, (std::vector<U32>{16, 16, 17, 16, 17}));
}

TEST(PlatformTimer, ReadingsWithoutRestartNeverDecrease)
{
   FakeSource source;
   PlatformTimer timer(source);
   U32 previous = 0;
   for (int i = 0; i < 100; i++)
   {
      source.counter += 333;
      U32 elapsed = timer.getElapsedMs();
      EXPECT_GE(elapsed, previous);
      previous = elapsed;
   }
   EXPECT_EQ(previous, 33u);
}

TEST(PlatformTimer, RestartUsesTheLastReadingNotAFreshOne)
{
   FakeSource source;
   PlatformTimer timer(source);
   source.counter = 5000;
   EXPECT_EQ(timer.getElapsedMs(), 5u);
   source.counter = 9000;
   timer.restart();
   EXPECT_EQ(timer.getElapsedMs(), 4u);
}

TEST(PlatformTimer, WithoutACounterTheTickCountIsUsedAndMayWrap)
{
   FakeSource source;
   source.hasCounter = false;
   source.tick = 0xFFFFFFF0u;
   PlatformTimer timer(source);
   source.tick = 0x10;
   EXPECT_EQ(timer.getElapsedMs(), 32u);
   timer.restart();
   source.tick = 0x15;
   EXPECT_EQ(timer.getElapsedMs(), 5u);
}

TEST(PlatformTimer, ZeroFrequencyFallsBackToTheTickCount)
{
   FakeSource source;
   source.frequency = 0;
   source.tick = 100;
   PlatformTimer timer(source);
   source.tick = 130;
   source.counter = 999999999;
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
