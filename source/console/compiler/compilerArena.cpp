// The compiler's arena (see compilerArena.h): pieces handed out from blocks chained newest
// first. A compilation's first block is small; each further block is as large as all before
// it together, so a large script's tree lies in a few large blocks. The memory manager gives
// large blocks mappings of their own and unmaps them when they are freed, so the memory of a
// large tree goes back to the system when the compilation ends instead of staying in the heap
// under the tables made after it.
#include "console/compiler/compilerArena.h"

#include <cstring>

#include "core/memory.h"

namespace
{
struct Block
{
   Block* older;
   U64 size; // bytes of data after the header
   U64 used;
};

// Every piece starts on this boundary, enough for pointers and doubles.
constexpr U64 Alignment = 8;
constexpr U64 FirstBlockSize = 16 * 1024;
constexpr U64 HeaderSize = (sizeof(Block) + Alignment - 1) & ~(Alignment - 1);

struct Arena
{
   Block* newest = nullptr;
   U64 total = 0; // data bytes of every block
};

Arena gArena;

U8* dataOf(Block* block)
{
   return reinterpret_cast<U8*>(block) + HeaderSize;
}
} // namespace

void* Compiler::arenaAlloc(U32 size)
{
   U64 taken = (U64(size) + Alignment - 1) & ~(Alignment - 1);
   Block* block = gArena.newest;
   if (!block || block->used + taken > block->size)
   {
      U64 blockSize = gArena.total < FirstBlockSize ? FirstBlockSize : gArena.total;
      if (blockSize < taken)
         blockSize = taken;
      block = static_cast<Block*>(Memory::alloc(HeaderSize + blockSize));
      block->older = gArena.newest;
      block->size = blockSize;
      block->used = 0;
      gArena.newest = block;
      gArena.total += blockSize;
   }
   void* piece = dataOf(block) + block->used;
   block->used += taken;
   return piece;
}

char* Compiler::arenaCopy(const char* text, U32 length)
{
   char* copy = static_cast<char*>(arenaAlloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   return copy;
}

void Compiler::arenaFree()
{
   while (Block* block = gArena.newest)
   {
      gArena.newest = block->older;
      Memory::free(block);
   }
   gArena.total = 0;
}
