// Script functions that work on the scripting engine itself: dynamic calls, evaluation,
// variables and their export, function and method tests, script and preference paths, and
// namespace links.
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/scriptFileAccess.h"
#include "console/library/scriptPathExpansion.h"
#include "core/vector.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
// Exposes the script engine to its own scripts: calling functions by name, evaluating text,
// testing for functions and methods, exporting and deleting global variables, and linking
// namespaces. Most functions are thin wrappers that pass their arguments on to Con, to the global
// variable dictionary or to a namespace. Those that take file names do more work, expanding the
// name relative to the running script or mapping it into the user's preference folder before it is
// used. A null path from those helpers is turned into an empty string or an early return, so
// scripts never receive a null.
constexpr U32 ExpandBufferSize = 1024;

// The file name expanded relative to the running script and made a full path; false when it
// cannot be expanded.
bool expandToFullPath(const char* name, char* fullPath, U32 size)
{
   char expanded[ExpandBufferSize];
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), name))
      return false;
   // Resolving comes second because it needs the expanded name. When expansion fails, fullPath has
   // not been written, and callers must not read it.
   Platform::resolvePath(expanded, fullPath, size);
   return true;
}

// The mod folder at the start of a path relative to the startup folder.
const char* modNameOf(const char* path)
{
   const char* slash = strFindChar(path, '/');
   // "common/ui/main.cs" gives "common". A path without a slash names no folder and gives the
   // empty string. The string table holds the result, so it does not depend on the caller's
   // buffer.
   return slash ? StringTable::insertn(path, S32(slash - path)) : "";
}
} // namespace

ConsoleFunctionGroupBegin(MetaScripting,
                          "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0,
                "( funcName [ , args ... ] ) Use the call function to dynamically build and call a function.\n"
                "@return The called function's result.")
{
   // Dropping argv[0], the name "call" itself, moves the target function's name to the front,
   // where execute expects it. call("foo", 1, 2) arrives with argc 4 and runs foo with argc 3.
   return Con::execute(argc - 1, argv + 1);
}

ConsoleFunction(getDSOPath, const char*, 2, 2,
                "(scriptFileName) Returns the DSO path of the given filename\n"
                "@return The folder the script's compiled file belongs to, or the empty string.")
{
   char fullPath[ExpandBufferSize];
   if (!expandToFullPath(argv[1], fullPath, sizeof(fullPath)))
      return "";
   char* slash = strFindCharReverse(fullPath, '/');
   // A file directly below the root has its only slash at the start, which would leave an empty
   // folder name.
   if (!slash || slash == fullPath)
      return "";
   // The text before the last slash is the folder: "/game/scripts/a.cs" gives "/game/scripts".
   return StringTable::insertn(fullPath, S32(slash - fullPath), true);
}

ConsoleFunction(eval, const char*, 2, 2,
                "( script ) Use the eval function to execute any valid script statement.\n"
                "@return The script's result.")
{
   return Con::evaluate(argv[1], false, nullptr);
}

ConsoleFunction(getVariable, const char*, 2, 2,
                "(string varName) Grabs the relevant data for the variable represented by the given string\n"
                "@return The variable's value, or the empty string.")
{
   return Con::getVariable(argv[1]);
}

ConsoleFunction(isFunction, bool, 2, 2,
                "(string funcName) Checks whether given name represents a current valid function.\n"
                "@return True when a global function of that name exists.")
{
   return Con::isFunction(argv[1]);
}

ConsoleFunction(isMethod, bool, 3, 3,
                "(string namespace, string method) Checks whether the given method name represents a valid method "
                "within the given namespace.\n"
                "@return True when the namespace or one of its parents defines the method.")
{
   Namespace* ns = Con::lookupNamespace(argv[1]);
   // The method name is entered in the string table first, since namespaces look names up by their
   // table entry and not by their text.
   return ns->lookup(StringTable::insert(argv[2])) != nullptr;
}

ConsoleFunction(isToolBuild, bool, 1, 1,
                "() Returns true if running application is an editor/tools build or false if a game build\n"
                "@return False: this is a game build.")
{
   return false;
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1,
                "() Returns true if the calling script is a tools script\n"
                "@return False: a game build runs no tools scripts.")
{
   return false;
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2,
                "(string path) Attempts to extract a mod directory from path. Returns empty string on failure.")
{
   const char* path = argv[1];
   // Absolute means a leading slash or a drive letter with a colon. The test of path[0] keeps an
   // empty path from being read beyond its terminator.
   bool absolute = path[0] == '/' || (path[0] && path[1] == ':');
   if (!absolute)
      return modNameOf(path);
   StringTableEntry startup = Platform::startupFolder();
   U32 startupLength = strLength(startup);
   // An absolute path counts just when it begins with the startup folder, compared without regard
   // to case; others give the empty string.
   if (strCompareNNoCase(path, startup, startupLength) != 0)
      return "";
   // With "/game" as the startup folder, "/game/common/a.cs" becomes "/common/a.cs", then
   // "common/a.cs" once the slash is skipped, and the result is "common".
   path += startupLength;
   if (*path == '/')
      path++;
   return modNameOf(path);
}

ConsoleFunction(getPrefsPath, const char*, 1, 2,
                "([fileName]) Use the getPrefsPath function to get the path of a file in the user's preference "
                "folder.\n"
                "@return The preference path of fileName (or of the folder itself), or the empty string.")
{
   // Without an argument a null name is passed, which asks for the preference folder itself.
   StringTableEntry path = getPrefsPath(argc > 1 ? argv[1] : nullptr);
   return path ? path : "";
}

ConsoleFunction(execPrefs, bool, 2, 4,
                "execPrefs(fileName [, nocalls [,journalScript]]) Use the execPrefs function to execute a script "
                "from the user's preference folder.\n"
                "@return True when the script was executed.")
{
   StringTableEntry path = getPrefsPath(argv[1]);
   if (!path || !*path)
      return false;
   // Builds an argument list for the script function exec, with the name replaced by its
   // preference path. The original argc still fits, because "exec" takes the place of "execPrefs";
   // unused slots stay empty and are not counted. At most four arguments are accepted, which
   // matches the array.
   const char* execArgs[4] = {"exec", path, argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : ""};
   return strToBool(Con::execute(argc, execArgs));
}

ConsoleFunction(export, void, 2, 4,
                "( wildCard [ , fileName [ , append ] ] ) Use the export function to save all global variables "
                "matching the specified name pattern in wildCard to a file, either appending to that file or "
                "over-writing it.\n"
                "@return No return value.")
{
   // With a pattern alone there is no file to prepare, so the dictionary is given a null file
   // name.
   if (argc == 2)
   {
      gEvalState.globalVars.exportVariables(argv[1], nullptr, false);
      return;
   }
   char expanded[ExpandBufferSize];
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), argv[2]))
      return;
   StringTableEntry path = getPrefsPath(expanded);
   // The order matters: folders are created only after the path has passed the write check, so a
   // refused export leaves nothing behind on disk.
   if (!path || !*path || !ScriptFileAccess::checkWritable("export", path) || !Platform::createPath(path))
      return;
   // The append flag is read just when a third argument was given; otherwise the file is written
   // anew.
   gEvalState.globalVars.exportVariables(argv[1], path, argc > 3 && strToBool(argv[3]));
}

ConsoleFunction(deleteVariables, void, 2, 2,
                "( wildCard ) Use the deleteVariables function to delete any global variable matching the "
                "wildCard statement.\n"
                "@return No return value.")
{
   gEvalState.globalVars.deleteVariables(argv[1]);
}

ConsoleFunctionGroupEnd(MetaScripting);

ConsoleFunctionGroupBegin(Namespaces, "Functions relating to the control of namespaces.");

ConsoleFunction(linkNamespaces, void, 3, 3,
                "( className, superName ) Use the linkNamespaces function to create a constant link between a "
                "class and it's superclass.\n"
                "@return No return value.")
{
   Namespace* child = Con::lookupNamespace(argv[1]);
   Namespace* parent = Con::lookupNamespace(argv[2]);
   // The link runs from child to parent, so methods the first namespace lacks are then looked for
   // in the second. Swapping the arguments would reverse the inheritance.
   child->classLinkTo(parent);
}

ConsoleFunctionGroupEnd(Namespaces);
