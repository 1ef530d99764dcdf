// The capacity a buffer that grows by doubling takes to hold a count of units.
#pragma once

#include "platform/types.h"

// Twice the current capacity, or the needed count when that is more, at least floor, and at most
// what 32-bit sizes hold: doubling keeps a growing buffer's copies few.
inline U32 doubledCapacity(U32 current, U64 needed, U32 floor = 0)
{
   U64 capacity = U64(current) * 2;
   if (capacity < needed)
      capacity = needed;
   if (capacity < floor)
      capacity = floor;
   return capacity > U32_MAX ? U32_MAX : U32(capacity);
}
