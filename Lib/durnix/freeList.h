// A fixed-capacity last-in first-out list of free numbers (texture names, vertex-buffer slots).
#pragma once

#include "platform/types.h"

template <U32 Capacity>
class FreeList
{
public:
   // Puts first..last on the list in increasing order, so last is handed out first.
   void fill(U32 first, U32 last)
   {
      mCount = 0;
      for (U32 number = first; number <= last && mCount < Capacity; number++)
         mNumbers[mCount++] = number;
   }
   void clear()
   {
      mCount = 0;
   }
   bool push(U32 number)
   {
      if (mCount == Capacity)
         return false;
      mNumbers[mCount++] = number;
      return true;
   }
   // The most recently pushed number, or 0 when the list is empty.
   U32 pop()
   {
      return mCount ? mNumbers[--mCount] : 0;
   }
   U32 count() const
   {
      return mCount;
   }

private:
   U32 mNumbers[Capacity];
   U32 mCount = 0;
};
