// The engine's memory manager: best-fit allocation from block pages over the free trees of its
// heaps (memoryManagerHeaps.h), each under its own lock, behind the Memory interface. Small
// sizes go through the calling thread's cache first (memoryManagerThreadCache.cpp), which
// enters the trees in batches; blocks too large for a block page get a mapping of their own
// (memoryManagerLarge.cpp). A lock is held for tree work only: copying a moved block's contents
// and the system calls run outside.
#include <cstring>

#include "core/memory.h"
#include "core/memoryManager.h"
#include "core/memoryManagerHeaps.h"
#include "core/memoryManagerThreadCache.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"

using namespace MemoryHeap;

U32 MemoryManager::allocationBreak = U32_MAX;

namespace MemoryHeap
{
U32 gRegistryAllocations = 0;
}

namespace
{
// The registry's Mutex is created by its first use, and creating it allocates its own holder,
// which re-enters the allocator. The creating thread marks itself so that this nested
// allocation takes no registry lock; the flag is per thread and the creation runs inside a
// function-local static, so any other thread arriving meanwhile waits for the creation to
// finish instead of slipping into the registry unlocked.
thread_local bool tCreatingMutex = false;

Mutex* createAllocatorMutex()
{
   tCreatingMutex = true;
   Mutex* mutex = createMutex();
   tCreatingMutex = false;
   return mutex;
}

Mutex* allocatorMutex()
{
   if (tCreatingMutex)
      return nullptr;
   static Mutex* const mutex = createAllocatorMutex();
   return mutex;
}

// The payload size for a request of n bytes: raised to a multiple of 16, at least 16 so that
// even 0 bytes give a unique pointer. Sizes no page can describe end in the out-of-memory path.
U32 payloadSizeFor(std::size_t n)
{
   if (n > MaxPayload)
      outOfMemory();
   return n == 0 ? Unit : U32((n + Unit - 1) & ~std::size_t(Unit - 1));
}

BlockHeader* nextOf(BlockHeader* b)
{
   return b->next ? block(b->next) : nullptr;
}

// Joins b's next block (already out of the free tree) onto b.
void absorbNext(BlockHeader* b)
{
   BlockHeader* next = block(b->next);
   b->size += next->size + BlockHeaderSize;
   b->next = next->next;
   if (b->next)
      storePrev(block(b->next), refOf(b));
}

// A block whose payload is aligned to alignment (a power of two above 16). It is cut from a
// block large enough for any position; the slack in front becomes a free block of its own
// (at least 16 bytes, since a block's payload is 16-aligned), so the payload has an ordinary
// header and is freed like any other.
BlockHeader* takeAlignedBlock(Heap& heap, U32 size, std::size_t alignment, PageUse pageUse)
{
   BlockHeader* b = takeBlock(heap, U32(size + alignment + Unit), pageUse);
   if (!b)
      return nullptr;
   U8* payload = static_cast<U8*>(payloadOf(b));
   const std::size_t mask = alignment - 1;
   U8* aligned = reinterpret_cast<U8*>((reinterpret_cast<std::size_t>(payload) + mask) & ~mask);
   if (aligned == payload)
      return b;
   if (U64(aligned - payload) < MinSplitRemainder)
      aligned += alignment;
   BlockHeader* a = headerOf(aligned);
   const U32 lead = U32(aligned - payload);
   a->next = b->next;
   storePrev(a, refOf(b));
   if (a->next)
      storePrev(block(a->next), refOf(a));
   a->size = b->size - lead;
   b->next = refOf(a);
   b->size = lead - BlockHeaderSize;
   storeFlags(b, FlagFree);
   insertFree(heap, b);
   return a;
}

// Allocation through a heap's tree under its lock: sizes no cache keeps, aligned requests, and
// every allocation while an allocation break is set. When the tree of the calling thread's heap
// has no fit but the heap has room for another page, the thread's cached blocks go back to their
// trees first, where they merge with their free neighbours, and the tree is asked again before
// the heap grows: cached blocks pin the free space around them, and a heap that grew past them
// instead would spread its live blocks over ever more memory, and so over more of the
// processor's caches. A heap without room goes on in the other heaps as before, the cache kept.
// A block that moves to grow asks for room behind it (growthRoom bytes more): the smallest free
// block that holds both is cut down to the size, and the rest stays free right behind it, so
// that the block's next growth can be made in place; without such a block it is placed as any.
void* allocateShared(U32 size, std::size_t alignment, U32 flags, U32 growthRoom = 0)
{
   const auto take = [&](Heap& heap, PageUse pageUse) {
      BlockHeader* b = nullptr;
      if (growthRoom)
         b = takeBlock(heap, size + growthRoom, PageUse::Refused);
      if (!b)
         b = alignment > Unit ? takeAlignedBlock(heap, size, alignment, pageUse) : takeBlock(heap, size, pageUse);
      if (b)
      {
         split(heap, b, size);
         storeFlags(b, flags);
         countAllocation(heap.allocations);
      }
      return b;
   };
   bool roomForPage;
   {
      Heap& heap = boundHeap();
      HeapLock lock(heap);
      if (BlockHeader* b = take(heap, PageUse::Refused))
         return payloadOf(b);
      roomForPage = U64(heap.end - heap.top) >= U64(MinBlockPageSize) + PageHeaderSize;
   }
   if (roomForPage)
      returnOwnThreadCache();
   return payloadOf(takeWithRoom([&](Heap& heap) { return take(heap, PageUse::Allowed); }));
}

// Pointers that are neither in the arena nor a live mapped block would corrupt the heap, so
// freeing or resizing one stops the program with a clear report.
void checkKnown(bool known, const void* p, const char* operation)
{
   AssertFatal(known, formatToScratch("%s - %p was not allocated by the memory manager", operation, p));
}

[[gnu::cold, gnu::noinline]] void reportNotInUse(const void* p, const char* operation)
{
   AssertFatal(false, formatToScratch("%s - %p is not in use (freed twice?)", operation, p));
}

// The header of an arena payload being freed or resized; a block not in use (already freed,
// or waiting in a thread's cache) stops the program the same way. The test is inline, as every
// free and resize makes it; the report is out of line.
[[gnu::always_inline]] inline BlockHeader* inUseHeaderOf(const void* p, const char* operation)
{
   BlockHeader* b = headerOf(p);
   if (!(loadFlags(b) & FlagInUse)) [[unlikely]]
      reportNotInUse(p, operation);
   return b;
}

// Copies a block's contents into the block it moves to, frees it and marks the new one as
// moved. Without the lock: both blocks belong to the caller.
void* finishMove(void* p, U32 oldSize, void* moved, std::size_t n)
{
   std::memcpy(moved, p, oldSize < n ? oldSize : n);
   MemoryHeap::release(p);
   BlockHeader* b = headerOf(moved);
   storeFlags(b, loadFlags(b) + FlagMoved);
   return moved;
}

void* moveBlock(void* p, U32 oldSize, std::size_t n)
{
   return finishMove(p, oldSize, MemoryHeap::allocate(n, Unit, FlagInUse), n);
}

// Resizes an arena block in place, with its heap's lock held: grows it into a free next block
// that makes it large enough, or shrinks it. False when it has to move.
bool resizeInPlace(Heap& heap, BlockHeader* b, U32 size)
{
   BlockHeader* next = nextOf(b);
   if (next && isFreeInTree(next) && U64(b->size) + next->size + BlockHeaderSize >= size)
   {
      removeFree(heap, next);
      absorbNext(b);
      split(heap, b, size);
      return true;
   }
   if (size < b->size)
   {
      split(heap, b, size);
      return true;
   }
   return false;
}

// Resizes an arena block in place under its heap's lock; false when it has to move.
bool resizeInPlaceLocked(BlockHeader* b, U32 size)
{
   Heap& heap = heapOf(b);
   HeapLock lock(heap);
   return resizeInPlace(heap, b, size);
}

// A block of a cached size at least this large that grows into a free next block in its tree
// does so in place: copying it would cost more than the heap's lock.
constexpr U32 GrowInPlaceMin = 512;

// True when b's next block is free in its tree. Read without the lock, so only a hint that
// resizeInPlace checks again under it: the next block's header stays where it is while b is in
// use, but another thread may take the block or free it meanwhile.
bool nextLooksFree(const BlockHeader* b)
{
   return b->next && isFreeInTree(block(b->next));
}

// The room a block that moves to grow to size bytes asks for behind it: half the size again,
// as growing arrays grow, when that still fits in a block page.
U32 growthRoomFor(U32 size)
{
   const U32 room = (size / 2 + Unit - 1) & ~(Unit - 1);
   return U64(size) + room + BlockHeaderSize <= MinBlockPageSize ? room : 0;
}

// A block of a cached size changing to another cached size shrinks in place, its rest going to
// the thread's cache, without the lock. It grows by moving between the thread's cache classes,
// also without the lock, unless it is large and its next block is free in the tree. Other sizes
// grow or shrink in place when their heap's tree allows, and otherwise move to a block of the
// calling thread's heap.
void* resizeArenaBlock(BlockHeader* b, U32 size, std::size_t n)
{
   void* p = payloadOf(b);
   if (isCachedSize(b->size) && isCachedSize(size) && threadCacheActive())
   {
      if (size < b->size)
      {
         shrinkSmall(b, size);
         return p;
      }
      if (b->size >= GrowInPlaceMin && nextLooksFree(b) && resizeInPlaceLocked(b, size))
         return p;
      return moveBlock(p, b->size, n);
   }
   if (needsOwnMapping(size, Unit))
      return moveBlock(p, b->size, n);
   if (resizeInPlaceLocked(b, size))
      return p;
   return finishMove(p, b->size, allocateShared(size, Unit, FlagInUse, growthRoomFor(size)), n);
}

// A mapped block remaps to another large size and moves to a page block otherwise.
void* resizeMappedBlock(void* p, U32 size, std::size_t n)
{
   if (needsOwnMapping(size, Unit))
      if (void* remapped = remapMapped(p, size))
         return remapped;
   return moveBlock(p, headerOf(p)->size, n);
}
} // namespace

BlockHeader* MemoryHeap::cutFront(BlockHeader* b, U32 size, U32 restFlags)
{
   BlockHeader* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<U8*>(payloadOf(b)) + size);
   const Ref next = b->next;
   const Ref restRef = refOf(rest);
   rest->next = next;
   storePrev(rest, refOf(b));
   rest->size = b->size - size - BlockHeaderSize;
   storeFlags(rest, restFlags);
   if (next)
      storePrev(block(next), restRef);
   b->next = restRef;
   b->size = size;
   return rest;
}

void MemoryHeap::split(Heap& heap, BlockHeader* b, U32 size)
{
   if (U64(b->size) >= U64(size) + MinSplitRemainder)
      insertFree(heap, cutFront(b, size, FlagFree));
}

BlockHeader* MemoryHeap::takeBlock(Heap& heap, U32 size, PageUse pageUse)
{
   if (BlockHeader* b = findBestFit(heap, size))
   {
      removeFree(heap, b);
      return b;
   }
   if (pageUse == PageUse::Refused)
      return nullptr;
   const U64 space = U64(size) + BlockHeaderSize > MinBlockPageSize ? U64(size) + BlockHeaderSize : MinBlockPageSize;
   Page* page = takePage(heap, space);
   if (!page)
      return nullptr;
   BlockHeader* b = reinterpret_cast<BlockHeader*>(page->data);
   page->firstBlock = b;
   b->next = 0;
   storePrev(b, 0);
   b->size = U32(space - BlockHeaderSize);
   storeFlags(b, FlagFree);
   return b;
}

void MemoryHeap::releaseLocked(Heap& heap, BlockHeader* b)
{
   storeFlags(b, FlagFree);
   BlockHeader* next = nextOf(b);
   if (next && isFreeInTree(next))
   {
      removeFree(heap, next);
      absorbNext(b);
   }
   const Ref prevRef = loadPrev(b);
   BlockHeader* prev = prevRef ? block(prevRef) : nullptr;
   if (prev && isFreeInTree(prev))
   {
      removeFree(heap, prev);
      absorbNext(prev);
      b = prev;
   }
   insertFree(heap, b);
}

U32 MemoryHeap::countedAllocations()
{
   U32 count = __atomic_load_n(&gRegistryAllocations, __ATOMIC_RELAXED);
   for (const Heap& heap : gHeaps)
      count += __atomic_load_n(&heap.allocations, __ATOMIC_RELAXED);
   for (const ThreadCache* cache = threadCacheList(); cache; cache = cache->next)
      count += __atomic_load_n(&cache->allocations, __ATOMIC_RELAXED);
   return count;
}

// Allocation break: stops in the debugger when the count reaches the break number set from a
// debugger. Counted twice, as the debugger's break numbers expect: allocation k is caught by
// the numbers 2k - 2 and 2k - 1.
void MemoryHeap::countAllocation(U32& counter)
{
   for (int step = 0; step < 2; step++)
   {
      if (__atomic_load_n(&MemoryManager::allocationBreak, __ATOMIC_RELAXED) != U32_MAX)
      {
         RegistryLock lock;
         if (countedAllocations() == MemoryManager::allocationBreak)
            Platform::breakIntoDebugger();
      }
      __atomic_store_n(&counter, counter + 1, __ATOMIC_RELAXED);
   }
}

// While the Mutex is being created no lock is taken, and none is needed: nothing the registry
// guards exists yet. A waiter spins briefly in Mutex::lock and then sleeps, so a long holder
// burns no core.
MemoryHeap::RegistryLock::RegistryLock() : mMutex(allocatorMutex())
{
   if (mMutex)
      mMutex->lock(true);
}

MemoryHeap::RegistryLock::~RegistryLock()
{
   if (mMutex)
      mMutex->unlock();
}

void* MemoryHeap::allocate(std::size_t n, std::size_t alignment, U32 flags)
{
   PROFILE_START(MemoryAlloc);
   const U32 size = payloadSizeFor(n);
   // An aligned block is cut from one with room for any position of the payload.
   if (alignment > Unit && (alignment > MaxPayload || U64(size) + alignment + Unit > MaxPayload))
      outOfMemory();
   void* p = alignment <= Unit && isCachedSize(size) ? allocateSmall(size, flags) : nullptr;
   if (!p && needsOwnMapping(size, alignment))
   {
      p = allocateMapped(size, alignment, flags);
      RegistryLock lock;
      countAllocation(gRegistryAllocations);
   }
   else if (!p)
      p = allocateShared(size, alignment, flags);
   PROFILE_END();
   return p;
}

void MemoryHeap::release(void* p)
{
   if (!p)
      return;
   PROFILE_START(MemoryFree);
   if (isArenaPayload(p))
   {
      BlockHeader* b = inUseHeaderOf(p, "Memory::free");
      if (isCachedSize(b->size))
         releaseSmall(b);
      else
      {
         Heap& heap = heapOf(b);
         HeapLock lock(heap);
         releaseLocked(heap, b);
      }
   }
   else
      checkKnown(releaseMapped(p), p, "Memory::free");
   PROFILE_END();
}

void* Memory::alloc(std::size_t n)
{
   return MemoryHeap::allocate(n, Unit, FlagInUse);
}

void Memory::free(void* p)
{
   MemoryHeap::release(p);
}

void* Memory::realloc(void* p, std::size_t n)
{
   if (n == 0)
   {
      MemoryHeap::release(p);
      return nullptr;
   }
   if (!p)
      return MemoryHeap::allocate(n, Unit, FlagInUse);

   const bool inArena = isArenaPayload(p);
   if (!inArena)
      checkKnown(isMappedPayload(p), p, "Memory::realloc");
   BlockHeader* b = inArena ? inUseHeaderOf(p, "Memory::realloc") : headerOf(p);
   const U32 size = payloadSizeFor(n);
   if (size == b->size)
      return p;
   PROFILE_START(MemoryRealloc);
   void* result = inArena ? resizeArenaBlock(b, size, n) : resizeMappedBlock(p, size, n);
   PROFILE_END();
   return result;
}
