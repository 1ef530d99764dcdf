// The canonical forms of paths, and whether one lies inside another (see folderBounds.h).
#include "platform/folderBounds.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/platformFolders.h"
#include "platform/platformString.h"

namespace
{
// Decides containment by bringing both paths to an absolute form without links or dots and
// comparing them as text. The part of a path that exists is resolved by the system; the rest,
// which may name a file yet to be created, is added one component at a time. A path that cannot be
// brought to this form counts as outside.
typedef char PathBuffer[FolderBounds::MaxPath + 2];

// Appends one component after a '/'; false when the result is too long.
bool appendComponent(char* path, const char* component, U32 length)
{
   U32 used = strLength(path);
   bool needSlash = used == 0 || path[used - 1] != '/';
   if (used + needSlash + length > FolderBounds::MaxPath)
      return false;
   if (needSlash)
      path[used++] = '/';
   std::memcpy(path + used, component, length);
   path[used + length] = 0;
   return true;
}

// True when path lies inside folder or is it (both canonical), compared by whole components.
bool isInsideFolder(const char* path, const char* folder)
{
   U32 length = strLength(folder);
   if (length == 0 || strCompareN(path, folder, length) != 0)
      return false;
   // The prefix must end at a component boundary: /a/b holds /a/b/c but not /a/bc. The root
   // already ends in a slash.
   return folder[length - 1] == '/' || path[length] == '/' || path[length] == 0;
}
} // namespace

bool FolderBounds::canonicalPath(const char* path, char* out)
{
   PathBuffer absolute;
   if (path[0] == '/')
      strFormat(absolute, sizeof(absolute), "%s", path);
   else
      strFormat(absolute, sizeof(absolute), "%s/%s", Platform::getCurrentDirectory(), path);
   if (strLength(absolute) > MaxPath)
      return false;
   for (char* c = absolute; *c; c++)
      if (*c == '\\')
         *c = '/';

   // Shorten from the end until what is left exists.
   U32 split = strLength(absolute);
   char* resolved = nullptr;
   // For /a/b/new/x where only /a/b exists, this tries the whole path, then /a/b/new, then /a/b,
   // leaving split at the slash before new.
   for (;;)
   {
      char saved = absolute[split];
      absolute[split] = 0;
      resolved = realpath(split ? absolute : "/", nullptr);
      absolute[split] = saved;
      if (resolved || split == 0)
         break;
      while (split > 0 && absolute[--split] != '/')
         ;
   }
   if (!resolved)
      return false;
   bool fits = strLength(resolved) <= MaxPath;
   if (fits)
      strCopy(out, resolved);
   // realpath allocated this block, so it is freed before either return.
   std::free(resolved);
   if (!fits)
      return false;

   for (const char* component = absolute + split; *component;)
   {
      while (*component == '/')
         component++;
      U32 length = strSpanExcluding(component, "/");
      if (length == 0 || (length == 1 && component[0] == '.'))
      {
      }
      else if (length == 2 && component[0] == '.' && component[1] == '.')
      {
         // Drops the last component, /a/b becoming /a; at the root the slash itself is kept.
         char* slash = strFindCharReverse(out, '/');
         if (slash)
            slash[slash == out ? 1 : 0] = 0;
      }
      else
      {
         if (!appendComponent(out, component, length))
            return false;
         struct stat info;
         // A link met here, such as one whose target is missing, was not resolved by realpath and
         // could lead elsewhere, so the path is refused. By then out may hold a partial result.
         if (lstat(out, &info) == 0 && S_ISLNK(info.st_mode))
            return false;
      }
      component += length;
   }
   return true;
}

bool FolderBounds::staysInside(const char* path, const char* folder)
{
   PathBuffer canonical, folderCanonical;
   return path && folder && *folder && canonicalPath(path, canonical) && canonicalPath(folder, folderCanonical) &&
          isInsideFolder(canonical, folderCanonical);
}
