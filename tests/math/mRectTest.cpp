// Tests of the integer and float rectangles.
#include "math/mRect.h"

#include <gtest/gtest.h>

// intersect overwrites the rectangle even when it returns false. For the row with y = 20, the top
// is max(0, 20) = 20 and the bottom min(10, 30) = 10, which leaves a height of -10.
TEST(RectI, IntersectTable)
{
   const struct
   {
      RectI a, b, expected;
      bool overlaps;
   } cases[] = {
      {RectI(0, 0, 10, 10), RectI(9, 0, 5, 5), RectI(9, 0, 1, 5), true},
      {RectI(0, 0, 10, 10), RectI(10, 0, 5, 5), RectI(10, 0, 0, 5), false},
      {RectI(0, 0, 10, 10), RectI(2, 3, 4, 5), RectI(2, 3, 4, 5), true},
      {RectI(5, 5, 10, 10), RectI(0, 0, 6, 6), RectI(5, 5, 1, 1), true},
      {RectI(0, 0, 10, 10), RectI(0, 20, 10, 10), RectI(0, 20, 10, -10), false},
      {RectI(-5, -5, 3, 3), RectI(-4, -4, 10, 10), RectI(-4, -4, 2, 2), true},
   };
   for (const auto& c : cases)
   {
      RectI r = c.a;
      EXPECT_EQ(r.intersect(c.b), c.overlaps);
      EXPECT_EQ(r, c.expected) << r.point.x << " " << r.point.y << " " << r.extent.x << " " << r.extent.y;
   }
}

TEST(RectI, IntersectAtTheEdgesOfTheIntegerRange)
{
   // Edges beyond S32_MAX are computed wide instead of overflowing.
   RectI r(S32_MAX - 10, 0, S32_MAX, 10);
   // The smaller right edge is 2 * S32_MAX - 10; less the left edge S32_MAX - 5, the width is
   // S32_MAX - 5, which fits again.
   EXPECT_TRUE(r.intersect(RectI(S32_MAX - 5, 0, S32_MAX, 10)));
   EXPECT_EQ(r, RectI(S32_MAX - 5, 0, S32_MAX - 5, 10));

   // This rectangle covers S32_MIN .. -2 on both axes.
   RectI wide(S32_MIN, S32_MIN, S32_MAX, S32_MAX);
   // A copy, because wide is needed whole for the failing case below.
   RectI corner = wide;
   EXPECT_TRUE(corner.intersect(RectI(-3, -3, 2, 2)));
   EXPECT_EQ(corner, RectI(-3, -3, 2, 2));
   EXPECT_FALSE(wide.intersect(RectI(-1, -1, 1, 1)));
   EXPECT_EQ(wide, RectI(-1, -1, 0, 0));
}

TEST(RectI, PointInRectExcludesRightAndBottom)
{
   // Covers x 2 to 5 and y 3 to 7; 2 + 4 and 3 + 5 are already outside.
   const RectI r(2, 3, 4, 5);
   EXPECT_TRUE(r.pointInRect(Point2I(2, 3)));
   EXPECT_TRUE(r.pointInRect(Point2I(5, 7)));
   EXPECT_FALSE(r.pointInRect(Point2I(6, 7)));
   EXPECT_FALSE(r.pointInRect(Point2I(5, 8)));
   EXPECT_FALSE(r.pointInRect(Point2I(1, 3)));
   EXPECT_TRUE(RectI(S32_MAX - 1, 0, S32_MAX, 1).pointInRect(Point2I(S32_MAX, 0)));
}

TEST(RectF, IntersectUsesExclusiveEdges)
{
   RectF r(0, 0, 10, 10);
   EXPECT_TRUE(r.intersect(RectF(9.5f, 2, 5, 5)));
   EXPECT_EQ(r, RectF(9.5f, 2, 0.5f, 5));

   // Shared edges leave a width of 10 - 10 = 0, which isValidRect rejects.
   RectF touching(0, 0, 10, 10);
   EXPECT_FALSE(touching.intersect(RectF(10, 0, 5, 5)));
   EXPECT_FALSE(touching.isValidRect());
}
