// ClockSource: the one clock every timer of the engine reads (the frame timer, frame pacing's
// waits, the real and calendar clocks, and so the game's frame rates, the audio layer, the ban
// list and the movie player). The program runs on the real clock; a test installs its own,
// since real time differs between runs.
#pragma once

#include "platform/types.h"

class ClockSource
{
public:
   virtual ~ClockSource() = default;
   // Counts per second of the high-resolution counter; false when there is none.
   virtual bool queryFrequency(S64& countsPerSecond) = 0;
   // The counter's current value; false when it cannot be read.
   virtual bool readCounter(S64& count) = 0;
   // Milliseconds since an arbitrary start; wraps after about 49.7 days.
   virtual U32 getRealMilliseconds() = 0;
   // Seconds since 1970-01-01 00:00 UTC, the low 32 bits of the system time.
   virtual U32 getTime() = 0;
   // Suspends the calling thread for ms milliseconds.
   virtual void sleep(U32 ms) = 0;
   // Waits up to ms milliseconds or until input or a message arrives for the thread.
   virtual void waitForInput(U32 ms) = 0;
};

namespace Platform
{
// Makes source the clock every timer reads; null puts the real clock back.
void setClockSource(ClockSource* source);
// The clock in force.
ClockSource& getClockSource();
} // namespace Platform
