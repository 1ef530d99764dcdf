// The compiler's arena over one DataChunker (see compilerArena.h).
#include "console/compiler/compilerArena.h"

#include <cstring>

#include "core/dataChunker.h"

namespace
{
DataChunker& arena()
{
   // Made on first use so that no compilation depends on static construction order.
   static DataChunker chunker;
   return chunker;
}
} // namespace

void* Compiler::arenaAlloc(U32 size)
{
   return arena().alloc(size);
}

char* Compiler::arenaCopy(const char* text, U32 length)
{
   char* copy = static_cast<char*>(arena().alloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   return copy;
}

void Compiler::arenaFree()
{
   arena().freeBlocks();
}
