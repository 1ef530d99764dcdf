// The Memory interface over the C library's allocator, used by the sanitizer build so that
// the sanitizers see every allocation. operator new and delete stay the C++ library's, which
// allocate from the same malloc heap.
#include "core/memory.h"

#include <cstdlib>

#include "core/memoryError.h"

namespace
{
[[noreturn]] void outOfMemory()
{
   Memory::reportOutOfMemory();
   std::_Exit(-1);
}
} // namespace

void* Memory::alloc(std::size_t n)
{
   void* p = std::malloc(n ? n : 1);
   if (!p)
      outOfMemory();
   return p;
}

void Memory::free(void* p)
{
   std::free(p);
}

void* Memory::realloc(void* p, std::size_t n)
{
   if (n == 0)
   {
      std::free(p);
      return nullptr;
   }
   void* q = std::realloc(p, n);
   if (!q)
      outOfMemory();
   return q;
}
