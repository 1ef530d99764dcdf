// The dense storage of one array's elements (consoleDenseArrays.cpp), declared here so that the
// look-up of an existing element, which every array access in a loop makes, is inline.
#pragma once

#include "console/consoleDictionary.h"

struct DenseArray
{
   using Slot = Dictionary::ElementSlot;
   static constexpr U32 ChunkShift = 6;
   static constexpr U32 ChunkSize = 1u << ChunkShift;

   // ChunkSize slots, and entries for them once one of them is boxed (see
   // Dictionary::boxedElement): an entry's place is its slot's, so that boxing allocates at
   // most once a chunk.
   struct Chunk
   {
      Slot slots[ChunkSize];
      Dictionary::Entry* entries;
   };

   DenseArray* next;
   U32 baseHash;
   U32 baseLength;
   // The base's own copy, terminated.
   char* base;
   // The interned spelling the interpreter last reached the array by, compared by address.
   StringTableEntry internedBase;
   // One past the highest index made since the array was last emptied: emptying looks below it.
   U32 reach;
   U32 chunkCount;
   // Each chunk is null or made.
   Chunk** chunks;

   // The chunk of that number, made with create.
   Chunk* chunk(U32 number, bool create);
   // Adds the entry of every element, boxing the ones their slots hold.
   void collect(Vector<Dictionary::Entry*>& entries);
   // Gives every chunk back (to the spare ones while there is room, with its entries), leaving
   // the array empty.
   void empty();
   void destroy();
};

// The slot of an existing element of the array, or null.
[[gnu::always_inline]] inline Dictionary::ElementSlot* existingElementSlot(DenseArray* array, U32 index)
{
   U32 number = index >> DenseArray::ChunkShift;
   if (number >= array->chunkCount || !array->chunks[number])
      return nullptr;
   Dictionary::ElementSlot* slot = array->chunks[number]->slots + (index & (DenseArray::ChunkSize - 1));
   return slot->exists() ? slot : nullptr;
}

[[gnu::always_inline]] inline Dictionary::ElementSlot*
Dictionary::elementSlot(StringTableEntry base, U32 baseHash, U32 index, bool create, DenseArray*& array)
{
   // An existing element of the array the table reached last is found here at once.
   array = mHashTable->recentArrays[0];
   if (array && array->internedBase == base)
      if (ElementSlot* slot = existingElementSlot(array, index))
         return slot;
   return elementSlotSlowly(base, baseHash, index, create, array);
}

[[gnu::always_inline]] inline Dictionary::ElementSlot*
Dictionary::elementSlot(StringTableEntry base, U32 baseHash, U32 index, bool create, DenseArray*& array,
                        ArraySite& site)
{
   const HashTable& table = *mHashTable;
   if (site.table == &table && site.epoch == table.arrayEpoch)
   {
      array = site.array;
      ElementSlot* slot = existingElementSlot(array, index);
      return slot ? slot : slotOf(array, index, create);
   }
   ElementSlot* slot = elementSlot(base, baseHash, index, create, array);
   if (array)
      site = {array, &table, table.arrayEpoch};
   return slot;
}

[[gnu::always_inline]] inline Dictionary::ElementSlot* Dictionary::rowElementSlot(const char* base, U32 baseLength,
                                                                               U32 row, U32 index, bool create,
                                                                               DenseArray*& array, ArrayRowsSite& site)
{
   // An existing element of a row the site holds for this table is found here at once.
   const HashTable& table = *mHashTable;
   if (site.table == &table && site.epoch == table.arrayEpoch && row < site.rowCount && site.rows[row])
   {
      array = site.rows[row];
      if (ElementSlot* slot = existingElementSlot(array, index))
         return slot;
   }
   return rowElementSlotSlowly(base, baseLength, row, index, create, array, site);
}
