// The compiler's arena: the memory of one compilation (syntax-tree nodes, the texts of string
// tokens, constant-table entries), handed out in pieces and released all at once when the
// compilation ends.
#pragma once

#include "platform/types.h"

namespace Compiler
{
// size bytes, aligned for any node or value, valid until arenaFree.
void* arenaAlloc(U32 size);
// A NUL-terminated copy of the first length bytes of text.
char* arenaCopy(const char* text, U32 length);
// Releases everything the arena handed out.
void arenaFree();
} // namespace Compiler
