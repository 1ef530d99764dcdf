// Program start in milliseconds: quorrel run on an empty main script that quits, from the
// process's start through its first frame to its exit, beside the Lua 5.4 interpreter
// ("lua5.4") started on an empty script, both as processes on the same machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/childProcess.h"
#include "support/pairedRounds.h"

namespace
{
// A private folder with the empty scripts and the runtime folder the program locks in.
const std::string& workFolder()
{
   static const std::string folder = [] {
      char pattern[] = "/tmp/benchProgramStart.XXXXXX";
      const std::string made = mkdtemp(pattern) ? pattern : "/tmp";
      std::ofstream(made + "/main.cs") << "quit();\n";
      std::ofstream(made + "/empty.lua") << "\n";
      setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
      return made;
   }();
   return folder;
}

void measure(benchmark::State& state, const std::vector<std::string>& command)
{
   for (auto _ : state)
   {
      const auto start = std::chrono::steady_clock::now();
      const int status = BenchChild::run(command);
      const auto end = std::chrono::steady_clock::now();
      if (status != 0)
      {
         state.SkipWithError(("the run failed: " + command[0]).c_str());
         break;
      }
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
   }
}

void BM_QuorrelEmptyMainScript(benchmark::State& state)
{
   measure(state, {BenchChild::buildFolder() + "/quorrel", workFolder() + "/main.cs"});
}

void BM_Lua54EmptyScript(benchmark::State& state)
{
   measure(state, {"/usr/bin/lua5.4", workFolder() + "/empty.lua"});
}
} // namespace

BENCHMARK(BM_QuorrelEmptyMainScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Lua54EmptyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
   return BenchPairs::runPairsMain(argc, argv,
                                   {{"empty main script", "quorrel",
                                     "BM_QuorrelEmptyMainScript/iterations:30/manual_time", "Lua 5.4",
                                     "BM_Lua54EmptyScript/iterations:30/manual_time"}});
}
