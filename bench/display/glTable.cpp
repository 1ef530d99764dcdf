// 10^7 GL calls through the GL entry-point table beside the same calls made directly into the
// system's OpenGL library (Mesa, linked into this program), on a hidden window's context. The
// closing line gives the table's time over the direct calls' time.
#include <string>
#include <vector>

#include "glBench.h"

// The library's own functions under names of their own, so that they stand beside the table's.
extern "C" void directColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) __asm__("glColor4f");
extern "C" void directNormal3f(GLfloat x, GLfloat y, GLfloat z) __asm__("glNormal3f");

namespace
{
constexpr S64 CallsPerRun = 10000000;

void TableColor4f(benchmark::State& state)
{
   for (auto _ : state)
      for (S64 i = 0; i < CallsPerRun; i++)
         glColor4f(GLfloat(i & 255) / 255.0f, 0.5f, 0.25f, 1.0f);
   state.SetItemsProcessed(state.iterations() * CallsPerRun);
}

void DirectColor4f(benchmark::State& state)
{
   for (auto _ : state)
      for (S64 i = 0; i < CallsPerRun; i++)
         directColor4f(GLfloat(i & 255) / 255.0f, 0.5f, 0.25f, 1.0f);
   state.SetItemsProcessed(state.iterations() * CallsPerRun);
}

void TableNormal3f(benchmark::State& state)
{
   for (auto _ : state)
      for (S64 i = 0; i < CallsPerRun; i++)
         glNormal3f(GLfloat(i & 255), 0.0f, 1.0f);
   state.SetItemsProcessed(state.iterations() * CallsPerRun);
}

void DirectNormal3f(benchmark::State& state)
{
   for (auto _ : state)
      for (S64 i = 0; i < CallsPerRun; i++)
         directNormal3f(GLfloat(i & 255), 0.0f, 1.0f);
   state.SetItemsProcessed(state.iterations() * CallsPerRun);
}

} // namespace

BENCHMARK(DirectColor4f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TableColor4f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectNormal3f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TableNormal3f)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   GLBench::HiddenWindow window("bench_glTable");
   if (!window.isOpen)
      return 1;
   std::vector<BenchPairs::Pair> pairs;
   for (const std::string function : {"Color4f", "Normal3f"})
      pairs.push_back({"gl" + function, "table", "Table" + function + "/iterations:10", "direct",
                       "Direct" + function + "/iterations:10"});
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);
   return 0;
}
