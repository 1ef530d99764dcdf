// Dynamic field dictionaries, their shared entry pool and their iterator.
#include "sim/simFieldDictionary.h"

#include <cstring>

#include "console/consoleDictionary.h"
#include "core/dataChunker.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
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
   entry->textPending = false;
   if (known)
      entry->number = *known;
   U32 size = length + 1;
   if (size <= entry->capacity)
   {
      // The new text may lie inside the old one.
      std::memmove(entry->text, value, size);
      return;
   }
   // Whole steps of 16 bytes, so that a value that grows a little does not move every time.
   U32 capacity = (size + 15) & ~U32(15);
   char* copy = static_cast<char*>(Memory::alloc(capacity));
   std::memcpy(copy, value, size);
   Memory::free(entry->text);
   entry->text = copy;
   entry->capacity = capacity;
}

// The decimal text of the integer ("%d"), as a script writes a whole number it stores; reads
// as the number it was written from.
const char* DynamicFieldDictionary::Entry::writeText()
{
   char digits[::Number::TextSize];
   Number known = number;
   storeValue(this, digits, ::Number::formatInt(digits, number.asInt), &known);
   return text;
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
   entry->text = nullptr;
   entry->capacity = 0;
   entry->numberKnown = false;
   entry->textPending = false;
   entry->knownDynamic = false;
   entry->next = nullptr;
   return entry;
}

void DynamicFieldDictionary::freeEntry(Entry* entry)
{
   Memory::free(entry->text);
   EntryPool& pool = entryPool();
   entry->text = nullptr;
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
   return entry ? entry->value() : nullptr;
}

void DynamicFieldDictionary::readTextNumber(Entry* entry)
{
   entry->number = {Con::textToFloat(entry->text), Con::textToInt(entry->text)};
   entry->numberKnown = true;
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value,
                                                                     const Number* known)
{
   if (!value || !*value)
   {
      removeField(slotName);
      return nullptr;
   }
   Entry* entry = entryToSet(slotName);
   storeValue(entry, value, strLength(value), known);
   return entry;
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::appendEntry(Entry** link, StringTableEntry slotName)
{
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
      if (walk->textPending)
         setFieldInteger(walk->slotName, walk->number.asInt);
      else
         setFieldValue(walk->slotName, walk->text, walk->numberKnown ? &walk->number : nullptr);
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
