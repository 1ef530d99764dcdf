// Tests of the point and box types and their products.
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

#include <gtest/gtest.h>

// Checks the point and box types against small examples worked out by hand, including outputs that
// overwrite an input and vectors of zero length. Exact comparison is used where the results are
// exact.
TEST(Point3F, DotAndCross)
{
   const Point3F a(1, 2, 3);
   const Point3F b(4, 5, 6);
   EXPECT_EQ(mDot(a, b), 32.0f);
   Point3F out;
   mCross(a, b, out);
   EXPECT_EQ(out, Point3F(-3, 6, -3));
   // The output may be one of the inputs.
   Point3F x(1, 0, 0);
   mCross(x, Point3F(0, 1, 0), x);
   EXPECT_EQ(x, Point3F(0, 0, 1));
}

TEST(Point3F, LengthAndZeroTest)
{
   // 4 + 9 + 36 = 49, whose root is 7.
   EXPECT_EQ(Point3F(2, 3, 6).len(), 7.0f);
   // Each squared component at most 0.0001 counts as zero.
   EXPECT_TRUE(Point3F(0.01f, -0.01f, 0.0f).isZero());
   // 0.011 squared is 0.000121, just above the limit.
   EXPECT_FALSE(Point3F(0.0f, 0.0f, 0.011f).isZero());
}

TEST(Point3F, NormalizeGivesUnitOrUpForZero)
{
   Point3F p(3, 0, 4);
   p.normalize();
   EXPECT_FLOAT_EQ(p.x, 0.6f);
   EXPECT_FLOAT_EQ(p.z, 0.8f);
   Point3F zero;
   zero.normalize();
   // A zero vector has no direction, so it becomes the z axis instead of dividing by zero.
   EXPECT_EQ(zero, Point3F(0, 0, 1));
}

TEST(Point2F, NormalizeToLength)
{
   Point2F p(3, 4);
   p.normalize();
   EXPECT_FLOAT_EQ(p.x, 0.6f);
   EXPECT_FLOAT_EQ(p.y, 0.8f);
   Point2F q(0, -2);
   // The argument is the wanted length: the direction stays and 2 becomes 5.
   q.normalize(5.0f);
   EXPECT_EQ(q, Point2F(0, -5));
}

TEST(Point2I, Arithmetic)
{
   Point2I p(1, 2);
   p += Point2I(3, 4);
   EXPECT_EQ(p, Point2I(4, 6));
   EXPECT_EQ(p - Point2I(1, 1), Point2I(3, 5));
   EXPECT_EQ(-p, Point2I(-4, -6));
}

TEST(Box3F, CenterIsMidpoint)
{
   // The arguments are the three minimums and then the three maximums, so y runs from 0 to 10 and
   // its middle is 5.
   const Box3F box(-2, 0, 4, 2, 10, 8);
   EXPECT_EQ(box.getCenter(), Point3F(0, 5, 6));
}
