// Script functions of the file system: searching the resource manager's files by pattern,
// testing, measuring and deleting files, listing folders, taking file names apart, expanding
// script file names, and starting the launcher program beside the game.
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/scriptFileAccess.h"
#include "console/library/scriptPathExpansion.h"
#include "core/resManager.h"
#include "core/vector.h"
#include "platform/platformFile.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformProcess.h"
#include "platform/platformString.h"

namespace
{
// Lets scripts search, test, measure, delete and list files, split file names and start the
// launcher. Functions that touch a named file first expand the script's name into a local buffer
// of this size, then ask either the resource manager, for files the game knows, or the platform
// layer, for the disk itself. Pattern searches go through findFile, which keeps one search
// position shared by the single and the multiple pattern functions, so one search runs at a time.
// The name splitting functions work on the text alone and never look at the disk. Failures are
// reported by value, as an empty string, false or -1.
constexpr U32 ExpandBufferSize = 1024;

// The shared search position of findFirstFile and findNextFile. It is kept by the entry's
// keys rather than a pointer to it, so that an entry the resource manager has since dropped
// ends the search instead of being read after it was freed.
struct SearchPosition
{
   StringTableEntry path = nullptr;
   StringTableEntry name = nullptr;
   StringTableEntry zipPath = nullptr;
   StringTableEntry zipName = nullptr;

   // The path key alone marks an unused position, so set must be given an entry whose path is not
   // null.
   bool isNone() const { return path == nullptr; }
   void clear() { *this = SearchPosition(); }
   void set(const ResourceObject* entry)
   {
      path = entry->path;
      name = entry->name;
      zipPath = entry->zipPath;
      zipName = entry->zipName;
   }
   // The entry at the position, or none when it no longer exists.
   ResourceObject* entry() const
   {
      // The lookup runs anew each time, with the same four keys that set stored; all four are
      // needed to tell a loose file from one of the same name inside an archive.
      return gResourceManager->getDictionary().find(path, name, zipPath, zipName);
   }
} gSearchPosition;

// The finder of a single pattern, or of several tab-separated ones.
typedef ResourceObject* (ResourceManager::*MatchFinder)(const char* pattern, const char** foundPath,
                                                         ResourceObject* previous);

// The next match of the expanded pattern, from the start or after the search position; the
// match becomes the search position. Returns its collapsed path, or the empty string.
const char* findFile(const char* pattern, MatchFinder finder, bool fromStart)
{
   if (!gResourceManager)
      return "";
   char expanded[ExpandBufferSize];
   // A failure here or above returns before the search position is touched, so a search already
   // under way can still be continued.
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), pattern))
      return "";
   ResourceObject* previous = nullptr;
   // With no position stored, previous stays null and the finder begins at the first match. This
   // means findNextFile called again after it returned the empty string starts the search over.
   if (!fromStart && !gSearchPosition.isNone())
   {
      previous = gSearchPosition.entry();
      // The entry to continue from is gone, so there is no place to resume; the search ends here
      // rather than silently starting again from the first match.
      if (!previous)
      {
         gSearchPosition.clear();
         return "";
      }
   }
   const char* found = nullptr;
   // The finder is a member function pointer, which lets one body serve both findMatch and
   // findMatchAny. It gets the previous match to continue after and sets found to the path of the
   // new one.
   ResourceObject* match = (gResourceManager->*finder)(expanded, &found, previous);
   if (!match)
   {
      gSearchPosition.clear();
      return "";
   }
   gSearchPosition.set(match);
   return found;
}

// The number of matches of the pattern, used unexpanded; the search position ends at none.
S32 countFiles(const char* pattern, MatchFinder finder)
{
   // A count made between two findNextFile calls therefore makes the next of them begin at the
   // first match again. Scripts should count before they start a search.
   gSearchPosition.clear();
   if (!gResourceManager)
      return 0;
   S32 count = 0;
   const char* found;
   // The walk passes its own last match back to the finder and does not use the shared position,
   // so no entry is looked up again by its keys.
   for (ResourceObject* match = (gResourceManager->*finder)(pattern, &found, nullptr); match;
        match = (gResourceManager->*finder)(pattern, &found, match))
      count++;
   return count;
}

// Where the file name starts: after the last '/' or '\'.
const char* fileNameStart(const char* path)
{
   const char* start = path;
   for (const char* c = path; *c; c++)
      if (*c == '/' || *c == '\\')
         start = c + 1;
   return start;
}

// The file name expanded relative to the running script into buffer; false when it cannot be.
bool expand(const char* name, char* buffer, U32 size)
{
   return Con::expandOldScriptFilename(buffer, size, name);
}

// The expanded file name in a return buffer, or the empty string when it cannot be expanded.
const char* expandToResult(const char* name)
{
   // The buffer is taken before the outcome is known; on failure a literal empty string is
   // returned, so a partly filled buffer never reaches the script.
   char* result = Con::getReturnBuffer(ExpandBufferSize);
   return expand(name, result, ExpandBufferSize) ? result : "";
}
} // namespace

ConsoleFunctionGroupBegin(FileSystem,
                          "Functions allowing you to search for files, read them, write them, and access their "
                          "properties.");

ConsoleFunction(findFirstFile, const char*, 2, 2,
                "( strPattern ) Use the findFirstFile function to find the first file matching strPattern.\n"
                "@return The file's path, or the empty string when no file matches.")
{
   return findFile(argv[1], &ResourceManager::findMatch, true);
}

ConsoleFunction(findNextFile, const char*, 2, 2,
                "( strPattern ) Use the findNextFile function to find the next file matching strPattern, after "
                "the one findFirstFile or findNextFile found last.\n"
                "@return The file's path, or the empty string when no more files match.")
{
   return findFile(argv[1], &ResourceManager::findMatch, false);
}

ConsoleFunction(getFileCount, S32, 2, 2,
                "(strPattern) Use the getFileCount function to count the files matching strPattern.\n"
                "@return The number of matching files.")
{
   return countFiles(argv[1], &ResourceManager::findMatch);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2,
                "(strPattern) Use the findFirstFileMultiExpr function to find the first file matching any of "
                "the tab-separated patterns of strPattern.\n"
                "@return The file's path, or the empty string when no file matches.")
{
   return findFile(argv[1], &ResourceManager::findMatchAny, true);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2,
                "(string pattern) Returns the next file matching a search begun in findFirstFile.")
{
   return findFile(argv[1], &ResourceManager::findMatchAny, false);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2,
                "(strPattern) Use the getFileCountMultiExpr function to count the files matching any of the "
                "tab-separated patterns of strPattern.\n"
                "@return The number of matching files.")
{
   return countFiles(argv[1], &ResourceManager::findMatchAny);
}

ConsoleFunction(getFileCRC, S32, 2, 2,
                "(filename) Use the getFileCRC function to compute the CRC-32 of a file.\n"
                "@return The CRC, or -1 when the file is not known or cannot be read.")
{
   char expanded[ExpandBufferSize];
   if (!gResourceManager || !expand(argv[1], expanded, sizeof(expanded)))
      return -1;
   U32 crc;
   if (!gResourceManager->getCrc(expanded, crc, InitialCRC))
      return -1;
   // The conversion keeps the bits, so a CRC of 2147483648 or more shows up in the script as a
   // negative number. A script should compare with -1 to find a failure, not test for less than 0.
   return S32(crc);
}

ConsoleFunction(isFile, bool, 2, 2,
                "(fileName) Use the isFile function to test whether fileName is a known file.\n"
                "@return True when the file exists, in the game's folders or the preference folder.")
{
   char expanded[ExpandBufferSize];
   if (!gResourceManager || !expand(argv[1], expanded, sizeof(expanded)))
      return false;
   if (gResourceManager->find(expanded))
      return true;
   // The second chance is for files the user's settings have put in the preference folder. The
   // expanded name is collapsed before it is mapped there.
   StringTableEntry prefsPath = getPrefsPath(Platform::collapsePath(expanded));
   return prefsPath && gResourceManager->find(prefsPath);
}

ConsoleFunction(isWriteableFileName, bool, 2, 2,
                "(fileName) Use the isWriteableFileName function to test whether fileName may be written.\n"
                "@return True when the file's preference path may be written.")
{
   char expanded[ExpandBufferSize];
   if (!gResourceManager || !expand(argv[1], expanded, sizeof(expanded)))
      return false;
   StringTableEntry path = getPrefsPath(expanded);
   // A missing or empty preference path is ruled out before the resource manager is asked about
   // it.
   if (!path || !*path || !gResourceManager->isWritablePath(path))
      return false;
   File file;
   // A file that cannot be opened for reading is taken as one yet to be created, and the answer
   // rests on the path check above. The second open below is thus tried just on files that are
   // already there.
   if (file.open(path, File::Read) != File::Ok)
      return true;
   // The same File object is opened again with write access, so the reading handle is given up
   // first.
   file.close();
   return file.open(path, File::ReadWrite) == File::Ok;
}

ConsoleFunction(getDirectoryList, const char*, 2, 3,
                "(strPath, intDepth) Use the getDirectoryList function to list the folders below strPath, "
                "intDepth levels deep.\n"
                "@return The folder names separated by tabs, or the empty string.")
{
   const char* path = strCompare(argv[1], "/") == 0 ? "" : argv[1];
   char fullPath[ExpandBufferSize];
   // One byte less than the buffer holds is offered, to keep room for the slash added below: a
   // path of 1022 characters gets its slash at index 1022 and the terminator at 1023.
   Platform::resolvePath(path, fullPath, sizeof(fullPath) - 1);
   U32 length = strLength(fullPath);
   // The test for length 0 comes first because the other one would read before the start of the
   // buffer.
   if (length == 0 || fullPath[length - 1] != '/')
   {
      fullPath[length] = '/';
      fullPath[length + 1] = 0;
   }
   S32 depth = argc > 2 ? strToInt(argv[2]) : 0;

   Vector<StringTableEntry> folders;
   Platform::dumpDirectories(fullPath, folders, depth, true);
   // Without this return the size below would be 0 and the final terminator would have no room.
   if (folders.empty())
      return "";
   // Each name counts one extra character, for the tab before the next name or, after the last,
   // for the terminator. The folders "ab" and "c" need 3 + 2 = 5: two letters, a tab, a letter and
   // the terminator.
   U32 size = 0;
   for (StringTableEntry folder : folders)
      size += strLength(folder) + 1;
   char* result = Con::getReturnBuffer(size);
   char* out = result;
   for (StringTableEntry folder : folders)
   {
      if (out != result)
         *out++ = '\t';
      U32 folderLength = strLength(folder);
      std::memcpy(out, folder, folderLength);
      out += folderLength;
   }
   *out = 0;
   return result;
}

ConsoleFunction(fileSize, S32, 2, 2,
                "(fileName) Use the fileSize function to determine the size of a file on disk.\n"
                "@return The size in bytes, or -1 when the file is missing or lies only inside an archive.")
{
   char expanded[ExpandBufferSize];
   if (!expand(argv[1], expanded, sizeof(expanded)))
      return -1;
   return Platform::getFileSize(expanded);
}

ConsoleFunction(fileDelete, bool, 2, 2,
                "(fileName) Use the fileDelete function to delete a file.\n"
                "@return True when the file was deleted.")
{
   char expanded[ExpandBufferSize];
   if (!expand(argv[1], expanded, sizeof(expanded)))
      return false;
   char fullPath[ExpandBufferSize];
   // The name is resolved before the check so that the path tested is exactly the path deleted.
   Platform::resolvePath(expanded, fullPath, sizeof(fullPath));
   if (!ScriptFileAccess::checkWritable("fileDelete", fullPath))
      return false;
   return Platform::deletePath(fullPath);
}

ConsoleFunction(fileExt, const char*, 2, 2,
                "(fileName) Use the fileExt function to get the extension of a file name.\n"
                "@return The text from the last '.', the dot included, or the empty string.")
{
   // The last dot decides: "a.tar.gz" gives ".gz". The result points into the argument.
   const char* dot = strFindCharReverse(argv[1], '.');
   return dot ? dot : "";
}

ConsoleFunction(fileBase, const char*, 2, 2,
                "fileBase(fileName) Use the fileBase function to get the name of a file without its path and "
                "its extension.\n"
                "@return The file name without folders and extension.")
{
   const char* name = fileNameStart(argv[1]);
   // The dot is searched from the start of the file name, so one in a folder name does not count:
   // "a.b/c" gives "c" and "x/shape.1.dts" gives "shape.1".
   const char* dot = strFindCharReverse(name, '.');
   return Con::getReturnCopy(name, dot ? U32(dot - name) : strLength(name));
}

ConsoleFunction(fileName, const char*, 2, 2,
                "(filePathName) Extract the filename from the full path description\n"
                "@return The file name without its folders.")
{
   return fileNameStart(argv[1]);
}

ConsoleFunction(filePath, const char*, 2, 2,
                "(fileName) Extract the file path from a file's full desciption\n"
                "@return The folders before the file name, or the empty string.")
{
   const char* name = fileNameStart(argv[1]);
   // A name without folders must leave here, since the length computed below would be -1 before
   // its conversion to unsigned.
   if (name == argv[1])
      return "";
   // The separator before the file name is left out. In "a\b\c.txt" the name starts at offset 4,
   // so 3 characters are copied and the result becomes "a/b". The slashes are changed in that
   // copy, which leaves the argument as it was.
   char* result = Con::getReturnCopy(argv[1], U32(name - argv[1] - 1));
   for (char* c = result; *c; c++)
      if (*c == '\\')
         *c = '/';
   return result;
}

ConsoleFunction(expandFilename, const char*, 2, 2,
                "(string filename) Use the expandFilename function to expand a file name relative to the "
                "running script.\n"
                "@return The expanded name, or the empty string when it cannot be expanded.")
{
   return expandToResult(argv[1]);
}

ConsoleFunction(expandOldFilename, const char*, 2, 2,
                "(string filename) Use the expandOldFilename function to expand a file name relative to the "
                "running script.\n"
                "@return The expanded name, or the empty string when it cannot be expanded.")
{
   // Shares its helper with expandFilename, so both give the same result for the same name.
   return expandToResult(argv[1]);
}

// The launcher is found beside the program by absolute path, never on a search path or in the
// working folder, and is given no arguments.
ConsoleFunction(runFileZRV, void, 1, 0,
                "( path ) Use the runFileZRV function to execute a file\n"
                "@return No return value.")
{
   // Nothing the script passes is read; the path is built from the program's own folder and a
   // fixed name.
   StringTableEntry programFolder = Platform::getExecutablePath();
   if (!programFolder || !*programFolder)
      return;
   char program[ExpandBufferSize];
   S32 length = strFormat(program, sizeof(program), "%s/fscommand/drovel.exe", programFolder);
   // A path that does not fit is refused, because a cut one would name a different file. With 1024
   // bytes, 1023 characters still fit beside the terminator.
   if (length < 0 || U32(length) >= sizeof(program))
      return;
   // By convention the first argument of a process is its own program path; the null ends the
   // list.
   const char* launcherArgs[] = {program, nullptr};
   Platform::spawnProcess(program, launcherArgs, false);
}

ConsoleFunctionGroupEnd(FileSystem);
