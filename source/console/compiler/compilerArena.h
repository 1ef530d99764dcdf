// The compiler's arena: the memory of one compilation, handed out in pieces and released all
// at once. It has two parts: the syntax-tree nodes, which a compilation that generates code
// while it parses releases after each top-level declaration; and the texts of string tokens
// and the constant-table entries, which stay until the compilation ends.
#pragma once

#include "platform/types.h"

namespace Compiler
{
// size bytes for a node of the syntax tree, aligned for any node, valid until releaseNodes
// or arenaFree.
void* nodeAlloc(U32 size);
// size bytes, aligned for any value, valid until arenaFree.
void* arenaAlloc(U32 size);
// A NUL-terminated copy of the first length bytes of text, valid until arenaFree.
char* arenaCopy(const char* text, U32 length);
// Releases every node handed out so far; the other pieces stay.
void releaseNodes();
// Releases everything the arena handed out.
void arenaFree();
} // namespace Compiler
