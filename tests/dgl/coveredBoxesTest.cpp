// The draw batch's covered boxes answer whether a later bucket's box overlaps a draw exactly as
// looking at every box would: for boxes of every size, in and out of the window, on and across
// the grid's cell edges, widened by the draws after them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dgl/coveredBoxes.h"

using dglBatch::CoveredBoxes;
using dglBatch::PixelBox;

namespace
{
struct Covered
{
   PixelBox box;
   U32 bucket;
};

// The same boxes held as a list, each question asked of all of them.
class EveryBox
{
public:
   void cover(U32 bucket, const PixelBox& box)
   {
      if (!mBoxes.empty() && mBoxes.back().bucket == bucket)
         mBoxes.back().box.unite(box);
      else
         mBoxes.push_back({box, bucket});
   }
   bool laterBucketOverlaps(U32 bucket, const PixelBox& box) const
   {
      for (const Covered& covered : mBoxes)
         if (covered.bucket > bucket && covered.box.overlaps(box))
            return true;
      return false;
   }
   U32 size() const { return U32(mBoxes.size()); }

private:
   std::vector<Covered> mBoxes;
};

// A box from 1 pixel to most of the window wide and high, some of it left of, above, right of
// or below the window.
PixelBox randomBox(std::mt19937& random, S32 width, S32 height)
{
   std::uniform_int_distribution<S32> x(-40, width + 40), y(-40, height + 40);
   std::uniform_int_distribution<S32> small(1, 40), large(1, width);
   const S32 left = x(random), top = y(random);
   const bool big = random() % 16 == 0;
   return {left, top, left + (big ? large(random) : small(random)), top + (big ? large(random) : small(random))};
}
} // namespace

TEST(CoveredBoxes, AnswersAsLookingAtEveryBoxDoes)
{
   std::mt19937 random(7);
   for (const auto& [width, height] : {std::pair<S32, S32>{1024, 640}, {100, 70}, {33, 31}, {20000, 300}})
   {
      CoveredBoxes boxes;
      boxes.clear(width, height);
      EveryBox every;
      U32 bucket = 0, overlapping = 0;
      for (U32 draw = 0; draw < 3000; draw++)
      {
         const PixelBox box = randomBox(random, width, height);
         const U32 asked = U32(random() % 8);
         const bool expected = every.laterBucketOverlaps(asked, box);
         ASSERT_EQ(boxes.laterBucketOverlaps(asked, box), expected) << width << " x " << height << ", draw " << draw;
         overlapping += expected;
         // Most draws go to the bucket of the draw before, which widens its box.
         if (random() % 3 == 0)
            bucket = U32(random() % 8);
         boxes.cover(bucket, box);
         every.cover(bucket, box);
         ASSERT_EQ(boxes.size(), every.size());
         if (draw % 700 == 699)
         {
            boxes.clear(width, height);
            every = EveryBox();
         }
      }
      // Both answers came up.
      EXPECT_GT(overlapping, 0u);
      EXPECT_LT(overlapping, 3000u);
   }
}

TEST(CoveredBoxes, AWidenedBoxIsFoundInTheCellsItGrewInto)
{
   CoveredBoxes boxes;
   boxes.clear(256, 256);
   boxes.cover(1, {0, 0, 4, 4});
   EXPECT_FALSE(boxes.laterBucketOverlaps(0, {200, 200, 210, 210}));
   boxes.cover(1, {205, 205, 206, 206});
   EXPECT_EQ(boxes.size(), 1u);
   EXPECT_TRUE(boxes.laterBucketOverlaps(0, {200, 200, 210, 210}));
   EXPECT_TRUE(boxes.laterBucketOverlaps(0, {100, 100, 101, 101}));
   EXPECT_FALSE(boxes.laterBucketOverlaps(1, {100, 100, 101, 101}));
}

TEST(CoveredBoxes, BoxesPastTheWindowAndAfterAGrowingWindowAreFound)
{
   CoveredBoxes boxes;
   boxes.clear(64, 64);
   boxes.cover(2, {-100, -100, -90, -90});
   boxes.cover(3, {500, 10, 510, 20});
   EXPECT_TRUE(boxes.laterBucketOverlaps(1, {-95, -95, -94, -94}));
   EXPECT_TRUE(boxes.laterBucketOverlaps(2, {505, 15, 506, 16}));
   EXPECT_FALSE(boxes.laterBucketOverlaps(3, {505, 15, 506, 16}));
   EXPECT_FALSE(boxes.laterBucketOverlaps(1, {-89, -89, 0, 0}));
   // A larger window after clearing: the old boxes are gone, the new grid holds far cells.
   boxes.clear(2048, 2048);
   EXPECT_FALSE(boxes.laterBucketOverlaps(0, {505, 15, 506, 16}));
   boxes.cover(1, {2000, 2000, 2001, 2001});
   EXPECT_TRUE(boxes.laterBucketOverlaps(0, {1990, 1990, 2010, 2010}));
   EXPECT_FALSE(boxes.laterBucketOverlaps(0, {1990, 1990, 2000, 2000}));
}
