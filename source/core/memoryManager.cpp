// The engine's memory manager: best-fit allocation from block pages over the free tree, under
// one global recursive Mutex, behind the Memory interface.
#include <cstring>

#include "core/memory.h"
#include "core/memoryManager.h"
#include "core/memoryManagerHeap.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"

using namespace MemoryHeap;

U32 MemoryManager::allocationCount = 0;
U32 MemoryManager::allocationBreak = U32_MAX;

namespace
{
// The Mutex is created by the first allocation, and creating it allocates its own holder,
// which re-enters the allocator. The creating thread marks itself so that this nested
// allocation takes no lock; the flag is per thread and the creation runs inside a
// function-local static, so any other thread arriving meanwhile waits for the creation to
// finish instead of slipping into the heap unlocked.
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
      block(b->next)->prev = refOf(b);
}

// Cuts b down to size bytes when the rest can form a free block of at least 16 bytes; the rest
// joins the free tree. A smaller rest stays inside b.
void split(BlockHeader* b, U32 size)
{
   if (U64(b->size) < U64(size) + MinSplitRemainder)
      return;
   BlockHeader* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<U8*>(payloadOf(b)) + size);
   rest->next = b->next;
   rest->prev = refOf(b);
   if (rest->next)
      block(rest->next)->prev = refOf(rest);
   rest->size = b->size - size - BlockHeaderSize;
   rest->flags = FlagFree;
   b->next = refOf(rest);
   b->size = size;
   insertFree(rest);
}

// A block of at least size bytes, out of the free tree and not yet split: the best fit, or
// the only block of a new block page.
BlockHeader* takeBlock(U32 size)
{
   if (BlockHeader* b = findBestFit(size))
   {
      removeFree(b);
      return b;
   }
   const U64 space = U64(size) + BlockHeaderSize > MinBlockPageSize ? U64(size) + BlockHeaderSize : MinBlockPageSize;
   Page* page = takePage(space);
   BlockHeader* b = reinterpret_cast<BlockHeader*>(page->data);
   page->firstBlock = b;
   b->next = 0;
   b->prev = 0;
   b->size = U32(space - BlockHeaderSize);
   b->flags = FlagFree;
   return b;
}

// A block whose payload is aligned to alignment (a power of two above 16). It is cut from a
// block large enough for any position; the slack in front becomes a free block of its own
// (at least 16 bytes, since a block's payload is 16-aligned), so the payload has an ordinary
// header and is freed like any other.
BlockHeader* takeAlignedBlock(U32 size, std::size_t alignment)
{
   if (alignment > MaxPayload || U64(size) + alignment + Unit > MaxPayload)
      outOfMemory();
   BlockHeader* b = takeBlock(U32(size + alignment + Unit));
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
   a->prev = refOf(b);
   if (a->next)
      block(a->next)->prev = refOf(a);
   a->size = b->size - lead;
   b->next = refOf(a);
   b->size = lead - BlockHeaderSize;
   b->flags = FlagFree;
   insertFree(b);
   return a;
}

// Allocation break: stops in the debugger when the counter reaches the break number set from
// a debugger, and counts.
void countAllocation()
{
   if (MemoryManager::allocationCount == MemoryManager::allocationBreak && MemoryManager::allocationBreak != U32_MAX)
      Platform::breakIntoDebugger();
   MemoryManager::allocationCount++;
}

// Allocation with the heap lock held.
void* allocateLocked(std::size_t n, std::size_t alignment, U32 flags)
{
   PROFILE_START(MemoryAlloc);
   const U32 size = payloadSizeFor(n);
   BlockHeader* b = alignment > Unit ? takeAlignedBlock(size, alignment) : takeBlock(size);
   split(b, size);
   b->flags = flags;
   countAllocation();
   PROFILE_END();
   // Counted once inside the profile block and once after it, as the debugger's break numbers
   // expect: allocation k is caught by the numbers 2k - 2 and 2k - 1.
   countAllocation();
   return payloadOf(b);
}

// The header of a payload being freed or resized. Anything else (a foreign pointer, a block
// already free) would corrupt the heap, so it stops the program with a clear report.
BlockHeader* inUseHeaderOf(const void* p, const char* operation)
{
   AssertFatal(isArenaPayload(p), formatToScratch("%s - %p was not allocated by the memory manager", operation, p));
   BlockHeader* b = headerOf(p);
   AssertFatal(b->flags & FlagInUse, formatToScratch("%s - %p is not in use (freed twice?)", operation, p));
   return b;
}

// Free with the heap lock held: merges with free neighbours and returns the block to the tree.
void releaseLocked(BlockHeader* b)
{
   PROFILE_START(MemoryFree);
   b->flags = FlagFree;
   BlockHeader* next = nextOf(b);
   if (next && next->flags == FlagFree)
   {
      removeFree(next);
      absorbNext(b);
   }
   BlockHeader* prev = b->prev ? block(b->prev) : nullptr;
   if (prev && prev->flags == FlagFree)
   {
      removeFree(prev);
      absorbNext(prev);
      b = prev;
   }
   insertFree(b);
   PROFILE_END();
}
} // namespace

MemoryHeap::HeapLock::HeapLock() : mMutex(allocatorMutex())
{
   if (mMutex)
      mMutex->lock(true);
}

MemoryHeap::HeapLock::~HeapLock()
{
   if (mMutex)
      mMutex->unlock();
}

void* MemoryHeap::allocate(std::size_t n, std::size_t alignment, U32 flags)
{
   HeapLock lock;
   return allocateLocked(n, alignment, flags);
}

void MemoryHeap::release(void* p)
{
   if (!p)
      return;
   HeapLock lock;
   releaseLocked(inUseHeaderOf(p, "Memory::free"));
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

   HeapLock lock;
   BlockHeader* b = inUseHeaderOf(p, "Memory::realloc");
   const U32 size = payloadSizeFor(n);
   if (size == b->size)
      return p;
   PROFILE_START(MemoryRealloc);
   void* result = p;
   BlockHeader* next = nextOf(b);
   if (next && next->flags == FlagFree && U64(b->size) + next->size + BlockHeaderSize >= size)
   {
      removeFree(next);
      absorbNext(b);
      split(b, size);
   }
   else if (size < b->size)
      split(b, size);
   else
   {
      result = allocateLocked(size, Unit, FlagInUse);
      std::memcpy(result, p, b->size);
      releaseLocked(b);
      headerOf(result)->flags += FlagMoved;
   }
   PROFILE_END();
   return result;
}
