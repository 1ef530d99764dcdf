// The profiler's script functions: switching it on and off, choosing blocks, reports, reset.
#include "console/consoleConstructor.h"
#include "console/scriptFileAccess.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// Script calls are passed on to the profiler object behind gProfiler, which holds the markers and
// the collected data. That pointer may be null, so each function tests it first and otherwise does
// nothing. They return no value, so a script is not told when a call had no effect.
ConsoleFunctionGroupBegin(Profiler, "Profiler functionality.");

ConsoleFunction(profilerMarkerEnable, void, 3, 3,
                "(string markerName, bool enable) Enables (or disables) a marker for the profiler\n"
                "@param markerName The name of the marker to (un)set\n"
                "@param enable Boolean value. Set if true, unset if false\n"
                "@return No Return Value")
{
   if (gProfiler)
      gProfiler->enableMarker(argv[1], strToBool(argv[2]));
}

ConsoleFunction(profilerEnable, void, 2, 2,
                "( enable ) Use the profileEnable function to enable (or disable) engine profiling.\n"
                "@param enable A boolean value. If set to true and the engine was compiled with DEBUG "
                "specified, engine profiling is enabled, otherwise it is disabled.\n"
                "@return No return value.")
{
   if (gProfiler)
      gProfiler->enable(strToBool(argv[1]));
}

ConsoleFunction(profilerDump, void, 1, 1,
                "() Use the profilerDump function to dump engine profile statistics to the console.\n"
                "@return No return value")
{
   if (gProfiler)
      gProfiler->dumpToConsole();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename) Dump profiling stats to a file.")
{
   // The order of the tests matters: without a profiler the path is not checked at all, and a path
   // that checkWritable refuses never reaches dumpToFile. The function's name is passed along with
   // the path to identify the caller.
   if (gProfiler && ScriptFileAccess::checkWritable("profilerDumpToFile", argv[1]))
      gProfiler->dumpToFile(argv[1]);
}

ConsoleFunction(profilerReset, void, 1, 1, "Resets the profiler, clearing all of its data.")
{
   if (gProfiler)
      gProfiler->reset();
}

ConsoleFunctionGroupEnd(Profiler);
