// The dynamic fields of one object: free name/value texts that scripts add at run time, in 19
// hash buckets of pooled entries, and the iterator that gives their one order (bucket by
// bucket, each chain from its head) for counting, indexing and writing them. Each entry keeps
// the number its text reads as beside the text, so that scripts reading a field as a number
// parse its text once per change.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

class DynamicFieldDictionary
{
public:
   static constexpr U32 HashTableSize = 19;

   // A text read as a number: as a float (Con::textToFloat) and as an integer (Con::textToInt).
   struct Number
   {
      F64 asFloat;
      S32 asInt;
   };

   struct Entry
   {
      StringTableEntry slotName; // interned without regard to letter case
      char* value;               // a heap copy, never empty
      U32 capacity;              // bytes of the copy's buffer, reused while the text fits
      bool numberKnown;          // number holds what value reads as
      Number number;
      Entry* next;
   };

   DynamicFieldDictionary();
   ~DynamicFieldDictionary();
   DynamicFieldDictionary(const DynamicFieldDictionary&) = delete;
   DynamicFieldDictionary& operator=(const DynamicFieldDictionary&) = delete;

   // The value of the field, or none.
   const char* getFieldValue(StringTableEntry slotName) const;
   // The field's entry, or none.
   Entry* findEntry(StringTableEntry slotName) const;
   // What the entry's text reads as, read from the text on the first call after it changes.
   static const Number& readNumber(Entry* entry);
   // A non-empty value replaces the field's value or appends a new field at the end of its
   // chain; an empty one removes the field. A caller that knows what the text reads as (the
   // text of a number it wrote) passes it, so that no read parses the text.
   void setFieldValue(StringTableEntry slotName, const char* value, const Number* known = nullptr);
   // Sets the field to the non-empty text of length bytes of a number that reads as number.
   void setFieldNumber(StringTableEntry slotName, const char* text, U32 length, const Number& number);
   // Sets every field of other, in iterator order.
   void assignFrom(const DynamicFieldDictionary* other);
   U32 getFieldCount() const;

private:
   friend class DynamicFieldIterator;

   static U32 bucketOf(StringTableEntry slotName) { return U32((uintptr_t(slotName) >> 2) % HashTableSize); }
   static Entry* allocEntry();
   static void freeEntry(Entry* entry);
   // The field's entry, a new empty one appended at the end of its chain when there is none;
   // the caller stores a text in it.
   Entry* entryToSet(StringTableEntry slotName);
   void removeField(StringTableEntry slotName);
   // Copies value, of length bytes, into the entry, in its own buffer when the text fits, with
   // its number when known.
   static void storeValue(Entry* entry, const char* value, U32 length, const Number* known);

   Entry* mHashTable[HashTableSize];
};

class DynamicFieldIterator
{
public:
   explicit DynamicFieldIterator(const DynamicFieldDictionary* dictionary);

   DynamicFieldDictionary::Entry* operator*() const { return mEntry; }
   DynamicFieldDictionary::Entry* operator->() const { return mEntry; }
   DynamicFieldIterator& operator++();

private:
   void settle();

   const DynamicFieldDictionary* mDictionary;
   S32 mBucket;
   DynamicFieldDictionary::Entry* mEntry;
};
