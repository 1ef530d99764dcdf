// Storage routines shared by every Vector instance: exact sizing in steps of 16 elements and
// the growth rule of appends.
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

U32 vectorGrowthCount(U32 capacity, U32 needed)
{
   if (capacity < VectorLinearGrowthLimit)
      return needed;
   // Kept below the largest count the storage routine can round up to a multiple of 16.
   U64 grown = U64(capacity) + capacity / 2;
   U64 limit = U64(U32_MAX - 15);
   if (grown > limit)
      grown = limit;
   return needed > grown ? needed : U32(grown);
}
