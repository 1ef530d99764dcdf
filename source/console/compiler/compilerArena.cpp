// The compiler's arena (see compilerArena.h): each part hands out pieces from blocks chained
// newest first. A part's first block is small; each further block is as large as all before
// it together, so a large script's tree lies in a few large blocks. The memory manager gives
// blocks over its 8 MB heap page mappings of their own and unmaps them when they are freed, so
// the memory of a very large tree goes back to the system when it is released; smaller blocks
// go back to the heap, where the tables and variables made after the tree reuse them.
// Releasing the nodes keeps the part's first block, which the next declaration's nodes reuse.
#include "console/compiler/compilerArena.h"

#include <cstring>

#include "console/compiler/compileSession.h"
#include "core/memory.h"

struct Compiler::ArenaBlock
{
   ArenaBlock* older;
   U64 size; // bytes of data after the header
   U64 used;
};

namespace
{
using Compiler::ArenaPart;
using Block = Compiler::ArenaBlock;

// Every piece starts on this boundary, enough for pointers and doubles.
constexpr U64 Alignment = 8;
constexpr U64 FirstBlockSize = 16 * 1024;
constexpr U64 HeaderSize = (sizeof(Block) + Alignment - 1) & ~(Alignment - 1);

Compiler::Arena& arena()
{
   return CompileSession::current().arena;
}

U8* dataOf(Block* block)
{
   return reinterpret_cast<U8*>(block) + HeaderSize;
}

void* allocateIn(ArenaPart& part, U32 size)
{
   U64 taken = (U64(size) + Alignment - 1) & ~(Alignment - 1);
   Block* block = part.newest;
   if (!block || block->used + taken > block->size)
   {
      U64 blockSize = part.total < FirstBlockSize ? FirstBlockSize : part.total;
      if (blockSize < taken)
         blockSize = taken;
      block = static_cast<Block*>(Memory::alloc(HeaderSize + blockSize));
      block->older = part.newest;
      block->size = blockSize;
      block->used = 0;
      part.newest = block;
      part.total += blockSize;
   }
   void* piece = dataOf(block) + block->used;
   block->used += taken;
   return piece;
}

// Frees the part's blocks, keeping the oldest one (emptied) when keepFirst.
void release(ArenaPart& part, bool keepFirst)
{
   while (Block* block = part.newest)
   {
      if (keepFirst && !block->older)
      {
         block->used = 0;
         part.total = block->size;
         return;
      }
      part.newest = block->older;
      Memory::free(block);
   }
   part.total = 0;
}
} // namespace

void* Compiler::nodeAlloc(U32 size)
{
   return allocateIn(arena().nodes, size);
}

void* Compiler::arenaAlloc(U32 size)
{
   return allocateIn(arena().lasting, size);
}

char* Compiler::arenaCopy(const char* text, U32 length)
{
   char* copy = static_cast<char*>(arenaAlloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   return copy;
}

void Compiler::releaseNodes()
{
   release(arena().nodes, true);
}

void Compiler::arenaFree()
{
   release(arena().nodes, false);
   release(arena().lasting, false);
}
