// The dense storage of array elements: the elements of one base ('%a' of '%a[5]') with a small
// whole-number index lie in chunks of entries indexed directly by that number, so that a loop
// over an array reaches each element without a hash look-up and makes no entry of its own.
// Chunks never move once made, so a variable held across the array's growth stays valid.
#include "console/consoleDictionary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/asciiCase.h"
#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
constexpr U32 ChunkShift = 6;
constexpr U32 ChunkSize = 1u << ChunkShift;
// Chunks start on a cache line, so that the first 32 bytes of every entry (what an element's
// look-up and number reads and writes touch) lie within one line.
constexpr std::size_t ChunkAlignment = 64;
constexpr U32 InitialArrayBuckets = 8;
// An emptied frame keeps the arrays whose directories are this small, for the next calls.
constexpr U32 KeptDirectorySize = 16;

// Chunks of emptied arrays, kept with their entries' string buffers for the next calls (their
// first entry's nextEntry links them), so that a function with a local array allocates no chunk
// on each call; beyond the cap they are freed.
constexpr U32 SpareChunkCap = 64;
Dictionary::Entry* gSpareChunks = nullptr;
U32 gSpareChunkCount = 0;

void freeChunk(Dictionary::Entry* chunk)
{
   for (U32 i = 0; i < ChunkSize; i++)
      chunk[i].~Entry();
   ::operator delete(chunk, std::align_val_t(ChunkAlignment));
}

// Whether the first length bytes of a and b are the same ignoring ASCII case.
bool samePrefix(const char* a, const char* b, U32 length)
{
   for (U32 i = 0; i < length; i++)
      if (a[i] != b[i] && asciiToLower(U8(a[i])) != asciiToLower(U8(b[i])))
         return false;
   return true;
}
} // namespace

struct DenseArray
{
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
   // Each chunk is null or ChunkSize entries; an entry without a name is an empty slot.
   Dictionary::Entry** chunks;

   Dictionary::Entry* chunk(U32 number, bool create)
   {
      if (number >= chunkCount)
      {
         if (!create)
            return nullptr;
         U32 count = chunkCount * 2 > number + 1 ? chunkCount * 2 : number + 1;
         chunks = static_cast<Dictionary::Entry**>(Memory::realloc(chunks, sizeof(Dictionary::Entry*) * count));
         std::fill(chunks + chunkCount, chunks + count, nullptr);
         chunkCount = count;
      }
      if (!chunks[number] && create && gSpareChunks)
      {
         chunks[number] = gSpareChunks;
         gSpareChunks = gSpareChunks->nextEntry;
         chunks[number]->nextEntry = nullptr;
         gSpareChunkCount--;
      }
      if (!chunks[number] && create)
      {
         auto* made = static_cast<Dictionary::Entry*>(
            ::operator new(sizeof(Dictionary::Entry) * ChunkSize, std::align_val_t(ChunkAlignment)));
         for (U32 i = 0; i < ChunkSize; i++)
         {
            new (made + i) Dictionary::Entry(nullptr, 0, false);
            made[i].mHome = Dictionary::Entry::HomeDense;
         }
         chunks[number] = made;
      }
      return chunks[number];
   }

   void collect(Vector<Dictionary::Entry*>& entries)
   {
      for (U32 c = 0; c < chunkCount; c++)
         if (chunks[c])
            for (U32 i = 0; i < ChunkSize; i++)
               if (chunks[c][i].mName)
                  entries.push_back(&chunks[c][i]);
   }

   // Gives every chunk back (to the spare ones while there is room), leaving the array empty.
   void empty()
   {
      for (U32 c = 0; c < chunkCount; c++)
      {
         Dictionary::Entry* chunk = chunks[c];
         chunks[c] = nullptr;
         if (!chunk)
            continue;
         if (gSpareChunkCount >= SpareChunkCap)
         {
            freeChunk(chunk);
            continue;
         }
         U32 first = c << ChunkShift;
         U32 used = reach <= first ? 0 : reach - first < ChunkSize ? reach - first : ChunkSize;
         for (U32 i = 0; i < used; i++)
            if (chunk[i].mName)
               chunk[i].rename(nullptr, 0, false);
         chunk->nextEntry = gSpareChunks;
         gSpareChunks = chunk;
         gSpareChunkCount++;
      }
      reach = 0;
   }

   void destroy()
   {
      empty();
      Memory::free(chunks);
      Memory::free(base);
      Memory::free(this);
   }
};

bool Dictionary::denseIndex(const char* name, U32& baseLength, U32& index)
{
   U32 length = strLength(name);
   U32 start = length;
   while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
      start--;
   U32 digits = length - start;
   // 7 digits reach past the limit; more never fit below it.
   if (!digits || digits > 7 || !start || (name[start] == '0' && digits > 1))
      return false;
   U32 value = 0;
   for (U32 i = start; i < length; i++)
      value = value * 10 + U32(name[i] - '0');
   if (value >= DenseIndexLimit)
      return false;
   baseLength = start;
   index = value;
   return true;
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
   // An existing element of the array the table reached last is found here at once.
   DenseArray* array = mHashTable->lastArray;
   if (!array || array->internedBase != base)
      array = internedArray(base, baseHash, create);
   if (array)
   {
      U32 number = index >> ChunkShift;
      if (number < array->chunkCount && array->chunks[number])
      {
         Entry* entry = array->chunks[number] + (index & (ChunkSize - 1));
         if (entry->mName)
            return entry;
      }
   }
   return elementOf(array, index, create);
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
      table.lastArray = array;
   return array;
}

Dictionary::Entry* Dictionary::elementOf(DenseArray* array, U32 index, bool create)
{
   // A base too long to join with an index has no elements.
   if (!array || array->baseLength + Number::TextSize > ElementNameSize)
      return nullptr;
   Entry* chunk = array->chunk(index >> ChunkShift, create);
   if (!chunk)
      return nullptr;
   Entry* entry = chunk + (index & (ChunkSize - 1));
   if (entry->mName || !create)
      return entry->mName ? entry : nullptr;
   entry->renameElement(array->base, array->baseHash + index);
   array->reach = index >= array->reach ? index + 1 : array->reach;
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
   table.lastArray = nullptr;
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
   while (gSpareChunks)
   {
      Entry* next = gSpareChunks->nextEntry;
      freeChunk(gSpareChunks);
      gSpareChunks = next;
   }
   gSpareChunkCount = 0;
}
