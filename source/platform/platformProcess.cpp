// Starting another program with posix_spawn and an argument vector.
#include "platform/platformProcess.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "console/console.h"
#include "platform/platformPath.h"

extern char** environ;

namespace
{
PlatformProcess::SpawnHook sSpawnHook = nullptr;

// Waits for the child on a thread of its own, so that it never lingers as a zombie.
void reapInBackground(pid_t pid)
{
   std::thread([pid]() {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
      {
      }
   }).detach();
}
} // namespace

void PlatformProcess::setSpawnHook(SpawnHook hook)
{
   sSpawnHook = hook;
}

bool Platform::spawnProcess(const char* program, const char* const* argv, bool searchPath)
{
   if (!program || !*program || !argv || !argv[0])
   {
      Con::errorf("Platform::spawnProcess - no program to start.");
      return false;
   }
   if (!searchPath && program[0] != '/')
   {
      Con::errorf("Platform::spawnProcess - %s is not an absolute path; not started.", program);
      return false;
   }
   if (sSpawnHook)
      return sSpawnHook(program, argv, searchPath);

   pid_t pid;
   char* const* arguments = const_cast<char* const*>(argv);
   int error = searchPath ? posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ)
                          : posix_spawn(&pid, program, nullptr, nullptr, arguments, environ);
   if (error != 0)
   {
      Con::errorf("Platform::spawnProcess - cannot start %s: %s", program, std::strerror(error));
      return false;
   }
   reapInBackground(pid);
   return true;
}
