// Blocks of whole pages: a mapped block reads as zero, its front given back reads as zero again
// while the rest keeps its bytes, and a reserved block of address space is written at both ends.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/pageBuffer.h"

TEST(PageBuffer, AGivenBackFrontReadsAsZeroAndTheRestKeepsItsBytes)
{
   const U64 bytes = 64 * 1024;
   char* block = Platform::allocatePageBuffer(bytes);
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block[0], 0);
   EXPECT_EQ(block[bytes - 1], 0);
   std::memset(block, 'a', bytes);
   Platform::releasePageBufferFront(block, bytes / 2);
   EXPECT_EQ(block[0], 0);
   EXPECT_EQ(block[bytes / 2 - 1], 0);
   EXPECT_EQ(block[bytes / 2], 'a');
   EXPECT_EQ(block[bytes - 1], 'a');
   Platform::freePageBuffer(block, bytes);
}

TEST(PageBuffer, AReservedBlockIsWritableFromEndToEnd)
{
   // Far more than the test writes: only the pages written take memory.
   const U64 bytes = U64(1) << 32;
   char* block = Platform::reservePageBuffer(bytes);
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block[0], 0);
   block[0] = 'a';
   block[bytes - 1] = 'z';
   EXPECT_EQ(block[0], 'a');
   EXPECT_EQ(block[bytes - 1], 'z');
   Platform::freePageBuffer(block, bytes);
}

TEST(PageBuffer, AShrunkBlockKeepsItsFirstBytes)
{
   const U64 bytes = 256 * 1024;
   char* block = Platform::allocatePageBuffer(bytes);
   ASSERT_NE(block, nullptr);
   std::memset(block, 'a', bytes);
   // Kept bytes that end inside a page keep that whole page.
   const U64 kept = 100 * 1024 + 10;
   Platform::shrinkPageBuffer(block, bytes, kept);
   EXPECT_EQ(block[0], 'a');
   EXPECT_EQ(block[kept - 1], 'a');
   EXPECT_EQ(block[kept], 'a');
   Platform::freePageBuffer(block, kept);
}
