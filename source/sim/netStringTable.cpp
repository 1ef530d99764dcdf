// The global table of tagged strings (see netStringTable.h).
#include "sim/netStringTable.h"


namespace
{
NetStringTable* gNetStringTable = nullptr;
} // namespace

NetStringTable::NetStringTable() : mTable({&mEntries}, BucketCount)
{
   mEntries.push_back({nullptr, 0, 0});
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

U32 NetStringTable::addString(const char* text)
{
   StringTableEntry interned = StringTable::insert(text ? text : "", true);
   U32 found = mTable.find(textHash(interned), [&](U32 id) { return mEntries[id].text == interned; });
   if (found)
   {
      mEntries[found].refCount++;
      return found;
   }

   U32 id = mFirstFree;
   if (id)
      mFirstFree = mEntries[id].next;
   else
   {
      id = mEntries.size();
      mEntries.push_back({nullptr, 0, 0});
   }
   mEntries[id] = {interned, 1, 0};
   mTable.insertFront(id);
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
   mTable.remove(id);
   mEntries[id] = {nullptr, 0, mFirstFree};
   mFirstFree = id;
}
