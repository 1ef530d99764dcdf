// 10^7 GL calls through the GL entry-point table beside the same calls made directly into the
// system's OpenGL library (Mesa, linked into this program), on a hidden window's context. The
// closing line gives the table's time over the direct calls' time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platformWin32/glBinding.h"
#include "platformWin32/glEntryPoints.h"
#include "winapi/sdlGLContext.h"

// The library's own functions under names of their own, so that they stand beside the table's.
extern "C" void directColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) __asm__("glColor4f");
// The asm label fixes the symbol the linker looks up, so a call by this name goes straight to the
// library's glNormal3f. The compiler can't check the parameter list against the library, so it
// must match by hand.
extern "C" void directNormal3f(GLfloat x, GLfloat y, GLfloat z) __asm__("glNormal3f");

namespace
{
constexpr S64 CallsPerRun = 10000000;

void TableColor4f(benchmark::State& state)
{
   // Masking with 255 keeps red between 0 and 1 while it varies from call to call: i = 255 gives
   // 1.0 and i = 256 starts again at 0.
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

// Prints as usual, then each table benchmark's time over its direct twin's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
   RatioReporter() : ConsoleReporter(OO_Tabular) {}

   void ReportRuns(const std::vector<Run>& runs) override
   {
      // Times are kept by full benchmark name, so a later run of the same name replaces the
      // earlier one.
      for (const Run& run : runs)
         mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
   }

   // Runs after the last report, when both halves of a pair are in the map whatever their order.
   void Finalize() override
   {
      ConsoleReporter::Finalize();
      for (const char* function : {"Color4f", "Normal3f"})
      {
         // The suffix comes from Iterations(10) in the registrations below; change the count there
         // and these lookups find nothing.
         const double table = mTimes["Table" + std::string(function) + "/iterations:10"];
         const double direct = mTimes["Direct" + std::string(function) + "/iterations:10"];
         // A direct benchmark that was filtered out reads as 0 from the map, and its line is
         // skipped rather than divided by zero. With 33 ms against 30 ms the line shows 1.100 and
         // +10.0%.
         if (direct > 0)
            std::printf("gl%s: table / direct = %.3f (overhead %+.1f%%)\n", function, table / direct,
                        (table / direct - 1) * 100);
      }
   }

private:
   std::map<std::string, double> mTimes;
};
} // namespace

// Ten iterations of CallsPerRun make 10^8 calls for each benchmark.
BENCHMARK(DirectColor4f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TableColor4f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectNormal3f)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TableNormal3f)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (SDL_Init(SDL_INIT_VIDEO) != 0)
   {
      std::fprintf(stderr, "bench_glTable: no display (%s)\n", SDL_GetError());
      return 1;
   }
   // SDL applies GL attributes when it creates a window, so the format is requested first.
   WinGL::requestPixelFormat();
   SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
   HDC dc = WinGL::deviceContextForWindow(window);
   if (!window || !bindGLLibrary("opengl32", "glu32"))
   {
      std::fprintf(stderr, "bench_glTable: cannot open a GL window or bind the GL library\n");
      return 1;
   }
   PIXELFORMATDESCRIPTOR descriptor = {};
   wglSetPixelFormat(dc, wglChoosePixelFormat(dc, &descriptor), &descriptor);
   HGLRC context = wglCreateContext(dc);
   // GL calls act on the calling thread's current context, so this one must stay current until the
   // benchmarks end.
   if (!context || !wglMakeCurrent(dc, context))
   {
      std::fprintf(stderr, "bench_glTable: cannot make a GL context current\n");
      return 1;
   }
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   // Teardown runs backwards: the context is released before it is deleted, and the window
   // outlives both it and its device context.
   wglMakeCurrent(nullptr, nullptr);
   wglDeleteContext(context);
   unbindGLLibrary();
   WinGL::releaseDeviceContext(dc);
   SDL_DestroyWindow(window);
   SDL_Quit();
   return 0;
}
