// The frame timer over the clock's counter, or its millisecond tick count where there is none.
#include "platform/platformTimer.h"

#include "platform/clockSource.h"

namespace
{
// Started before the entry point, so that the first interval counts from start-up.
PlatformTimer sFrameTimer;
} // namespace

// The process is deliberately not restricted to one processor. The monotonic clock reads the
// same on every processor, so readings taken on different processors never disagree, and a
// restriction would pin every thread of the engine and every child process it starts to a
// single processor.
PlatformTimer::PlatformTimer()
{
   ClockSource& clock = Platform::getClockSource();
   mUsingPerfCounter = clock.queryFrequency(mFrequency) && mFrequency > 0 && clock.readCounter(mStartCounter);
   mCurrentCounter = mStartCounter;
   if (!mUsingPerfCounter)
   {
      mStartTick = clock.getRealMilliseconds();
      mCurrentTick = mStartTick;
   }
}

U32 PlatformTimer::getElapsedMs()
{
   ClockSource& clock = Platform::getClockSource();
   if (mUsingPerfCounter)
   {
      // A failed reading keeps the previous one.
      clock.readCounter(mCurrentCounter);
      S64 elapsed = mCurrentCounter > mStartCounter ? mCurrentCounter - mStartCounter : 0;
      // Milliseconds x frequency of the part below one second, plus the carried remainder;
      // whole seconds are taken apart first so that nothing overflows.
      S64 scaled = (elapsed % mFrequency) * 1000 + mCarriedRemainder;
      S64 ms = (elapsed / mFrequency) * 1000 + scaled / mFrequency;
      mNewRemainder = scaled % mFrequency;
      return ms < S64(U32_MAX) ? U32(ms) : U32_MAX;
   }
   mCurrentTick = clock.getRealMilliseconds();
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
