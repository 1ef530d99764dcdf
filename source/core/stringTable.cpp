// The string table: chained buckets of interned strings, with nodes and characters both
// taken from one DataChunker, so an entry never moves and costs no heap block of its own.
#include "core/stringTable.h"

#include <cstring>

#include "core/asciiCase.h"
#include "core/memory.h"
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
} // namespace

StringTable* StringTable::smTable = nullptr;

StringTable::StringTable()
   : mBuckets(static_cast<Node**>(Memory::alloc(InitialBucketCount * sizeof(Node*)))),
     mBucketCount(InitialBucketCount), mEntryCount(0), mMemPool(DataChunker::ChunkSize)
{
   for (U32 i = 0; i < mBucketCount; i++)
      mBuckets[i] = nullptr;
}

StringTable::~StringTable()
{
   Memory::free(mBuckets);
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
   Node** link = &mBuckets[hashChars(text, len) % mBucketCount];
   while (*link && !entryEquals((*link)->val, text, len, caseSensitive))
      link = &(*link)->next;
   return link;
}

StringTableEntry StringTable::intern(const char* text, U32 len, bool caseSensitive)
{
   Node** link = findLink(text, len, caseSensitive);
   if (*link)
      return (*link)->val;

   // A text longer than a chunk gets a block of its own from the chunker.
   Node* node = static_cast<Node*>(mMemPool.alloc(sizeof(Node)));
   char* chars = static_cast<char*>(mMemPool.alloc(len + 1));
   std::memcpy(chars, text, len);
   chars[len] = 0;
   node->val = chars;
   node->next = nullptr;
   *link = node;
   mEntryCount++;

   if (mEntryCount > 2 * mBucketCount)
      resize(4 * mBucketCount - 1);
   return chars;
}

void StringTable::resize(U32 newBucketCount)
{
   // Gather every node into one list (each chain's nodes pushed on its front, chains in
   // bucket order), then deal them out from the front to the heads of the new buckets.
   Node* list = nullptr;
   for (U32 i = 0; i < mBucketCount; i++)
   {
      Node* node = mBuckets[i];
      while (node)
      {
         Node* next = node->next;
         node->next = list;
         list = node;
         node = next;
      }
   }
   mBuckets = static_cast<Node**>(Memory::realloc(mBuckets, std::size_t(newBucketCount) * sizeof(Node*)));
   for (U32 i = 0; i < newBucketCount; i++)
      mBuckets[i] = nullptr;
   mBucketCount = newBucketCount;
   while (list)
   {
      Node* node = list;
      list = list->next;
      Node*& bucket = mBuckets[hashString(node->val) % mBucketCount];
      node->next = bucket;
      bucket = node;
   }
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   return table().intern(text, checkedLength(text), caseSensitive);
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
   return table().mBucketCount;
}

U32 StringTable::getEntryCount()
{
   return table().mEntryCount;
}
