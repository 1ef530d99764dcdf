// Path forms, the preference path, the startup folder, temporary file names and the
// excluded-folder list.
#include "platform/platformPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/memory.h"
#include "core/vector.h"
#include "platform/log.h"
#include "platform/platformAssert.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "platform/platformUserData.h"
#include "platform/scriptVariables.h"

namespace
{
// Owned copies of the excluded folder names, freed when the list is cleared or at exit.
struct ExcludedFolders
{
   Vector<char*> names;
   Platform::ExcludedFolderRefresh refresh = nullptr;

   ~ExcludedFolders() { clear(); }
   void clear()
   {
      for (char* name : names)
         Memory::free(name);
      names.clear();
   }
};

ExcludedFolders& excludedFolders()
{
   static ExcludedFolders list;
   return list;
}

// The startup folder once fixed, kept as text so that it survives a new string table.
struct StartupFolder
{
   bool fixed = false;
   char path[Platform::MaxPathLength + 1];
} gStartupFolder;

const char* const DefaultCompanyName = "Pellmoor";
const char* const DefaultProductName = "Halvix Studio";

const char* variableOr(const char* name, const char* fallback)
{
   const char* value = ScriptVariables::getVariable(name);
   return value && *value ? value : fallback;
}

// Copies text into destination (size bytes) as far as it fits; false when it was cut.
bool copyBounded(char* destination, U32 size, const char* text)
{
   return U32(strFormat(destination, size, "%s", text)) < size;
}

// Appends text to the terminated destination (size bytes) as far as it fits.
void appendBounded(char* destination, U32 size, const char* text)
{
   U32 length = strLength(destination);
   if (length + 1 < size)
      copyBounded(destination + length, size - length, text);
}

// Appends a path component after one '/'.
void appendComponent(char* destination, U32 size, const char* component)
{
   U32 length = strLength(destination);
   if (length > 0 && destination[length - 1] != '/')
      appendBounded(destination, size, "/");
   appendBounded(destination, size, component);
}

// The length of the root of an absolute path ("/" or "c:/"); 0 for a relative path.
U32 rootLength(const char* path)
{
   if (path[0] == '/')
      return 1;
   if (path[0] && path[1] == ':')
      return path[2] == '/' ? 3 : 2;
   return 0;
}
} // namespace

StringTableEntry getPrefsPath(const char* fileName)
{
   const char* company = variableOr("$Game::CompanyName", DefaultCompanyName);
   const char* product = variableOr("$Game::ProductName", DefaultProductName);
   StringTableEntry userData = Platform::getUserDataDirectory();

   char path[Platform::MaxPathLength + 1];
   S32 length;
   if (fileName)
   {
      if (strFindString(fileName, "..") || strFindString(fileName, "./") || strFindString(fileName, "~/"))
      {
         Log::errorf("getPrefsPath - Filename (%s) cannot be relative.", fileName);
         return nullptr;
      }
      length = strFormat(path, sizeof(path), "%s/%s/%s/%s", userData, company, product, fileName);
   }
   else
      length = strFormat(path, sizeof(path), "%s/%s/%s", userData, company, product);

   // A cut path would name another file.
   if (U32(length) > Platform::MaxPathLength)
   {
      Log::errorf("getPrefsPath - the preference path for %s is too long.", fileName ? fileName : "the game");
      return nullptr;
   }
   return StringTable::insert(path, true);
}

bool Platform::isAbsolutePath(const char* path)
{
   return path && (path[0] == '/' || (path[0] && path[1] == ':'));
}

char* Platform::resolvePath(const char* path, char* destination, U32 size, const char* base)
{
   if (!destination || size == 0)
      return destination;
   destination[0] = 0;
   if (!path)
      return destination;

   char work[MaxPathLength + 1];
   copyBounded(work, sizeof(work), path);
   for (char* c = work; *c; c++)
      if (*c == '\\')
         *c = '/';
   if (isAbsolutePath(work))
   {
      copyBounded(destination, size, work);
      return destination;
   }

   copyBounded(destination, size, base ? base : getCurrentDirectory());
   // A trailing '/' on the base would make the first ".." only remove that '/'.
   U32 root = rootLength(destination);
   for (U32 length = strLength(destination); length > root && destination[length - 1] == '/';)
      destination[--length] = 0;

   char* component = work;
   while (char* slash = strFindChar(component, '/'))
   {
      *slash = 0;
      if (!std::strcmp(component, ".."))
      {
         char* last = strFindCharReverse(destination, '/');
         if (!last)
            return destination; // nothing to go back to: the rest is dropped
         // Never above the root.
         U32 cut = U32(last - destination);
         destination[cut < root ? root : cut] = 0;
      }
      else if (*component && std::strcmp(component, "."))
         appendComponent(destination, size, component);
      component = slash + 1;
   }
   if (*component)
      appendComponent(destination, size, component);
   return destination;
}

StringTableEntry Platform::relativePath(const char* path, const char* folder)
{
   if (!path)
      return nullptr;
   char directory[MaxPathLength + 2];
   if (!isAbsolutePath(path) || !folder ||
       U32(strFormat(directory, sizeof(directory), folder[0] && folder[strLength(folder) - 1] == '/' ? "%s" : "%s/",
                     folder)) >= sizeof(directory))
      return StringTable::insert(path, true);

   // Walk the common part, remembering its last '/'.
   U32 i = 0;
   S32 lastSlash = -1;
   while (directory[i] && path[i] == directory[i])
   {
      if (path[i] == '/')
         lastSlash = S32(i);
      i++;
   }
   bool pathEnds = !path[i] || (path[i] == '/' && !path[i + 1]);
   bool directoryEnds = !directory[i] || (directory[i] == '/' && !directory[i + 1]);
   if (pathEnds && directoryEnds)
      return StringTable::insert(path[i] == '/' || (i > 0 && path[i - 1] == '/') ? "./" : ".", true);

   bool pathEndsAtSlash = !path[i] && directory[i] == '/';
   S32 k = pathEndsAtSlash ? S32(i) : lastSlash;
   if (k < 0)
      return StringTable::insert(path, true); // nothing in common: no relative form

   // One "../" for every folder of the directory below the common part.
   char result[MaxPathLength + 1] = "";
   for (U32 j = U32(k); directory[j]; j++)
      if (directory[j] == '/' && directory[j + 1])
         appendBounded(result, sizeof(result), "../");
   if (pathEndsAtSlash)
      result[strLength(result) - 1] = 0;
   else
      appendBounded(result, sizeof(result), path + k + 1);
   return StringTable::insert(result, true);
}

StringTableEntry Platform::collapsePath(const char* path)
{
   if (!path)
      return nullptr;
   const char* folders[] = {startupFolder(), getCurrentDirectory(), getPrefsPath()};
   for (const char* folder : folders)
   {
      U32 length = folder ? strLength(folder) : 0;
      if (length == 0 || strCompareN(path, folder, length) != 0)
         continue;
      // The folder must end where the path has a '/': /game does not hold /gamedata.
      const char* rest = path + length;
      if (folder[length - 1] == '/')
         return StringTable::insert(rest, true);
      if (*rest == '/')
         return StringTable::insert(rest + 1, true);
   }
   return StringTable::insert(path, true);
}

StringTableEntry Platform::startupFolder()
{
   if (!gStartupFolder.fixed)
   {
      StringTableEntry current = getCurrentDirectory();
      AssertISV(strLength(current) <= 2039, "Sorry, path is too long, I can't run from this folder.");
      char mainScript[2048];
      strFormat(mainScript, sizeof(mainScript), "%s/main.cs", current);
      copyBounded(gStartupFolder.path, sizeof(gStartupFolder.path), isFile(mainScript) ? current : getExecutablePath());
      gStartupFolder.fixed = true;
   }
   return StringTable::insert(gStartupFolder.path, true);
}

void Platform::setStartupFolder(const char* folder)
{
   copyBounded(gStartupFolder.path, sizeof(gStartupFolder.path), folder ? folder : "");
   gStartupFolder.fixed = true;
}

StringTableEntry Platform::temporaryFolder()
{
   StringTableEntry folder = getTempDirectory();
   return isDirectory(folder) ? folder : getCurrentDirectory();
}

StringTableEntry Platform::getTemporaryFileName()
{
   // Names repeat only when a file of that name exists; a bounded number of tries then ends
   // the search rather than looping.
   const U32 MaxTries = 256;
   StringTableEntry folder = temporaryFolder();
   char name[MaxPathLength + 1];
   for (U32 attempt = 0; attempt < MaxTries; attempt++)
   {
      U32 randomByte = U32(getRandom() * 255);
      if (U32(strFormat(name, sizeof(name), "%s/ruskel.%08x.%02x.tmp", folder, getRealMilliseconds(), randomByte)) >=
          sizeof(name))
      {
         Log::errorf("getTemporaryFileName - the temporary folder %s has too long a name.", folder);
         return nullptr;
      }
      // Created here, exclusively and for this user alone, so no one can slip another file in
      // under the name between choosing it and opening it.
      int handle = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (handle >= 0)
      {
         ::close(handle);
         return StringTable::insert(name, true);
      }
      if (errno != EEXIST)
      {
         Log::errorf("getTemporaryFileName - cannot create a file in %s: %s", folder, std::strerror(errno));
         return nullptr;
      }
   }
   Log::errorf("getTemporaryFileName - no free temporary file name in %s.", folder);
   return nullptr;
}

bool Platform::isExcludedFolder(const char* folderName)
{
   if (!folderName)
      return false;
   for (const char* name : excludedFolders().names)
      if (!std::strcmp(name, folderName))
         return true;
   return false;
}

void Platform::addExcludedFolder(const char* folderName)
{
   if (folderName)
      excludedFolders().names.push_back(strDuplicate(folderName, __FILE__, __LINE__));
}

void Platform::clearExcludedFolders()
{
   excludedFolders().clear();
}

void Platform::setExcludedFolderRefresh(ExcludedFolderRefresh refresh)
{
   excludedFolders().refresh = refresh;
}

void Platform::refreshExcludedFolders()
{
   if (excludedFolders().refresh)
      excludedFolders().refresh();
}
