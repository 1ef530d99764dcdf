// Bit counting: next power of two and the index of the highest set bit.
#include <gtest/gtest.h>

#include "core/bitCount.h"

// Checks both functions against tables of edge cases, naming the failing input.
TEST(BitCount, NextPowerOfTwo)
{
   struct Case
   {
      U32 n;
      U32 expected;
   };
   // Inputs above 0x80000000 stay at 0x80000000, since 2^32 does not fit in U32; 0 gives it too.
   const Case cases[] = {{0, 0x80000000u},          {1, 1},   {2, 2},   {3, 4},   {5, 8},
                         {64, 64},                  {65, 128}, {1000, 1024},
                         {0x40000001u, 0x80000000u}, {0x80000000u, 0x80000000u},
                         {0xffffffffu, 0x80000000u}};
   for (const Case& c : cases)
      EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(BitCount, Log2OfPowerOfTwo)
{
   struct Case
   {
      U32 n;
      S32 expected;
   };
   // Rounds down, so 3 gives 1; 0 has no set bit and gives -1.
   const Case cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {256, 8}, {0x80000000u, 31}, {0xffffffffu, 31}};
   for (const Case& c : cases)
      EXPECT_EQ(log2OfPowerOfTwo(c.n), c.expected) << c.n;
}
