// Blocks of whole pages (see pageBuffer.h), mapped, given back and unmapped with the system's
// own calls.
#include "platform/pageBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// The page size is asked of the system on the first call and kept, since it stays fixed while the
// process runs.
U64 pageSize()
{
   static const U64 size = U64(sysconf(_SC_PAGESIZE));
   return size;
}

U64 wholePages(U64 bytes)
{
   // The mask works because a page size is a power of two. With 4096-byte pages, 1 gives 4096,
   // 4096 stays 4096 and 4097 gives 8192.
   return (bytes + pageSize() - 1) & ~(pageSize() - 1);
}
} // namespace

char* Platform::allocatePageBuffer(U64 bytes)
{
   // mmap refuses a length of zero, so an empty block takes one page. The shrinking and freeing
   // functions make the same substitution, which keeps their lengths equal to what was mapped.
   void* block = mmap(nullptr, wholePages(bytes ? bytes : 1), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   return block == MAP_FAILED ? nullptr : static_cast<char*>(block);
}

char* Platform::reservePageBuffer(U64 bytes)
{
   void* block = mmap(nullptr, wholePages(bytes ? bytes : 1), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
   return block == MAP_FAILED ? nullptr : static_cast<char*>(block);
}

void Platform::releasePageBufferFront(char* block, U64 bytes)
{
   // Rounds down, unlike wholePages: a page only partly within the range still holds bytes to be
   // read. With 4096-byte pages, 10000 gives back 8192.
   U64 pages = bytes & ~(pageSize() - 1);
   if (block && pages)
      madvise(block, pages, MADV_DONTNEED);
}

void Platform::shrinkPageBuffer(char* block, U64 bytes, U64 keptBytes)
{
   U64 kept = wholePages(keptBytes ? keptBytes : 1);
   U64 mapped = wholePages(bytes ? bytes : 1);
   if (block && kept < mapped)
      munmap(block + kept, mapped - kept);
}

void Platform::freePageBuffer(char* block, U64 bytes)
{
   if (block)
      munmap(block, wholePages(bytes ? bytes : 1));
}
