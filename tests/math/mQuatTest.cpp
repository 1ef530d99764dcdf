// Tests of the quaternion and axis-angle conversions.
#include "math/mMatrix.h"
#include "math/mQuat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares all 16 elements with an absolute tolerance. EXPECT_NEAR does not stop the test, so one
// run reports each element that differs, by its index in m.
void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// Angles that reach every branch of the matrix-to-quaternion conversion: a positive trace, and
// half turns whose largest diagonal element is each of the three.
const Point3F EulerCases[] = {
   Point3F(0.1f, 0.2f, 0.3f), Point3F(-1.2f, 0.4f, 2.5f), Point3F(M_PI_F, 0, 0),
   Point3F(0, M_PI_F, 0),     Point3F(0, 0, M_PI_F),      Point3F(2.0f, -2.5f, 3.0f),
   Point3F(0, 0, 0),          Point3F(1.5f, 1.5f, -1.5f),
};
} // namespace

// A transposed rotation matrix is its inverse, so setEuler(e) turns the opposite way from
// MatrixF(e). Code that swaps one for the other must transpose.
TEST(Quaternion, EulerGivesTheTransposeOfTheEulerMatrix)
{
   for (const Point3F& e : EulerCases)
   {
      Quaternion q;
      q.setEuler(e);
      MatrixF fromQuat;
      q.setMatrix(fromQuat);
      MatrixF expected(e);
      expected.transpose();
      expectMatrixNear(fromQuat, expected);
   }
}

// Unlike the Euler case, no transpose is needed here: setFromMatrix and setMatrix share one
// convention and undo each other.
TEST(Quaternion, MatrixRoundTrip)
{
   for (const Point3F& e : EulerCases)
   {
      const MatrixF original(e);
      Quaternion q;
      q.setFromMatrix(original);
      EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
      MatrixF back;
      q.setMatrix(back);
      expectMatrixNear(back, original);
   }
}

TEST(Quaternion, EulerRoundTripThroughMatrix)
{
   for (const Point3F& e : EulerCases)
   {
      Quaternion q;
      q.setEuler(e);
      MatrixF m;
      q.setMatrix(m);
      Quaternion back;
      back.setFromMatrix(m);
      // q and -q are the same rotation.
      const F32 sign = (q.w * back.w + q.x * back.x + q.y * back.y + q.z * back.z) < 0 ? -1.0f : 1.0f;
      // The sign comes from the whole dot product, not from w. For the half turn (M_PI_F, 0, 0), w
      // is about cos(pi/2), nearly zero, so its sign is only rounding.
      EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
      EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
      EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
      EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
   }
}

TEST(Quaternion, HamiltonProductWithThisOnTheLeft)
{
   const struct
   {
      // The constructor takes x, y, z, w. For the fourth case, x = 4*5 + 1*8 + 2*7 - 3*6 = 24 and
      // w = 4*8 - 5 - 12 - 21 = -6.
      Quaternion a, b, expected;
   } cases[] = {
      {Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0)},  // i j = k
      {Quaternion(0, 1, 0, 0), Quaternion(1, 0, 0, 0), Quaternion(0, 0, -1, 0)}, // j i = -k
      {Quaternion(0, 0, 1, 0), Quaternion(0, 0, 1, 0), Quaternion(0, 0, 0, -1)}, // k k = -1
      {Quaternion(1, 2, 3, 4), Quaternion(5, 6, 7, 8), Quaternion(24, 48, 48, -6)},
      {Quaternion(1, 2, 3, 4), Quaternion(), Quaternion(1, 2, 3, 4)},
   };
   for (const auto& c : cases)
   {
      Quaternion q = c.a;
      q.mul(c.b);
      // The values are small integers that F32 holds exactly, so no tolerance is needed.
      EXPECT_EQ(q, c.expected);
   }
}

TEST(Quaternion, NormalizeAndZero)
{
   // The length is sqrt(9 + 16) = 5, giving 0.6 and 0.8. A zero quaternion has no direction to
   // keep and becomes the identity.
   Quaternion q(0, 3, 0, 4);
   q.normalize();
   EXPECT_EQ(q, Quaternion(0, 0.6f, 0, 0.8f));
   Quaternion zero(0, 0, 0, 0);
   zero.normalize();
   EXPECT_EQ(zero, Quaternion(0, 0, 0, 1));
}

TEST(Quaternion, TinyVectorPartGivesIdentityMatrix)
{
   // Starts as a real rotation, so the test fails if setMatrix returns without writing the
   // identity.
   MatrixF m(Point3F(1, 2, 3));
   Quaternion(1e-10f, 0, 0, 0.5f).setMatrix(m);
   EXPECT_EQ(m, MatrixF());
}

TEST(AxisAngleF, QuaternionRoundTrip)
{
   // The axes have unit length. For 0.01, w is cos(0.005), about 0.9999875, where one F32 step
   // (6e-8) moves an angle computed from w by about 2.4e-5; hence the looser tolerances below.
   const AxisAngleF cases[] = {
      AxisAngleF(Point3F(0, 0, 1), M_PI_F / 2),
      AxisAngleF(Point3F(0.6f, 0, 0.8f), 2.5f),
      AxisAngleF(Point3F(0, -1, 0), 0.01f),
   };
   for (const AxisAngleF& aa : cases)
   {
      Quaternion q;
      q.setAxisAngle(aa);
      AxisAngleF back;
      back.setQuaternion(q);
      EXPECT_NEAR(back.angle, aa.angle, 1e-4f);
      EXPECT_NEAR(back.axis.x, aa.axis.x, 1e-3f);
      EXPECT_NEAR(back.axis.y, aa.axis.y, 1e-3f);
      EXPECT_NEAR(back.axis.z, aa.axis.z, 1e-3f);
   }
}

TEST(AxisAngleF, IdentityAndRoundingPastOne)
{
   AxisAngleF aa;
   // A zero rotation has no axis of its own, so the x axis is the fixed result.
   aa.setQuaternion(Quaternion());
   EXPECT_EQ(aa.axis, Point3F(1, 0, 0));
   EXPECT_EQ(aa.angle, 0.0f);

   // A unit quaternion whose w rounded just past 1 is still the identity, not NaN.
   aa.setQuaternion(Quaternion(0, 0, 0, std::nextafter(1.0f, 2.0f)));
   EXPECT_EQ(aa.axis, Point3F(1, 0, 0));
   EXPECT_EQ(aa.angle, 0.0f);
}

TEST(AxisAngleF, FromMatrix)
{
   MatrixF m;
   m.setAxisAngle(AxisAngleF(Point3F(0, 1, 0), 1.0f));
   AxisAngleF aa;
   aa.setFromMatrix(m);
   EXPECT_NEAR(aa.angle, 1.0f, 1e-5f);
   EXPECT_NEAR(aa.axis.y, 1.0f, 1e-5f);
}
