// Frames a second of the example game on its race screen at 640 x 480, drawn through the
// Direct3D device (durnix on our software device) beside the same run through the OpenGL device
// (Mesa's llvmpipe under Xvfb): each run is the program started on the laid-out game with a
// script that counts the frames drawn over five seconds. The engine paces its frames at
// 16 ms, so a device that keeps up draws about 60 a second; the closing lines give each
// device's rate and the Direct3D run's time a frame over the OpenGL run's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr double FramesPerSecondToKeepUp = 55;

// The build folder this benchmark sits in (build/<kind>/bench/..).
std::string buildFolder()
{
   char self[4096] = {};
   const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
   std::string path(self, length > 0 ? size_t(length) : 0);
   path = path.substr(0, path.rfind('/'));
   return path.substr(0, path.rfind('/'));
}

// Runs the command in folder with its output in outputFile; its exit status, or -1.
int run(const std::vector<std::string>& command, const std::string& folder, const std::string& outputFile)
{
   std::vector<char*> argv;
   for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
   posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   posix_spawn_file_actions_adddup2(&actions, 1, 2);
   pid_t child;
   const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (spawned != 0)
      return -1;
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game laid out as it ships in a private folder, with the counting script beside main.cs;
// empty when that failed.
const std::string& gameFolder()
{
   static const std::string folder = []() -> std::string {
      char pattern[] = "/tmp/benchExampleFrames.XXXXXX";
      if (!mkdtemp(pattern))
         return "";
      const std::string work = pattern, game = work + "/game", build = buildFolder();
      const std::string runtime = work + "/runtime";
      if (mkdir(runtime.c_str(), 0700) != 0)
         return "";
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      setenv("XDG_DATA_HOME", work.c_str(), 1);
      setenv("QUORREL_UNATTENDED", "1", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      const int laidOut = run({QUORREL_PREPARE_GAME, build + "/quorrel", build + "/libdurnix.so", build + "/libtolvane.so",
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
      const int status = run({game + "/quorrel", "exampleFrames.cs", "-device", device}, game, output);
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
