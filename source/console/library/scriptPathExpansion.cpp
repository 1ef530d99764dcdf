// Script file name expansion and collapse (see scriptPathExpansion.h).
#include "console/library/scriptPathExpansion.h"

#include <cstring>

#include "console/console.h"
#include "console/compiler/codeBlock.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
// An array type with one byte for the terminator. Variables of it keep their full size under
// sizeof, which the copies below use as their limit.
typedef char PathBuffer[Platform::MaxPathLength + 1];

// The common failure exit: leaves an empty string, if the buffer has any room, and gives the false
// that callers pass on.
bool fail(char* buffer, U32 size)
{
   if (size > 0)
      buffer[0] = 0;
   return false;
}

bool reportOverflow(char* buffer, U32 size, const char* name)
{
   Con::errorf("Buffer overflow attempting to expand filename: %s", name);
   return fail(buffer, size);
}

// Copies the name when it fits with its terminator.
bool copyName(char* buffer, U32 size, const char* name)
{
   U32 length = strLength(name);
   // Equal is too long as well, because the terminator needs a byte: a buffer of 8 holds 7
   // characters.
   if (length >= size)
      return reportOverflow(buffer, size, name);
   std::memcpy(buffer, name, length + 1);
   return true;
}

// True when path begins with folder, letter case ignored.
bool beginsWithFolder(const char* path, const char* folder)
{
   // A null or empty folder never matches; without that test an empty one would match every path,
   // as zero characters would be compared.
   return folder && *folder && strCompareNNoCase(path, folder, strLength(folder)) == 0;
}
} // namespace

bool ScriptPath::expandOld(char* buffer, U32 size, const char* name, const char* scriptName)
{
   // Only the exact beginnings "~/" and "./" are expanded; other names, such as "../a.cs", are
   // copied as they are.
   bool topFolder = name[0] == '~' && name[1] == '/';
   bool ownFolder = name[0] == '.' && name[1] == '/';
   if (!scriptName || (!topFolder && !ownFolder))
      return copyName(buffer, size, name);

   // The first slash ends the top folder, the last one the script's own folder. For the script
   // "common/ui/main.cs", "~/a.cs" becomes "common/a.cs" and "./a.cs" becomes "common/ui/a.cs".
   const char* slash = topFolder ? strFindChar(scriptName, '/') : strFindCharReverse(scriptName, '/');
   if (!slash)
   {
      Con::errorf("Illegal CodeBlock path detected (no mod directory): %s", scriptName);
      return fail(buffer, size);
   }
   // The folder, then the name without its first character, so that its '/' stays.
   U32 folderLength = U32(slash - scriptName);
   U32 restLength = strLength(name + 1);
   // Added in 64 bits so that the sum cannot wrap and pass the test; a sum equal to size leaves no
   // room for the terminator.
   if (U64(folderLength) + restLength >= size)
      return reportOverflow(buffer, size, name);
   std::memcpy(buffer, scriptName, folderLength);
   std::memcpy(buffer + folderLength, name + 1, restLength + 1);
   return true;
}

bool ScriptPath::expand(char* buffer, U32 size, const char* name, const char* scriptFullPath,
                        const char* scriptModPath)
{
   // Declared at function level because baseFolder may point into it until the final resolvePath
   // call.
   PathBuffer base;
   const char* baseFolder = nullptr;
   if (name[0] == '.' && scriptFullPath)
   {
      // The copy may fill the buffer without a terminator, so the next line always sets one.
      strCopyN(base, scriptFullPath, sizeof(base) - 1);
      base[sizeof(base) - 1] = 0;
      char* slash = strFindCharReverse(base, '/');
      // Cuts the script name down to its folder. A slash at the very start is kept, so "/main.cs"
      // gives "/" and not an empty folder.
      if (slash)
         *(slash == base ? slash + 1 : slash) = 0;
      baseFolder = base;
      // "./a" and ".a" both leave "a", while a name starting with ".." keeps its dots for
      // resolvePath to apply to the base folder.
      if (name[1] == '/')
         name += 2;
      else if (name[1] != '.')
         name += 1;
   }
   else if (name[0] == '~')
   {
      // Without a mod folder the error is printed, and the name, its '~' included, is still
      // resolved, but with no base folder.
      if (scriptModPath && *scriptModPath)
      {
         Platform::resolvePath(scriptModPath, base, sizeof(base));
         baseFolder = base;
         name += name[1] == '/' ? 2 : 1;
      }
      else
         Con::errorf("expandScriptFilename - ~ expansion failed for mod and ^game when processing '%s'", name);
   }
   else if (name[0] == '^')
   {
      // Names with '^' are not expanded: the part before the slash is only reported, and the whole
      // name is resolved as it stands.
      const char* slash = strFindChar(name, '/');
      if (slash)
      {
         PathBuffer root;
         // The characters between '^' and the slash, cut to fit root with its terminator:
         // "^game/x" gives 4, for "game".
         U32 rootLength = U32(slash - name - 1) < sizeof(root) - 1 ? U32(slash - name - 1) : sizeof(root) - 1;
         std::memcpy(root, name + 1, rootLength);
         root[rootLength] = 0;
         Con::errorf("expandScriptFilename - Ignoring invalid path expando \"%s\"", root);
      }
   }
   Platform::resolvePath(name, buffer, size, baseFolder);
   return true;
}

bool Con::expandOldScriptFilename(char* buffer, U32 size, const char* name)
{
   return ScriptPath::expandOld(buffer, size, name, CodeBlock::getCurrentCodeBlockName());
}

bool Con::expandScriptFilename(char* buffer, U32 size, const char* name)
{
   return ScriptPath::expand(buffer, size, name, CodeBlock::getCurrentCodeBlockFullPath(),
                               CodeBlock::getCurrentCodeBlockModName());
}

bool Con::collapseScriptFilename(char* buffer, U32 size, const char* path)
{
   // Nothing can be written, and size - 1 below would wrap to a huge value.
   if (size == 0)
      return true;
   StringTableEntry working = Platform::getCurrentDirectory();
   StringTableEntry startup = Platform::startupFolder();
   const char* result = path;
   // The working folder has precedence, so a path below both folders is made relative to it.
   if (beginsWithFolder(path, working))
      result = Platform::relativePath(path, working);
   else if (beginsWithFolder(path, startup))
      result = Platform::relativePath(path, startup);
   // Cut to size - 1 characters, with the terminator set by hand in case the copy filled that
   // space.
   strCopyN(buffer, result, size - 1);
   buffer[size - 1] = 0;
   return true;
}
