// Reading the rest of a stream whole into memory, as script, XML and template readers do. The
// size comes from the file, so it is bounded by a setting: $Pref::ResourceManager::maxWholeReadSize
// (bytes; 256 MiB when unset or not positive). Anything larger is refused with an error
// rather than allocated.
#pragma once

#include "platform/types.h"

class Stream;

namespace WholeRead
{
constexpr U32 DefaultLimit = 256u * 1024 * 1024;

// The limit in force.
U32 getLimit();
// True when size bytes may be read whole; otherwise a console error naming what.
bool allows(U32 size, const char* what);
// The bytes from the stream's position to its end, NUL-ended, from the memory manager (the
// caller frees them with Memory::free); size gets their count. Null, with a console error
// naming what, when they exceed the limit or cannot all be read.
char* readRest(Stream& stream, U32& size, const char* what);
} // namespace WholeRead
