// The platform's file and folder services on POSIX. Folder listings read a whole folder,
// sort it by name (so every scan sees the same order) and close it before descending, and
// never descend into a folder that is already being listed further up (a symbolic link back
// to a parent), so scans finish on any tree. A file scan keeps to the folder it was asked for
// and the game's folder: a symbolic link that leads out of both is not followed.
#include "platform/platformFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/memory.h"
#include "platform/folderBounds.h"
#include "platform/log.h"
#include "platform/platformFile.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
// Seconds between 1601-01-01 and 1970-01-01.
constexpr S64 WindowsEpochOffset = 11644473600LL;

FileTime toFileTime(S64 seconds, U32 nanoseconds)
{
   S64 since1601 = seconds + WindowsEpochOffset;
   U64 ticks = since1601 < 0 ? 0 : U64(since1601) * 10000000ULL + nanoseconds / 100;
   return FileTime{U32(ticks), U32(ticks >> 32)};
}

bool statPath(const char* path, struct stat& info)
{
   return path && *path && stat(path, &info) == 0;
}

// A block from the memory manager holding a, '/' and b, with exactly one '/' between them.
char* joinPath(const char* a, const char* b)
{
   U32 lengthA = strLength(a);
   while (*b == '/')
      b++;
   bool needSlash = lengthA > 0 && a[lengthA - 1] != '/';
   U32 lengthB = strLength(b);
   char* joined = static_cast<char*>(Memory::alloc(lengthA + 1 + lengthB + 1));
   std::memcpy(joined, a, lengthA);
   if (needSlash)
      joined[lengthA++] = '/';
   std::memcpy(joined + lengthA, b, lengthB + 1);
   return joined;
}

// One folder on the path from the top of a scan down to the folder being listed.
struct FolderChain
{
   dev_t device;
   ino_t inode;
   const FolderChain* parent;

   bool contains(dev_t d, ino_t i) const
   {
      for (const FolderChain* f = this; f; f = f->parent)
         if (f->device == d && f->inode == i)
            return true;
      return false;
   }
};

// The entries of one folder, except "." and "..", sorted by name.
class FolderListing
{
public:
   enum Kind
   {
      Folder,
      PlainFile,
      Other,
   };

   struct Entry
   {
      char* name;
      Kind kind;
      U64 size;
      dev_t device;
      ino_t inode;
      bool link;
   };

   ~FolderListing()
   {
      for (Entry& entry : mEntries)
         Memory::free(entry.name);
   }

   // False when the folder cannot be read.
   bool read(const char* folder)
   {
      DIR* dir = opendir(folder);
      if (!dir)
         return false;
      struct stat self;
      if (fstat(dirfd(dir), &self) == 0)
      {
         mDevice = self.st_dev;
         mInode = self.st_ino;
      }
      while (dirent* found = readdir(dir))
      {
         if (!std::strcmp(found->d_name, ".") || !std::strcmp(found->d_name, ".."))
            continue;
         Entry entry = {nullptr, Other, 0, 0, 0, false};
         struct stat info;
         if (fstatat(dirfd(dir), found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            entry.link = S_ISLNK(info.st_mode);
         if (fstatat(dirfd(dir), found->d_name, &info, 0) == 0)
         {
            entry.kind = S_ISDIR(info.st_mode) ? Folder : (S_ISREG(info.st_mode) ? PlainFile : Other);
            entry.size = U64(info.st_size);
            entry.device = info.st_dev;
            entry.inode = info.st_ino;
         }
         entry.name = strDuplicate(found->d_name, __FILE__, __LINE__);
         mEntries.push_back(entry);
      }
      closedir(dir);
      std::sort(mEntries.begin(), mEntries.end(),
                [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
      return true;
   }

   const Vector<Entry>& entries() const { return mEntries; }
   // This folder as a link of the chain below parent.
   FolderChain link(const FolderChain* parent) const { return FolderChain{mDevice, mInode, parent}; }

   // A folder entry that scans descend into: not excluded and not looping back up the chain.
   static bool isFolderToVisit(const Entry& entry, const FolderChain& chain)
   {
      return entry.kind == Folder && !Platform::isExcludedFolder(entry.name) &&
             !chain.contains(entry.device, entry.inode);
   }

private:
   Vector<Entry> mEntries;
   dev_t mDevice = 0;
   ino_t mInode = 0;
};

// Whether a scan of top follows the entry of the folder at path: any entry but a symbolic link
// that leads out of both top and the working folder (the game's folder), which is left out with
// a console warning naming where it leads.
bool staysInScan(const char* path, const FolderListing::Entry& entry, const char* top)
{
   if (!entry.link)
      return true;
   char* linkPath = joinPath(path, entry.name);
   const bool inside = FolderBounds::staysInside(linkPath, top) ||
                       FolderBounds::staysInside(linkPath, Platform::getCurrentDirectory());
   if (!inside)
   {
      char target[FolderBounds::MaxPath + 2];
      Log::warnf("dumpPath - %s is a symbolic link to %s, outside %s; not followed.", linkPath,
                 FolderBounds::canonicalPath(linkPath, target) ? target : "a path that cannot be followed", top);
   }
   Memory::free(linkPath);
   return inside;
}

bool dumpPathStep(const char* path, Vector<Platform::FileInfo>& list, S32 depth, const FolderChain* parent,
                  const char* top)
{
   char fullPath[Platform::MaxPathLength + 1];
   Platform::resolvePath(path, fullPath, sizeof(fullPath));
   if (strLength(fullPath) >= Platform::MaxPathLength)
   {
      Log::errorf("dumpPath - the path %s is too long.", path);
      return false;
   }
   FolderListing listing;
   if (!listing.read(fullPath))
      return false;
   FolderChain chain = listing.link(parent);

   for (const FolderListing::Entry& entry : listing.entries())
   {
      if ((entry.kind == FolderListing::PlainFile || entry.kind == FolderListing::Folder) &&
          !staysInScan(path, entry, top ? top : fullPath))
         continue;
      if (entry.kind == FolderListing::PlainFile)
      {
         if (entry.size > File::MaxSize)
         {
            Log::warnf("dumpPath - %s/%s is 2 GiB or larger; left out.", path, entry.name);
            continue;
         }
         list.push_back(Platform::FileInfo{StringTable::insert(path, true), StringTable::insert(entry.name, true),
                                           U32(entry.size)});
      }
      else if ((depth == -1 || depth > 0) && FolderListing::isFolderToVisit(entry, chain))
      {
         char* child = joinPath(path, entry.name);
         dumpPathStep(child, list, depth == -1 ? -1 : depth - 1, &chain, top ? top : fullPath);
         Memory::free(child);
      }
   }
   return true;
}

// Lists base/subPath and below. subPath is empty at the top; the folders appended are base
// and base/subPath, or the sub-paths alone with leaveOutBase.
bool dumpDirectoriesStep(const char* base, const char* subPath, Vector<StringTableEntry>& list, S32 depth,
                         S32 currentDepth, bool leaveOutBase, const FolderChain* parent)
{
   char* folder = *subPath ? joinPath(base, subPath) : strDuplicate(base, __FILE__, __LINE__);
   FolderListing listing;
   bool readable = listing.read(folder);
   if (readable && !Platform::isExcludedFolder(subPath))
   {
      if (!leaveOutBase)
         list.push_back(StringTable::insert(folder, true));
      else if (*subPath)
         list.push_back(StringTable::insert(subPath, true));
   }
   Memory::free(folder);
   if (!readable)
      return false;

   FolderChain chain = listing.link(parent);
   bool baseEndsInSlash = *base && base[strLength(base) - 1] == '/';
   for (const FolderListing::Entry& entry : listing.entries())
   {
      if (!FolderListing::isFolderToVisit(entry, chain) || (depth != -1 && currentDepth >= depth))
         continue;
      // At the top the child is the name alone when the base ends in '/', else "/name".
      char* child = *subPath ? joinPath(subPath, entry.name)
                             : (baseEndsInSlash ? strDuplicate(entry.name, __FILE__, __LINE__)
                                                : joinPath("/", entry.name));
      dumpDirectoriesStep(base, child, list, depth, currentDepth + 1, leaveOutBase, &chain);
      Memory::free(child);
   }
   return true;
}
} // namespace

bool Platform::isFile(const char* path)
{
   struct stat info;
   return statPath(path, info) && S_ISREG(info.st_mode);
}

bool Platform::isDirectory(const char* path)
{
   struct stat info;
   return statPath(path, info) && S_ISDIR(info.st_mode);
}

S32 Platform::getFileSize(const char* path)
{
   struct stat info;
   if (!statPath(path, info) || !S_ISREG(info.st_mode))
      return -1;
   if (U64(info.st_size) > File::MaxSize)
   {
      Log::errorf("getFileSize - %s is 2 GiB or larger; its size cannot be reported.", path);
      return -1;
   }
   return S32(info.st_size);
}

bool Platform::getFileTimes(const char* path, FileTime* creationTime, FileTime* lastWriteTime)
{
   if (!path || !*path)
      return false;
   struct statx info;
   if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &info) != 0)
      return false;
   const statx_timestamp& created = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
   if (creationTime)
      *creationTime = toFileTime(created.tv_sec, created.tv_nsec);
   if (lastWriteTime)
      *lastWriteTime = toFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
   return true;
}

S32 Platform::compareFileTimes(const FileTime& a, const FileTime& b)
{
   if (a.high != b.high)
      return a.high > b.high ? 1 : -1;
   if (a.low != b.low)
      return a.low > b.low ? 1 : -1;
   return 0;
}

bool Platform::createPath(const char* path)
{
   if (!path)
      return false;
   char* folder = strDuplicate(path, __FILE__, __LINE__);
   bool made = true;
   for (char* slash = std::strchr(folder + 1, '/'); slash && made; slash = std::strchr(slash + 1, '/'))
   {
      *slash = 0;
      if (mkdir(folder, 0777) != 0 && (errno != EEXIST || !isDirectory(folder)))
      {
         Log::errorf("createPath - cannot create the folder %s: %s", folder,
                               errno == EEXIST ? "a file has that name" : std::strerror(errno));
         made = false;
      }
      *slash = '/';
   }
   Memory::free(folder);
   return made;
}

bool Platform::deletePath(const char* path)
{
   if (!path || !*path)
      return false;
   return isFile(path) ? unlink(path) == 0 : rmdir(path) == 0;
}

bool Platform::renameFile(const char* from, const char* to)
{
   if (!from || !*from || !to || !*to)
      return false;
   if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
      return true;
   // File systems without the no-replace form: check, then rename.
   struct stat info;
   if ((errno == EINVAL || errno == ENOSYS) && lstat(to, &info) != 0 && errno == ENOENT)
      return rename(from, to) == 0;
   return false;
}

StringTableEntry Platform::getCurrentDirectory()
{
   char buffer[PATH_MAX];
   if (!getcwd(buffer, sizeof(buffer)))
      buffer[0] = 0;
   return StringTable::insert(buffer, true);
}

bool Platform::setCurrentDirectory(const char* path)
{
   return path && *path && chdir(path) == 0;
}

void Platform::getExecutableInfo(StringTableEntry* name, StringTableEntry* folder)
{
   // The program's path is read once; its parts are kept as text and interned on each call,
   // so they stay valid across a new string table.
   static char sFolder[PATH_MAX];
   static char sName[PATH_MAX];
   static bool sRead = false;
   if (!sRead)
   {
      char path[PATH_MAX];
      ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
      path[length < 0 ? 0 : length] = 0;
      char* slash = std::strrchr(path, '/');
      std::strcpy(sName, slash ? slash + 1 : path);
      if (slash)
         *(slash == path ? slash + 1 : slash) = 0; // the root folder keeps its '/'
      std::strcpy(sFolder, slash ? path : "");
      sRead = true;
   }
   if (name)
      *name = StringTable::insert(sName, true);
   if (folder)
      *folder = StringTable::insert(sFolder, true);
}

StringTableEntry Platform::getExecutablePath()
{
   StringTableEntry folder;
   getExecutableInfo(nullptr, &folder);
   return folder;
}

StringTableEntry Platform::getTempDirectory()
{
   const char* variable = std::getenv("TMPDIR");
   char* folder = strDuplicate(variable && *variable ? variable : "/tmp", __FILE__, __LINE__);
   U32 length = strLength(folder);
   while (length > 1 && folder[length - 1] == '/')
      folder[--length] = 0;
   StringTableEntry entry = StringTable::insert(folder, true);
   Memory::free(folder);
   return entry;
}

bool Platform::isSubDirectory(const char* parent, const char* name)
{
   if (!parent || !name || !*name || std::strchr(name, '/'))
      return false;
   char* path = joinPath(parent, name);
   bool found = isDirectory(path);
   Memory::free(path);
   return found;
}

bool Platform::hasSubDirectory(const char* path)
{
   if (!path || !*path)
      return false;
   refreshExcludedFolders();
   FolderListing listing;
   bool found = false;
   if (listing.read(path))
      for (const FolderListing::Entry& entry : listing.entries())
         if (entry.kind == FolderListing::Folder && !isExcludedFolder(entry.name))
         {
            found = true;
            break;
         }
   clearExcludedFolders();
   return found;
}

bool Platform::dumpPath(const char* path, Vector<FileInfo>& list, S32 depth)
{
   return path && *path && dumpPathStep(path, list, depth, nullptr, nullptr);
}

bool Platform::dumpDirectories(const char* path, Vector<StringTableEntry>& list, S32 depth, bool leaveOutBase)
{
   if (!path || !*path)
      return false;
   refreshExcludedFolders();
   bool result = dumpDirectoriesStep(path, "", list, depth, -1, leaveOutBase, nullptr);
   clearExcludedFolders();
   return result;
}
