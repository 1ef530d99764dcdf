// Script functions of the resource manager, and the binding of its preference to a script
// variable.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "platform/platformString.h"

namespace
{
// Scripts reach the resource manager through these functions, which test gResourceManager first
// because it may be null. Separately, the manager's excluded folders preference is tied to the
// console variable named here: a binding function is registered during static initialisation, and
// the manager calls it with the setting's address, or with null to undo the binding.
const char* const ExcludedFoldersVariable = "$Pref::ResourceManager::excludedDirectories";

// The variable is bound to the manager's own storage, not to a copy. The null call must therefore
// come before that storage goes away, or the console would keep a stale address.
void bindExcludedFolders(StringTableEntry* excludedFolders)
{
   if (excludedFolders)
      Con::addVariable(ExcludedFoldersVariable, TypeCaseString, excludedFolders);
   else
      Con::removeVariable(ExcludedFoldersVariable);
}

// Set while the program loads, as the script functions below register themselves.
const bool gPreferenceBindingSet = (ResourceManager::setPreferenceBinding(bindExcludedFolders), true);
} // namespace

ConsoleFunction(addResPath, void, 2, 3, "(path, [ignoreZips=false]) Add a path to the resource manager")
{
   // argc is tested first, so argv[2] is read only when the caller supplied it; otherwise zips are
   // not ignored.
   if (gResourceManager)
      gResourceManager->addPath(argv[1], argc > 2 && strToBool(argv[2]));
}

ConsoleFunction(removeResPath, void, 2, 2,
                "(pathExpression) Remove a path from the resource manager. Path is an expression as in "
                "findFirstFile()")
{
   if (gResourceManager)
      gResourceManager->removePath(argv[1]);
}

ConsoleFunction(setModPaths, void, 2, 2,
                "( path ) Use the setModPaths function to set the current mod path to the value specified in "
                "path.\n@param path A string containing a semi-colon (;) separated list of game and mod paths.\n"
                "@return No return value.")
{
   if (!gResourceManager)
      return;
   // Splitting writes terminators into the text, so it works on a copy. Text beyond 511 characters
   // is cut off, and the names collected below point into this buffer, which lasts only until the
   // function returns.
   char buffer[512];
   strCopyN(buffer, argv[1], sizeof(buffer) - 1);
   // This ends the string even when the copy fills all 511 places.
   buffer[sizeof(buffer) - 1] = 0;
   const char* names[256];
   U32 count = 0;
   // The limit of 256 names fits the buffer: 511 characters hold at most 256 names of one letter
   // with 255 separators between them.
   for (char* piece = buffer; piece && count < 256;)
   {
      char* separator = strFindChar(piece, ';');
      if (separator)
         *separator = 0;
      // Empty pieces are skipped: "base;;mods;" splits into base, an empty piece, mods and another
      // empty piece, and leaves two names.
      if (*piece)
         names[count++] = piece;
      // After the last piece there is no separator, and the null pointer ends the loop.
      piece = separator ? separator + 1 : nullptr;
   }
   gResourceManager->setModPaths(count, names);
}

ConsoleFunction(getModPaths, const char*, 1, 1,
                "() Use the getModPaths function to get the current mod path information.\n"
                "@return Returns a string equivalent to the complete current mod path, that is all pads that are "
                "visible to the file manager.")
{
   // Without a manager the script gets an empty text, not a null pointer.
   return gResourceManager ? gResourceManager->getModPaths() : "";
}

ConsoleFunction(purgeResources, void, 1, 1,
                "() Use the purgeResources function to purge all game resources.\n@return No return value.")
{
   if (gResourceManager)
      gResourceManager->purge();
}
// The same function registered a second time, with a shorter usage.
static ConsoleConstructor cc_purgeResources_second(nullptr, "purgeResources", cf_purgeResources,
                                                   "() Purge resources from the resource manager.", 1, 1);

ConsoleFunction(isUsingVFS, bool, 1, 1, "()\n@return Returns true if using Virtual File System")
{
   return gResourceManager && gResourceManager->isUsingVFS();
}
