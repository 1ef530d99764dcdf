// The platform clocks: real milliseconds, calendar time and sleeping, read from the one clock
// (platform/clockSource.h); the virtual millisecond clock that only time events advance, local
// time, and the platform's random number.
#pragma once

#include "platform/types.h"

// Calendar time in the local time zone.
struct LocalTime
{
   U8 sec;      // 0-59
   U8 min;      // 0-59
   U8 hour;     // 0-23
   U8 month;    // 0-11
   U8 monthday; // 1-31
   U8 weekday;  // 0 = Sunday
   U16 year;    // years since 1900
   U16 yearday; // 0-365
   bool isdst;  // daylight saving in force
};

namespace Platform
{
// Milliseconds of the clock (the real one's: since the machine started); wraps after about 49.7
// days.
U32 getRealMilliseconds();
// The virtual clock: 0 at start, advanced only by advanceTime.
U32 getVirtualMilliseconds();
// Adds delta milliseconds to the virtual clock (frame pacing's time events are its caller).
void advanceTime(U32 delta);
// Seconds since 1970-01-01 00:00 UTC, the low 32 bits of the system time.
U32 getTime();
// Fills lt with the current local time.
void getLocalTime(LocalTime& lt);
// Suspends the calling thread for ms milliseconds.
void sleep(U32 ms);
// The next float of the platform's own random generator, in [0, 1).
F32 getRandom();
} // namespace Platform
