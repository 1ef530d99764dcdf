// Per-thread caches of free small blocks in front of the shared free tree.
//
// Every thread that allocates gets a cache: for each payload size up to 16 KB (one class per
// multiple of 16) a list of blocks it freed, with a bitmap of the classes that hold any.
// Allocation and free of a cached size run on the calling thread alone, with no lock and no
// atomic read-modify-write; the trees, their best fit and their merging stay what they are and
// are only entered under a heap's lock, in batches:
// - allocation takes a block of its class; else the best fit among the cached blocks (the
//   smallest class above that holds one), cut down to the size, its rest staying cached; else,
//   under the lock of the thread's heap, a run of almost 16 KB (or the size, when larger) by
//   best fit from its tree, cut the same way, so that the next misses are served from its rest;
// - free pushes the block onto its class. A class is bounded (about 256 KB of blocks, between
//   4 and 256, at first; a class its own thread overfills and then empties again doubles its
//   bound at that miss, up to about 1 MB and 8192 blocks, so that a wave of a few thousand
//   objects made and deleted together comes back from the cache rather than the tree, while
//   blocks handed over by another thread do not pile up) and so is the whole cache
//   (DefaultThreadCacheLimit, 4 MB, unless set): a full class returns half its blocks, and a
//   cache over its bound returns blocks, the largest sizes first, down to half the bound; each
//   block goes back to the tree of its own heap, which merges it with its free neighbours, one
//   lock taken for each run of blocks of one heap;
// - when the thread ends (a thread-specific key's destructor, which runs after the thread's
//   C++ thread_local destructors) its cache goes back to the trees whole, its heap counts one
//   thread less, and anything the thread frees after that goes straight to the block's tree.
//
// A block belongs to no thread: one freed on another thread than the one that allocated it
// simply joins the freeing thread's cache, and goes back to its own heap from there.
// A cached block is marked with its own flag value: it is not in use, so freeing it again is
// caught by the same check as any double free, and it is not free to the tree, so no
// neighbour merges with it while a thread holds it. Its header's previous link may change
// under its heap's lock as its neighbour merges, and the owner never reads it outside that
// lock. The owner writes flags without a lock, and, when it cuts a cached block, the next
// block's previous link; both are atomics, and the link is published only once the new
// block's header is complete, so a thread freeing that next block under the heap's lock sees
// a whole cached neighbour and leaves it alone.
//
// The free-memory dump and getFreeBlockCount count cached blocks as free (each cache's
// counts are readable under the registry lock); when no heap has room, the calling thread's
// cache goes back to the trees and every heap is tried again before the process ends, and it
// also goes back, to merge there, before a request its heap's tree cannot fit grows the heap.
// Allocations served from a cache are counted in the cache and added to the global counter
// when it is read; while a debugger has set an allocation break, every allocation takes the
// locked path so that the break stops at the right one.
#include "core/memoryManagerThreadCache.h"

#include "core/memoryManagerHeaps.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

using namespace MemoryHeap;

thread_local constinit ThreadCache* MemoryHeap::tCache = nullptr;

namespace
{
// A miss takes this much from the tree at once (the largest cached size less a header, so that
// the rest of any cut stays a cached size).
constexpr U32 RunBytes = CachedSizeLimit - Unit;

// Constant-initialised, so reaching them costs no guard on the fast paths.
thread_local bool tRetired = false;
thread_local Heap* tHeap = nullptr;

ThreadCache* gCaches = nullptr;
pthread_key_t gRetireKey;

// The smallest class from c up that holds blocks, or 0.
U32 firstPresentFrom(const ThreadCache* cache, U32 c)
{
   for (U32 word = c / 64; word < (CacheClasses + 63) / 64; word++)
   {
      const U64 bits = cache->present[word] & (word == c / 64 ? ~U64(0) << (c % 64) : ~U64(0));
      if (bits)
         return word * 64 + U32(__builtin_ctzll(bits));
   }
   return 0;
}

// Cuts b, out of the cache, down to size bytes when the rest can form a block; the rest stays
// in the cache. Without the lock: both blocks belong to this thread.
BlockHeader* fitCached(ThreadCache* cache, BlockHeader* b, U32 size)
{
   if (U64(b->size) >= U64(size) + MinSplitRemainder)
      push(cache, cutFront(b, size, FlagCached));
   return b;
}

// Gives blocks back to the trees of their heaps, holding one heap's lock at a time: a run of
// blocks of one heap goes back under one lock.
class BlockReturn
{
public:
   void giveBack(BlockHeader* b)
   {
      Heap& heap = heapOf(b);
      if (&heap != mHeap)
      {
         mLock.reset();
         mLock.emplace(heap);
         mHeap = &heap;
      }
      releaseLocked(heap, b);
   }

private:
   Heap* mHeap = nullptr;
   std::optional<HeapLock> mLock;
};

void returnBlocks(ThreadCache* cache, U32 c, U32 count)
{
   BlockReturn back;
   for (; count > 0; count--)
      back.giveBack(pop(cache, c));
}

// Returns blocks, largest sizes first, until the cache holds at most target bytes.
void trim(ThreadCache* cache, U64 target)
{
   BlockReturn back;
   for (U32 c = CacheClasses - 1; c > 0 && cache->bytes > target; c--)
      while (cache->count[c] > 0 && cache->bytes > target)
         back.giveBack(pop(cache, c));
}

// A block of exactly size bytes (or 16 more, when the rest was too small to split) from the
// heap's tree, its lock held; null when the heap has no room (or, with pages refused, when the
// tree has no fit).
BlockHeader* takeSized(Heap& heap, U32 size, PageUse pageUse = PageUse::Allowed)
{
   BlockHeader* b = takeBlock(heap, size, pageUse);
   if (b)
      split(heap, b, size);
   return b;
}

// What a miss of size bytes takes from the heap's tree, its lock held: for a thread that
// caches (withRun), a run of RunBytes, whose rest serves the next misses without the lock; where
// the tree holds no free block that large, its largest free block that holds the size, whole,
// as a shorter run. A run from a new page comes only when the tree holds neither: taking it
// while the tree holds blocks of the size (given back by caches) would leave them unused, and
// the heap would grow with every wave of such blocks made and freed.
BlockHeader* takeForMiss(Heap& heap, U32 size, bool withRun)
{
   if (!withRun || size >= RunBytes)
      return takeSized(heap, size);
   if (BlockHeader* run = takeSized(heap, RunBytes, PageUse::Refused))
      return run;
   if (const Ref largest = heap.sizes.below(RunBytes); largest && node(largest)->size >= size)
   {
      BlockHeader* b = block(node(largest)->head);
      removeFree(heap, b);
      return b;
   }
   return takeSized(heap, RunBytes);
}

// Flags a block just taken from its heap's tree before the heap's lock is released, so that a
// thread freeing its neighbour meanwhile does not take it for a free block; null stays null.
BlockHeader* markTaken(BlockHeader* b, U32 flags)
{
   if (b)
      storeFlags(b, flags);
   return b;
}

void freeIntoTree(BlockHeader* b)
{
   Heap& heap = heapOf(b);
   HeapLock lock(heap);
   releaseLocked(heap, b);
}

// Runs when a thread that was bound to a heap ends.
void retireThread(void*)
{
   if (ThreadCache* cache = tCache)
   {
      trim(cache, 0);
      {
         RegistryLock lock;
         gRegistryAllocations += cache->allocations;
         if (cache->prev)
            cache->prev->next = cache->next;
         else
            gCaches = cache->next;
         if (cache->next)
            cache->next->prev = cache->prev;
      }
      tCache = nullptr;
      freeIntoTree(cache->holder);
   }
   tRetired = true;
   __atomic_fetch_sub(&tHeap->threads, 1, __ATOMIC_RELAXED);
}

void createRetireKey()
{
   pthread_key_create(&gRetireKey, retireThread);
}

// Binds the calling thread to the heap with the fewest threads. The heap's count is raised only
// if it has not changed since it was read, so that threads starting together spread out.
Heap& bindToLeastBoundHeap()
{
   for (;;)
   {
      Heap* least = &gHeaps[0];
      U32 fewest = __atomic_load_n(&least->threads, __ATOMIC_RELAXED);
      for (Heap& heap : gHeaps)
      {
         const U32 threads = __atomic_load_n(&heap.threads, __ATOMIC_RELAXED);
         if (threads < fewest)
         {
            least = &heap;
            fewest = threads;
         }
      }
      if (__atomic_compare_exchange_n(&least->threads, &fewest, fewest + 1, false, __ATOMIC_RELAXED,
                                      __ATOMIC_RELAXED))
         return *least;
   }
}

// The calling thread's cache, made on its first use; null once the thread has ended. No lock
// is held.
ThreadCache* usableCache()
{
   if (tCache || tRetired)
      return tCache;
   BlockHeader* b = takeWithRoom([](Heap& heap) {
      return markTaken(takeSized(heap, U32(sizeof(ThreadCache) + alignof(ThreadCache))), FlagInUse);
   });
   const std::size_t place = (reinterpret_cast<std::size_t>(payloadOf(b)) + alignof(ThreadCache) - 1) &
                             ~(alignof(ThreadCache) - 1);
   ThreadCache* cache = new (reinterpret_cast<void*>(place)) ThreadCache{};
   std::copy(ClassBounds.begin(), ClassBounds.end(), cache->bound);
   cache->holder = b;
   cache->limit = MemoryManager::DefaultThreadCacheLimit;
   // The cache serves its thread before it is listed: the first registry lock creates the
   // registry's Mutex, whose allocations come back here and must find this cache, not make
   // another.
   tCache = cache;
   RegistryLock lock;
   cache->next = gCaches;
   if (gCaches)
      gCaches->prev = cache;
   gCaches = cache;
   return cache;
}

bool allocationBreakSet()
{
   return __atomic_load_n(&MemoryManager::allocationBreak, __ATOMIC_RELAXED) != U32_MAX;
}
} // namespace

void* MemoryHeap::allocateSmallMiss(U32 size, U32 flags)
{
   if (allocationBreakSet())
      return nullptr;
   const U32 c = size / Unit;
   ThreadCache* cache = tCache;
   if (cache)
   {
      // A class that returned blocks since it was last empty would have held them.
      U64& overflowed = cache->overflowed[c / 64];
      if (overflowed & (U64(1) << (c % 64)))
      {
         overflowed &= ~(U64(1) << (c % 64));
         cache->bound[c] = U16(std::min<U32>(cache->bound[c] * 2u, GrownClassBounds[c]));
      }
      // The best fit among the cached blocks that can be cut down to the size. A block too
      // small to cut, used whole, would go back to its own class when freed and leave this
      // class empty again, so that every later allocation of the size missed in turn.
      if (const U32 fit = firstPresentFrom(cache, c + MinSplitRemainder / Unit))
      {
         BlockHeader* b = fitCached(cache, pop(cache, fit), size);
         storeFlags(b, flags);
         __atomic_store_n(&cache->allocations, cache->allocations + 2, __ATOMIC_RELAXED);
         return payloadOf(b);
      }
   }

   cache = usableCache();
   // A run of the tree's memory (see takeForMiss), cut down here.
   const bool takeRun = cache && cache->limit >= RunBytes;
   BlockHeader* b = takeWithRoom([&](Heap& heap) {
      BlockHeader* taken = markTaken(takeForMiss(heap, size, takeRun), takeRun ? FlagCached : flags);
      if (taken)
         countAllocation(heap.allocations);
      return taken;
   });
   if (takeRun)
      fitCached(cache, b, size);
   storeFlags(b, flags);
   return payloadOf(b);
}

void MemoryHeap::releaseSmallFull(BlockHeader* b)
{
   const U32 c = b->size / Unit;
   ThreadCache* cache = usableCache();
   if (cache)
   {
      if (cache->count[c] >= cache->bound[c])
      {
         cache->overflowed[c / 64] |= U64(1) << (c % 64);
         returnBlocks(cache, c, cache->count[c] / 2);
      }
      if (cache->bytes + b->size > cache->limit)
         trim(cache, cache->limit / 2);
      if (cache->count[c] < cache->bound[c] && cache->bytes + b->size <= cache->limit)
      {
         push(cache, b);
         return;
      }
   }
   freeIntoTree(b);
}

void MemoryHeap::shrinkSmall(BlockHeader* b, U32 size)
{
   // The rest is marked cached from the moment it exists, so that a thread freeing its next
   // neighbour under the heap's lock leaves it alone, as it does the rest of a cached block cut
   // down by an allocation.
   if (U64(b->size) >= U64(size) + MinSplitRemainder)
      releaseSmall(cutFront(b, size, FlagCached));
}

bool MemoryHeap::threadCacheActive()
{
   return tCache ? tCache->limit > 0 : !tRetired;
}

const ThreadCache* MemoryHeap::threadCacheList()
{
   return gCaches;
}

U32 MemoryHeap::countCachedBlocks()
{
   U32 count = 0;
   for (const ThreadCache* cache = gCaches; cache; cache = cache->next)
      for (U32 c = 1; c < CacheClasses; c++)
         count += cachedCount(cache, c);
   return count;
}

const ThreadCache* MemoryHeap::ownThreadCache()
{
   return tCache;
}

bool MemoryHeap::returnOwnThreadCache()
{
   if (!tCache || tCache->bytes == 0)
      return false;
   trim(tCache, 0);
   return true;
}

Heap& MemoryHeap::boundHeap()
{
   if (!tHeap)
   {
      static pthread_once_t keyOnce = PTHREAD_ONCE_INIT;
      pthread_once(&keyOnce, createRetireKey);
      tHeap = &bindToLeastBoundHeap();
      pthread_setspecific(gRetireKey, tHeap);
   }
   return *tHeap;
}

void MemoryHeap::limitOwnThreadCache(U64 bytes)
{
   if (ThreadCache* cache = usableCache())
   {
      cache->limit = bytes;
      trim(cache, bytes);
      // The classes start over from their first bounds under the new limit.
      std::copy(ClassBounds.begin(), ClassBounds.end(), cache->bound);
      std::fill(std::begin(cache->overflowed), std::end(cache->overflowed), U64(0));
   }
}
