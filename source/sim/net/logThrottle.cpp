// LogThrottle: the window count of lines about outside datagrams.
#include "sim/net/logThrottle.h"

#include "console/console.h"
#include "platform/platformTime.h"

// Counts lines in windows opened by calls to mayPrint, not by a timer, so after a quiet spell the
// summary waits for the next call.
LogThrottle::LogThrottle(U32 linesPerWindow, U32 windowMs, const char* summaryFormat)
   : mLinesPerWindow(linesPerWindow), mWindowMs(windowMs), mSummaryFormat(summaryFormat)
{
}

bool LogThrottle::mayPrint()
{
   const U32 now = Platform::getVirtualMilliseconds();
   // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
   if (now - mWindowStart >= mWindowMs)
   {
      if (mLinesLeftOut)
         Con::printf(mSummaryFormat, mLinesLeftOut);
      mWindowStart = now;
      mLinesInWindow = 0;
      mLinesLeftOut = 0;
   }
   if (mLinesInWindow < mLinesPerWindow)
   {
      mLinesInWindow++;
      return true;
   }
   mLinesLeftOut++;
   return false;
}
