// The memory manager's heaps: several free trees, each over its own part of the address range,
// with its own pages and its own lock, so that threads bound to different heaps never wait for
// each other or share the tree's data in their caches. A thread is bound to the heap that has
// the fewest threads when it first needs one; a block goes back to the heap whose part of the
// range holds it, whichever thread frees it.
#pragma once

#include <pthread.h>

#include "core/memoryManager.h"
#include "core/memoryManagerSizeIndex.h"

namespace MemoryHeap
{
using MemoryManager::HeapCount;

// Aligned to cache lines: the lock and the tree's root are written by the heap's threads only.
struct alignas(64) Heap
{
   // Recursive: the out-of-memory path allocates its message while a lock is held.
   pthread_mutex_t mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
   U32 allocations = 0; // allocations counted under the lock, read by any thread
   U32 threads = 0;     // threads bound to the heap, changed atomically
   Ref root = 0;        // the free tree; 0 is the nil node, shared by every heap and never written
   Ref spareNodes = 0;  // linked through their parent field
   Page* pages = nullptr; // page list, newest first
   U8* begin = nullptr;   // the heap's part of the arena: pages are taken from begin up to end
   // The end of the newest page: the next page starts here, a block page after the heap's first
   // at the next large-page boundary (memoryManagerArena.cpp).
   U8* top = nullptr;
   U8* committed = nullptr;
   U8* end = nullptr;
   SizeIndex sizes;
};

extern Heap gHeaps[HeapCount];
// log2 of the bytes of each heap's part of the arena; set when the arena is reserved.
extern U32 gHeapShift;

// The heap whose part of the arena holds p, an arena payload or block.
inline Heap& heapOf(const void* p)
{
   return gHeaps[U64(static_cast<const U8*>(p) - gArenaBase) >> gHeapShift];
}

// True when p could be a payload handed out by the arena. Inline, as every free and resize asks
// it first. Runs without the lock: a heap's pages only grow, and a block handed out is below the
// top that any thread holding it can see.
[[gnu::always_inline]] inline bool isArenaPayload(const void* p)
{
   const U8* address = static_cast<const U8*>(p);
   const U8* base = __atomic_load_n(&gArenaBase, __ATOMIC_ACQUIRE);
   if (!base || address < base || address >= gArenaEnd || (U64(address - base) & (Unit - 1)) != 0)
      return false;
   const Heap& heap = heapOf(p);
   const U8* first = heap.begin + (&heap == gHeaps ? sizeof(TreeNode) : 0) + PageHeaderSize + BlockHeaderSize;
   return address >= first && address < __atomic_load_n(&heap.top, __ATOMIC_RELAXED);
}

// The heap the calling thread is bound to (memoryManagerThreadCache.cpp).
Heap& boundHeap();

// A heap's lock held for a scope. A waiter spins briefly and then sleeps, so a long holder
// burns no core. No thread holds two heaps' locks at once except to look at every heap.
class HeapLock
{
public:
   explicit HeapLock(Heap& heap);
   ~HeapLock();
   HeapLock(const HeapLock&) = delete;
   HeapLock& operator=(const HeapLock&) = delete;

private:
   Heap& mHeap;
};

// Every heap's lock, in order, and then the registry's: for the dump, the checks and the
// counters, which look at all of them at once.
class EveryHeapLock
{
public:
   EveryHeapLock() = default;
   EveryHeapLock(const EveryHeapLock&) = delete;
   EveryHeapLock& operator=(const EveryHeapLock&) = delete;

private:
   struct AllHeaps
   {
      AllHeaps();
      ~AllHeaps();
   };
   AllHeaps mHeaps; // taken first
   RegistryLock mRegistry;
};

// Gives the calling thread's cached blocks back to their heaps; false when it held none
// (memoryManagerThreadCache.cpp). Takes the heaps' locks one at a time.
bool returnOwnThreadCache();

// Runs take (BlockHeader* (Heap&), null when the heap's part of the arena is used up) under the
// lock of the calling thread's heap; when that heap has no room, under the lock of each other
// heap in turn. When none has room, the thread's cached blocks go back to their heaps and every
// heap is tried once more before the process ends. No heap's lock is held when it is called.
template <class Take>
BlockHeader* takeWithRoom(Take take)
{
   const U32 own = U32(&boundHeap() - gHeaps);
   for (int pass = 0; pass < 2; pass++)
   {
      for (U32 step = 0; step < HeapCount; step++)
      {
         Heap& heap = gHeaps[(own + step) % HeapCount];
         HeapLock lock(heap);
         if (BlockHeader* b = take(heap))
            return b;
      }
      if (!returnOwnThreadCache())
         break;
   }
   outOfMemory();
}
} // namespace MemoryHeap
