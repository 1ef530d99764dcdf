// The platform's file-system services: tests for files and folders, sizes and times,
// creating, deleting and renaming, the working, program and temporary folders, and folder
// listings that skip the excluded folders. Paths are UTF-8 with '/' separators. Folder paths
// that these functions return are interned with their spelling on disk kept (case-sensitively),
// so callers may keep the pointers.
#pragma once

#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

// A Windows file time: 100-nanosecond intervals since 1601-01-01 UTC, low word first.
struct FileTime
{
   U32 low;
   U32 high;
};

namespace Platform
{
// One file of a listing.
struct FileInfo
{
   StringTableEntry fullPath; // the folder that holds the file
   StringTableEntry fileName;
   U32 fileSize;
};

// A plain file is a regular file; a folder is a directory (symbolic links are followed).
bool isFile(const char* path);
bool isDirectory(const char* path);
// The size of a plain file; -1 when missing, not a plain file, or 2 GiB and larger (refused
// with a console error rather than read as negative).
S32 getFileSize(const char* path);
// The creation time (the modification time where the file system keeps none) and the
// last-write time; either may be null. False when the path does not exist.
bool getFileTimes(const char* path, FileTime* creationTime, FileTime* lastWriteTime);
// 1 when a is later than b, -1 when earlier, 0 when equal.
S32 compareFileTimes(const FileTime& a, const FileTime& b);

// Creates every folder named before each '/' of the path; the part after the last '/' is a
// file name and is not created. False, with a console error, when a folder cannot be made.
bool createPath(const char* path);
// Deletes a plain file, or else removes an empty folder.
bool deletePath(const char* path);
// Moves or renames a file; fails rather than replace an existing target.
bool renameFile(const char* from, const char* to);

StringTableEntry getCurrentDirectory();
bool setCurrentDirectory(const char* path);
// The folder that holds the program's file.
StringTableEntry getExecutablePath();
// The program's file name and folder (either may be null), read once and cached.
void getExecutableInfo(StringTableEntry* name, StringTableEntry* folder);
// $TMPDIR, or /tmp when it is unset, without a trailing '/'.
StringTableEntry getTempDirectory();

// True when the parent folder holds a folder named exactly name.
bool isSubDirectory(const char* parent, const char* name);
// True when the folder holds at least one folder that is not excluded.
bool hasSubDirectory(const char* path);
// Appends every plain file under path, descending depth folder levels (-1: all). Files of
// 2 GiB and more are left out with a console warning, and so is a symbolic link (to a file or a
// folder) that leads out of both path and the working folder. False when the folder cannot be
// read.
bool dumpPath(const char* path, Vector<FileInfo>& list, S32 depth = -1);
// Appends path and the folders under it, descending depth levels below the first (-1: all);
// with leaveOutBase, the sub-paths alone and not path itself.
bool dumpDirectories(const char* path, Vector<StringTableEntry>& list, S32 depth = 0, bool leaveOutBase = false);
} // namespace Platform
