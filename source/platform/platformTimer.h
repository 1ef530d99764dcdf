// PlatformTimer: the frame timer that frame pacing reads once per time event. It measures
// whole milliseconds on a high-resolution counter and carries the fraction of a millisecond
// each interval leaves over into the next, so that the intervals add up without drift.
#pragma once

#include "platform/types.h"

class PlatformTimer
{
public:
   // Where the timer takes its readings: the monotonic clock in the program; tests give
   // their own readings. A seam kept on purpose: the clock differs between runs.
   class Source
   {
   public:
      virtual ~Source() = default;
      // Counts per second of the high-resolution counter; false when there is none.
      virtual bool queryFrequency(S64& countsPerSecond) = 0;
      // The counter's current value; false when it cannot be read.
      virtual bool readCounter(S64& count) = 0;
      // The millisecond tick count, used when the counter is not.
      virtual U32 readTickCount() = 0;
   };

   // The monotonic clock: nanoseconds as the counter, Platform::getRealMilliseconds as the
   // tick count.
   static Source& monotonicSource();

   explicit PlatformTimer(Source& source = monotonicSource());

   // Whole milliseconds since the last restart, the fraction carried from the previous
   // interval included.
   U32 getElapsedMs();
   // Starts the next interval at the last reading and carries its fraction of a millisecond.
   void restart();

private:
   U32 mStartTick = 0;
   U32 mCurrentTick = 0;
   S64 mStartCounter = 0;
   S64 mCurrentCounter = 0;
   S64 mFrequency = 0;
   // The part of a millisecond carried over from the previous interval, and the part the last
   // reading left over, in units of 1/frequency ms: kept exact, so no rounding ever drops a
   // millisecond from the sum of the intervals.
   S64 mCarriedRemainder = 0;
   S64 mNewRemainder = 0;
   bool mUsingPerfCounter = false;
   Source* mSource;
};

namespace Platform
{
// The frame timer, built before the entry point runs.
PlatformTimer& getFrameTimer();
} // namespace Platform
