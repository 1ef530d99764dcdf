// Starting another program with posix_spawn and an argument vector, and waiting for it.
#include "platform/platformProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace
{
PlatformProcess::SpawnHook sSpawnHook = nullptr;

// How often waitForProcess looks at a running process.
constexpr U32 WaitStepMs = 10;

// True once the process has ended (and was reaped) or is no child of ours.
bool hasEnded(pid_t pid)
{
   int status;
   pid_t result;
   // With WNOHANG, waitpid gives 0 while the child runs, its id once it has ended, and -1 on
   // error. Only an interrupted call is repeated; any other error, such as ECHILD for a child
   // already reaped, counts as ended.
   while ((result = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR)
   {
   }
   return result != 0;
}

// A program and arguments that can be started; false with a console error otherwise.
bool isStartable(const char* program, const char* const* argv, bool searchPath)
{
   if (!program || !*program || !argv || !argv[0])
   {
      Log::errorf("Platform::startProcess - no program to start.");
      return false;
   }
   if (!searchPath && program[0] != '/')
   {
      Log::errorf("Platform::startProcess - %s is not an absolute path; not started.", program);
      return false;
   }
   return true;
}
} // namespace

void PlatformProcess::setSpawnHook(SpawnHook hook)
{
   sSpawnHook = hook;
}

U32 Platform::startProcess(const char* program, const char* const* argv, const char* directory, bool searchPath)
{
   if (!isStartable(program, argv, searchPath))
      return 0;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // Changes the folder in the child only; this process keeps its own working folder.
   if (directory && *directory)
      posix_spawn_file_actions_addchdir_np(&actions, directory);
   pid_t pid;
   char* const* arguments = const_cast<char* const*>(argv);
   // Both calls return the error number instead of setting errno. The argument array must end with
   // a null pointer.
   const int error = searchPath ? posix_spawnp(&pid, program, &actions, nullptr, arguments, environ)
                                : posix_spawn(&pid, program, &actions, nullptr, arguments, environ);
   posix_spawn_file_actions_destroy(&actions);
   if (error != 0)
   {
      Log::errorf("Platform::startProcess - cannot start %s: %s", program, std::strerror(error));
      return 0;
   }
   // The child stays a zombie after it ends until waitForProcess or reapProcess collects it.
   return U32(pid);
}

bool Platform::waitForProcess(U32 processId, U32 timeoutMs)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
   // The process is checked before the clock, so a timeout of 0 still polls once. On a timeout it
   // is left running and unreaped.
   while (!hasEnded(pid_t(processId)))
   {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline)
         return false;
      // Never sleeps past the deadline: a 25 ms timeout waits about 10, 10 and then 5 ms.
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                                std::chrono::milliseconds(WaitStepMs)));
   }
   return true;
}

void Platform::reapProcess(U32 processId)
{
   // The blocking wait gets its own detached thread, so the caller goes on at once; the id is
   // captured by value because this function returns first.
   std::thread([processId]() {
      int status;
      while (waitpid(pid_t(processId), &status, 0) < 0 && errno == EINTR)
      {
      }
   }).detach();
}

bool Platform::spawnProcess(const char* program, const char* const* argv, bool searchPath)
{
   if (!isStartable(program, argv, searchPath))
      return false;
   // The hook replaces the real start, so its result is passed on and nothing is reaped here.
   if (sSpawnHook)
      return sSpawnHook(program, argv, searchPath);
   const U32 processId = startProcess(program, argv, nullptr, searchPath);
   if (!processId)
      return false;
   reapProcess(processId);
   return true;
}
