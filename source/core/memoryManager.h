// Introspection of the engine's memory manager: block details, free-tree statistics, a full
// consistency check and the allocation break. Present only when the engine is built on its
// own allocator (QUORREL_SYSTEM_ALLOCATOR undefined).
#pragma once

#include "platform/types.h"

namespace MemoryManager
{
// A debugger sets allocationBreak to stop the allocation at which the allocation count
// reaches it. U32_MAX means no break.
extern U32 allocationBreak;
// The allocation count: two steps per allocation, on every thread.
U32 getAllocationCount();

// Block flags: 0 free; 1 in use (operator new, Memory::alloc, Memory::realloc); 3 in use from
// operator new[]; 4 free in a thread's cache; 8 is added to the block a moving Memory::realloc
// returns.
enum BlockFlags : U32
{
   BlockFree = 0,
   BlockInUse = 1,
   BlockArray = 3,
   BlockCached = 4,
   BlockMoved = 8,
};

// Threads are spread over this many heaps, each with its own free tree and lock.
constexpr U32 HeapCount = 16;

struct BlockInfo
{
   U32 payloadSize;
   U32 flags;
   U32 heap; // the heap whose tree the block goes back to; HeapCount for a block mapped on its own
   // Payloads of the neighbouring blocks in the same page; null at the page's ends.
   const void* prevPayload;
   const void* nextPayload;
};

// The block whose payload starts at p (a pointer the manager handed out, in use or since freed
// but not merged away).
BlockInfo getBlockInfo(const void* p);
// The payload size of the largest free block in any heap's free tree; 0 when they are empty.
U32 getLargestFreeSize();
// The number of free blocks: in every heap's free tree and in every thread's cache.
U32 getFreeBlockCount();
// Bounds the bytes of freed small blocks the calling thread keeps for reuse without the lock
// (DefaultThreadCacheLimit unless set); what is over the bound goes back to the blocks' trees at once. 0 turns
// the thread's cache off: every free then goes straight to its tree and merges with its neighbours.
void setThreadCacheLimit(U32 bytes);
constexpr U32 DefaultThreadCacheLimit = 4 * 1024 * 1024;
// Checks every heap's pages, blocks, free lists, tree nodes and spare nodes, the mapped blocks
// and the calling thread's cache: null when everything holds, otherwise a description of the first
// broken invariant. The cached blocks of all threads are counted against the caches' counts,
// so the check is exact while no other thread allocates or frees.
const char* checkHeap();
// Prints the 'memory free' statistics: free blocks, and their depths in the free trees, by size
// class. This is the body of the script function FreeMemoryDump.
void freeMemoryDump();
} // namespace MemoryManager
