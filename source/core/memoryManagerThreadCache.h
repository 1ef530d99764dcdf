// The memory manager's per-thread caches of free small blocks (memoryManagerThreadCache.cpp
// explains the design).
#pragma once

#include "core/memoryManager.h"
#include "core/memoryManagerHeap.h"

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

// Allocation of a payload of size bytes (a multiple of 16 within the cached sizes) with the
// given flags: from the calling thread's cache without a lock, refilled from its heap's tree in
// a batch when empty. Null only while an allocation break is set, when every allocation goes
// through the locked path to be counted in order.
void* allocateSmall(U32 size, U32 flags);
// Frees an in-use block of a cached size into the calling thread's cache without a lock; a
// full cache first returns a batch to the blocks' heaps.
void releaseSmall(BlockHeader* b);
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
// Bounds the calling thread's cache, returning what is over the bound; 0 turns caching off.
// No lock is held.
void limitOwnThreadCache(U64 bytes);
} // namespace MemoryHeap
