// The platform clocks: real time, calendar time and sleeping from the one clock, local time
// through localtime_r.
#include "platform/platformTime.h"

#include <ctime>

#include "platform/clockSource.h"

namespace
{
// Passes real time, seconds and sleeping on to the shared clock source, and keeps a separate
// millisecond counter that moves only when advanceTime adds to it. Local time does not go through
// that source but reads the system time directly.
U32 sVirtualMilliseconds = 0;
} // namespace

U32 Platform::getRealMilliseconds()
{
   return getClockSource().getRealMilliseconds();
}

U32 Platform::getVirtualMilliseconds()
{
   return sVirtualMilliseconds;
}

void Platform::advanceTime(U32 delta)
{
   // Unsigned addition wraps: 4294967295 plus 2 gives 1.
   sVirtualMilliseconds += delta;
}

U32 Platform::getTime()
{
   return getClockSource().getTime();
}

void Platform::getLocalTime(LocalTime& lt)
{
   std::time_t now = std::time(nullptr);
   std::tm local;
   localtime_r(&now, &local);
   lt.sec = U8(local.tm_sec);
   lt.min = U8(local.tm_min);
   lt.hour = U8(local.tm_hour);
   lt.month = U8(local.tm_mon);
   lt.monthday = U8(local.tm_mday);
   lt.weekday = U8(local.tm_wday);
   lt.year = U16(local.tm_year);
   lt.yearday = U16(local.tm_yday);
   // A negative tm_isdst means unknown and counts as not in force.
   lt.isdst = local.tm_isdst > 0;
}

void Platform::sleep(U32 ms)
{
   getClockSource().sleep(ms);
}
