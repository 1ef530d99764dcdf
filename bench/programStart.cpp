// Program start in milliseconds: quorrel run on an empty main script that quits, from the
// process's start through its first frame to its exit, beside the Lua 5.4 interpreter
// ("lua5.4") started on an empty script, both as processes on the same machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// The program beside this benchmark's folder (build/<kind>/quorrel).
std::string programPath()
{
   char self[4096] = {};
   const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
   std::string path(self, length > 0 ? size_t(length) : 0);
   path = path.substr(0, path.rfind('/'));
   return path.substr(0, path.rfind('/')) + "/quorrel";
}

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

// Runs the command with its output discarded; its exit status, or -1.
int run(const std::vector<std::string>& command)
{
   std::vector<char*> argv;
   for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   pid_t child;
   const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (spawned != 0)
      return -1;
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void measure(benchmark::State& state, const std::vector<std::string>& command)
{
   for (auto _ : state)
   {
      const auto start = std::chrono::steady_clock::now();
      const int status = run(command);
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
   measure(state, {programPath(), workFolder() + "/main.cs"});
}

void BM_Lua54EmptyScript(benchmark::State& state)
{
   measure(state, {"/usr/bin/lua5.4", workFolder() + "/empty.lua"});
}
} // namespace

BENCHMARK(BM_QuorrelEmptyMainScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Lua54EmptyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();
