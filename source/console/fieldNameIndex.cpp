// FieldNameIndex (see fieldNameIndex.h).
#include "console/fieldNameIndex.h"

#include <cstdint>

namespace
{
// Interned names are distinct addresses; the multiplier spreads their aligned low bits.
U32 hashName(StringTableEntry name)
{
   U64 bits = U64(reinterpret_cast<std::uintptr_t>(name));
   return U32((bits * 0x9E3779B97F4A7C15ull) >> 32);
}
} // namespace

void FieldNameIndex::reset(U32 count)
{
   U32 size = 8;
   while (size < count * 2)
      size *= 2;
   mSlots.setSize(size);
   for (Slot& slot : mSlots)
      slot = Slot{nullptr, 0};
}

U32 FieldNameIndex::slotOf(StringTableEntry name) const
{
   U32 mask = mSlots.size() - 1;
   U32 slot = hashName(name) & mask;
   while (mSlots[slot].name && mSlots[slot].name != name)
      slot = (slot + 1) & mask;
   return slot;
}

void FieldNameIndex::add(StringTableEntry name, U32 position)
{
   Slot& slot = mSlots[slotOf(name)];
   if (!slot.name)
      slot = Slot{name, position};
}

S32 FieldNameIndex::find(StringTableEntry name) const
{
   if (mSlots.empty() || !name)
      return -1;
   const Slot& slot = mSlots[slotOf(name)];
   return slot.name ? S32(slot.position) : -1;
}
