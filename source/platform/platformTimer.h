// PlatformTimer: the frame timer that frame pacing reads once per time event. It measures
// whole milliseconds on the clock's high-resolution counter (platform/clockSource.h) and
// carries the fraction of a millisecond each interval leaves over into the next, so that the
// intervals add up without drift.
#pragma once

#include "platform/types.h"

class PlatformTimer
{
public:
   // Starts the first interval on the clock in force.
   PlatformTimer();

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
};

namespace Platform
{
// The frame timer, built before the entry point runs.
PlatformTimer& getFrameTimer();
} // namespace Platform
