// FieldNameIndex (see fieldNameIndex.h).
#include "console/fieldNameIndex.h"

void FieldNameIndex::reset(U32 count)
{
   // The table is at least twice the count, so 5 names give 16 slots; the empty slots are what
   // ends slotOf's search.
   U32 size = 8;
   while (size < count * 2)
      size *= 2;
   mSlots.setSize(size);
   for (Slot& slot : mSlots)
      slot = Slot{nullptr, 0};
   // A name missed before may be in the new list, and find would still answer -1 for it.
   for (StringTableEntry& missed : mRecentMisses)
      missed = nullptr;
}

// Needs a non-empty table, which findProbing checks.
U32 FieldNameIndex::slotOf(StringTableEntry name, U32 hash) const
{
   U32 mask = mSlots.size() - 1;
   U32 slot = hash & mask;
   while (mSlots[slot].name && mSlots[slot].name != name)
      slot = (slot + 1) & mask;
   return slot;
}

void FieldNameIndex::add(StringTableEntry name, U32 position)
{
   Slot& slot = mSlots[slotOf(name, hashName(name))];
   if (!slot.name)
      slot = Slot{name, position};
}

S32 FieldNameIndex::findProbing(StringTableEntry name, U32 hash) const
{
   if (!mSlots.empty())
   {
      const Slot& slot = mSlots[slotOf(name, hash)];
      if (slot.name)
         return S32(slot.position);
   }
   StringTableEntry* missed = const_cast<StringTableEntry*>(recentMisses(hash));
   // The older of the two misses drops out.
   missed[1] = missed[0];
   missed[0] = name;
   return -1;
}
