// Script variables: the dictionary of one scope (the global one for '$' names, one per call
// frame for '%' names), its entries that hold a string, an integer or a float or are bound to
// engine storage, and the evaluation state that owns the global dictionary and the frame stack.
#pragma once

#include <algorithm>

#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/numberConversion.h"
#include "platform/types.h"

class CodeBlock;
class Namespace;
class SimObject;
class EvalState;
namespace Interpreter
{
struct Run;
}

namespace Con
{
// A text's number as atof reads it, with '.' as the decimal point whatever the locale; plain
// decimal integers, the common case, are read directly.
F64 textToFloat(const char* text);
// A text's number as atoi reads it (held at the ends of the 32-bit range); a text that starts
// with a plain decimal integer is read directly.
S32 textToInt(const char* text);
// True with the value when the text is exactly a 32-bit integer's decimal text as "%d" writes
// it (no sign but a leading '-', no leading zeros, no "-0"), so the integer stands for the text.
bool readIntegerText(const char* text, S32& value);
// Whether a plain integer's text is written as "%d" writes its value: no leading zeros, no "-0".
inline bool hasPlainIntegerForm(const char* text)
{
   return text[0] == '-' ? text[1] != '0' : text[0] != '0' || text[1] == 0;
}

// The number length bytes of text spell when they are the plain form of one below 10^9 (digits
// without a leading zero, "0" alone: an object's id, a counter, a row's number), read in one
// pass over the known length; false for any other text.
inline bool readShortPlainInteger(const char* text, U32 length, U32& value)
{
   if (length == 0 || length > 9 || (text[0] == '0' && length > 1))
      return false;
   U32 read = 0;
   for (U32 i = 0; i < length; i++)
   {
      const U32 digit = U32(U8(text[i])) - '0';
      if (digit > 9)
         return false;
      read = read * 10 + digit;
   }
   value = read;
   return true;
}
} // namespace Con

struct DenseArray;

class Dictionary
{
public:
   // Entry types below 0; 0 and above are console type ids of bound variables.
   enum
   {
      TypeInternalString = -1,
      TypeInternalFloat = -2,
      TypeInternalInt = -3,
   };
   struct ElementSlot;

   class alignas(32) Entry
   {
   public:
      enum : U8
      {
         HomeTable,
         HomeLocalRecord,
         HomeDense,
      };
      enum : U8
      {
         NotPlain,
         // A plain decimal integer of at most 18 digits (Con::textToFloat reads it directly).
         PlainDigits,
         // Moreover exactly a 32-bit integer's "%d" text (see Con::readIntegerText).
         IntegerText,
      };
      enum : U8
      {
         // Interned, or kept in the entry itself.
         NameShared,
         // A heap copy the entry frees.
         NameOwned,
         // An element's base, whose index the name is made with when asked for.
         NameOfBase,
      };

      // What a lookup and a number read or write touch comes first, in the first 32 bytes:
      // the name, the type, the hash and the number forms.

   private:
      // The interned name, or for a name an array access built, the entry's own copy of it;
      // for an element in dense storage, until its name is asked for, the base's text alone
      // (the index is the hash's distance from the base's). Null for an empty slot of an array.
      const char* mName;

   public:
      S32 type = TypeInternalString;
      // The name's case-blind hash.
      U32 hash;

   private:
      S32 mIntValue = 0;
      // A number's text in mStringValue is up to date.
      bool mNumberTextValid = false;
      // How mName is held (a NameForm).
      U8 mNameForm = NameShared;
      // Where the entry lives: in a table's bucket, in a running function's slot (tables it is
      // linked into never free it), or in an array's dense storage (never in a bucket).
      U8 mHome = HomeTable;
      // How a string reads as an integer (a PlainForm): mFloatValue holds a plain decimal
      // integer as its text reads, mIntValue an integer whose text the string is.
      U8 mPlainForm = NotPlain;
      F64 mFloatValue = 0.0;

   public:
      Entry* nextEntry = nullptr;

   private:
      // The text of a string or of a number, or for a variable bound to engine storage that
      // storage; 64 bytes in all, so that an array's element is one cache line.
      union
      {
         char* mStringValue;
         void* mDataPtr;
      };
      U32 mBufferLen = 0;
      char mInlineName[12];

   public:
      // With copyName the entry keeps its own copy of the name.
      Entry(const char* entryName, U32 nameHash, bool copyName);
      // The variable's name; an element's name is made the first time it is asked for.
      const char* getName();
      ~Entry();
      Entry(const Entry&) = delete;
      Entry& operator=(const Entry&) = delete;

      // The value as a signed integer; the float keeps 64 bits so that counters and sums
      // beyond 2^24 stay exact.
      S32 getIntValue() { return type < 0 ? mIntValue : getBoundInt(); }
      F64 getFloatValue() { return type < 0 ? mFloatValue : getBoundFloat(); }
      // The value as text: the string, "%d" of the integer, Number::formatFloat of the float
      // (made once and kept until the value changes), or the bound storage read through its
      // console type. Valid until the entry changes.
      const char* getStringValue();
      // Whether the text is empty, known without writing a number's text (which never is).
      bool hasEmptyText() { return type != TypeInternalInt && type != TypeInternalFloat && !getStringValue()[0]; }
      // True with the value when the variable's text is known to read as exactly that float
      // without reading it: an integer, a float, or a string of a plain decimal integer.
      bool getExactFloat(F64& value) const
      {
         value = mFloatValue;
         return type == TypeInternalInt || type == TypeInternalFloat || (type == TypeInternalString && mPlainForm != NotPlain);
      }
      // True with the integer when the variable's text is exactly that 32-bit integer's decimal
      // text (see Con::readIntegerText), known without making the text of a number.
      [[gnu::always_inline]] bool getTextInteger(S32& value) const
      {
         value = mIntValue;
         switch (type)
         {
         case TypeInternalInt:
            return true;
         case TypeInternalFloat:
            // A whole float's text is its integer's (-0 included, written "0").
            return mFloatValue >= -2147483648.0 && mFloatValue <= 2147483647.0 && F64(mIntValue) == mFloatValue;
         case TypeInternalString:
            return mPlainForm == IntegerText;
         default:
            return false;
         }
      }
      // True with the number when the variable's text is an array index as the element's name
      // spells it: a whole number from 0 below 2^31 in decimal digits without leading zeros.
      // Inline for the counters array loops index with: an integer, or a whole float.
      [[gnu::always_inline]] bool getElementIndex(U32& index) const
      {
         S32 value = mIntValue;
         if (!(type == TypeInternalInt || (type == TypeInternalFloat && F64(value) == mFloatValue)) &&
             !getTextInteger(value))
            value = -1;
         index = value < 0 ? 0 : U32(value);
         return value >= 0;
      }

      void setIntValue(S32 value)
      {
         if (type >= 0)
            return setBoundInt(value);
         mIntValue = value;
         mFloatValue = F64(value);
         type = TypeInternalInt;
         mNumberTextValid = false;
      }
      void setFloatValue(F64 value)
      {
         if (type >= 0)
            return setBoundFloat(value);
         mFloatValue = value;
         mIntValue = S32(Number::floatToInt(value));
         type = TypeInternalFloat;
         mNumberTextValid = false;
      }
      void setStringValue(const char* value);
      // The same with the text's length known (value not null).
      void setStringValue(const char* value, U32 length);

      // Makes the entry a variable bound to engine storage of a console type.
      void bind(S32 consoleType, void* data);
      void* getDataPtr() const { return type >= 0 ? mDataPtr : nullptr; }
      bool isLocalRecord() const { return mHome == HomeLocalRecord; }
      bool isDenseElement() const { return mHome == HomeDense; }

   private:
      // The number forms of a variable bound to engine storage, through its console type.
      S32 getBoundInt();
      F64 getBoundFloat();
      void setBoundInt(S32 value);
      void setBoundFloat(F64 value);
      // Ensures the string buffer holds at least size bytes.
      void reserveString(U32 size);
      void releaseString();
      // Makes the entry new again under another name, keeping its string buffer.
      void rename(const char* entryName, U32 nameHash, bool copyName);
      // The value part of rename: an empty string, with the buffer kept (a buffer of a
      // variable's own is there exactly when mBufferLen is not 0).
      void emptyValue()
      {
         type = TypeInternalString;
         mIntValue = 0;
         mFloatValue = 0.0;
         mNumberTextValid = false;
         mPlainForm = NotPlain;
         if (mBufferLen)
            mStringValue[0] = 0;
      }
      // The same for an element of dense storage, named by its base's terminated text and its
      // hash (the base's hash plus the index); the name itself is made when asked for.
      void renameElement(const char* base, U32 elementHash);
      void releaseName();
      // Keeps a copy of text as the name.
      void copyName(const char* text);
      friend class Dictionary;
      friend struct DenseArray;
      friend struct ElementSlot;
   };
   static_assert(sizeof(Entry) == 64, "an entry is one cache line");

   // An array element in dense storage: an integer, a float or the empty string it starts as
   // are held in the slot itself, 16 bytes, so that a loop over a large array of numbers
   // touches a quarter of the memory full entries would; anything else (a string, a variable
   // something asks for by name or as an entry) is a full entry the slot points to, made from
   // the slot's value when first needed and kept until the array is emptied.
   struct ElementSlot
   {
      enum : U8
      {
         Absent,
         Blank,
         Int,
         Float,
         Boxed,
      };
      // The number forms as an entry keeps them (0 for the empty string), or the boxed entry.
      union
      {
         F64 floatValue;
         Entry* entry;
      };
      S32 intValue;
      U8 kind;

      // A boxed entry a removal emptied is no element either.
      bool exists() const { return kind == Boxed ? entry->mName != nullptr : kind != Absent; }
      S32 getIntValue() { return kind == Boxed ? entry->getIntValue() : intValue; }
      F64 getFloatValue() { return kind == Boxed ? entry->getFloatValue() : floatValue; }
      // A slot emptied since it was selected takes nothing, as an emptied entry keeps nothing.
      void setIntValue(S32 value)
      {
         if (kind == Boxed)
            return entry->setIntValue(value);
         if (kind == Absent)
            return;
         intValue = value;
         floatValue = F64(value);
         kind = Int;
      }
      void setFloatValue(F64 value)
      {
         if (kind == Boxed)
            return entry->setFloatValue(value);
         if (kind == Absent)
            return;
         floatValue = value;
         intValue = S32(Number::floatToInt(value));
         kind = Float;
      }
   };
   static_assert(sizeof(ElementSlot) == 16, "an element slot is 16 bytes");

   struct HashTable
   {
      Dictionary* owner;
      S32 size;
      S32 count;
      Entry** data;
      // Changes whenever an entry of the table goes, so that pointers to entries cached
      // elsewhere (the code's global-variable cache) know to look again. The variable slots of
      // running code are told at once by remove(); a frame's table is emptied by reset() only
      // once its frame has ended, when no running code holds its entries.
      U32 removals;
      // The buckets entries went into since the last reset lie within these (none when
      // usedFrom > usedTo), so that emptying a call frame looks at those alone.
      S32 usedFrom;
      S32 usedTo;
      // The locals of the run of a function in this frame live in its slots, outside the
      // table, until something asks the table for a variable by name: the interpreter then
      // links them in, once, and the function goes on with them in the table.
      Interpreter::Run* localsOwner;
      // The arrays whose elements live densely (see denseIndex), chained by their base's hash.
      DenseArray** arrays;
      U32 arrayBucketCount;
      U32 arrayCount;
      // The arrays reached last, the latest first (none once arrays were emptied or freed),
      // so that a loop over a few arrays (a grid's neighbouring rows, a body's coordinates)
      // finds them without a look-up.
      static constexpr U32 RecentArrayCount = 4;
      DenseArray* recentArrays[RecentArrayCount];
      // The recent array for which match holds, made the latest reached; none when no recent
      // array matches.
      template <class Match>
      DenseArray* recentArray(Match match)
      {
         for (U32 i = 0; i < RecentArrayCount; i++)
            if (DenseArray* array = recentArrays[i]; array && match(array))
            {
               makeLatest(i, array);
               return array;
            }
         return nullptr;
      }
      // Makes an array found otherwise the latest reached.
      void noteRecentArray(DenseArray* array)
      {
         U32 i = 0;
         while (i + 1 < RecentArrayCount && recentArrays[i] != array)
            i++;
         makeLatest(i, array);
      }
      // Puts the array at the front, the ones before place i one further back.
      void makeLatest(U32 i, DenseArray* array)
      {
         for (; i > 0; i--)
            recentArrays[i] = recentArrays[i - 1];
         recentArrays[0] = array;
      }
      // Forgets the recent arrays and renews the epoch, for arrays emptied or freed.
      void forgetRecentArrays()
      {
         std::fill_n(recentArrays, RecentArrayCount, nullptr);
         arrayEpoch = nextArrayEpoch();
      }
      // Renewed whenever the table's arrays are emptied or freed (and when the table is made),
      // from one count for every table, so that an array a code site found in a table stays its
      // array while the table and the epoch are the ones it was found with.
      U64 arrayEpoch;
      static U64 nextArrayEpoch()
      {
         static U64 last = 0;
         return ++last;
      }
   };

   // A dictionary with its own table of 15 buckets, or sharing another dictionary's table.
   explicit Dictionary(EvalState* state, Dictionary* ref = nullptr);
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   Entry* lookup(StringTableEntry name);
   Entry* add(StringTableEntry name);
   // The same with the name's hashName known.
   Entry* add(StringTableEntry name, U32 hash);
   // The same for a name that need not be interned (an array access's built name): found by
   // its case-blind hash and text; a new entry keeps its own copy, so nothing is interned.
   Entry* lookupText(const char* text);
   Entry* addText(const char* text);
   // An array element's variable by the parts of its name: the interned base ('%a', which
   // must not end in a digit) with its hashName, and the index whose digits follow it. The same
   // entry as the joined name finds, found without building the name; a new entry keeps the
   // joined name. Null from addElement only for a base too long to join.
   Entry* lookupElement(StringTableEntry base, U32 baseHash, U32 index)
   {
      return index < DenseIndexLimit ? internedElement(base, baseHash, index, false)
                                     : findElement(base, baseHash + index, index);
   }
   Entry* addElement(StringTableEntry base, U32 baseHash, U32 index)
   {
      return index < DenseIndexLimit ? internedElement(base, baseHash, index, true)
                                     : addSparseElement(base, baseHash, index);
   }
   // The same element's dense slot, for an index below DenseIndexLimit, with the array it lies
   // in (for boxedElement); null where lookupElement or addElement gives null. The slot stays
   // where it is until the array is emptied. Inline (consoleDenseArray.h) for an existing
   // element of the array reached last.
   [[gnu::always_inline]] inline ElementSlot* elementSlot(StringTableEntry base, U32 baseHash, U32 index, bool create, DenseArray*& array);
   // The array a code site that names elements of one base reached last, with the table and
   // the epoch it was found in (see HashTable::arrayEpoch).
   struct ArraySite
   {
      DenseArray* array = nullptr;
      const HashTable* table = nullptr;
      U64 epoch = 0;
   };
   // The same for a code site, which finds its array again at once while the site holds it.
   [[gnu::always_inline]] inline ElementSlot* elementSlot(StringTableEntry base, U32 baseHash, U32 index, bool create,
                                                          DenseArray*& array, ArraySite& site);
   // The arrays a code site that names elements by two indexes ('$a[%row, %i]', whose names
   // join the base, the row, '_' and the index: "$a3_5", "$au_5") reached: by row number for
   // the rows that are whole numbers, and the one reached last by a row of any other text. The
   // row's array is the one of base "$a3_" or "$au_". Held for the table and the epoch they
   // were found in; the site's owner frees the rows (release).
   struct ArrayRowsSite
   {
      DenseArray** rows = nullptr;
      U32 rowCount = 0;
      DenseArray* textRow = nullptr;
      const HashTable* table = nullptr;
      U64 epoch = 0;
      void release();
   };
   // The slot of the element such a site names by a base (the variable's name, '$a'), a row (a
   // whole number, or rowLength bytes of any text) and an index below DenseIndexLimit, with its
   // array: null where namedElementSlot gives null for the joined name, made with create. Inline
   // (consoleDenseArray.h) for an existing element of a row the site holds.
   [[gnu::always_inline]] inline ElementSlot* rowElementSlot(const char* base, U32 baseLength, U32 row, U32 index,
                                                             bool create, DenseArray*& array, ArrayRowsSite& site);
   ElementSlot* rowElementSlot(const char* base, U32 baseLength, const char* row, U32 rowLength, U32 index,
                               bool create, DenseArray*& array, ArrayRowsSite& site);
   // The rows a site keeps, from 0.
   static constexpr U32 RowsKeptLimit = 4096;
   // True when the name (built, not interned) is an element's in dense storage, with the
   // element's slot (null when it does not exist, or for a base too long to join, as
   // lookupText and addText find no entry), its array and its index; made with create. The
   // name's length is known (the string stack's).
   bool namedElementSlot(const char* text, U32 length, bool create, ElementSlot*& slot, DenseArray*& array,
                         U32& index);
   // The entry of an element's slot (the index's in the array), made from its value when the
   // slot holds the value itself.
   static Entry* boxedElement(DenseArray* array, U32 index, ElementSlot& slot);
   // The case-blind hash of a variable name. A name ending in digits hashes as its leading
   // part's hash plus the number they spell, so elements of one array lie in neighbouring
   // buckets and an element's hash is found from its base's.
   static U32 hashName(const char* name);
   // Elements with an index below this whose name spells it without leading zeros live in
   // their base's dense storage, never in a bucket; every other name lives in a bucket.
   static constexpr U32 DenseIndexLimit = 1u << 22;
   // True with the base's length and the index when the name is such an element's: a base
   // that does not end in a digit followed by the index's digits.
   static bool denseIndex(const char* name, U32& baseLength, U32& index);
   // The same for a name of that length; inline, as every element selection by a built name
   // reads its index here.
   static bool denseIndex(const char* name, U32 length, U32& baseLength, U32& index)
   {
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
   void remove(Entry* entry);
   // Frees every entry; the bucket count goes back to InitialBucketCount. Inline, as every
   // call's frame is emptied here: a frame whose function kept all its locals in its slots
   // holds nothing to free.
   void reset()
   {
      HashTable& table = *mHashTable;
      table.localsOwner = nullptr;
      table.removals++;
      // Every entry linked and every growth marks buckets used, and only freeEntries marks
      // them unused again.
      if (table.usedFrom <= table.usedTo || table.arrayCount)
         freeEntries();
   }
   static constexpr S32 InitialBucketCount = 15;

   // A variable kept outside every table, a running function's local in its slot: made once
   // into record and emptied under the name on each later use, so that a call allocates
   // nothing for its locals.
   // Inline, as every call's parameters take their records here: a record that the same
   // local had last, the usual case, only has its value emptied, or with valueFollows (the
   // caller sets the value at once) keeps its old one until then.
   static Entry* reuseLocalRecord(Entry*& record, StringTableEntry name, U32 hash, bool valueFollows = false)
   {
      Entry* reused = record;
      if (reused && reused->mName == name && reused->mNameForm == Entry::NameShared && reused->type < 0) [[likely]]
      {
         reused->hash = hash;
         reused->nextEntry = nullptr;
         if (!valueFollows)
            reused->emptyValue();
         return reused;
      }
      return renameLocalRecord(record, name, hash);
   }
   // Frees the chunks of element storage kept for reuse.
   static void freeSpareChunks();
   // Links such a record into the table (its name must not be there yet); the table never
   // frees it.
   void linkLocalRecord(Entry* record);

   void setVariable(StringTableEntry name, const char* value);
   // The variable's text; "" and valid false when it does not exist.
   const char* getVariable(StringTableEntry name, bool* valid = nullptr);
   // The same with the name's hashName known.
   const char* getVariable(StringTableEntry name, U32 hash, bool* valid = nullptr);
   // Binds a global variable ('$' added when missing); an existing variable becomes bound.
   void addVariable(const char* name, S32 type, void* dataPtr);

   // Writes "name = value;" for every variable matching the wildcard pattern, sorted by name,
   // to the file (appending or truncating) or, without a file name, to the console.
   void exportVariables(const char* pattern, const char* fileName, bool append);
   // Removes every variable matching the wildcard pattern, bound ones included.
   void deleteVariables(const char* pattern);

   HashTable* getHashTable() const { return mHashTable; }
   // Every entry of the dictionary, in bucket order.
   void collectEntries(Vector<Entry*>& entries) const;
   // The best completion of prevText among the entry names, or none (consoleCompletion.cpp).
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   HashTable* mHashTable;
   EvalState* mExprState;
   StringTableEntry mScopeName = nullptr;
   Namespace* mScopeNamespace = nullptr;
   CodeBlock* mCode = nullptr;
   U32 mIp = 0;

private:
   // Links the locals a running function keeps outside the table, before the table is read by
   // name.
   void linkPendingLocals() const
   {
      if (mHashTable->localsOwner)
         linkPendingLocalsSlowly();
   }
   void linkPendingLocalsSlowly() const;
   // reuseLocalRecord of a record not made yet or last named otherwise.
   static Entry* renameLocalRecord(Entry*& record, StringTableEntry name, U32 hash);
   // The work of reset for a table that holds entries or arrays or has grown.
   void freeEntries();
   void grow();
   // Puts the entry at the head of its bucket.
   void linkEntry(Entry* entry);
   Entry* find(const char* text, U32 hash);
   Entry* findElement(const char* base, U32 hash, U32 index);
   // addElement of an index beyond the dense storage's, in a bucket.
   Entry* addSparseElement(StringTableEntry base, U32 baseHash, U32 index);
   // Room for an element's joined name built on the stack; longer bases are not stored.
   static constexpr U32 ElementNameSize = 256;
   // The base's first baseLength bytes followed by the index's digits; false when too long.
   static bool joinElementName(char (&name)[ElementNameSize], const char* base, U32 baseLength, U32 index);
   // rowElementSlot by a row number past its inline look-up.
   ElementSlot* rowElementSlotSlowly(const char* base, U32 baseLength, U32 row, U32 index, bool create,
                                     DenseArray*& array, ArrayRowsSite& site);
   // Empties a row site whose arrays are no longer this table's, and binds it to the table.
   void renewRowsSite(ArrayRowsSite& site) const;
   // The dense storage of a two-index row: the base, the row's text and '_'.
   DenseArray* findRowArray(const char* base, U32 baseLength, const char* row, U32 rowLength, bool create);
   // The dense storage of the base (baseLength bytes of base), made when create is set.
   DenseArray* findArray(const char* base, U32 baseLength, U32 baseHash, bool create);
   // The slot of an element in dense storage, made with create; null when there is none.
   static ElementSlot* slotOf(DenseArray* array, U32 index, bool create);
   // An element in dense storage, made with create.
   Entry* denseElement(const char* base, U32 baseLength, U32 baseHash, U32 index, bool create);
   // The same for an interned base, whose array is found by the base's address once reached.
   Entry* internedElement(StringTableEntry base, U32 baseHash, U32 index, bool create);
   // elementSlot past its inline look-up.
   ElementSlot* elementSlotSlowly(StringTableEntry base, U32 baseHash, U32 index, bool create, DenseArray*& array);
   // The array of an interned base, made with create; it becomes the table's last array.
   DenseArray* internedArray(StringTableEntry base, U32 baseHash, bool create);
   Entry* elementOf(DenseArray* array, U32 index, bool create);
   void growArrayBuckets();
   void collectDenseEntries(Vector<Entry*>& entries) const;
   // Empties every array's dense storage; keepSmall keeps the arrays with small directories
   // (without their chunks) for the frame's next use, freeing the rest.
   void resetArrays(bool keepSmall);
   Entry* insert(const char* text, U32 hash, bool copyName);
   // A new entry, taken from the spare ones when there are any.
   static Entry* makeEntry(const char* name, U32 hash, bool copyName);
};

class EvalState
{
public:
   SimObject* thisObject = nullptr;
   // The variable the interpreter's variable instructions work on: an entry, or (with
   // currentVariable null) an array element whose slot holds its value itself, kept with its
   // array and index so that it can be made an entry when something needs one.
   Dictionary::Entry* currentVariable = nullptr;
   Dictionary::ElementSlot* currentSlot = nullptr;
   DenseArray* currentSlotArray = nullptr;
   U32 currentSlotIndex = 0;
   bool traceOn = false;
   Dictionary globalVars;

   // The call frames, innermost last. A script function's run may defer pushing its frame
   // until something needs it (its locals live in the interpreter's slots meanwhile): every
   // reader and every push first has the deferred frames pushed, so that they are all here.
   Vector<Dictionary*>& frames()
   {
      if (mDeferredFrames) [[unlikely]]
         mPushDeferredFrames();
      return mFrames;
   }
   // The frames pushed so far, without the deferred ones: for the interpreter's own
   // bookkeeping of the frames its runs pushed.
   Vector<Dictionary*>& pushedFrames() { return mFrames; }
   // Counts one more deferred frame, innermost; pushFrames pushes every deferred frame, in
   // order, when they are needed, and has this count back at 0.
   void deferFrame(void (*pushFrames)())
   {
      mPushDeferredFrames = pushFrames;
      mDeferredFrames++;
   }
   // The innermost deferred frame is no longer wanted: its run ended without needing it.
   void dropDeferredFrame() { mDeferredFrames--; }
   U32 getDeferredFrameCount() const { return mDeferredFrames; }
   // Called by pushFrames once it has taken the count, before it pushes the frames.
   void clearDeferredFrames() { mDeferredFrames = 0; }

   EvalState();
   ~EvalState();
   EvalState(const EvalState&) = delete;
   EvalState& operator=(const EvalState&) = delete;

   // A selected slot counts only while currentVariable is null, so only a missing variable's
   // selection has to forget it (variable selections are the interpreter's most frequent work).
   void selectVariable(Dictionary::Entry* variable)
   {
      currentVariable = variable;
      if (!variable)
         currentSlot = nullptr;
   }
   // Selects an element by its slot: its entry when it has one, else the slot itself.
   void selectElement(Dictionary::ElementSlot* slot, DenseArray* array, U32 index)
   {
      if (slot->kind == Dictionary::ElementSlot::Boxed)
         return selectVariable(slot->entry);
      currentVariable = nullptr;
      currentSlot = slot;
      currentSlotArray = array;
      currentSlotIndex = index;
   }
   // The current variable as an entry (a selected slot's element made one); null for none.
   Dictionary::Entry* currentEntry()
   {
      if (!currentVariable && currentSlot)
         selectVariable(Dictionary::boxedElement(currentSlotArray, currentSlotIndex, *currentSlot));
      return currentVariable;
   }
   // The current variable's number forms, 0 for none.
   [[gnu::always_inline]] S32 currentInt()
   {
      return currentVariable ? currentVariable->getIntValue() : currentSlot ? currentSlot->getIntValue() : 0;
   }
   [[gnu::always_inline]] F64 currentFloat()
   {
      return currentVariable ? currentVariable->getFloatValue() : currentSlot ? currentSlot->getFloatValue() : 0;
   }
   [[gnu::always_inline]] void storeCurrentInt(S32 value)
   {
      if (currentVariable)
         currentVariable->setIntValue(value);
      else if (currentSlot)
         currentSlot->setIntValue(value);
   }
   [[gnu::always_inline]] void storeCurrentFloat(F64 value)
   {
      if (currentVariable)
         currentVariable->setFloatValue(value);
      else if (currentSlot)
         currentSlot->setFloatValue(value);
   }

   // Inline, as every script call pushes and pops a frame.
   void pushFrame(StringTableEntry frameName, Namespace* ns)
   {
      Dictionary* frame;
      if (mFramePool.empty())
         frame = makeFrame();
      else
      {
         frame = mFramePool.lastInRange();
         mFramePool.pop_back();
      }
      frame->mScopeName = frameName;
      frame->mScopeNamespace = ns;
      frame->mCode = nullptr;
      frame->mIp = 0;
      // Deferred frames lie below this one: they are pushed first.
      frames().push_back(frame);
   }
   // A frame that runs in the variables of the frame at index.
   void pushFrameRef(U32 index);
   // Pops the innermost pushed frame.
   void popFrame()
   {
      Dictionary* frame = mFrames.lastInRange();
      mFrames.pop_back();
      // A frame with a table of its own is emptied and kept for the next call; the pool holds
      // as many as the deepest recursion used.
      if (frame->mHashTable->owner == frame)
      {
         frame->reset();
         mFramePool.push_back(frame);
      }
      else
         dropFrame(frame);
   }

private:
   Dictionary* makeFrame();
   void dropFrame(Dictionary* frame);
   Vector<Dictionary*> mFrames;
   U32 mDeferredFrames = 0;
   void (*mPushDeferredFrames)() = nullptr;
   // Emptied frames kept for reuse, so that a call allocates no dictionary.
   Vector<Dictionary*> mFramePool;
};

// The interpreter's state: the global variables and the frame stack.
extern EvalState gEvalState;
// Storage of $Con::warnUndefinedVariables: warn when a script reads a missing variable.
extern bool gWarnUndefinedScriptVariables;

// Dense storage's layout, for the inline element look-up.
#include "console/consoleDenseArray.h"
