// The memory manager's address range: one reservation that every page is carved from, the
// page list, and the out-of-memory path.
#include <sys/mman.h>

#include <cstdlib>

#include "core/memoryError.h"
#include "core/memoryManagerHeap.h"

namespace MemoryHeap
{
U8* gArenaBase = nullptr;
}

using namespace MemoryHeap;

namespace
{
// 2^32 references of 16 bytes; a smaller range is taken when the system refuses this much.
constexpr U64 MaxArenaSize = U64(1) << 36;
constexpr U64 MinArenaSize = U64(1) << 28;
// Pages are made readable and writable in steps of this many bytes (a multiple of the
// system's page size).
constexpr U64 CommitGranularity = 64 * 1024;

U8* gArenaEnd = nullptr;
U8* gArenaTop = nullptr;       // where the next page starts
U8* gArenaCommitted = nullptr; // end of the readable and writable part
Page* gPages = nullptr;

bool commitUpTo(U8* end)
{
   if (end <= gArenaCommitted)
      return true;
   const U64 offset = (U64(end - gArenaBase) + CommitGranularity - 1) & ~(CommitGranularity - 1);
   U8* newCommitted = gArenaBase + offset;
   if (mprotect(gArenaCommitted, newCommitted - gArenaCommitted, PROT_READ | PROT_WRITE) != 0)
      return false;
   gArenaCommitted = newCommitted;
   return true;
}

void reserveArena()
{
   for (U64 size = MaxArenaSize; size >= MinArenaSize; size /= 2)
   {
      void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (base == MAP_FAILED)
         continue;
      __atomic_store_n(&gArenaBase, static_cast<U8*>(base), __ATOMIC_RELAXED);
      gArenaEnd = gArenaBase + size;
      gArenaCommitted = gArenaBase;
      if (!commitUpTo(gArenaBase + sizeof(TreeNode)))
         outOfMemory();
      // The nil node of the free tree takes the first 32 bytes and is black from the start.
      node(0)->colour = Black;
      __atomic_store_n(&gArenaTop, gArenaBase + sizeof(TreeNode), __ATOMIC_RELAXED);
      return;
   }
   outOfMemory();
}
} // namespace

Page* MemoryHeap::takePage(U64 dataSize)
{
   if (!gArenaBase)
      reserveArena();
   const U64 totalSize = dataSize + PageHeaderSize;
   if (totalSize > U32_MAX || totalSize > U64(gArenaEnd - gArenaTop) || !commitUpTo(gArenaTop + totalSize))
      return nullptr;
   Page* page = reinterpret_cast<Page*>(gArenaTop);
   // Read without the lock by isArenaPayload.
   __atomic_store_n(&gArenaTop, gArenaTop + totalSize, __ATOMIC_RELAXED);
   page->totalSize = U32(totalSize);
   page->next = gPages;
   page->firstBlock = nullptr;
   page->data = reinterpret_cast<U8*>(page) + PageHeaderSize;
   gPages = page;
   return page;
}

Page* MemoryHeap::pageList()
{
   return gPages;
}

bool MemoryHeap::isArenaPayload(const void* p)
{
   // Runs without the lock on every free: the range only grows, and a block handed out is
   // below the top that any thread holding it can see.
   const U8* address = static_cast<const U8*>(p);
   const U8* base = __atomic_load_n(&gArenaBase, __ATOMIC_RELAXED);
   return base && address >= base + sizeof(TreeNode) + PageHeaderSize + BlockHeaderSize &&
          address < __atomic_load_n(&gArenaTop, __ATOMIC_RELAXED) && (U64(address - base) & (Unit - 1)) == 0;
}

void MemoryHeap::outOfMemory()
{
   // The message comes first because showing it may itself allocate; should that fail too,
   // the nested call skips straight to the release.
   static bool reporting = false;
   if (!reporting)
   {
      reporting = true;
      Memory::showOutOfMemoryMessage();
   }
   releaseAllMapped();
   if (gArenaBase)
      munmap(gArenaBase, gArenaEnd - gArenaBase);
   std::_Exit(-1);
}
