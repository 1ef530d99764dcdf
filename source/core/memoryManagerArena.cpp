// The memory manager's address range: one reservation split between the heaps, whose pages are
// carved from their own parts, and the out-of-memory path.
#include <sys/mman.h>

#include <cstdlib>

#include "core/memoryError.h"
#include "core/memoryManagerHeaps.h"

namespace MemoryHeap
{
U8* gArenaBase = nullptr;
U8* gArenaEnd = nullptr;
} // namespace MemoryHeap

using namespace MemoryHeap;

namespace
{
// 2^32 references of 16 bytes; a smaller range is taken when the system refuses this much.
constexpr U64 MaxArenaSize = U64(1) << 36;
constexpr U64 MinArenaSize = U64(1) << 28;
// Pages are made readable and writable in steps of this many bytes (a multiple of the
// system's page size).
constexpr U64 CommitGranularity = 64 * 1024;
// The system's large page: one address translation covers this many bytes.
constexpr U64 LargePageSize = 2 * 1024 * 1024;

bool commitUpTo(Heap& heap, U8* end)
{
   if (end <= heap.committed)
      return true;
   const U64 offset = (U64(end - gArenaBase) + CommitGranularity - 1) & ~(CommitGranularity - 1);
   U8* newCommitted = gArenaBase + offset;
   if (mprotect(heap.committed, newCommitted - heap.committed, PROT_READ | PROT_WRITE) != 0)
      return false;
   heap.committed = newCommitted;
   return true;
}

// Reserves the range and gives each heap its part; the first heap's starts with the nil node
// of the free trees, which is black from the start and never written again.
bool reserveArena()
{
   for (U64 size = MaxArenaSize; size >= MinArenaSize; size /= 2)
   {
      void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (base == MAP_FAILED)
         continue;
      U8* arena = static_cast<U8*>(base);
      gArenaEnd = arena + size;
      gHeapShift = U32(__builtin_ctzll(size / HeapCount));
      for (U32 i = 0; i < HeapCount; i++)
      {
         Heap& heap = gHeaps[i];
         heap.begin = arena + (U64(i) << gHeapShift);
         heap.committed = heap.begin;
         heap.end = heap.begin + (U64(1) << gHeapShift);
         heap.top = heap.begin;
      }
      __atomic_store_n(&gArenaBase, arena, __ATOMIC_RELEASE);
      if (!commitUpTo(gHeaps[0], arena + sizeof(TreeNode)))
         outOfMemory();
      node(0)->colour = Black;
      gHeaps[0].top = arena + sizeof(TreeNode);
      return true;
   }
   outOfMemory();
}

// Asks the system for large pages over the whole large-page stretches of [begin, begin + size).
// Only advice: where the system has none, ordinary pages serve as before.
void useLargePages(U8* begin, U64 size)
{
   const U64 first = (U64(begin) + LargePageSize - 1) & ~(LargePageSize - 1);
   const U64 last = (U64(begin) + size) & ~(LargePageSize - 1);
   if (last > first)
      madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ensureArena()
{
   static const bool reserved = reserveArena();
   (void)reserved;
}
} // namespace

Page* MemoryHeap::takePage(Heap& heap, U64 dataSize)
{
   ensureArena();
   const U64 totalSize = dataSize + PageHeaderSize;
   // A heap's first block page holds everything a program needs at its start and keeps ordinary
   // pages, so that the start costs no more memory. The block pages a heap takes after it serve
   // large working sets, whose blocks, headers and links spread over megabytes: they start on a
   // large-page boundary and ask for large pages, so that their address translations stay in the
   // processor's translation cache. The gap skipped to the boundary is never touched and so
   // costs no memory.
   const bool large = dataSize >= MinBlockPageSize && U64(heap.top - heap.begin) >= MinBlockPageSize;
   U8* start = large ? heap.top + (-U64(heap.top) & (LargePageSize - 1)) : heap.top;
   if (totalSize > U32_MAX || start > heap.end || totalSize > U64(heap.end - start) ||
       !commitUpTo(heap, start + totalSize))
      return nullptr;
   if (large)
      useLargePages(start, totalSize);
   Page* page = reinterpret_cast<Page*>(start);
   // Read without the lock by isArenaPayload.
   __atomic_store_n(&heap.top, start + totalSize, __ATOMIC_RELAXED);
   page->totalSize = U32(totalSize);
   page->next = heap.pages;
   page->firstBlock = nullptr;
   page->data = reinterpret_cast<U8*>(page) + PageHeaderSize;
   heap.pages = page;
   return page;
}

void MemoryHeap::outOfMemory()
{
   // The message comes first because showing it may itself allocate; should that fail too,
   // the nested call skips straight to the release.
   static bool reporting = false;
   if (!reporting)
   {
      reporting = true;
      Memory::reportOutOfMemory();
   }
   releaseAllMapped();
   if (gArenaBase)
      munmap(gArenaBase, gArenaEnd - gArenaBase);
   std::_Exit(-1);
}
