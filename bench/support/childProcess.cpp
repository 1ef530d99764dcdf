// Child processes for the benchmarks that time whole programs.
#include "support/childProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string BenchChild::buildFolder()
{
   char self[4096] = {};
   // readlink adds no terminator and returns -1 on failure, so the string is built from the
   // returned length, or left empty.
   const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
   std::string path(self, length > 0 ? size_t(length) : 0);
   // Two cuts drop the program's name and then its folder: /x/build/release/bench/prog becomes
   // /x/build/release.
   path = path.substr(0, path.rfind('/'));
   return path.substr(0, path.rfind('/'));
}

int BenchChild::run(const std::vector<std::string>& command, const std::string& folder, const std::string& outputFile)
{
   std::vector<char*> argv;
   // The pointers refer to the strings in command, which outlive the call.
   for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // File actions run in the order added, so a relative outputFile is opened inside folder.
   if (!folder.empty())
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
   if (outputFile.empty())
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   else
      posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   // Must follow the open above, so that standard error joins the new target.
   posix_spawn_file_actions_adddup2(&actions, 1, 2);
   pid_t child;
   const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (spawned != 0)
      return -1;
   int status = 0;
   waitpid(child, &status, 0);
   // A child ended by a signal has no exit status and gives -1.
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
