// The per-user application-data folder.
#pragma once

#include "core/stringTable.h"

namespace Platform
{
// $XDG_DATA_HOME, or ~/.local/share when that is unset or not an absolute path; created when
// missing. Returns the folder interned case-insensitively (the same pointer while the folder
// stays the same), or the interned empty string when there is none.
StringTableEntry getUserDataDirectory();
} // namespace Platform
