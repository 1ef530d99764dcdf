// PiecePool: pieces that do not overlap and start on the pool's boundary, given-back pieces taken again before new ones are cut,
// and the count of pieces out.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/piecePool.h"

TEST(PiecePool, PiecesOutAtOnceHoldTheirOwnBytes)
{
   // Pieces smaller than the free list's link still hold it once given back; pieces of a pool
   // with a boundary of its own all start on it.
   struct Case
   {
      U32 size;
      U32 alignment;
   };
   for (Case c : {Case{1, 8}, Case{8, 8}, Case{24, 8}, Case{200, 8}, Case{24, 32}, Case{64, 64}, Case{100, 64}})
   {
      SCOPED_TRACE(testing::Message() << c.size << " on " << c.alignment);
      const U32 size = c.size;
      PiecePool pool(size, 1024, c.alignment);
      std::vector<U8*> pieces;
      for (U32 i = 0; i < 300; i++)
      {
         pieces.push_back(static_cast<U8*>(pool.take()));
         ASSERT_EQ(reinterpret_cast<std::uintptr_t>(pieces.back()) % c.alignment, 0u) << "piece " << i;
         std::memset(pieces.back(), int(i & 0xFF), size);
      }
      for (U32 i = 0; i < pieces.size(); i++)
         for (U32 b = 0; b < size; b++)
            ASSERT_EQ(pieces[i][b], U8(i & 0xFF)) << "piece " << i << " byte " << b;
      EXPECT_EQ(pool.getLiveCount(), 300u);
      for (U8* piece : pieces)
         pool.give(piece);
      EXPECT_EQ(pool.getLiveCount(), 0u);
   }
}

TEST(PiecePool, GivenBackPiecesAreTakenAgainLastFirstBeforeNewOnes)
{
   PiecePool pool(sizeof(double) * 3);
   std::vector<void*> first;
   for (int i = 0; i < 50; i++)
      first.push_back(pool.take());
   for (int i = 10; i < 20; i++)
      pool.give(first[i]);
   EXPECT_EQ(pool.getLiveCount(), 40u);
   for (int i = 19; i >= 10; i--)
      EXPECT_EQ(pool.take(), first[i]);
   // With nothing given back, a new piece is cut, unlike any piece out.
   const std::set<void*> out(first.begin(), first.end());
   void* fresh = pool.take();
   EXPECT_EQ(out.count(fresh), 0u);
   EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fresh) % alignof(double), 0u);
   EXPECT_EQ(pool.getLiveCount(), 51u);
}
