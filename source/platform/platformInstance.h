// The named single-instance lock: a second copy of the program finds the name taken.
#pragma once

namespace Platform
{
// Takes the lock of that name and keeps it until releaseInstanceLocks. True when this is the
// only copy holding it; false when another copy holds it or the lock cannot be made (then an
// error names the reason on stderr).
bool checkOtherInstances(const char* name);
// Releases every lock taken by checkOtherInstances.
void releaseInstanceLocks();
} // namespace Platform
