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
      if (!name || mRecentMisses[hash >> (32 - MissCacheBits)] == name)
         return -1;
      return findProbing(name, hash);
   }

private:
   static constexpr U32 MissCacheBits = 6;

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
   // Direct-mapped by the hash's top bits; a missed name stays until another takes its place or
   // the index is rebuilt.
   mutable StringTableEntry mRecentMisses[1u << MissCacheBits] = {};
};
