// The dynamic fields of one object: free name/value texts that scripts add at run time, in
// pooled entries, and the iterator that gives their one order for counting, indexing and
// writing them: the entries fall into 19 order buckets by their name, and are visited bucket by
// bucket, each bucket's in the order they were entered. A few fields are found by walking their
// order bucket; an object with many also has an index that grows with them, so that finding a
// field costs the same however many the object has. Each entry keeps the number its text reads
// as beside the text, so that scripts reading a field as a number parse its text once per
// change.
#pragma once

#include "core/chainedHashTable.h"
#include "core/stringTable.h"
#include "platform/types.h"

class DynamicFieldDictionary
{
public:
   static constexpr U32 OrderBucketCount = 19;
   // Past this many fields the dictionary keeps an index.
   static constexpr U32 IndexThreshold = 4 * OrderBucketCount;
   // A lookup walks this many entries of the order bucket before it asks the index.
   static constexpr U32 IndexedWalk = 2;

   // A text read as a number: as a float (Con::textToFloat) and as an integer (Con::textToInt).
   struct Number
   {
      F64 asFloat;
      S32 asInt;
   };

   // One cache line: a lookup reads the name and the chain link, a read the number, the flags
   // and the text, so that reading a field of an object not touched lately costs one miss.
   struct alignas(64) Entry
   {
      StringTableEntry slotName; // interned without regard to letter case
      Entry* next;               // the next entry of the order bucket

      // Short values (most are numbers or object ids) live in the entry, with no heap block:
      // texts of at most this many bytes with their 0.
      static constexpr U32 InlineTextSize = 16;

      // The field's text, never empty, valid until the field changes.
      const char* value() { return pending != PendingText::None ? writeText() : storedText(); }
      // True with the integer when the field's text is that integer's "%d" text, written or
      // not yet: a field set to an integer, or to an id's text, goes on as the integer.
      bool readsAsInteger(S32& integer) const
      {
         integer = intValue;
         return pending == PendingText::Integer || (pending == PendingText::None && integerText);
      }

   private:
      friend class DynamicFieldDictionary;

      const char* writeText();
      // The copy of the value, stale while a text is pending.
      char* storedText() { return textInline ? text.inlineText : text.heap.text; }
      U32 textCapacity() const { return textInline ? InlineTextSize : text.heap.capacity; }

      // What the value reads as (see Number), valid while numberKnown.
      F64 floatValue;
      S32 intValue;

   public:
      // The owner found that its class has no static field of this name when it set the
      // field, so that its reads and writes of the field need not ask the class again.
      bool knownDynamic : 1;

   private:
      bool numberKnown : 1; // floatValue and intValue hold what the value reads as
      bool textInline : 1;  // the copy lies in text.inlineText, else in a heap block
      // The written text, while no other is pending, is the "%d" text of intValue (numberKnown
      // is then set).
      bool integerText : 1;
      // The value is the number alone, not yet written as text: the integer intValue, or the
      // float floatValue in the general form (see storeGeneralFloat).
      enum class PendingText : U8
      {
         None,
         Integer,
         Float,
      } pending;

      Entry* prev;      // the previous entry of the order bucket; the first's is the last
      Entry* indexNext; // the chain of the index
      union
      {
         char inlineText[InlineTextSize];
         struct
         {
            char* text;
            U32 capacity; // bytes of the block, reused while the text fits
         } heap;
      } text;
   };
   static_assert(sizeof(Entry) == 64, "an entry fills one cache line");

   DynamicFieldDictionary();
   ~DynamicFieldDictionary();
   DynamicFieldDictionary(const DynamicFieldDictionary&) = delete;
   DynamicFieldDictionary& operator=(const DynamicFieldDictionary&) = delete;
   // Dictionaries come from a pool of their own, not the heap.
   static void* operator new(std::size_t size);
   static void operator delete(void* dictionary);

   // The value of the field, or none.
   const char* getFieldValue(StringTableEntry slotName) const;
   // The field's entry, or none.
   Entry* findEntry(StringTableEntry slotName) const
   {
      // Every entry is in its order bucket, which is walked first: an object's few fields lie
      // alone in their buckets or nearly, and so a lookup reads the bucket and the entry only.
      // The index, which a dictionary with many fields has, serves once the walk is long.
      Entry* walk = mOrder[bucketOf(slotName)];
      for (U32 step = 0; step < IndexedWalk; step++, walk = walk->next)
         if (!walk || walk->slotName == slotName)
            return walk;
      if (mIndex) [[unlikely]]
         return findIndexed(slotName);
      for (; walk; walk = walk->next)
         if (walk->slotName == slotName)
            return walk;
      return nullptr;
   }
   // What the entry's text reads as, read from the text on the first call after it changes.
   static Number readNumber(Entry* entry)
   {
      if (!entry->numberKnown) [[unlikely]]
         readTextNumber(entry);
      return {entry->floatValue, entry->intValue};
   }
   // A non-empty value replaces the field's value or appends a new field at the end of its
   // chain, whose entry it returns; an empty one removes the field. A caller that knows what
   // the text reads as (the text of a number it wrote) passes it, so that no read parses the
   // text.
   Entry* setFieldValue(StringTableEntry slotName, const char* value, const Number* known = nullptr);
   // Sets the field to a whole number, whose text is its decimal text.
   Entry* setFieldInteger(StringTableEntry slotName, S32 value)
   {
      Entry* entry = entryToSet(slotName);
      storeInteger(entry, value);
      return entry;
   }
   // Makes the entry hold the integer alone; its buffer is kept for the text a read writes.
   static void storeInteger(Entry* entry, S32 value)
   {
      storeNumber(entry, {F64(value), value});
      entry->numberKnown = true;
      entry->pending = Entry::PendingText::Integer;
   }
   // Makes the entry hold a float alone, whose text is its general form (Number::formatGeneral)
   // written when something reads it: for a value that general text reads back as exactly
   // (Number::generalTextValue's reading), when the text has no exponent (a magnitude from
   // 10^-4 up to 10^5), so that its integer reading is the value's whole part. False, with
   // nothing stored, for any other magnitude.
   static bool storeGeneralFloat(Entry* entry, F64 value)
   {
      Number number;
      if (!generalFloatNumber(value, number))
         return false;
      storeNumber(entry, number);
      entry->numberKnown = true;
      entry->pending = Entry::PendingText::Float;
      return true;
   }
   // What a float's general text (one of the magnitudes storeGeneralFloat takes) reads as,
   // for a field set to that text; false, with nothing found, for any other magnitude.
   static bool generalFloatNumber(F64 value, Number& number)
   {
      const F64 magnitude = value < 0 ? -value : value;
      if (!(magnitude >= 1e-4 && magnitude < 1e5))
         return false;
      number = {value, S32(value)};
      return true;
   }
   // Sets every field of other, in iterator order.
   void assignFrom(const DynamicFieldDictionary* other);
   U32 getFieldCount() const { return mCount; }

private:
   friend class DynamicFieldIterator;

   using Index = ChainedHashTable<PointerLinks<Entry>>;

   // The name's address, less its two low bits, modulo the bucket count. The remainder is taken
   // through a multiplication by the bucket count's reciprocal (exact for every key, which has
   // at most 62 bits), so that no path the compiler lays out for size divides.
   static U32 bucketOf(StringTableEntry slotName)
   {
      constexpr U64 Reciprocal = ~U64(0) / OrderBucketCount + 1;
      static_assert(U64(Reciprocal * OrderBucketCount) <= 4, "the quotient is exact for keys of 62 bits");
      U64 key = nameKey(slotName);
      U64 quotient = U64((unsigned __int128)key * Reciprocal >> 64);
      return U32(key - quotient * OrderBucketCount);
   }
   static U64 nameKey(StringTableEntry slotName) { return U64(uintptr_t(slotName)) >> 2; }
   static U64 entryKey(const Entry* entry) { return nameKey(entry->slotName); }
   Entry* findIndexed(StringTableEntry slotName) const;
   // Makes the index of every entry.
   void buildIndex();
   static Entry* allocEntry();
   static void freeEntry(Entry* entry);
   // Frees the entry's copy of its text unless the entry holds it.
   static void releaseText(Entry* entry);
   // The field's entry, a new empty one appended at the end of its order bucket when there is
   // none; the caller stores a value in it.
   Entry* entryToSet(StringTableEntry slotName)
   {
      Entry* entry = findEntry(slotName);
      return entry ? entry : appendEntry(slotName);
   }
   // A new entry of the name, linked at the end of its order bucket and entered in the index.
   Entry* appendEntry(StringTableEntry slotName);
   static void storeNumber(Entry* entry, const Number& number)
   {
      entry->floatValue = number.asFloat;
      entry->intValue = number.asInt;
   }
   // Reads the number of the entry's text.
   static void readTextNumber(Entry* entry);
   void removeField(StringTableEntry slotName);
   // Copies value, of length bytes, into the entry, in its own buffer when the text fits, with
   // its number when known.
   static void storeValue(Entry* entry, const char* value, U32 length, const Number* known);

   // The first entry of each order bucket.
   Entry* mOrder[OrderBucketCount];
   // Bit b is set while order bucket b has entries.
   U32 mUsedBuckets = 0;
   Index* mIndex = nullptr;
   U32 mCount = 0;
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
