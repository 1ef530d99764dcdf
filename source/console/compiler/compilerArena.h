// The compiler's arena: the memory of one compilation, handed out in pieces and released all
// at once. It has two parts: the syntax-tree nodes, which a compilation that generates code
// while it parses releases after each top-level declaration; and the texts of string tokens
// and the constant-table entries, which stay until the compilation ends. Each compilation
// session (compileSession.h) has its own arena; these functions use the current session's.
#pragma once

#include "platform/types.h"

namespace Compiler
{
struct ArenaBlock;

// One part of an arena: its blocks chained newest first.
struct ArenaPart
{
   ArenaBlock* newest = nullptr;
   U64 total = 0; // data bytes of every block
};

struct Arena
{
   ArenaPart nodes;
   ArenaPart lasting;
};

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
