// Bit counting for texture sizes, network class-id widths and ranged stream values.
#pragma once

#include <bit>

#include "platform/types.h"

// The smallest power of two not below n; 0x80000000 for 0 and for n above 0x80000000.
constexpr U32 nextPowerOfTwo(U32 n)
{
   return (n == 0 || n > 0x80000000u) ? 0x80000000u : std::bit_ceil(n);
}

// The index of the highest set bit of n; -1 for 0.
constexpr S32 log2OfPowerOfTwo(U32 n)
{
   return S32(std::bit_width(n)) - 1;
}
