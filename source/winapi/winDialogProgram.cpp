// The dialog program: posix_spawnp with its output on a pipe, read until it closes.
#include "winapi/winDialogProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the program with its three standard streams redirected, drains its output to the end and
// then collects its exit status. Output may hold text even when the result is false.
extern char** environ;

bool WinDialogProgram::run(const std::vector<std::string>& words, std::string& output)
{
   output.clear();
   if (words.empty())
      return false;
   std::vector<const char*> argv;
   for (const std::string& word : words)
      argv.push_back(word.c_str());
   argv.push_back(nullptr);
   int pipeEnds[2];
   // Close-on-exec keeps the pipe's own descriptors out of the child; the duplicate on standard
   // output survives.
   if (pipe2(pipeEnds, O_CLOEXEC) != 0)
      return false;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
   posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
   posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
   pid_t child = 0;
   const int started = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
   posix_spawn_file_actions_destroy(&actions);
   // The parent must drop its write end before reading, or read would never report the end.
   close(pipeEnds[1]);
   if (started != 0)
   {
      close(pipeEnds[0]);
      return false;
   }
   char buffer[4096];
   for (;;)
   {
      const ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer));
      if (count > 0)
         output.append(buffer, size_t(count));
      else if (count == 0 || errno != EINTR)
         break;
   }
   close(pipeEnds[0]);
   int status = 0;
   // Waiting comes after reading, since a child facing a full pipe would block and never exit.
   while (waitpid(child, &status, 0) < 0 && errno == EINTR)
   {
   }
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
