// The memory manager's per-thread caches of free small blocks (memoryManagerThreadCache.cpp
// explains the design).
#pragma once

#include "core/memoryManager.h"
#include "core/memoryManagerHeap.h"

#include <array>

namespace MemoryHeap
{
// Payloads up to this size are cached, one class per multiple of 16.
constexpr U32 CachedSizeLimit = 16 * 1024;
constexpr U32 CacheClasses = CachedSizeLimit / Unit + 1; // by payload / 16; class 0 unused

// Aligned to cache lines, so that the fields its thread writes on every allocation and free
// share no line with another thread's data.
struct alignas(64) ThreadCache
{
   Ref head[CacheClasses];  // cached blocks of the class, linked through their payload's first word
   U16 count[CacheClasses]; // changed by the owning thread only; others read it under the registry lock
   U16 bound[CacheClasses]; // the most blocks a class holds, from ClassBounds up to GrownClassBounds
   U64 overflowed[(CacheClasses + 63) / 64]; // one bit per class that returned blocks since its last miss
   U64 present[(CacheClasses + 63) / 64]; // one bit per class that holds blocks
   U64 bytes;               // payload bytes held
   U64 limit;               // bound on bytes
   U32 allocations;         // allocations served from the cache, counted as the global counter does
   ThreadCache* next;       // every live cache, linked under the registry lock
   ThreadCache* prev;
   BlockHeader* holder;     // the block the cache lives in
};

inline bool isCachedSize(U32 size)
{
   return size <= CachedSizeLimit;
}

// A class holds at most about ClassBudget bytes of blocks, and between MinClassBlocks and
// MaxClassBlocks of them, at first. A class that its own thread fills past that and then empties
// again (a wave of objects made and deleted together) doubles its bound at each such miss, up to
// about GrownClassBudget bytes and MostClassBlocks blocks; a class only freed into (blocks made
// on another thread) keeps the first bound.
constexpr U32 ClassBudget = 256 * 1024;
constexpr U32 MinClassBlocks = 4;
constexpr U32 MaxClassBlocks = 256;
constexpr U32 GrownClassBudget = 1024 * 1024;
constexpr U32 MostClassBlocks = 8192;

constexpr std::array<U16, CacheClasses> makeClassBounds(U32 budget, U32 most)
{
   std::array<U16, CacheClasses> bounds{};
   for (U32 c = 1; c < CacheClasses; c++)
   {
      const U32 fit = budget / (c * Unit);
      bounds[c] = U16(fit < MinClassBlocks ? MinClassBlocks : fit > most ? most : fit);
   }
   return bounds;
}
inline constexpr std::array<U16, CacheClasses> ClassBounds = makeClassBounds(ClassBudget, MaxClassBlocks);
inline constexpr std::array<U16, CacheClasses> GrownClassBounds = makeClassBounds(GrownClassBudget, MostClassBlocks);

// The calling thread's cache: null until its first use and once the thread has ended. Constant-
// initialised, so the inline paths below reach it without a call.
extern thread_local constinit ThreadCache* tCache;

// The next cached block is kept in the first word of the payload.
[[gnu::always_inline]] inline Ref& nextCached(Ref ref)
{
   return *static_cast<Ref*>(payloadOf(block(ref)));
}

[[gnu::always_inline]] inline void setCount(ThreadCache* cache, U32 c, U32 count)
{
   __atomic_store_n(&cache->count[c], U16(count), __ATOMIC_RELAXED);
}

[[gnu::always_inline]] inline void push(ThreadCache* cache, BlockHeader* b)
{
   const U32 size = b->size;
   const U32 c = size / Unit;
   storeFlags(b, FlagCached);
   const Ref ref = refOf(b);
   nextCached(ref) = cache->head[c];
   cache->head[c] = ref;
   setCount(cache, c, cache->count[c] + 1u);
   cache->present[c / 64] |= U64(1) << (c % 64);
   cache->bytes += size;
}

// The head block of class c, out of the cache; the class must not be empty. A cached block's
// payload is its class's size, so its header is not read here. The new head's payload, whose
// link the next pop of the class reads, is fetched ahead: the blocks of a class lie scattered,
// and the pop would otherwise wait for it.
[[gnu::always_inline]] inline BlockHeader* pop(ThreadCache* cache, U32 c)
{
   const Ref ref = cache->head[c];
   const Ref next = nextCached(ref);
   __builtin_prefetch(payloadOf(block(next)), 0, 3);
   cache->head[c] = next;
   const U32 count = cache->count[c] - 1u;
   setCount(cache, c, count);
   if (count == 0)
      cache->present[c / 64] &= ~(U64(1) << (c % 64));
   cache->bytes -= c * Unit;
   return block(ref);
}

// Allocation of a payload of size bytes (a multiple of 16 within the cached sizes) with the
// given flags: from the calling thread's cache without a lock, refilled from its heap's tree in
// a batch when empty. Null only while an allocation break is set, when every allocation goes
// through the locked path to be counted in order. The class's own block is taken inline;
// everything else (a larger cached block cut down, a refill, the first use) is out of line.
void* allocateSmallMiss(U32 size, U32 flags);
[[gnu::always_inline]] inline void* allocateSmall(U32 size, U32 flags)
{
   const U32 c = size / Unit;
   ThreadCache* cache = tCache;
   if (cache && cache->count[c] && __atomic_load_n(&MemoryManager::allocationBreak, __ATOMIC_RELAXED) == U32_MAX)
   {
      BlockHeader* b = pop(cache, c);
      storeFlags(b, flags);
      __atomic_store_n(&cache->allocations, cache->allocations + 2, __ATOMIC_RELAXED);
      return payloadOf(b);
   }
   return allocateSmallMiss(size, flags);
}
// Frees an in-use block of a cached size into the calling thread's cache without a lock; a
// full cache first returns a batch to the blocks' heaps (out of line).
void releaseSmallFull(BlockHeader* b);
[[gnu::always_inline]] inline void releaseSmall(BlockHeader* b)
{
   const U32 c = b->size / Unit;
   ThreadCache* cache = tCache;
   if (cache && cache->count[c] < cache->bound[c] && cache->bytes + b->size <= cache->limit)
      push(cache, b);
   else
      releaseSmallFull(b);
}
// Cuts an in-use block of a cached size down to size bytes, a smaller cached size, when the rest
// can form a block; the rest is freed as releaseSmall frees a block.
void shrinkSmall(BlockHeader* b, U32 size);

// True when the calling thread caches blocks (it has not ended, nor turned its cache off).
bool threadCacheActive();

// These run with the registry lock held.
// Every live cache, for the dump, the checks and the allocation counter.
const ThreadCache* threadCacheList();
// A class's count in any thread's cache.
inline U32 cachedCount(const ThreadCache* cache, U32 c)
{
   return __atomic_load_n(&cache->count[c], __ATOMIC_RELAXED);
}
// The blocks in all caches.
U32 countCachedBlocks();
// The calling thread's cache, or null.
const ThreadCache* ownThreadCache();
// Bounds the calling thread's cache, returning what is over the bound, its classes back at
// their first bounds; 0 turns caching off.
// No lock is held.
void limitOwnThreadCache(U64 bytes);
} // namespace MemoryHeap
