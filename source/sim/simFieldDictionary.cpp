// Dynamic field dictionaries, their shared entry pool and their iterator.
#include "sim/simFieldDictionary.h"

#include <bit>
#include <cstring>

#include "console/consoleDictionary.h"
#include "core/memory.h"
#include "core/piecePool.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

namespace
{
// Entries of every dictionary come from one pool, and the dictionaries from another: most
// objects that have dynamic fields are made and deleted with a few of them.
PiecePool& entryPool()
{
   static PiecePool* pool = new PiecePool(sizeof(DynamicFieldDictionary::Entry), DataChunker::ChunkSize,
                                          alignof(DynamicFieldDictionary::Entry));
   return *pool;
}

PiecePool& dictionaryPool()
{
   static PiecePool* pool = new PiecePool(sizeof(DynamicFieldDictionary));
   return *pool;
}
} // namespace

void* DynamicFieldDictionary::operator new(std::size_t)
{
   return dictionaryPool().take();
}

void DynamicFieldDictionary::operator delete(void* dictionary)
{
   if (dictionary)
      dictionaryPool().give(dictionary);
}

void DynamicFieldDictionary::releaseText(Entry* entry)
{
   if (!entry->textInline)
      Memory::free(entry->text.heap.text);
}

void DynamicFieldDictionary::storeValue(Entry* entry, const char* value, U32 length, const Number* known)
{
   entry->pending = Entry::PendingText::None;
   // An id's or a counter's text is read at once: it reads as its integer, which goes on as
   // the integer when the field is read as text.
   U32 integer;
   entry->integerText = Con::readShortPlainInteger(value, length, integer);
   entry->numberKnown = entry->integerText || known;
   if (entry->integerText)
      storeNumber(entry, {F64(integer), S32(integer)});
   else if (known)
      storeNumber(entry, *known);
   U32 size = length + 1;
   if (size <= entry->textCapacity())
   {
      // The new text may lie inside the old one.
      std::memmove(entry->storedText(), value, size);
      return;
   }
   // Whole steps of 16 bytes, so that a value that grows a little does not move every time.
   U32 capacity = (size + 15) & ~U32(15);
   char* copy = static_cast<char*>(Memory::alloc(capacity));
   std::memcpy(copy, value, size);
   releaseText(entry);
   entry->textInline = false;
   entry->text.heap = {copy, capacity};
}

// The decimal text of the integer ("%d"), as a script writes a whole number it stores, or the
// general form of the float; either reads as the number it was written from.
const char* DynamicFieldDictionary::Entry::writeText()
{
   char digits[::Number::TextSize];
   const Number known = readNumber(this);
   const U32 length = pending == PendingText::Integer ? ::Number::formatInt(digits, intValue)
                                                      : ::Number::formatGeneral(digits, floatValue);
   storeValue(this, digits, length, &known);
   return storedText();
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::allocEntry()
{
   Entry* entry = static_cast<Entry*>(entryPool().take());
   entry->slotName = nullptr;
   entry->textInline = true;
   entry->integerText = false;
   entry->numberKnown = false;
   entry->pending = Entry::PendingText::None;
   entry->knownDynamic = false;
   entry->next = nullptr;
   entry->prev = nullptr;
   entry->indexNext = nullptr;
   return entry;
}

void DynamicFieldDictionary::freeEntry(Entry* entry)
{
   releaseText(entry);
   entryPool().give(entry);
}

DynamicFieldDictionary::DynamicFieldDictionary()
{
   for (Entry*& head : mOrder)
      head = nullptr;
}

DynamicFieldDictionary::~DynamicFieldDictionary()
{
   delete mIndex;
   // Only the buckets in use are walked: most objects have a few fields in a few buckets.
   for (U32 used = mUsedBuckets; used; used &= used - 1)
      for (Entry* walk = mOrder[std::countr_zero(used)]; walk;)
      {
         Entry* next = walk->next;
         freeEntry(walk);
         walk = next;
      }
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::findIndexed(StringTableEntry slotName) const
{
   return mIndex->find(nameKey(slotName), [slotName](Entry* walk) { return walk->slotName == slotName; });
}

void DynamicFieldDictionary::buildIndex()
{
   // Grows to 2 x size + 1 buckets once the entries outnumber them.
   mIndex = new Index({&Entry::indexNext, entryKey}, 2 * IndexThreshold + 1, {1, 2, 1});
   for (Entry* head : mOrder)
      for (Entry* walk = head; walk; walk = walk->next)
         mIndex->insertFront(walk);
}

const char* DynamicFieldDictionary::getFieldValue(StringTableEntry slotName) const
{
   Entry* entry = findEntry(slotName);
   return entry ? entry->value() : nullptr;
}

void DynamicFieldDictionary::readTextNumber(Entry* entry)
{
   // A plain decimal integer, the usual text of a field read as a number, is read once for
   // both forms, as Con::textToFloat and Con::textToInt read it.
   const char* text = entry->storedText();
   S64 whole;
   const char* end = ::Number::readLeadingInteger(text, whole);
   if (end && !*end)
      storeNumber(entry, {F64(whole), ::Number::clampToS32(whole)});
   else
      storeNumber(entry, {Con::textToFloat(text), Con::textToInt(text)});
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

DynamicFieldDictionary::Entry* DynamicFieldDictionary::appendEntry(StringTableEntry slotName)
{
   Entry* entry = allocEntry();
   entry->slotName = slotName;
   const U32 bucket = bucketOf(slotName);
   Entry*& head = mOrder[bucket];
   if (head)
   {
      Entry* last = head->prev;
      last->next = entry;
      entry->prev = last;
      head->prev = entry;
   }
   else
   {
      head = entry;
      entry->prev = entry;
      mUsedBuckets |= 1u << bucket;
   }
   mCount++;
   if (mIndex)
      mIndex->insertFront(entry);
   else if (mCount > IndexThreshold)
      buildIndex();
   return entry;
}

void DynamicFieldDictionary::removeField(StringTableEntry slotName)
{
   Entry* entry = findEntry(slotName);
   if (!entry)
      return;
   if (mIndex)
      mIndex->remove(entry);
   const U32 bucket = bucketOf(slotName);
   Entry*& head = mOrder[bucket];
   if (entry == head)
   {
      head = entry->next;
      if (head)
         head->prev = entry->prev;
      else
         mUsedBuckets &= ~(1u << bucket);
   }
   else
   {
      entry->prev->next = entry->next;
      (entry->next ? entry->next : head)->prev = entry->prev;
   }
   mCount--;
   freeEntry(entry);
}

void DynamicFieldDictionary::assignFrom(const DynamicFieldDictionary* other)
{
   if (other == this)
      return;
   for (DynamicFieldIterator walk(other); *walk; ++walk)
   {
      const Number number = {walk->floatValue, walk->intValue};
      if (walk->pending == Entry::PendingText::Integer)
         setFieldInteger(walk->slotName, number.asInt);
      else if (walk->pending == Entry::PendingText::Float)
         storeGeneralFloat(entryToSet(walk->slotName), number.asFloat);
      else
         setFieldValue(walk->slotName, walk->storedText(), walk->numberKnown ? &number : nullptr);
   }
}

// ---- Iterator --------------------------------------------------------------------------------

DynamicFieldIterator::DynamicFieldIterator(const DynamicFieldDictionary* dictionary)
   : mDictionary(dictionary), mBucket(-1), mEntry(nullptr)
{
   settle();
}

void DynamicFieldIterator::settle()
{
   if (!mDictionary || mEntry)
      return;
   // The first bucket in use after the current one.
   const U32 from = U32(mBucket + 1);
   const U32 later = mDictionary->mUsedBuckets & ~((1u << from) - 1);
   if (!later)
      return;
   mBucket = std::countr_zero(later);
   mEntry = mDictionary->mOrder[mBucket];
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
