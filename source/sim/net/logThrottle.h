// A limit on the console lines of one kind that outside datagrams cause: at most so many in a
// window of the virtual clock; the lines past it are only counted, and the first line allowed
// in a later window is preceded by one line that says how many were left out.
#pragma once

#include "platform/types.h"

class LogThrottle
{
public:
   // summaryFormat takes the number of lines left out ("%u").
   LogThrottle(U32 linesPerWindow, U32 windowMs, const char* summaryFormat);

   // True when another line may be printed now; prints the summary of the last window first.
   bool mayPrint();

private:
   U32 mLinesPerWindow;
   U32 mWindowMs;
   const char* mSummaryFormat;
   U32 mWindowStart = 0;
   U32 mLinesInWindow = 0;
   U32 mLinesLeftOut = 0;
};
