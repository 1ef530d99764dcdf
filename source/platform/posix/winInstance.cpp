// Named single-instance locks as exclusive flock locks on files in the user's runtime folder
// ($XDG_RUNTIME_DIR), or, when that is unset, in a private folder of the user's own under the
// temporary folder. Each run that sets its own runtime folder has its own set of names, which
// lets tests run copies of the program side by side.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/vector.h"
#include "platform/platformInstance.h"
#include "platform/platformString.h"
#include "platform/types.h"

namespace
{
Vector<int> gHeldLocks;

// The folder for the lock files; false with an error when there is no safe one.
bool lockFolder(char* folder, U32 size)
{
   const char* runtime = std::getenv("XDG_RUNTIME_DIR");
   if (runtime && runtime[0] == '/')
   {
      strFormat(folder, size, "%s", runtime);
      return true;
   }
   const char* temp = std::getenv("TMPDIR");
   if (!temp || temp[0] != '/')
      temp = "/tmp";
   strFormat(folder, size, "%s/quorrel-%u", temp, unsigned(getuid()));
   if (mkdir(folder, 0700) != 0 && errno != EEXIST)
   {
      std::fprintf(stderr, "Platform::checkOtherInstances - cannot create the folder %s: %s\n", folder,
                   std::strerror(errno));
      return false;
   }
   // Another user's folder, or one others may write to, could hold a planted lock file.
   struct stat info;
   if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 0077))
   {
      std::fprintf(stderr, "Platform::checkOtherInstances - %s is not a private folder of this user.\n", folder);
      return false;
   }
   return true;
}
} // namespace

bool Platform::checkOtherInstances(const char* name)
{
   if (!name || !name[0] || std::strchr(name, '/'))
   {
      std::fprintf(stderr, "Platform::checkOtherInstances - \"%s\" is not a lock name.\n", name ? name : "");
      return false;
   }
   char folder[1024];
   if (!lockFolder(folder, sizeof(folder)))
      return false;
   char path[1280];
   strFormat(path, sizeof(path), "%s/%s.lock", folder, name);

   const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
   {
      std::fprintf(stderr, "Platform::checkOtherInstances - cannot open the lock file %s: %s\n", path,
                   std::strerror(errno));
      return false;
   }
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      const int error = errno;
      close(fd);
      if (error != EWOULDBLOCK)
         std::fprintf(stderr, "Platform::checkOtherInstances - cannot lock %s: %s\n", path, std::strerror(error));
      return false;
   }
   gHeldLocks.push_back(fd);
   return true;
}

void Platform::releaseInstanceLocks()
{
   for (int fd : gHeldLocks)
      close(fd);
   gHeldLocks.clear();
}
