// StringTable: the process-wide table of interned strings. Every distinct text is stored
// once and callers keep the returned StringTableEntry, so names compare by pointer. Entries
// are never removed; they stay valid until the table is destroyed at shutdown.
#pragma once

#include "core/chainedHashTable.h"
#include "core/dataChunker.h"
#include "platform/types.h"

typedef const char* StringTableEntry;

class StringTable
{
public:
   // Bucket count of a new table; it grows to 4 x count - 1 (115, 459, 1835, ...) once the
   // entries exceed twice the buckets.
   static constexpr U32 InitialBucketCount = 29;

   // Creates and destroys the global table (library initialisation and shutdown).
   static void create();
   static void destroy();
   static bool isCreated() { return smTable != nullptr; }

   // The entry equal to text, inserted when absent. Without caseSensitive, texts that differ
   // only in ASCII letter case share one entry.
   static StringTableEntry insert(const char* text, bool caseSensitive = false);
   // As insert, for the first len characters of text (fewer when a 0 comes first).
   static StringTableEntry insertn(const char* text, S32 len, bool caseSensitive = false);
   // As insert (without case), for a text that is interned again and again from the same
   // address, as the literals of the registration records are at every console start: the entry
   // that address gave last is checked against the text with one compare instead of hashing it
   // and walking its chain. Main thread only.
   static StringTableEntry insertLiteral(const char* text);
   // The entry equal to text, or null; never inserts.
   static StringTableEntry lookup(const char* text, bool caseSensitive = false);
   // The entry equal to the first len characters of text (and ending right there), or null.
   static StringTableEntry lookupn(const char* text, S32 len, bool caseSensitive = false);

   // The string hash other tables share (the profiler's, the tagged-string table's): h = h x 2
   // XOR T[byte] over the text's bytes, where T[c] is the low byte of L x L for c lower-cased
   // to L, so texts differing only in ASCII case hash alike. The table's own buckets are picked
   // by a hash that spreads numbered names better.
   static U32 hashString(const char* text);
   // The same hash over at most len characters, stopping early at a 0.
   static U32 hashStringn(const char* text, S32 len);

   // The hash that picks a text's bucket, over its first len characters without regard to
   // ASCII case: texts equal without case hash alike, and names of one stem with consecutive
   // numbers ("shot1", "shot2") hash to consecutive values, within runs of 1024 numbers that
   // each start at a value of their own. Other tables of interned names that are searched by
   // text use it too (the object name dictionaries).
   static U64 spreadHash(const char* text, U32 len);

   static U32 getBucketCount();
   static U32 getEntryCount();

private:
   struct Node
   {
      const char* val;
      Node* next;
   };
   static U64 nodeHash(const Node* node);

   // The entry an address gave. A rehash may reorder a chain, so the memo is emptied whenever
   // the bucket count differs from the one its entries were found with (a few times, as the
   // table grows); its slots stay 16 bytes, as nearly all of them are written at every start.
   struct LiteralMemo
   {
      const char* text = nullptr;
      StringTableEntry entry = nullptr;
   };
   // Memo slots, by address (a power of two).
   static constexpr U32 LiteralMemoBits = 13;

   // A short text interned without case lately, kept with its entry by its length and its first
   // and last characters: the same names are interned again and again (the class of each object
   // a script makes), and the same bytes again need no hash and no walk of a chain. The entry a
   // search without case finds for a text is the first of its chain equal to it without case,
   // and stays that for good (new entries go at the end of their chain, and growth keeps the
   // order of a chain's entries).
   struct RecentEntry
   {
      StringTableEntry entry = nullptr;
      U32 length = 0;
      char text[20];
   };
   static constexpr U32 RecentEntryBits = 8;
   static U32 recentSlot(const char* text, U32 len)
   {
      return (len * 31 + U8(text[0]) * 7 + U8(text[len - 1])) & ((1u << RecentEntryBits) - 1);
   }

   StringTable();
   ~StringTable();
   StringTable(const StringTable&) = delete;
   StringTable& operator=(const StringTable&) = delete;

   static StringTable& table();
   Node** findLink(const char* text, U32 len, bool caseSensitive);
   StringTableEntry intern(const char* text, U32 len, bool caseSensitive);

   static StringTable* smTable;

   ChainedHashTable<PointerLinks<Node>> mTable;
   DataChunker mMemPool;
   // Made on the first insertLiteral.
   LiteralMemo* mLiteralMemo = nullptr;
   U32 mLiteralMemoBuckets = 0;
   RecentEntry mRecentEntries[1u << RecentEntryBits];
};
