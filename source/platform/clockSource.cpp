// The real clock over POSIX (CLOCK_MONOTONIC, time() and nanosleep) and the setting of the one
// clock.
#include "platform/clockSource.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace
{
class RealClock : public ClockSource
{
public:
   // Nanoseconds of the monotonic clock.
   bool queryFrequency(S64& countsPerSecond) override
   {
      timespec resolution;
      if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
         return false;
      countsPerSecond = 1000000000;
      return true;
   }

   bool readCounter(S64& count) override
   {
      timespec now;
      if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
         return false;
      count = S64(now.tv_sec) * 1000000000 + now.tv_nsec;
      return true;
   }

   // Milliseconds of the monotonic clock, since the machine started.
   U32 getRealMilliseconds() override
   {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      return U32(U64(now.tv_sec) * 1000u + U64(now.tv_nsec) / 1000000u);
   }

   U32 getTime() override { return U32(U64(std::time(nullptr))); }

   void sleep(U32 ms) override
   {
      timespec remaining = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
      // A signal cuts the sleep short; go on sleeping for what is left.
      while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR)
      {
      }
   }

   // Without a window there are no messages to wake for: the wait is a plain sleep.
   void waitForInput(U32 ms) override { sleep(ms); }
};

// Both are set before any constructor runs, so the frame timer built at start-up reads the real
// clock.
constinit RealClock sRealClock;
// Read by every thread that times something (the movie player's play thread among them).
constinit std::atomic<ClockSource*> sClock{&sRealClock};
} // namespace

void Platform::setClockSource(ClockSource* source)
{
   sClock = source ? source : &sRealClock;
}

ClockSource& Platform::getClockSource()
{
   return *sClock;
}
