// NetStringTable: the global table of tagged strings. Each distinct text (compared with case)
// gets a positive id and a reference count; the interpreter interns the text of a tagged-string
// literal here the first time it runs, and the network layer sends ids in place of texts.
#pragma once

#include <cstdint>

#include "core/chainedHashTable.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

class NetStringTable
{
public:
   static constexpr U32 BucketCount = 1024;

   // Creates the global table at library start-up; deletes it at shutdown.
   static void create();
   static void destroy();
   // The global table, made on first use when start-up has not made it.
   static NetStringTable* get();

   // Interns text in the global table: an equal entry gets one more reference, otherwise a new
   // entry starts with one. Returns the entry's id (at least 1).
   static U32 intern(const char* text);

   U32 addString(const char* text);
   // The text of a live id, or null.
   const char* lookupString(U32 id) const;
   U32 getRefCount(U32 id) const;
   void incStringRef(U32 id);
   // Drops one reference; at none the entry is removed and its id may be given out again.
   void removeString(U32 id);

private:
   NetStringTable();
   ~NetStringTable() = default;
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   struct Entry
   {
      StringTableEntry text; // null while the id is free
      U32 refCount;
      U32 next; // next id in the bucket, or next free id; 0 ends the chain
   };

   // Entries are chained by id, since the vector moves them as it grows.
   struct IdLinks
   {
      using Handle = U32;
      static constexpr U32 None = 0;

      Vector<Entry>* entries;

      U32& next(U32 id) const { return (*entries)[id].next; }
      U64 hashOf(U32 id) const { return textHash((*entries)[id].text); }
   };

   // Texts are interned, so the text's address stands for it.
   static U64 textHash(StringTableEntry text) { return U64(reinterpret_cast<std::uintptr_t>(text) >> 3); }
   bool isLive(U32 id) const { return id && id < mEntries.size() && mEntries[id].text; }

   Vector<Entry> mEntries; // index 0 is unused, so that 0 is never an id
   ChainedHashTable<IdLinks> mTable;
   U32 mFirstFree = 0;
};
