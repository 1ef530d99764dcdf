// Frames a second of the example game on its race screen at 640 x 480, drawn through the
// Direct3D device (durnix on our software device) beside the same run through the OpenGL device
// (Mesa's llvmpipe under Xvfb): each run is the program started on the laid-out game with a
// script that counts the frames drawn over five seconds. The engine paces its frames at
// 16 ms, so a device that keeps up draws about 60 a second; the closing lines give each
// device's rate and the Direct3D run's time a frame over the OpenGL run's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/childProcess.h"

namespace
{
constexpr double FramesPerSecondToKeepUp = 55;

// The game laid out as it ships in a private folder, with the counting script beside main.cs;
// empty when that failed.
const std::string& gameFolder()
{
   static const std::string folder = []() -> std::string {
      char pattern[] = "/tmp/benchExampleFrames.XXXXXX";
      if (!mkdtemp(pattern))
         return "";
      const std::string work = pattern, game = work + "/game", build = BenchChild::buildFolder();
      const std::string runtime = work + "/runtime";
      if (mkdir(runtime.c_str(), 0700) != 0)
         return "";
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      setenv("XDG_DATA_HOME", work.c_str(), 1);
      setenv("QUORREL_UNATTENDED", "1", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      const int laidOut = BenchChild::run({QUORREL_PREPARE_GAME, build + "/quorrel", build + "/libdurnix.so", build + "/libtolvane.so",
                               QUORREL_EXAMPLE_DIR, build + "/example-art", game},
                              work, work + "/prepare.txt");
      if (laidOut != 0)
         return "";
      std::ifstream script(QUORREL_EXAMPLE_FRAMES_SCRIPT, std::ios::binary);
      std::ofstream(game + "/exampleFrames.cs", std::ios::binary) << script.rdbuf();
      return game;
   }();
   return folder;
}

std::map<std::string, double> gFramesPerSecond;

void framesOn(benchmark::State& state, const std::string& device)
{
   const std::string& game = gameFolder();
   if (game.empty())
   {
      state.SkipWithError("the example game could not be laid out");
      return;
   }
   double frames = 0, seconds = 0;
   for (auto _ : state)
   {
      const std::string output = game + "/" + device + ".txt";
      const int status = BenchChild::run({game + "/quorrel", "exampleFrames.cs", "-device", device}, game, output);
      std::ifstream lines(output);
      std::string line;
      long drawn = -1, milliseconds = 0;
      while (std::getline(lines, line))
         if (std::sscanf(line.c_str(), "Frames drawn: %ld in %ld ms", &drawn, &milliseconds) == 2)
            break;
      if (status != 0 || drawn <= 0 || milliseconds <= 0)
      {
         state.SkipWithError(("the run on " + device + " counted no frames; see " + output).c_str());
         return;
      }
      frames += double(drawn);
      seconds += double(milliseconds) / 1000;
      state.SetIterationTime(double(milliseconds) / 1000 / double(drawn));
   }
   gFramesPerSecond[device] = frames / seconds;
   state.counters["frames/s"] = frames / seconds;
}

void OpenGLFrames(benchmark::State& state)
{
   framesOn(state, "OpenGL");
}

void D3DFrames(benchmark::State& state)
{
   framesOn(state, "D3D");
}
} // namespace

BENCHMARK(OpenGLFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(D3DFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   const double d3d = gFramesPerSecond["D3D"], gl = gFramesPerSecond["OpenGL"];
   if (d3d > 0 && gl > 0)
      std::printf("640 x 480 race screen: D3D %.1f frames/s, OpenGL %.1f frames/s; D3D / OpenGL time a frame = %.3f\n",
                  d3d, gl, gl / d3d);
   if (d3d > 0)
      std::printf("the D3D device %s the engine's frame interval (%.0f frames a second or more)\n",
                  d3d >= FramesPerSecondToKeepUp ? "keeps up with" : "falls behind", FramesPerSecondToKeepUp);
   benchmark::Shutdown();
   return 0;
}
