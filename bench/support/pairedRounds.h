// Engine benchmarks beside their anchors, measured in alternating rounds: the benchmarks the
// command line selects run once as usual, then each pair's engine benchmark and its anchor run
// again one after the other, round after round, and the closing lines give each pair's fastest
// engine time over its fastest anchor time. The machine's speed drifts by a third between
// minutes and a busy host only ever adds time: run once each, minutes apart, the two sides
// took different drifts, so the ratio swung by more than any change to the code; alternated and
// taken at their fastest, each side's figure is the one its own work decides (as
// bench/script/run measures the script programs). BENCH_ROUNDS sets the rounds (default 5; 1
// runs each benchmark once).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace BenchPairs
{
// An engine benchmark beside its anchor, by their registered names; printed as
// "<label>: <engine> / <anchor> = ratio". With a unit, each side's time is divided by the items
// its run handles (glyphs a pass, rows a list) before the two are compared, and the line gives
// both times per item.
struct Pair
{
   std::string label;
   std::string engineName;
   std::string engineBenchmark;
   std::string anchorName;
   std::string anchorBenchmark;
   std::string unit = {};
   double engineItems = 1;
   double anchorItems = 1;
};

// Prints every run as usual, and keeps each benchmark's fastest time for the pairs' ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   explicit RatioReporter(std::vector<Pair> pairs) : ConsoleReporter(OO_Tabular), mPairs(std::move(pairs)) {}

   // The machine's description comes once, before the first round.
   bool ReportContext(const Context& context) override
   {
      if (mContextReported)
         return true;
      mContextReported = true;
      return ConsoleReporter::ReportContext(context);
   }

   void ReportRuns(const std::vector<Run>& runs) override
   {
      for (const Run& run : runs)
      {
         auto [kept, added] = mFastest.try_emplace(run.benchmark_name(), run.GetAdjustedRealTime());
         if (!added)
            kept->second = std::min(kept->second, run.GetAdjustedRealTime());
      }
      ConsoleReporter::ReportRuns(runs);
   }

   const std::vector<Pair>& pairs() const { return mPairs; }
   // Whether the benchmark ran (the command line's filter may leave it out).
   bool ran(const std::string& benchmark) const { return mFastest.count(benchmark) != 0; }

   void printRatios(int rounds) const
   {
      for (const Pair& pair : mPairs)
      {
         if (!ran(pair.engineBenchmark) || !ran(pair.anchorBenchmark) || mFastest.at(pair.anchorBenchmark) <= 0)
            continue;
         // Times are in the benchmarks' own units (microseconds in these programs).
         const double engine = mFastest.at(pair.engineBenchmark) / pair.engineItems;
         const double anchor = mFastest.at(pair.anchorBenchmark) / pair.anchorItems;
         const double ratio = engine / anchor;
         char perItem[96] = "";
         if (!pair.unit.empty())
            std::snprintf(perItem, sizeof(perItem), "; %.4g us vs %.4g us per %s", engine, anchor, pair.unit.c_str());
         std::printf("%s: %s / %s = %.3f (overhead %+.1f%%%s), fastest of %d alternating rounds\n", pair.label.c_str(),
                     pair.engineName.c_str(), pair.anchorName.c_str(), ratio, (ratio - 1) * 100, perItem, rounds);
      }
   }

private:
   std::vector<Pair> mPairs;
   std::map<std::string, double> mFastest;
   bool mContextReported = false;
};

// A filter that selects exactly the benchmark of that name.
inline std::string exactly(const std::string& name)
{
   std::string pattern = "^";
   for (char c : name)
   {
      if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
         pattern += '\\';
      pattern += c;
   }
   return pattern + "$";
}

// Runs the selected benchmarks, then the rounds that follow, and prints the pairs' ratios. A
// round runs each benchmark of the pairs once, in the pairs' order, even when several pairs
// share it (an engine tick beside two anchors, one bare loop beside three list lengths).
inline void runInRounds(RatioReporter& reporter)
{
   benchmark::RunSpecifiedBenchmarks(&reporter);
   std::vector<std::string> round;
   for (const Pair& pair : reporter.pairs())
      if (reporter.ran(pair.engineBenchmark) && reporter.ran(pair.anchorBenchmark))
         for (const std::string* benchmark : {&pair.engineBenchmark, &pair.anchorBenchmark})
            if (std::find(round.begin(), round.end(), *benchmark) == round.end())
               round.push_back(*benchmark);
   const char* setting = std::getenv("BENCH_ROUNDS");
   const int rounds = setting ? std::max(1, std::atoi(setting)) : 5;
   for (int done = 1; done < rounds; done++)
      for (const std::string& benchmark : round)
         benchmark::RunSpecifiedBenchmarks(&reporter, exactly(benchmark));
   reporter.printRatios(rounds);
}

// The whole main of a benchmark program that needs nothing set up around its pairs.
inline int runPairsMain(int argc, char** argv, std::vector<Pair> pairs)
{
   benchmark::Initialize(&argc, argv);
   RatioReporter reporter(std::move(pairs));
   runInRounds(reporter);
   return 0;
}
} // namespace BenchPairs
