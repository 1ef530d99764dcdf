// The gate every file write that a script causes passes: only paths the resource manager
// holds writable (its writable folders and the preference folder) may be written or deleted.
#pragma once

namespace ScriptFileAccess
{
// True when the path may be written; otherwise prints "<function>: <path> is not a writable
// path." and gives false. Without a resource manager nothing is writable.
bool checkWritable(const char* function, const char* path);
} // namespace ScriptFileAccess
