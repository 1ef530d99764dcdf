// The compiler's arena (see compilerArena.h): each part hands out pieces from blocks chained
// newest first. A part's first block is small; each further block is as large as all before
// it together, so a large script's tree lies in a few large blocks. Blocks of 64 KB and more
// are page mappings of their own, unmapped when they are freed: the memory of a large
// script's constants and tree goes back to the system once compiled, where freed heap blocks
// would stay resident and be passed over by the many small pieces a run then makes. Smaller
// blocks go back to the heap. Releasing the nodes keeps the part's first block, which the
// next declaration's nodes reuse.
#include "console/compiler/compilerArena.h"

#include <cstring>

#include "console/compiler/compileSession.h"
#include "core/memory.h"
#include "platform/pageBuffer.h"

struct Compiler::ArenaBlock
{
   ArenaBlock* older;
   U64 size; // bytes of data after the header
   U64 used;
   bool paged; // a page mapping of its own, else a heap block
};

namespace
{
using Compiler::ArenaPart;
using Block = Compiler::ArenaBlock;

// Every piece starts on this boundary, enough for pointers and doubles.
constexpr U64 Alignment = 8;
constexpr U64 FirstBlockSize = 16 * 1024;
// Blocks this large or larger are page mappings of their own.
constexpr U64 PagedBlockSize = 64 * 1024;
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
      // A mapping the system refuses comes from the heap, which reports running out.
      block = blockSize >= PagedBlockSize ? reinterpret_cast<Block*>(Platform::allocatePageBuffer(HeaderSize + blockSize))
                                          : nullptr;
      bool paged = block;
      if (!paged)
         block = static_cast<Block*>(Memory::alloc(HeaderSize + blockSize));
      block->paged = paged;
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
      if (block->paged)
         Platform::freePageBuffer(reinterpret_cast<char*>(block), HeaderSize + block->size);
      else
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
