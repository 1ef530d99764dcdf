// Tests of the scalar math functions, tolerant comparisons and safe float-to-integer conversion.
#include "math/mMathFn.h"

#include <gtest/gtest.h>

#include <limits>

// Compares the scalar math functions with fixed expected values, mostly at the edges where they
// could go wrong: the ends of the integer range, crossed bounds, the tolerance limit and negative
// rounding.
TEST(MathFn, TruncToS32SaturatesAndNeverOverflows)
{
   const F64 inf = std::numeric_limits<F64>::infinity();
   // 2147483647.9 still truncates into range, while 2147483648.0 is the first whole value above it
   // and must saturate. Doubles hold these whole numbers exactly. NaN has no nearest integer and
   // gives 0.
   const struct
   {
      F64 value;
      S32 expected;
   } cases[] = {
      {0.0, 0},
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, S32_MAX},
      {2147483647.9, S32_MAX},
      {2147483648.0, S32_MAX},
      {1e300, S32_MAX},
      {inf, S32_MAX},
      {-2147483648.0, S32_MIN},
      {-2147483648.9, S32_MIN},
      {-1e300, S32_MIN},
      {-inf, S32_MIN},
      {std::numeric_limits<F64>::quiet_NaN(), 0},
   };
   for (const auto& c : cases)
      EXPECT_EQ(mTruncToS32(c.value), c.expected) << c.value;
}

TEST(MathFn, ClampKeepsLowBoundWhenBoundsCross)
{
   EXPECT_EQ(mClampF(5.0f, 0.0f, 1.0f), 1.0f);
   EXPECT_EQ(mClampF(-5.0f, 0.0f, 1.0f), 0.0f);
   EXPECT_EQ(mClampF(0.25f, 0.0f, 1.0f), 0.25f);
   // The low bound 2 lies above the high bound 1, and the low one wins.
   EXPECT_EQ(mClampF(0.5f, 2.0f, 1.0f), 2.0f);
   EXPECT_EQ(mClampS32(300, 0, 255), 255);
   EXPECT_EQ(mClampS32(-3, 0, 255), 0);
   EXPECT_EQ(mClampS32(7, 10, 5), 10);
}

TEST(MathFn, ToleranceComparisons)
{
   EXPECT_TRUE(mIsZero(0.00009f));
   // The tolerance itself is excluded: 0.00009 counts as zero, 0.0001 does not.
   EXPECT_FALSE(mIsZero(0.0001f));
   EXPECT_TRUE(mNotZero(-0.0001f));
   EXPECT_TRUE(mIsEqual(1.0f, 1.00005f));
   EXPECT_FALSE(mIsEqual(1.0f, 1.0002f));
   EXPECT_TRUE(mLessThanOrEqual(1.0f, 2.0f));
   EXPECT_FALSE(mLessThanOrEqual(2.0f, 1.0f));
   EXPECT_TRUE(mLessThanOrEqual(1.0f, 1.0f));
   EXPECT_TRUE(mLessThan(1.0f, 2.0f));
   EXPECT_FALSE(mGreaterThan(1.0f, 2.0f));
   EXPECT_EQ(mMinF(3.0f, -2.0f), -2.0f);
   EXPECT_EQ(mMaxF(3.0f, -2.0f), 3.0f);
}

TEST(MathFn, AnglesConvertThroughDouble)
{
   // These two are compared exactly, so the conversion may not be off by even one float step.
   EXPECT_EQ(mDegToRad(180.0f), M_PI_F);
   EXPECT_EQ(mRadToDeg(M_PI_F), 180.0f);
   EXPECT_FLOAT_EQ(mDegToRad(90.0f), M_PI_F / 2);
}

TEST(MathFn, ScalarWrappers)
{
   F32 s, c;
   mSinCosF(M_PI_F / 2, s, c);
   EXPECT_FLOAT_EQ(s, 1.0f);
   // M_PI_F is rounded, so the cosine is not exactly zero. A relative comparison is of little use
   // near zero, hence the absolute tolerance.
   EXPECT_NEAR(c, 0.0f, 1e-6f);
   EXPECT_FLOAT_EQ(mAtan2F(1.0f, 0.0f), M_PI_F / 2);
   // Floor goes down and ceil goes up, also below zero, so -1.5 separates both from plain
   // truncation.
   EXPECT_EQ(mFloorF(-1.5f), -2.0f);
   EXPECT_EQ(mCeilF(-1.5f), -1.0f);
   EXPECT_EQ(mFmodF(7.0f, 3.0f), 1.0f);
   EXPECT_EQ(mPowF(2.0f, 10.0f), 1024.0f);
   EXPECT_EQ(mSqrtF(16.0f), 4.0f);
   EXPECT_EQ(mFabsF(-3.0f), 3.0f);
}
