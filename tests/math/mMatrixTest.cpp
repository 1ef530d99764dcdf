// Tests of MatrixF and the matrix entries of the math function table.
#include "math/mMatrix.h"
#include "math/mQuat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks matrix products, inverses and conversions against results worked out by hand or by a
// written-out formula. Matrices are given row by row and act on column points, with the
// translation in the fourth column. Results built from small whole numbers are compared exactly,
// and those that involve sines or division through this helper or another tolerance. The last
// tests work on the Math table itself and put back the entry they replace.
void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// The values fill the elements in storage order, row by row, so a full matrix needs sixteen.
MatrixF fromRows(std::initializer_list<F32> values)
{
   MatrixF m;
   U32 i = 0;
   for (F32 v : values)
      m.m[i++] = v;
   return m;
}

// The general Euler formula, written out for comparison with the single-axis shortcuts.
MatrixF generalEuler(const Point3F& e)
{
   const F32 sx = std::sin(e.x), cx = std::cos(e.x);
   const F32 sy = std::sin(e.y), cy = std::cos(e.y);
   const F32 sz = std::sin(e.z), cz = std::cos(e.z);
   // For a turn about z alone the first two rows reduce to (cos, sin, 0) and (-sin, cos, 0), which
   // fixes the direction of positive angles.
   return fromRows({cz * cy - sx * sz * sy, sx * cz * sy + sz * cy, -cx * sy, 0, -cx * sz, cz * cx, sx, 0,
                    sx * sz * cy + cz * sy, sz * sy - sx * cz * cy, cy * cx, 0, 0, 0, 0, 1});
}
} // namespace

TEST(MatrixF, NewMatrixIsIdentity)
{
   const MatrixF m;
   // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f);
}

TEST(MatrixF, MulAppliesTheRightHandMatrixFirst)
{
   MatrixF translate;
   translate.setPosition(Point3F(10, 0, 0));
   const MatrixF rotate(Point3F(0, 0, M_PI_F / 2));

   MatrixF m = translate;
   // The product turns first and moves second: (1, 0, 0) becomes (0, -1, 0) and then (10, -1, 0).
   // The other order would give (0, -11, 0).
   m.mul(rotate);
   Point3F p(1, 0, 0);
   Point3F rotated;
   rotate.mulP(p, rotated);
   Point3F out;
   m.mulP(p, out);
   EXPECT_NEAR(out.x, rotated.x + 10, 1e-5f);
   EXPECT_NEAR(out.y, rotated.y, 1e-5f);
   EXPECT_NEAR(out.z, rotated.z, 1e-5f);

   // The two-argument form gives the same product even when it overwrites an argument.
   MatrixF aliased = translate;
   aliased.mul(aliased, rotate);
   EXPECT_EQ(aliased, m);
}

TEST(MatrixF, ProductIsRowByColumn)
{
   const MatrixF a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
   const MatrixF b = fromRows({17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
   MatrixF out;
   Math::matrixMul(a, b, out);
   // The first element is 1*17 + 2*21 + 3*25 + 4*29 = 250.
   EXPECT_EQ(out, fromRows({250, 260, 270, 280, 618, 644, 670, 696, 986, 1028, 1070, 1112, 1354, 1412, 1470, 1528}));
}

TEST(MatrixF, PointAndVectorProducts)
{
   // The fourth column is the translation: the vector product ignores it and gives 1 + 2 + 3 = 6,
   // while the point product adds 10 and gives 16. The row of 99s shows that neither one reads the
   // last row.
   const MatrixF m = fromRows({1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 99, 99, 99, 99});
   Point3F v;
   m.mulVector(Point3F(1, 1, 1), v);
   EXPECT_EQ(v, Point3F(6, 15, 24));
   Point3F p;
   m.mulP(Point3F(1, 1, 1), p);
   EXPECT_EQ(p, Point3F(16, 35, 54));
   Point3F inPlace(1, 1, 1);
   m.mulPInPlace(inPlace);
   EXPECT_EQ(inPlace, p);
}

TEST(MatrixF, InverseUndoesAnAffineTransform)
{
   MatrixF m(Point3F(0.3f, -1.1f, 2.0f), Point3F(5, -7, 3));
   // Unequal scales make sure the inverse is not just a transposed rotation.
   m.scale(Point3F(2, 3, 0.5f));
   MatrixF inverse = m;
   ASSERT_TRUE(inverse.inverse());
   MatrixF product = m;
   product.mul(inverse);
   expectMatrixNear(product, MatrixF());

   Point3F p(1, 2, 3);
   // Sends a point through the matrix and back, which must return it to where it started.
   m.mulPInPlace(p);
   inverse.mulPInPlace(p);
   EXPECT_NEAR(p.x, 1.0f, 1e-4f);
   EXPECT_NEAR(p.y, 2.0f, 1e-4f);
   EXPECT_NEAR(p.z, 3.0f, 1e-4f);
}

TEST(MatrixF, SingularInverseFailsAndLeavesTheMatrixUnchanged)
{
   // In flat, the first three elements of the second row are twice those of the first, so the
   // determinant is zero although no row is.
   const MatrixF flat = fromRows({1, 2, 3, 4, 2, 4, 6, 5, 0, 0, 1, 6, 0, 0, 0, 1});
   MatrixF tiny;
   // The determinant would be about 1e-60, too small for a float, so it becomes zero although each
   // scale is not.
   tiny.scale(Point3F(1e-20f, 1e-20f, 1e-20f));
   MatrixF zeroScale(Point3F(0.5f, 0.5f, 0.5f), Point3F(1, 2, 3));
   zeroScale.scale(Point3F(1, 0, 1));
   MatrixF zero = fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
   MatrixF withNaN;
   // A NaN makes the determinant NaN, which must count as failure even though it does not equal
   // zero.
   withNaN.m[5] = std::nanf("");

   for (const MatrixF& original : {flat, tiny, zeroScale, zero, withNaN})
   {
      MatrixF m = original;
      EXPECT_FALSE(m.inverse());
      // NaN never equals itself, so two NaNs in the same place are accepted separately.
      for (U32 i = 0; i < 16; i++)
         EXPECT_TRUE(m.m[i] == original.m[i] || (std::isnan(m.m[i]) && std::isnan(original.m[i])));
   }
}

TEST(MatrixF, TransposeScaleAndDeterminant)
{
   MatrixF m = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
   m.transpose();
   EXPECT_EQ(m, fromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));

   // Scaling multiplies the first three columns by 2, 3 and 4 and leaves the fourth: (1, 5, 9, 13)
   // becomes (2, 15, 36, 13).
   m.scale(Point3F(2, 3, 4));
   EXPECT_EQ(m, fromRows({2, 15, 36, 13, 4, 18, 40, 14, 6, 21, 44, 15, 8, 24, 48, 16}));

   // Only the upper 3x3 part counts, so the nines have no effect and 2 * 3 * 4 = 24 remains.
   EXPECT_EQ(fromRows({2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 4, 9, 9, 9, 9, 9}).determinant(), 24.0f);
   EXPECT_EQ(fromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 0, 0, 0, 1}).determinant(), -3.0f);
}

TEST(MatrixF, EulerShortcutsMatchTheGeneralFormula)
{
   // The first three turn about one axis each, where the shortcuts can apply; the others combine
   // axes, so they need the general formula.
   const Point3F cases[] = {
      Point3F(0.7f, 0, 0), Point3F(0, -1.3f, 0), Point3F(0, 0, 2.9f),
      Point3F(0.7f, -1.3f, 0), Point3F(0.7f, -1.3f, 2.9f), Point3F(0, 0.4f, -0.2f),
   };
   for (const Point3F& e : cases)
      expectMatrixNear(MatrixF(e), generalEuler(e), 1e-6f);
   EXPECT_EQ(MatrixF(Point3F(0, 0, 0)), MatrixF());
}

TEST(MatrixF, EulerWithPositionWritesEveryElement)
{
   // The nines reveal any element the routine fails to write. The position must end up in the
   // fourth column.
   MatrixF m = fromRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
   Math::eulerPositionToMatrix(Point3F(0, 0, 0), Point3F(1, 2, 3), m);
   EXPECT_EQ(m, fromRows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}));
}

TEST(MatrixF, SetAxisAngleWritesEveryElement)
{
   MatrixF m = fromRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
   m.setAxisAngle(AxisAngleF(Point3F(0, 0, 1), M_PI_F / 2));
   // The cosine of the rounded angle is not exactly zero, hence the tolerance.
   expectMatrixNear(m, fromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
   // The same rotation as the Euler entry's z rotation.
   expectMatrixNear(m, MatrixF(Point3F(0, 0, M_PI_F / 2)));
}

TEST(MathTable, InstallCFunctionsRestoresReplacedEntries)
{
   const auto original = Math::matrixMul;
   Math::matrixMul = [](const MatrixF&, const MatrixF&, MatrixF& out) { out = MatrixF(Point3F(1, 1, 1)); };
   Math::installCFunctions();
   EXPECT_EQ(Math::matrixMul, original);
   MatrixF m;
   m.mul(MatrixF());
   EXPECT_EQ(m, MatrixF());
}

TEST(MathTable, CatmullRomPassesThroughTheInnerPoints)
{
   // The curve runs from the second point to the third as the parameter goes from 0 to 1. The
   // outer points, 5 and 9, have no effect at either end.
   EXPECT_EQ(Math::catmullRom(0.0f, 5, 1, 2, 9), 1.0f);
   EXPECT_EQ(Math::catmullRom(1.0f, 5, 1, 2, 9), 2.0f);
   // On evenly spaced points the curve is the straight line.
   EXPECT_FLOAT_EQ(Math::catmullRom(0.25f, 0, 1, 2, 3), 1.25f);
}
