// Shared pieces of the fuzz targets: the check that reports a failed input, and the engine
// start-ups that every input of a run shares (made once per process).
#pragma once

#include <cstdlib>

#include "console/console.h"
#include "core/stringTable.h"

namespace FuzzSupport
{
// Ends the run on a broken promise, so that libFuzzer (or the replay driver) reports the input.
inline void check(bool condition)
{
   if (!condition)
      std::abort();
}

// The string table, made once.
inline void startStringTable()
{
   static const bool made = (StringTable::create(), true);
   (void)made;
}

// The string table and the console, made once. The console keeps no log lines: a run of
// millions of inputs would otherwise hold every error message it ever printed.
inline void startConsole()
{
   static const bool started =
      (startStringTable(), Con::init(), Con::setBoolVariable("Con::logBufferEnabled", false), true);
   (void)started;
}
} // namespace FuzzSupport
