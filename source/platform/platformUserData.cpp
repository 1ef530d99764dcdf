// The per-user application-data folder under the XDG base-directory rules.
#include "platform/platformUserData.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/log.h"
#include "platform/platformString.h"

namespace
{
// Longest folder path handed out, in bytes before the NUL.
constexpr U32 kMaxUserDataPath = 780;

// Creates path and every missing folder above it (mode 0700, as the XDG rules ask for the
// folders they name). False when a part cannot be made or is not a folder.
bool createFolders(char* path)
{
   for (char* slash = std::strchr(path + 1, '/');; slash = std::strchr(slash + 1, '/'))
   {
      if (slash)
         *slash = 0;
      bool made = mkdir(path, 0700) == 0 || errno == EEXIST;
      if (slash)
         *slash = '/';
      if (!made)
         return false;
      if (!slash)
         break;
   }
   struct stat info;
   if (stat(path, &info) != 0)
      return false;
   if (!S_ISDIR(info.st_mode))
   {
      errno = ENOTDIR;
      return false;
   }
   return true;
}

StringTableEntry noFolder()
{
   return StringTable::insert("");
}
} // namespace

StringTableEntry Platform::getUserDataDirectory()
{
   char path[kMaxUserDataPath + 2];
   const char* dataHome = std::getenv("XDG_DATA_HOME");
   S32 length;
   // Relative values of XDG_DATA_HOME are to be ignored.
   if (dataHome && dataHome[0] == '/')
      length = strFormat(path, sizeof(path), "%s", dataHome);
   else
   {
      const char* home = std::getenv("HOME");
      if (!home || home[0] != '/')
      {
         Log::errorf("Platform::getUserDataDirectory - HOME is not set to an absolute path.");
         return noFolder();
      }
      length = strFormat(path, sizeof(path), "%s/.local/share", home);
   }
   // A cut path would name some other folder.
   if (length < 0 || U32(length) > kMaxUserDataPath)
   {
      Log::errorf("Platform::getUserDataDirectory - folder path longer than %u bytes.",
                            kMaxUserDataPath);
      return noFolder();
   }
   // The same folder always gives the same text, with or without trailing slashes.
   while (length > 1 && path[length - 1] == '/')
      path[--length] = 0;
   if (!createFolders(path))
   {
      Log::errorf("Platform::getUserDataDirectory - cannot create %s: %s", path, std::strerror(errno));
      return noFolder();
   }
   return StringTable::insert(path);
}
