// The integer operations of the dispatch loop whose results C++ leaves undefined for some
// operands: shifts by negative or too large counts, and the remainder of a division by 0 or -1.
#pragma once

#include "platform/types.h"

namespace Interpreter
{
inline S64 shiftLeft(S64 value, S64 count)
{
   if (count < 0 || count >= 64)
      return 0;
   return S64(U64(value) << count);
}

// An arithmetic shift by the low 32 bits of the count, read unsigned; 64 or more fills with the
// sign.
inline S64 shiftRight(S64 value, S64 count)
{
   U32 bits = U32(U64(count));
   if (bits >= 64)
      return value < 0 ? -1 : 0;
   return value >> bits;
}

inline S64 modulo(S64 left, S64 right)
{
   if (right == 0 || right == -1)
      return 0;
   return left % right;
}
} // namespace Interpreter
