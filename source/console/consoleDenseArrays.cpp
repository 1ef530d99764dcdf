// The dense storage of array elements: the elements of one base ('%a' of '%a[5]') with a small
// whole-number index lie in chunks of slots indexed directly by that number, so that a loop
// over an array reaches each element without a hash look-up and makes no entry of its own.
// Chunks never move once made, so a slot or an entry held across the array's growth stays
// valid.
#include "console/consoleDenseArray.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/asciiCase.h"
#include "core/memory.h"
#include "platform/platformString.h"

using ElementSlot = Dictionary::ElementSlot;

namespace
{
constexpr U32 ChunkShift = DenseArray::ChunkShift;
constexpr U32 ChunkSize = DenseArray::ChunkSize;
// Chunks and their entries start on a cache line, so that four slots share each line and an
// entry is one line.
constexpr std::size_t ChunkAlignment = 64;
constexpr U32 InitialArrayBuckets = 8;
// An emptied frame keeps the arrays whose directories are this small, for the next calls.
constexpr U32 KeptDirectorySize = 16;

// Chunks of emptied arrays, every slot absent, kept with their entries (and those entries'
// string buffers) for the next calls, so that a function with a local array allocates nothing
// on each call; beyond the cap they are freed.
constexpr U32 SpareChunkCap = 64;
DenseArray::Chunk* gSpareChunks[SpareChunkCap];
U32 gSpareChunkCount = 0;

void freeChunk(DenseArray::Chunk* chunk)
{
   if (chunk->entries)
   {
      for (U32 i = 0; i < ChunkSize; i++)
         chunk->entries[i].~Entry();
      ::operator delete(chunk->entries, std::align_val_t(ChunkAlignment));
   }
   ::operator delete(chunk, std::align_val_t(ChunkAlignment));
}

// Whether the first length bytes of a and b are the same ignoring ASCII case. Compared from
// the end: the bases of a program's arrays that share a length mostly differ in their last
// characters (the rows of a grid, "cell12_" and "cell13_"), so that a base that is not the one
// looked for is told apart after a character or two.
bool samePrefix(const char* a, const char* b, U32 length)
{
   for (U32 i = length; i-- > 0;)
      if (a[i] != b[i] && asciiToLower(U8(a[i])) != asciiToLower(U8(b[i])))
         return false;
   return true;
}
} // namespace

DenseArray::Chunk* DenseArray::chunk(U32 number, bool create)
{
   if (number >= chunkCount)
   {
      if (!create)
         return nullptr;
      U32 count = chunkCount * 2 > number + 1 ? chunkCount * 2 : number + 1;
      chunks = static_cast<Chunk**>(Memory::realloc(chunks, sizeof(Chunk*) * count));
      std::fill(chunks + chunkCount, chunks + count, nullptr);
      chunkCount = count;
   }
   if (!chunks[number] && create && gSpareChunkCount)
      chunks[number] = gSpareChunks[--gSpareChunkCount];
   if (!chunks[number] && create)
   {
      // All zero bytes are absent slots and no entries.
      void* made = ::operator new(sizeof(Chunk), std::align_val_t(ChunkAlignment));
      std::memset(made, 0, sizeof(Chunk));
      chunks[number] = static_cast<Chunk*>(made);
   }
   return chunks[number];
}

void DenseArray::collect(Vector<Dictionary::Entry*>& entries)
{
   for (U32 c = 0; c < chunkCount; c++)
      if (chunks[c])
         for (U32 i = 0; i < ChunkSize; i++)
            if (chunks[c]->slots[i].exists())
               entries.push_back(Dictionary::boxedElement(this, (c << ChunkShift) + i, chunks[c]->slots[i]));
}

void DenseArray::empty()
{
   for (U32 c = 0; c < chunkCount; c++)
   {
      Chunk* chunk = chunks[c];
      chunks[c] = nullptr;
      if (!chunk)
         continue;
      if (gSpareChunkCount >= SpareChunkCap)
      {
         freeChunk(chunk);
         continue;
      }
      // Slots from the reach on were never made since the chunk was last emptied.
      U32 first = c << ChunkShift;
      U32 used = reach <= first ? 0 : reach - first < ChunkSize ? reach - first : ChunkSize;
      for (U32 i = 0; i < used; i++)
      {
         Slot& slot = chunk->slots[i];
         if (slot.kind == Slot::Boxed && slot.exists())
            slot.entry->rename(nullptr, 0, false);
         slot = Slot{};
      }
      gSpareChunks[gSpareChunkCount++] = chunk;
   }
   reach = 0;
}

void DenseArray::destroy()
{
   empty();
   Memory::free(chunks);
   Memory::free(base);
   Memory::free(this);
}

bool Dictionary::denseIndex(const char* name, U32& baseLength, U32& index)
{
   return denseIndex(name, strLength(name), baseLength, index);
}

void Dictionary::growArrayBuckets()
{
   HashTable& table = *mHashTable;
   // A power of two, so that a bucket is the hash's low bits.
   U32 count = table.arrayBucketCount ? table.arrayBucketCount * 2 : InitialArrayBuckets;
   auto** buckets = static_cast<DenseArray**>(Memory::alloc(sizeof(DenseArray*) * count));
   std::fill(buckets, buckets + count, nullptr);
   for (U32 b = 0; b < table.arrayBucketCount; b++)
      for (DenseArray* array = table.arrays[b]; array;)
      {
         DenseArray* next = array->next;
         array->next = buckets[array->baseHash & (count - 1)];
         buckets[array->baseHash & (count - 1)] = array;
         array = next;
      }
   Memory::free(table.arrays);
   table.arrays = buckets;
   table.arrayBucketCount = count;
}

DenseArray* Dictionary::findArray(const char* base, U32 baseLength, U32 baseHash, bool create)
{
   HashTable& table = *mHashTable;
   if (table.arrayBucketCount)
      for (DenseArray* array = table.arrays[baseHash & (table.arrayBucketCount - 1)]; array; array = array->next)
         if (array->baseHash == baseHash && array->baseLength == baseLength && samePrefix(array->base, base, baseLength))
            return array;
   if (!create)
      return nullptr;
   if (table.arrayCount >= table.arrayBucketCount)
      growArrayBuckets();
   auto* array = static_cast<DenseArray*>(Memory::alloc(sizeof(DenseArray)));
   array->baseHash = baseHash;
   array->baseLength = baseLength;
   array->base = static_cast<char*>(Memory::alloc(baseLength + 1));
   std::memcpy(array->base, base, baseLength);
   array->base[baseLength] = 0;
   array->internedBase = nullptr;
   array->reach = 0;
   array->chunkCount = 0;
   array->chunks = nullptr;
   DenseArray*& bucket = table.arrays[baseHash & (table.arrayBucketCount - 1)];
   array->next = bucket;
   bucket = array;
   table.arrayCount++;
   return array;
}

Dictionary::Entry* Dictionary::denseElement(const char* base, U32 baseLength, U32 baseHash, U32 index, bool create)
{
   return elementOf(findArray(base, baseLength, baseHash, create), index, create);
}

Dictionary::Entry* Dictionary::internedElement(StringTableEntry base, U32 baseHash, U32 index, bool create)
{
   DenseArray* array;
   ElementSlot* slot = elementSlot(base, baseHash, index, create, array);
   return slot ? boxedElement(array, index, *slot) : nullptr;
}

bool Dictionary::namedElementSlot(const char* text, U32 length, bool create, ElementSlot*& slot, DenseArray*& array,
                                  U32& index)
{
   U32 baseLength;
   if (!denseIndex(text, length, baseLength, index))
      return false;
   // A loop over a few arrays finds them again without hashing the name.
   HashTable& table = *mHashTable;
   array = table.recentArray([&](const DenseArray* recent) {
      return recent->baseLength == baseLength && samePrefix(recent->base, text, baseLength);
   });
   if (!array && (array = findArray(text, baseLength, hashName(text) - index, create)))
      table.noteRecentArray(array);
   slot = slotOf(array, index, create);
   return true;
}

Dictionary::ElementSlot* Dictionary::elementSlotSlowly(StringTableEntry base, U32 baseHash, U32 index, bool create,
                                                       DenseArray*& array)
{
   array = mHashTable->recentArray([base](const DenseArray* recent) { return recent->internedBase == base; });
   if (!array)
      array = internedArray(base, baseHash, create);
   return slotOf(array, index, create);
}

DenseArray* Dictionary::internedArray(StringTableEntry base, U32 baseHash, bool create)
{
   HashTable& table = *mHashTable;
   DenseArray* array = nullptr;
   if (table.arrayBucketCount)
      for (DenseArray* walk = table.arrays[baseHash & (table.arrayBucketCount - 1)]; walk && !array; walk = walk->next)
         array = walk->internedBase == base ? walk : nullptr;
   if (!array && (array = findArray(base, strLength(base), baseHash, create)))
      array->internedBase = base;
   if (array)
      table.noteRecentArray(array);
   return array;
}

void Dictionary::ArrayRowsSite::release()
{
   Memory::free(rows);
   *this = {};
}

void Dictionary::renewRowsSite(ArrayRowsSite& site) const
{
   const HashTable& table = *mHashTable;
   if (site.table != &table || site.epoch != table.arrayEpoch)
   {
      std::fill_n(site.rows, site.rowCount, nullptr);
      site.textRow = nullptr;
      site.table = &table;
      site.epoch = table.arrayEpoch;
   }
}

DenseArray* Dictionary::findRowArray(const char* base, U32 baseLength, const char* row, U32 rowLength, bool create)
{
   // The row's base, as the joined name's leading part: the base, the row and '_'.
   char rowBase[ElementNameSize];
   if (baseLength + rowLength + 2 > ElementNameSize)
      return nullptr;
   std::memcpy(rowBase, base, baseLength);
   std::memcpy(rowBase + baseLength, row, rowLength);
   U32 length = baseLength + rowLength;
   rowBase[length++] = '_';
   rowBase[length] = 0;
   return findArray(rowBase, length, hashName(rowBase), create);
}

Dictionary::ElementSlot* Dictionary::rowElementSlotSlowly(const char* base, U32 baseLength, U32 row, U32 index,
                                                          bool create, DenseArray*& array, ArrayRowsSite& site)
{
   renewRowsSite(site);
   array = row < site.rowCount ? site.rows[row] : nullptr;
   if (!array)
   {
      char digits[Number::TextSize];
      Number::formatInt(digits, S32(row));
      if (!(array = findRowArray(base, baseLength, digits, strLength(digits), create)))
         return nullptr;
      // Rows of a table the size of a board are kept; a site reaching further finds the
      // others by name each time.
      if (row < RowsKeptLimit)
      {
         if (row >= site.rowCount)
         {
            U32 count = std::min(std::max(row + 1, site.rowCount * 2), RowsKeptLimit);
            site.rows = static_cast<DenseArray**>(Memory::realloc(site.rows, sizeof(DenseArray*) * count));
            std::fill(site.rows + site.rowCount, site.rows + count, nullptr);
            site.rowCount = count;
         }
         site.rows[row] = array;
      }
   }
   return slotOf(array, index, create);
}

Dictionary::ElementSlot* Dictionary::rowElementSlot(const char* base, U32 baseLength, const char* row, U32 rowLength,
                                                    U32 index, bool create, DenseArray*& array, ArrayRowsSite& site)
{
   renewRowsSite(site);
   // The row the site reached last by a text is told by the text in its array's base.
   array = site.textRow;
   if (!array || array->baseLength != baseLength + rowLength + 1 ||
       std::memcmp(array->base + baseLength, row, rowLength) != 0)
   {
      if (!(array = findRowArray(base, baseLength, row, rowLength, create)))
         return nullptr;
      site.textRow = array;
   }
   ElementSlot* slot = existingElementSlot(array, index);
   return slot ? slot : slotOf(array, index, create);
}

Dictionary::ElementSlot* Dictionary::slotOf(DenseArray* array, U32 index, bool create)
{
   // A base too long to join with an index has no elements.
   if (!array || array->baseLength + Number::TextSize > ElementNameSize)
      return nullptr;
   DenseArray::Chunk* chunk = array->chunk(index >> ChunkShift, create);
   if (!chunk)
      return nullptr;
   ElementSlot* slot = chunk->slots + (index & (ChunkSize - 1));
   if (slot->exists())
      return slot;
   if (!create)
      return nullptr;
   // A new element is the empty string; a boxed entry left in the slot takes the name again.
   if (slot->kind == ElementSlot::Boxed)
      slot->entry->renameElement(array->base, array->baseHash + index);
   else
      slot->kind = ElementSlot::Blank;
   array->reach = index >= array->reach ? index + 1 : array->reach;
   return slot;
}

Dictionary::Entry* Dictionary::elementOf(DenseArray* array, U32 index, bool create)
{
   ElementSlot* slot = slotOf(array, index, create);
   return slot ? boxedElement(array, index, *slot) : nullptr;
}

Dictionary::Entry* Dictionary::boxedElement(DenseArray* array, U32 index, ElementSlot& slot)
{
   if (slot.kind == ElementSlot::Boxed)
      return slot.entry;
   DenseArray::Chunk* chunk = array->chunks[index >> ChunkShift];
   if (!chunk->entries)
   {
      auto* made = static_cast<Entry*>(::operator new(sizeof(Entry) * ChunkSize, std::align_val_t(ChunkAlignment)));
      for (U32 i = 0; i < ChunkSize; i++)
      {
         new (made + i) Entry(nullptr, 0, false);
         made[i].mHome = Entry::HomeDense;
      }
      chunk->entries = made;
   }
   Entry* entry = chunk->entries + (index & (ChunkSize - 1));
   entry->renameElement(array->base, array->baseHash + index);
   if (slot.kind == ElementSlot::Int)
      entry->setIntValue(slot.intValue);
   else if (slot.kind == ElementSlot::Float)
      entry->setFloatValue(slot.floatValue);
   slot.entry = entry;
   slot.kind = ElementSlot::Boxed;
   return entry;
}

void Dictionary::collectDenseEntries(Vector<Entry*>& entries) const
{
   for (U32 b = 0; b < mHashTable->arrayBucketCount; b++)
      for (DenseArray* array = mHashTable->arrays[b]; array; array = array->next)
         array->collect(entries);
}

void Dictionary::resetArrays(bool keepSmall)
{
   HashTable& table = *mHashTable;
   table.forgetRecentArrays();
   for (U32 b = 0; b < table.arrayBucketCount; b++)
      for (DenseArray** link = &table.arrays[b]; *link;)
      {
         DenseArray* array = *link;
         if (keepSmall && array->chunkCount <= KeptDirectorySize)
         {
            array->empty();
            link = &array->next;
            continue;
         }
         *link = array->next;
         array->destroy();
         table.arrayCount--;
      }
}

void Dictionary::freeSpareChunks()
{
   while (gSpareChunkCount)
      freeChunk(gSpareChunks[--gSpareChunkCount]);
}
