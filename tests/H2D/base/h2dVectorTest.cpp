// Tests of the 2D vector, the rotation matrix and the tolerant float comparisons.
#include "H2D/base/h2dVector.h"

#include <gtest/gtest.h>

// Checks the vector and matrix arithmetic on small hand-worked values, and the float comparisons
// on both sides of their tolerance. Angles are in degrees and y points down, so a positive angle
// turns clockwise on the screen. Results that pass through sines and cosines are compared within
// 1e-6, the matrix products of whole numbers exactly. A rotation's transpose serves as its
// inverse, both on a vector and in the matrix product.
TEST(h2dMatrix, RotationTurnsClockwiseOnTheYDownScreen)
{
   // Forward (0, -1) turned by the angle: up at 0, right at 90, down at 180, left at 270.
   const struct
   {
      F32 angle;
      h2dVector forward;
   } cases[] = {
      {0.0f, {0.0f, -1.0f}}, {90.0f, {1.0f, 0.0f}}, {180.0f, {0.0f, 1.0f}},
      {270.0f, {-1.0f, 0.0f}}, {-90.0f, {-1.0f, 0.0f}}, {45.0f, {0.70710678f, -0.70710678f}},
   };
   for (const auto& c : cases)
   {
      const h2dVector v = h2dVector(0.0f, -1.0f).transform(h2dMatrix(c.angle));
      EXPECT_NEAR(v.x, c.forward.x, 1e-6f) << c.angle;
      EXPECT_NEAR(v.y, c.forward.y, 1e-6f) << c.angle;
      // The transpose turns it back.
      const h2dVector back = v.transformTranspose(h2dMatrix(c.angle));
      EXPECT_NEAR(back.x, 0.0f, 1e-6f) << c.angle;
      EXPECT_NEAR(back.y, -1.0f, 1e-6f) << c.angle;
   }
}

TEST(h2dMatrix, ScaleAndProductWithTranspose)
{
   const h2dMatrix m(1.0f, 2.0f, 3.0f, 4.0f);
   // The first factor scales the left column and the second the right one, not the rows.
   EXPECT_EQ(m.scale(10.0f, 100.0f), h2dMatrix(10.0f, 200.0f, 30.0f, 400.0f));
   // (A x B^T)ij = row i of A . row j of B.
   const h2dMatrix b(5.0f, 6.0f, 7.0f, 8.0f);
   // The rows give 1*5 + 2*6 = 17, 1*7 + 2*8 = 23, 3*5 + 4*6 = 39 and 3*7 + 4*8 = 53.
   EXPECT_EQ(m.mulTranspose(b), h2dMatrix(17.0f, 23.0f, 39.0f, 53.0f));
   // A rotation times its own transpose is the identity.
   const h2dMatrix r(33.0f);
   const h2dMatrix i = r.mulTranspose(r);
   EXPECT_NEAR(i.m00, 1.0f, 1e-6f);
   EXPECT_NEAR(i.m01, 0.0f, 1e-6f);
   EXPECT_NEAR(i.m10, 0.0f, 1e-6f);
   EXPECT_NEAR(i.m11, 1.0f, 1e-6f);
   EXPECT_FALSE(h2dMatrix::getIdentity() != h2dMatrix());
}

TEST(h2dVector, LengthNormalisePerpAndLerp)
{
   h2dVector v(3.0f, 4.0f);
   EXPECT_FLOAT_EQ(v.len(), 5.0f);
   EXPECT_FLOAT_EQ(v.lenSquared(), 25.0f);
   // Returns the length before the change, 5, while the vector is scaled to length 10.
   EXPECT_FLOAT_EQ(v.normalise(10.0f), 5.0f);
   EXPECT_FLOAT_EQ(v.x, 6.0f);
   EXPECT_FLOAT_EQ(v.y, 8.0f);
   v.normaliseUnit();
   EXPECT_FLOAT_EQ(v.len(), 1.0f);

   // Components whose squares overflow a float.
   h2dVector huge(3.0e23f, -4.0e23f);
   // 3e23 squared is 9e46, far above the float limit of about 3.4e38, so a plain sum of squares in
   // float would give infinity.
   EXPECT_FLOAT_EQ(huge.normalise(10.0f), 5.0e23f);
   EXPECT_FLOAT_EQ(huge.x, 6.0f);
   EXPECT_FLOAT_EQ(huge.y, -8.0f);

   h2dVector zero;
   // A zero vector has no direction: the length 0 is returned and the vector stays zero, with no
   // division by it.
   EXPECT_FLOAT_EQ(zero.normaliseUnit(), 0.0f);
   EXPECT_TRUE(zero == h2dVector::getZero());
   EXPECT_TRUE(h2dVector(0.00005f, 0.0f).isZero());
   EXPECT_FALSE(h2dVector(0.0002f, 0.0f).isZero());

   EXPECT_TRUE(h2dVector(1.0f, 2.0f).perp() == h2dVector(-2.0f, 1.0f));
   EXPECT_TRUE(h2dVector(0.0f, 0.0f).lerp(h2dVector(10.0f, -20.0f), 0.25f) == h2dVector(2.5f, -5.0f));
   h2dVector a(1.0f, 2.0f), b(3.0f, 4.0f);
   a.swap(b);
   EXPECT_TRUE(a == h2dVector(3.0f, 4.0f) && b == h2dVector(1.0f, 2.0f));
   // After the swap this is the dot product 3*1 + 4*2 = 11.
   EXPECT_FLOAT_EQ(a * b, 11.0f);
}

TEST(h2dMath, TolerantComparisons)
{
   EXPECT_TRUE(mIsEqual(1.0f, 1.00005f));
   EXPECT_FALSE(mIsEqual(1.0f, 1.0002f));
   EXPECT_TRUE(mLessThanOrEqual(1.0f, 1.0f));
   EXPECT_TRUE(mLessThanOrEqual(1.0f, 2.0f));
   EXPECT_FALSE(mLessThanOrEqual(2.0f, 1.0f));
   EXPECT_TRUE(mGreaterThanOrEqual(1.0f, 1.0f));
   EXPECT_TRUE(mGreaterThanOrEqual(2.0f, 1.0f));
   EXPECT_FALSE(mGreaterThanOrEqual(1.0f, 2.0f));
   EXPECT_TRUE(mIsZero(0.00009f));
   // The limit itself no longer counts as zero, while 0.00009 still does.
   EXPECT_TRUE(mNotZero(0.0001f));
   F32 larger = 0, smaller = 0;
   // The larger value goes to the third argument and the smaller to the fourth, whichever order
   // the inputs have.
   mOrderF(2.0f, 7.0f, larger, smaller);
   EXPECT_EQ(larger, 7.0f);
   EXPECT_EQ(smaller, 2.0f);
   EXPECT_EQ(mClampS32(12, 0, 10), 10);
   EXPECT_EQ(mClampS32(-3, 0, 10), 0);
}
