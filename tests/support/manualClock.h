// ManualClock: a clock that moves only when the test moves it, installed as the one clock
// (platform/clockSource.h) for as long as it exists; the real clock is back once it is gone.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/clockSource.h"

class ManualClock : public ClockSource
{
public:
   ManualClock();
   ~ManualClock() override;
   ManualClock(const ManualClock&) = delete;
   ManualClock& operator=(const ManualClock&) = delete;

   bool queryFrequency(S64& countsPerSecond) override;
   bool readCounter(S64& count) override;
   U32 getRealMilliseconds() override { return ticks; }
   U32 getTime() override { return seconds; }
   // The waits are written down and move the clock on by their length; nothing waits.
   void sleep(U32 ms) override;
   void waitForInput(U32 ms) override;

   // Moves the counter and the millisecond tick count on together.
   void advance(U32 ms);

   // The high-resolution counter: counter counts at frequency, when hasCounter.
   bool hasCounter = true;
   S64 frequency = 1000000;
   std::atomic<S64> counter{0};
   // The millisecond tick count and the calendar seconds. Other threads read them while the
   // test moves them.
   std::atomic<U32> ticks{0};
   std::atomic<U32> seconds{0};
   // "wait:N" and "sleep:N" for each wait, in order.
   std::vector<std::string> waits;
};
