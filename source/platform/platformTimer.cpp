// The frame timer over CLOCK_MONOTONIC.
#include "platform/platformTimer.h"

#include <ctime>

#include "platform/platformTime.h"

namespace
{
class MonotonicSource : public PlatformTimer::Source
{
public:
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

   U32 readTickCount() override { return Platform::getRealMilliseconds(); }
};

MonotonicSource sMonotonicSource;

// Started before the entry point, so that the first interval counts from start-up.
PlatformTimer sFrameTimer;
} // namespace

PlatformTimer::Source& PlatformTimer::monotonicSource()
{
   return sMonotonicSource;
}

// The process is deliberately not restricted to one processor. The monotonic clock reads the
// same on every processor, so readings taken on different processors never disagree, and a
// restriction would pin every thread of the engine and every child process it starts to a
// single processor.
PlatformTimer::PlatformTimer(Source& source) : mSource(&source)
{
   mUsingPerfCounter = mSource->queryFrequency(mFrequency) && mFrequency > 0 &&
                       mSource->readCounter(mStartCounter);
   mCurrentCounter = mStartCounter;
   if (!mUsingPerfCounter)
   {
      mStartTick = mSource->readTickCount();
      mCurrentTick = mStartTick;
   }
}

U32 PlatformTimer::getElapsedMs()
{
   if (mUsingPerfCounter)
   {
      // A failed reading keeps the previous one.
      mSource->readCounter(mCurrentCounter);
      S64 elapsed = mCurrentCounter > mStartCounter ? mCurrentCounter - mStartCounter : 0;
      // Milliseconds x frequency of the part below one second, plus the carried remainder;
      // whole seconds are taken apart first so that nothing overflows.
      S64 scaled = (elapsed % mFrequency) * 1000 + mCarriedRemainder;
      S64 ms = (elapsed / mFrequency) * 1000 + scaled / mFrequency;
      mNewRemainder = scaled % mFrequency;
      return ms < S64(U32_MAX) ? U32(ms) : U32_MAX;
   }
   mCurrentTick = mSource->readTickCount();
   // Unsigned difference: the tick count's wrap is harmless.
   return mCurrentTick - mStartTick;
}

void PlatformTimer::restart()
{
   mStartTick = mCurrentTick;
   mStartCounter = mCurrentCounter;
   mCarriedRemainder = mNewRemainder;
}

PlatformTimer& Platform::getFrameTimer()
{
   return sFrameTimer;
}
