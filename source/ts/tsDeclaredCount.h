// Holding a count that a shape, sequence or material file declares against the bytes left in
// its stream, before anything is allocated or read for it.
#pragma once

#include "platform/types.h"

class Stream;

namespace TSDeclaredCount
{
// The bytes after the stream's position; the largest U32 when the stream cannot tell.
U32 bytesLeft(const Stream& stream);
// True when count items of at least itemBytes bytes each fit in what is left of the stream;
// otherwise a console error naming what was counted (what) and the sizes, and false.
bool fits(const Stream& stream, U64 count, U32 itemBytes, const char* what);
} // namespace TSDeclaredCount
