// FieldNameIndex: finds a class's field record by its interned name in constant time, beside the
// field list that keeps the declared order for saving and enumeration.
#pragma once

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
      reset(count);
      for (U32 i = 0; i < count; i++)
         if (StringTableEntry name = records[i].*nameField)
            add(name, i);
   }
   // The position of the first record of that interned name, or -1.
   S32 find(StringTableEntry name) const;

private:
   void reset(U32 count);
   void add(StringTableEntry name, U32 position);
   U32 slotOf(StringTableEntry name) const;

   // Open addressing over a power-of-two table at most half full; a slot holds the name and its
   // position, an empty slot a null name.
   struct Slot
   {
      StringTableEntry name;
      U32 position;
   };
   Vector<Slot> mSlots;
};
