// NetStringTable: the global table of tagged strings. Each distinct text (compared with case)
// gets a positive id and a reference count; the interpreter interns the text of a tagged-string
// literal here the first time it runs, and the network layer sends ids in place of texts.
#pragma once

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

   U32 bucketOf(StringTableEntry text) const;
   bool isLive(U32 id) const { return id && id < mEntries.size() && mEntries[id].text; }

   Vector<Entry> mEntries; // index 0 is unused, so that 0 is never an id
   U32 mBuckets[BucketCount];
   U32 mFirstFree = 0;
};
