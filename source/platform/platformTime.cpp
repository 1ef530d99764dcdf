// The platform clocks over POSIX: CLOCK_MONOTONIC for real time, time() and localtime_r for
// calendar time, nanosleep for sleeping; and the platform's random generator.
#include "platform/platformTime.h"

#include <cerrno>
#include <ctime>

#include "math/mRandom.h"

namespace
{
U32 sVirtualMilliseconds = 0;
} // namespace

U32 Platform::getRealMilliseconds()
{
   timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   return U32(U64(now.tv_sec) * 1000u + U64(now.tv_nsec) / 1000000u);
}

U32 Platform::getVirtualMilliseconds()
{
   return sVirtualMilliseconds;
}

void Platform::advanceTime(U32 delta)
{
   sVirtualMilliseconds += delta;
}

U32 Platform::getTime()
{
   return U32(U64(std::time(nullptr)));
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
   lt.isdst = local.tm_isdst > 0;
}

void Platform::sleep(U32 ms)
{
   timespec remaining = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
   // A signal cuts the sleep short; go on sleeping for what is left.
   while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR)
   {
   }
}

F32 Platform::getRandom()
{
   return gPlatformRandom.randF();
}
