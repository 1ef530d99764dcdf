// Storage routine shared by every Vector instance: one reallocation per step of 16 elements.
#include "core/vector.h"

void resizeVectorStorage(U32& capacity, U32& count, void*& array, U32 newCount, U32 elementSize)
{
   if (newCount == 0)
   {
      Memory::free(array);
      array = nullptr;
      capacity = 0;
      count = 0;
      return;
   }
   AssertFatal(newCount <= U32_MAX - 15, "resizeVectorStorage - element count overflows");
   U32 newCapacity = (newCount + 15) & ~U32(15);
   U64 bytes = U64(newCapacity) * elementSize;
   AssertFatal(bytes <= U64(SIZE_MAX), "resizeVectorStorage - storage size overflows");
   array = Memory::realloc(array, std::size_t(bytes));
   capacity = newCapacity;
   count = newCount;
}
