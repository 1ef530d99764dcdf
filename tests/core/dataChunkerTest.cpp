// DataChunker: aligned bump allocation within blocks, new blocks when one is full, and
// requests larger than a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/dataChunker.h"

namespace
{
std::ptrdiff_t distance(void* from, void* to)
{
   return static_cast<U8*>(to) - static_cast<U8*>(from);
}
} // namespace

TEST(DataChunker, StartsWithOneEmptyBlock)
{
   DataChunker chunker;
   EXPECT_EQ(chunker.getChunkSize(), 16376u);
   EXPECT_EQ(chunker.getBlockCount(), 1u);
}

TEST(DataChunker, FiveByteRequestsLieEightBytesApart)
{
   DataChunker chunker;
   void* a = chunker.alloc(5);
   void* b = chunker.alloc(5);
   EXPECT_EQ(distance(a, b), 8);
}

TEST(DataChunker, EveryPieceIsAlignedForAnyType)
{
   DataChunker chunker(256);
   for (U32 size : {1u, 3u, 7u, 8u, 9u, 13u, 100u, 255u, 1u})
   {
      void* p = chunker.alloc(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % DataChunker::Alignment, 0u)
         << size;
      std::memset(p, 0x5a, size);
   }
   F64* d = static_cast<F64*>(chunker.alloc(sizeof(F64)));
   *d = 2.0; // the sanitizers catch a misaligned double
   void** pointer = static_cast<void**>(chunker.alloc(sizeof(void*)));
   *pointer = d;
   EXPECT_EQ(*pointer, d);
}

TEST(DataChunker, PiecesAskedOnAWiderBoundaryStartOnIt)
{
   // Pieces of every alignment mixed, in blocks that fill up, and in a block of their own: each
   // starts on its boundary and holds all its bytes (the sanitizers catch an overrun).
   DataChunker chunker(256);
   for (U32 alignment : {8u, 16u, 32u, 64u})
      for (U32 size : {1u, 40u, 64u, 100u, 200u, 256u, 300u})
      {
         char* piece = static_cast<char*>(chunker.alloc(size, alignment));
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % alignment, 0u) << size << " on " << alignment;
         std::memset(piece, 0x5a, size);
      }
}

TEST(DataChunker, FullBlockStartsANewOne)
{
   // With 16368 of 16376 bytes used, 8 bytes still fit and 9 start a new block.
   struct Case
   {
      U32 request;
      bool newBlock;
   };
   for (Case c : {Case{8, false}, Case{1, false}, Case{9, true}, Case{16376, true}})
   {
      DataChunker chunker;
      void* first = chunker.alloc(16368);
      void* next = chunker.alloc(c.request);
      EXPECT_EQ(chunker.getBlockCount(), c.newBlock ? 2u : 1u) << c.request;
      if (!c.newBlock)
      {
         EXPECT_EQ(distance(first, next), 16368) << c.request;
      }
      std::memset(next, 0, c.request);
   }
}

TEST(DataChunker, RequestLargerThanAChunkGetsItsOwnBlock)
{
   DataChunker chunker(64);
   void* small = chunker.alloc(8);
   char* big = static_cast<char*>(chunker.alloc(1000));
   std::memset(big, 'x', 1000); // the whole request is usable
   EXPECT_EQ(chunker.getBlockCount(), 2u);
   // The current block keeps serving small pieces.
   void* after = chunker.alloc(8);
   EXPECT_EQ(distance(small, after), 8);
   EXPECT_EQ(chunker.getBlockCount(), 2u);
   EXPECT_EQ(big[999], 'x');
}

TEST(DataChunker, FreeBlocksReleasesEverything)
{
   DataChunker chunker(64);
   for (int i = 0; i < 20; i++)
      chunker.alloc(40);
   chunker.alloc(500);
   EXPECT_EQ(chunker.getBlockCount(), 21u);
   chunker.freeBlocks();
   EXPECT_EQ(chunker.getBlockCount(), 0u);
   void* p = chunker.alloc(500); // a large request with no current block
   std::memset(p, 0, 500);
   chunker.alloc(4);
   EXPECT_EQ(chunker.getBlockCount(), 2u);
}
