// FieldNameIndex: finds a class's field record by its interned name in constant time, beside the
// field list that keeps the declared order for saving and enumeration.
#pragma once

#include <cstdint>

#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

class FieldNameIndex
{
public:
   // Indexes the names of a list of count records, each record's name in its nameField;
   // records without a name are left out. Where names repeat, the first record wins, as a
   // search from the front of the list would find it.
   template <typename Record>
   void build(const Record* records, U32 count, StringTableEntry Record::*nameField)
   {
      buildByName(count, [=](U32 i) { return records[i].*nameField; });
   }
   // As build, for count positions whose names nameAt(position) gives.
   template <typename NameAt>
   void buildByName(U32 count, NameAt nameAt)
   {
      reset(count);
      for (U32 i = 0; i < count; i++)
         if (StringTableEntry name = nameAt(i))
            add(name, i);
   }
   // The position of the first record of that interned name, or -1. Names recently missed are
   // answered from a small cache without probing: objects with dynamic fields ask their class
   // for the same absent names on every field access.
   S32 find(StringTableEntry name) const
   {
      U32 hash = hashName(name);
      const StringTableEntry* missed = recentMisses(hash);
      if (!name || missed[0] == name || missed[1] == name)
         return -1;
      return findProbing(name, hash);
   }

private:
   // The cache holds two names for each of its sets, chosen by the hash's top bits, so that two
   // absent names an object's fields use in turn do not push each other out.
   static constexpr U32 MissSetBits = 5;
   static constexpr U32 MissWays = 2;
   const StringTableEntry* recentMisses(U32 hash) const
   {
      return &mRecentMisses[(hash >> (32 - MissSetBits)) * MissWays];
   }

   // Interned names are distinct addresses; the multiplier spreads their aligned low bits.
   static U32 hashName(StringTableEntry name)
   {
      U64 bits = U64(reinterpret_cast<std::uintptr_t>(name));
      return U32((bits * 0x9E3779B97F4A7C15ull) >> 32);
   }
   void reset(U32 count);
   void add(StringTableEntry name, U32 position);
   U32 slotOf(StringTableEntry name, U32 hash) const;
   S32 findProbing(StringTableEntry name, U32 hash) const;

   // Open addressing over a power-of-two table at most half full; a slot holds the name and its
   // position, an empty slot a null name.
   struct Slot
   {
      StringTableEntry name;
      U32 position;
   };
   Vector<Slot> mSlots;
   // By sets of MissWays names, the newest first; a missed name stays until two others of its
   // set come after it or the index is rebuilt.
   mutable StringTableEntry mRecentMisses[(1u << MissSetBits) * MissWays] = {};
};
