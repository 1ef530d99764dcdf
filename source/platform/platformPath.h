// The platform-neutral path functions: the per-user preference path, full and relative path
// forms, collapsing a path to its game-relative form, the startup folder, temporary file names
// and the list of folders that folder scans skip. Paths use '/' as the separator and compare
// case-sensitively, as the files they name do.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

// The user data folder, then company and product ($Game::CompanyName, default "Pellmoor";
// $Game::ProductName, default "Halvix Studio"), then the file name when one is given. A file
// name holding "..", "./" or "~/" is refused with a console error and gives null.
StringTableEntry getPrefsPath(const char* fileName = nullptr);

namespace Platform
{
// Longest path the path functions build (not counting the terminator).
constexpr U32 MaxPathLength = 1023;

// True when the path starts with '/' or names a drive ("c:...").
bool isAbsolutePath(const char* path);
// Writes the full form of path into destination (size bytes, always terminated) and returns
// it: '\' becomes '/'; an absolute path is copied; a relative one is joined to base (the
// working folder when null) with "." dropped and ".." taking off the previous folder.
char* resolvePath(const char* path, char* destination, U32 size, const char* base = nullptr);
// The path relative to the folder ("../b/c.txt" for /a/b/c.txt from /a/d); a path that is not
// absolute comes back unchanged.
StringTableEntry relativePath(const char* path, const char* folder);
// The path without the startup, working or preference folder in front of it, or the path
// unchanged when it lies in none of them.
StringTableEntry collapsePath(const char* path);

// The folder the game runs from: set by setStartupFolder, or else, on first use, the working
// folder when it holds main.cs, otherwise the program's own folder.
StringTableEntry startupFolder();
void setStartupFolder(const char* folder);
// The temporary folder when it exists, else the working folder.
StringTableEntry temporaryFolder();
// Creates a new empty file (mode 0600, never an existing one) named
// "<temporary folder>/ruskel.<tick count>.<random byte>.tmp" and returns its path, or null
// with a console error when no file can be created.
StringTableEntry getTemporaryFileName();

// The excluded-folder list: folder names that folder scans skip.
bool isExcludedFolder(const char* folderName);
void addExcludedFolder(const char* folderName);
void clearExcludedFolders();
// The resource manager rebuilds the list from its preference through the routine it installs
// here; until then refreshing leaves the list as it is.
typedef void (*ExcludedFolderRefresh)();
void setExcludedFolderRefresh(ExcludedFolderRefresh refresh);
void refreshExcludedFolders();
} // namespace Platform
