// Whether a path, as the system follows it through its symbolic links, stays inside a folder.
// One rule for every side of the engine that keeps to a folder: files are written only inside
// the writable folders, and scans and reads keep to the game's folder and the folders scripts
// add, so a link planted there never leads out of it.
#pragma once

#include "platform/types.h"

namespace FolderBounds
{
// Longest canonical path (not counting the terminator); out needs one byte more.
constexpr U32 MaxPath = 1023;

// The canonical absolute form of a path as the system will follow it: the longest part that
// exists is resolved through its symbolic links, and the rest (which does not exist yet) is
// taken component by component, "." dropped and ".." taking off one folder. A missing part
// that is a dangling symbolic link would be followed on creation, so it is refused (false), as
// is a path longer than MaxPath.
bool canonicalPath(const char* path, char* out);
// True when the path, followed through its links, lies inside the folder (or is it), compared
// by whole components of both canonical forms.
bool staysInside(const char* path, const char* folder);
} // namespace FolderBounds
