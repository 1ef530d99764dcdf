// Introspection of the engine's memory manager: block details, free-tree statistics, a full
// consistency check and the allocation break. Present only when the engine is built on its
// own allocator (QUORREL_SYSTEM_ALLOCATOR undefined).
#pragma once

#include "platform/types.h"

namespace MemoryManager
{
// Counts allocations (two steps per allocation); a debugger sets allocationBreak to stop the
// allocation at which the count reaches it. U32_MAX means no break.
extern U32 allocationCount;
extern U32 allocationBreak;

// Block flags: 0 free; 1 in use (operator new, Memory::alloc, Memory::realloc); 3 in use from
// operator new[]; 8 is added to the block a moving Memory::realloc returns.
enum BlockFlags : U32
{
   BlockFree = 0,
   BlockInUse = 1,
   BlockArray = 3,
   BlockMoved = 8,
};

struct BlockInfo
{
   U32 payloadSize;
   U32 flags;
   // Payloads of the neighbouring blocks in the same page; null at the page's ends.
   const void* prevPayload;
   const void* nextPayload;
};

// The block whose payload starts at p (a pointer the manager handed out, in use or since freed
// but not merged away).
BlockInfo getBlockInfo(const void* p);
// The payload size of the largest free block; 0 when no block is free.
U32 getLargestFreeSize();
// The number of free blocks.
U32 getFreeBlockCount();
// Checks every page, block, free list, tree node and the spare nodes: null when everything
// holds, otherwise a description of the first broken invariant.
const char* checkHeap();
// Prints the 'memory free' statistics: free blocks, and their depths in the free tree, by size
// class. This is the body of the script function FreeMemoryDump.
void freeMemoryDump();
} // namespace MemoryManager
