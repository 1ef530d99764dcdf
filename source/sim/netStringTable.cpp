// The global table of tagged strings (see netStringTable.h).
#include "sim/netStringTable.h"

#include <cstdint>

namespace
{
NetStringTable* gNetStringTable = nullptr;
} // namespace

NetStringTable::NetStringTable()
{
   mEntries.push_back({nullptr, 0, 0});
   for (U32& bucket : mBuckets)
      bucket = 0;
}

void NetStringTable::create()
{
   if (!gNetStringTable)
      gNetStringTable = new NetStringTable;
}

void NetStringTable::destroy()
{
   delete gNetStringTable;
   gNetStringTable = nullptr;
}

NetStringTable* NetStringTable::get()
{
   create();
   return gNetStringTable;
}

U32 NetStringTable::intern(const char* text)
{
   return get()->addString(text);
}

U32 NetStringTable::bucketOf(StringTableEntry text) const
{
   return U32((reinterpret_cast<std::uintptr_t>(text) >> 3) % BucketCount);
}

U32 NetStringTable::addString(const char* text)
{
   StringTableEntry interned = StringTable::insert(text ? text : "", true);
   U32 bucket = bucketOf(interned);
   for (U32 id = mBuckets[bucket]; id; id = mEntries[id].next)
      if (mEntries[id].text == interned)
      {
         mEntries[id].refCount++;
         return id;
      }

   U32 id = mFirstFree;
   if (id)
      mFirstFree = mEntries[id].next;
   else
   {
      id = mEntries.size();
      mEntries.push_back({nullptr, 0, 0});
   }
   mEntries[id] = {interned, 1, mBuckets[bucket]};
   mBuckets[bucket] = id;
   return id;
}

const char* NetStringTable::lookupString(U32 id) const
{
   return isLive(id) ? mEntries[id].text : nullptr;
}

U32 NetStringTable::getRefCount(U32 id) const
{
   return isLive(id) ? mEntries[id].refCount : 0;
}

void NetStringTable::incStringRef(U32 id)
{
   if (isLive(id))
      mEntries[id].refCount++;
}

void NetStringTable::removeString(U32 id)
{
   if (!isLive(id) || --mEntries[id].refCount)
      return;
   U32* link = &mBuckets[bucketOf(mEntries[id].text)];
   while (*link != id)
      link = &mEntries[*link].next;
   *link = mEntries[id].next;
   mEntries[id] = {nullptr, 0, mFirstFree};
   mFirstFree = id;
}
