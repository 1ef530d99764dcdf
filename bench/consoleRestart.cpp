// Console and object model restarts: start both, run a small script that defines a function,
// sets a variable and makes an object, and stop both again; in batches of 1 and 200 restarts,
// so that a restart that leaves work behind shows as a slower batch. Beside Tcl 8.6 creating an
// interpreter, running the same script in Tcl and deleting the interpreter. Each batch also
// reports how much the process's resident memory grew over it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <tcl.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "support/pairedRounds.h"

namespace
{
const char* const EngineScript = "function grow(%a) { return %a + 1; } $counted = grow(2);"
                                 "new ScriptObject(Thing) { size = 1; };";
const char* const TclScript = "proc grow {a} { return [expr {$a + 1}] }; set counted [grow 2];"
                              "array set Thing {size 1}";

long residentKilobytes()
{
   long pages = 0;
   long resident = 0;
   FILE* statm = std::fopen("/proc/self/statm", "r");
   if (!statm)
      return 0;
   if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
   std::fclose(statm);
   return resident * 4;
}

void engineRestart()
{
   Con::init();
   Sim::init();
   Con::evaluate(EngineScript, false, "restart.cs");
   Sim::shutdown();
   Con::shutdown();
}

void tclRestart()
{
   Tcl_Interp* interp = Tcl_CreateInterp();
   Tcl_Eval(interp, TclScript);
   Tcl_DeleteInterp(interp);
}

void measureBatches(benchmark::State& state, void (*restart)())
{
   const long before = residentKilobytes();
   for (auto _ : state)
      for (int64_t i = 0; i < state.range(0); i++)
         restart();
   state.SetItemsProcessed(state.iterations() * state.range(0));
   state.counters["rss_growth_kb"] = double(residentKilobytes() - before);
}

void BM_ConsoleRestart(benchmark::State& state)
{
   if (!StringTable::isCreated())
      StringTable::create();
   measureBatches(state, engineRestart);
}

void BM_TclInterpRestart(benchmark::State& state)
{
   static const bool started = (Tcl_FindExecutable(nullptr), true);
   (void)started;
   measureBatches(state, tclRestart);
}
} // namespace

BENCHMARK(BM_ConsoleRestart)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TclInterpRestart)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   return BenchPairs::runPairsMain(
      argc, argv,
      {{"1 restart", "console", "BM_ConsoleRestart/1", "Tcl", "BM_TclInterpRestart/1"},
       {"200 restarts", "console", "BM_ConsoleRestart/200", "Tcl", "BM_TclInterpRestart/200"}});
}
