// The string table: chained buckets of interned strings, with nodes and characters both
// taken from one DataChunker, so an entry never moves and costs no heap block of its own.
#include "core/stringTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/asciiCase.h"
#include "platform/platformAssert.h"

namespace
{
// Hash character table: entry c is the low byte of L x L, L being c lower-cased (ASCII only).
constexpr struct HashCharTable
{
   U8 value[256];
   constexpr HashCharTable() : value()
   {
      for (U32 c = 0; c < 256; c++)
      {
         U32 lower = asciiToLower(U8(c));
         value[c] = U8(lower * lower);
      }
   }
} kHashChars;

// Characters of text before the first 0, at most len.
U32 boundedLength(const char* text, S32 len)
{
   AssertFatal(text, "StringTable - null text");
   if (len < 0)
   {
      AssertWarn(false, "StringTable - negative length taken as 0");
      return 0;
   }
   return U32(strnlen(text, std::size_t(len)));
}

U32 checkedLength(const char* text)
{
   AssertFatal(text, "StringTable - null text");
   std::size_t len = std::strlen(text);
   AssertFatal(len < U32_MAX, "StringTable - text too long to intern");
   return U32(len);
}

U32 hashChars(const char* text, U32 len)
{
   U32 h = 0;
   for (U32 i = 0; i < len; i++)
      h = (h * 2) ^ kHashChars.value[U8(text[i])];
   return h;
}

// The hash that picks a text's bucket: FNV-1a over the bytes with ASCII letters lower-cased, so
// that texts differing only in case share a bucket. The table's own hash (hashChars) shifts one
// bit per character, so names that differ in their last few characters (numbered names, the
// elements of array fields) share a few thousand values however many there are. Here the number
// a text's last digits spell (at most nine of them) counts apart from its stem: its low ten bits
// are added to the hash, the rest mixed in with the stem, so that the names of one stem and
// consecutive numbers get consecutive values (a loop over an array's elements or numbered
// objects walks the buckets in order, not all over the table), while each run of 1024 numbers
// starts somewhere of its own (numbers with a stride that shares a factor with the bucket count
// do not pile into a few buckets).
U64 bucketHash(const char* text, U32 len)
{
   U32 stem = len;
   U64 number = 0;
   for (U64 scale = 1; stem > 0 && len - stem < 9 && text[stem - 1] >= '0' && text[stem - 1] <= '9';
        stem--, scale *= 10)
      number += U64(text[stem - 1] - '0') * scale;
   constexpr U64 Prime = 1099511628211ull;
   U64 h = 14695981039346656037ull;
   for (U32 i = 0; i < stem; i++)
      h = (h ^ asciiToLower(U8(text[i]))) * Prime;
   if (stem == len)
      return h;
   constexpr U32 RunBits = 10;
   return ((h ^ (number >> RunBits)) * Prime) + (number & ((1u << RunBits) - 1));
}

// Whether entry is exactly the len characters of text (text holds no 0 among them).
bool entryEquals(const char* entry, const char* text, U32 len, bool caseSensitive)
{
   for (U32 i = 0; i < len; i++)
   {
      U8 a = U8(entry[i]), b = U8(text[i]);
      if (a != b && (caseSensitive || asciiToLower(a) != asciiToLower(b)))
         return false;
   }
   return entry[len] == 0;
}

// Whether entry is the whole of text, without regard to ASCII case (the library's compare
// first: an entry usually has its text's very case).
bool entryEqualsText(const char* entry, const char* text)
{
   if (std::strcmp(entry, text) == 0)
      return true;
   U32 i = 0;
   for (; text[i]; i++)
      if (entry[i] != text[i] && asciiToLower(U8(entry[i])) != asciiToLower(U8(text[i])))
         return false;
   return entry[i] == 0;
}

// Grows to 4 x buckets - 1 once the entries exceed twice the buckets.
constexpr HashGrowth StringTableGrowth = {2, 4, -1};
} // namespace

StringTable* StringTable::smTable = nullptr;

StringTable::StringTable()
   : mTable({&Node::next, nodeHash}, InitialBucketCount, StringTableGrowth), mMemPool(DataChunker::ChunkSize)
{
}

StringTable::~StringTable()
{
   delete[] mLiteralMemo;
}

U64 StringTable::nodeHash(const Node* node)
{
   return bucketHash(node->val, checkedLength(node->val));
}

void StringTable::create()
{
   AssertFatal(!smTable, "StringTable::create - the string table already exists");
   smTable = new StringTable;
}

void StringTable::destroy()
{
   delete smTable;
   smTable = nullptr;
}

StringTable& StringTable::table()
{
   AssertFatal(smTable, "StringTable - used before StringTable::create");
   return *smTable;
}

U64 StringTable::spreadHash(const char* text, U32 len)
{
   return bucketHash(text, len);
}

U32 StringTable::hashString(const char* text)
{
   return hashChars(text, checkedLength(text));
}

U32 StringTable::hashStringn(const char* text, S32 len)
{
   return hashChars(text, boundedLength(text, len));
}

StringTable::Node** StringTable::findLink(const char* text, U32 len, bool caseSensitive)
{
   return mTable.findLink(bucketHash(text, len),
                          [=](const Node* node) { return entryEquals(node->val, text, len, caseSensitive); });
}

StringTableEntry StringTable::intern(const char* text, U32 len, bool caseSensitive)
{
   RecentEntry* recent =
      !caseSensitive && len && len <= sizeof(RecentEntry::text) ? &mRecentEntries[recentSlot(text, len)] : nullptr;
   if (recent && recent->entry && recent->length == len && std::memcmp(recent->text, text, len) == 0)
      return recent->entry;
   auto keep = [&](StringTableEntry entry) {
      recent->entry = entry;
      recent->length = len;
      std::memcpy(recent->text, text, len);
   };
   Node** link = findLink(text, len, caseSensitive);
   if (*link)
   {
      if (recent)
         keep((*link)->val);
      return (*link)->val;
   }

   // A text longer than a chunk gets a block of its own from the chunker.
   Node* node = static_cast<Node*>(mMemPool.alloc(sizeof(Node)));
   char* chars = static_cast<char*>(mMemPool.alloc(len + 1));
   std::memcpy(chars, text, len);
   chars[len] = 0;
   node->val = chars;
   // New texts go at the end of their chain.
   mTable.insertAt(link, node);
   if (recent)
      keep(chars);
   return chars;
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   return table().intern(text, checkedLength(text), caseSensitive);
}

StringTableEntry StringTable::insertLiteral(const char* text)
{
   StringTable& strings = table();
   if (!strings.mLiteralMemo)
      strings.mLiteralMemo = new LiteralMemo[1u << LiteralMemoBits];
   // An entry found without case stays the one found for any text equal to it without case:
   // new texts go at the end of their chain, so the first match of a chain only changes when a
   // rehash reorders it.
   auto forgetAfterRehash = [&strings] {
      const U32 buckets = strings.mTable.getBucketCount();
      if (buckets == strings.mLiteralMemoBuckets)
         return;
      std::fill(strings.mLiteralMemo, strings.mLiteralMemo + (1u << LiteralMemoBits), LiteralMemo());
      strings.mLiteralMemoBuckets = buckets;
   };
   forgetAfterRehash();
   LiteralMemo& memo =
      strings.mLiteralMemo[(reinterpret_cast<std::uintptr_t>(text) * 0x9E3779B97F4A7C15ull) >> (64 - LiteralMemoBits)];
   if (text && memo.text == text && entryEqualsText(memo.entry, text))
      return memo.entry;
   const StringTableEntry entry = strings.intern(text, checkedLength(text), false);
   forgetAfterRehash();
   memo = {text, entry};
   return entry;
}

StringTableEntry StringTable::insertn(const char* text, S32 len, bool caseSensitive)
{
   return table().intern(text, boundedLength(text, len), caseSensitive);
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive)
{
   Node* node = *table().findLink(text, checkedLength(text), caseSensitive);
   return node ? node->val : nullptr;
}

StringTableEntry StringTable::lookupn(const char* text, S32 len, bool caseSensitive)
{
   Node* node = *table().findLink(text, boundedLength(text, len), caseSensitive);
   return node ? node->val : nullptr;
}

U32 StringTable::getBucketCount()
{
   return table().mTable.getBucketCount();
}

U32 StringTable::getEntryCount()
{
   return table().mTable.getEntryCount();
}
