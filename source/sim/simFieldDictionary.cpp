// Dynamic field dictionaries, their shared entry pool and their iterator.
#include "sim/simFieldDictionary.h"

#include <cstring>

#include "console/consoleDictionary.h"
#include "core/dataChunker.h"
#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
// Entries of every dictionary come from one pool: a free list refilled from chunked blocks.
// Pool memory is never returned.
struct EntryPool
{
   DataChunker chunker{DataChunker::ChunkSize};
   DynamicFieldDictionary::Entry* freeList = nullptr;
};

EntryPool& entryPool()
{
   static EntryPool* pool = new EntryPool;
   return *pool;
}

} // namespace

void DynamicFieldDictionary::storeValue(Entry* entry, const char* value, U32 length, const Number* known)
{
   entry->numberKnown = known != nullptr;
   if (known)
      entry->number = *known;
   U32 size = length + 1;
   if (size <= entry->capacity)
   {
      // The new text may lie inside the old one.
      std::memmove(entry->value, value, size);
      return;
   }
   // Whole steps of 16 bytes, so that a value that grows a little does not move every time.
   U32 capacity = (size + 15) & ~U32(15);
   char* copy = static_cast<char*>(Memory::alloc(capacity));
   std::memcpy(copy, value, size);
   Memory::free(entry->value);
   entry->value = copy;
   entry->capacity = capacity;
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::allocEntry()
{
   EntryPool& pool = entryPool();
   Entry* entry = pool.freeList;
   if (entry)
      pool.freeList = entry->next;
   else
      entry = static_cast<Entry*>(pool.chunker.alloc(sizeof(Entry)));
   entry->slotName = nullptr;
   entry->value = nullptr;
   entry->capacity = 0;
   entry->numberKnown = false;
   entry->next = nullptr;
   return entry;
}

void DynamicFieldDictionary::freeEntry(Entry* entry)
{
   Memory::free(entry->value);
   EntryPool& pool = entryPool();
   entry->value = nullptr;
   entry->capacity = 0;
   entry->next = pool.freeList;
   pool.freeList = entry;
}

DynamicFieldDictionary::DynamicFieldDictionary()
{
   for (Entry*& head : mHashTable)
      head = nullptr;
}

DynamicFieldDictionary::~DynamicFieldDictionary()
{
   for (Entry*& head : mHashTable)
      while (head)
      {
         Entry* next = head->next;
         freeEntry(head);
         head = next;
      }
}

const char* DynamicFieldDictionary::getFieldValue(StringTableEntry slotName) const
{
   Entry* entry = findEntry(slotName);
   return entry ? entry->value : nullptr;
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::findEntry(StringTableEntry slotName) const
{
   for (Entry* walk = mHashTable[bucketOf(slotName)]; walk; walk = walk->next)
      if (walk->slotName == slotName)
         return walk;
   return nullptr;
}

const DynamicFieldDictionary::Number& DynamicFieldDictionary::readNumber(Entry* entry)
{
   if (!entry->numberKnown)
   {
      entry->number = {Con::textToFloat(entry->value), Con::textToInt(entry->value)};
      entry->numberKnown = true;
   }
   return entry->number;
}

void DynamicFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value, const Number* known)
{
   if (!value || !*value)
      return removeField(slotName);
   storeValue(entryToSet(slotName), value, strLength(value), known);
}

void DynamicFieldDictionary::setFieldNumber(StringTableEntry slotName, const char* text, U32 length,
                                            const Number& number)
{
   storeValue(entryToSet(slotName), text, length, &number);
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::entryToSet(StringTableEntry slotName)
{
   Entry** link = &mHashTable[bucketOf(slotName)];
   for (; *link; link = &(*link)->next)
      if ((*link)->slotName == slotName)
         return *link;
   Entry* entry = allocEntry();
   entry->slotName = slotName;
   *link = entry;
   return entry;
}

void DynamicFieldDictionary::removeField(StringTableEntry slotName)
{
   for (Entry** link = &mHashTable[bucketOf(slotName)]; *link; link = &(*link)->next)
   {
      Entry* entry = *link;
      if (entry->slotName == slotName)
      {
         *link = entry->next;
         freeEntry(entry);
         return;
      }
   }
}

void DynamicFieldDictionary::assignFrom(const DynamicFieldDictionary* other)
{
   if (other == this)
      return;
   for (DynamicFieldIterator walk(other); *walk; ++walk)
      setFieldValue(walk->slotName, walk->value, walk->numberKnown ? &walk->number : nullptr);
}

U32 DynamicFieldDictionary::getFieldCount() const
{
   U32 count = 0;
   for (DynamicFieldIterator walk(this); *walk; ++walk)
      count++;
   return count;
}

// ---- Iterator --------------------------------------------------------------------------------

DynamicFieldIterator::DynamicFieldIterator(const DynamicFieldDictionary* dictionary)
   : mDictionary(dictionary), mBucket(0), mEntry(dictionary ? dictionary->mHashTable[0] : nullptr)
{
   settle();
}

void DynamicFieldIterator::settle()
{
   if (!mDictionary)
      return;
   while (!mEntry && ++mBucket < S32(DynamicFieldDictionary::HashTableSize))
      mEntry = mDictionary->mHashTable[mBucket];
}

DynamicFieldIterator& DynamicFieldIterator::operator++()
{
   if (mEntry)
   {
      mEntry = mEntry->next;
      settle();
   }
   return *this;
}
