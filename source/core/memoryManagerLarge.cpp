// Blocks too large for a block page. Each gets an anonymous mapping of its own, of its size in
// whole system pages, laid out as any page: a 32-byte page header, the block header, the
// payload. Freeing the block unmaps it, and resizing it to another large size remaps it (the
// system moves the pages when it must, without copying them), so growing a large buffer step
// by step leaves no trail of dead pages and memory in use stays proportional to what is live.
//
// The mappings are kept in a list under the registry lock; it tells a mapped payload from a
// pointer the manager never handed out. The mmap, munmap and mremap calls run outside the lock.
#include <sys/mman.h>
#include <unistd.h>

#include "core/memoryManagerHeap.h"
#include "platform/platformAssert.h"

namespace MemoryHeap
{
// In front of the block header of a mapped block.
struct MappedPage
{
   U8* base;   // start of the mapping (in front of this header when the payload was aligned)
   U64 length; // bytes mapped
   MappedPage* next;
   MappedPage* prev;
};
static_assert(sizeof(MappedPage) == PageHeaderSize);
} // namespace MemoryHeap

using namespace MemoryHeap;

namespace
{
// All mappings together stay within the same bound as the arena's address range.
constexpr U64 MaxMappedBytes = U64(1) << 36;

MappedPage* gMapped = nullptr;
U64 gMappedBytes = 0;

U64 systemPageSize()
{
   static const U64 size = U64(sysconf(_SC_PAGESIZE));
   return size;
}

U64 mappingLength(U32 size, std::size_t lead)
{
   const U64 mask = systemPageSize() - 1;
   return (PageHeaderSize + BlockHeaderSize + U64(size) + lead + mask) & ~mask;
}

MappedPage* pageOf(const void* payload)
{
   return reinterpret_cast<MappedPage*>(headerOf(payload)) - 1;
}

void* payloadOfPage(MappedPage* page)
{
   return reinterpret_cast<U8*>(page + 1) + BlockHeaderSize;
}

// The list and the byte count change under the registry lock.
void link(MappedPage* page)
{
   page->prev = nullptr;
   page->next = gMapped;
   if (gMapped)
      gMapped->prev = page;
   gMapped = page;
}

void unlink(MappedPage* page)
{
   if (page->prev)
      page->prev->next = page->next;
   else
      gMapped = page->next;
   if (page->next)
      page->next->prev = page->prev;
}

MappedPage* findLocked(const void* p)
{
   for (MappedPage* page = gMapped; page; page = page->next)
      if (payloadOfPage(page) == p)
         return page;
   return nullptr;
}

// Counts length more bytes against the bound, or ends the process when it would be passed.
void reserveBytes(U64 length)
{
   RegistryLock lock;
   if (length > MaxMappedBytes - gMappedBytes)
      outOfMemory();
   gMappedBytes += length;
}

void unreserveBytes(U64 length)
{
   RegistryLock lock;
   gMappedBytes -= length;
}

void initialiseBlock(BlockHeader* b, U32 size, U32 flags)
{
   b->next = 0;
   b->prev = 0;
   b->size = size;
   b->flags = flags;
}
} // namespace

bool MemoryHeap::needsOwnMapping(U32 size, std::size_t alignment)
{
   const U64 slack = alignment > Unit ? alignment + Unit : 0;
   return U64(size) + slack + BlockHeaderSize > MinBlockPageSize;
}

void* MemoryHeap::allocateMapped(U32 size, std::size_t alignment, U32 flags)
{
   const std::size_t lead = alignment > Unit ? alignment : 0;
   const U64 length = mappingLength(size, lead);
   reserveBytes(length);
   void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   if (mapped == MAP_FAILED)
      outOfMemory();
   U8* base = static_cast<U8*>(mapped);
   std::size_t payload = reinterpret_cast<std::size_t>(base) + PageHeaderSize + BlockHeaderSize;
   if (lead)
      payload = (payload + alignment - 1) & ~(alignment - 1);
   MappedPage* page = pageOf(reinterpret_cast<void*>(payload));
   page->base = base;
   page->length = length;
   initialiseBlock(headerOf(reinterpret_cast<void*>(payload)), size, flags);
   RegistryLock lock;
   link(page);
   return reinterpret_cast<void*>(payload);
}

bool MemoryHeap::isMappedPayload(const void* p)
{
   RegistryLock lock;
   return findLocked(p) != nullptr;
}

bool MemoryHeap::releaseMapped(void* p)
{
   MappedPage* page;
   {
      RegistryLock lock;
      page = findLocked(p);
      if (!page)
         return false;
      unlink(page);
      gMappedBytes -= page->length;
   }
   munmap(page->base, page->length);
   return true;
}

void* MemoryHeap::remapMapped(void* p, U32 size)
{
   MappedPage* page;
   {
      RegistryLock lock;
      page = findLocked(p);
      if (!page || page->base != reinterpret_cast<U8*>(page))
         return nullptr;
      unlink(page);
   }
   const U64 oldLength = page->length;
   const U64 length = mappingLength(size, 0);
   if (length > oldLength)
      reserveBytes(length - oldLength);
   void* mapped = mremap(page, oldLength, length, MREMAP_MAYMOVE);
   if (mapped == MAP_FAILED)
      outOfMemory();
   if (length < oldLength)
      unreserveBytes(oldLength - length);
   MappedPage* moved = static_cast<MappedPage*>(mapped);
   moved->base = static_cast<U8*>(mapped);
   moved->length = length;
   BlockHeader* b = reinterpret_cast<BlockHeader*>(moved + 1);
   b->size = size;
   if (moved != page)
      b->flags = FlagInUse | FlagMoved;
   RegistryLock lock;
   link(moved);
   return payloadOfPage(moved);
}

const char* MemoryHeap::checkMapped()
{
   U64 bytes = 0;
   for (MappedPage* page = gMapped; page; page = page->next)
   {
      void* p = payloadOfPage(page);
      const BlockHeader* b = headerOf(p);
      bytes += page->length;
      if ((page->next && page->next->prev != page) || page->base > reinterpret_cast<U8*>(page))
         return formatToScratch("mapped block %p: page links", p);
      if (b->next || b->prev || b->size % Unit != 0 ||
          static_cast<U8*>(p) + b->size > page->base + page->length)
         return formatToScratch("mapped block %p: header", p);
      if (!(loadFlags(b) & FlagInUse))
         return formatToScratch("mapped block %p: not in use", p);
   }
   return bytes == gMappedBytes ? nullptr : "mapped bytes do not add up";
}

void MemoryHeap::releaseAllMapped()
{
   while (MappedPage* page = gMapped)
   {
      gMapped = page->next;
      munmap(page->base, page->length);
   }
}
