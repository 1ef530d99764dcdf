// The portable routines of the math function table and the table itself.
#include "math/mMathTable.h"

#include "math/mMatrix.h"
#include "math/mPoint2.h"

#include <cmath>

namespace
{
// Supplies the portable math routines and the function pointers through which they are called.
// Matrices are 16 floats in rows of four, the element at row r and column c being m[r * 4 + c],
// with the translation in elements 3, 7 and 11. The inverse and the Euler-with-position routine
// call other operations through the table, so a replaced entry serves them too. Processor-specific
// installers must run after installCFunctions, which overwrites every entry.
F32 cCatmullRom(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   const F32 t2 = t * t;
   const F32 t3 = t2 * t;
   // The curve passes through the middle points: t = 0 leaves 0.5 * 2 * p1 = p1, and at t = 1 the
   // terms in p0, p1 and p3 cancel, leaving p2.
   return 0.5f * ((3.0f * p1 - 3.0f * p2 + p3 - p0) * t3 + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                  (p2 - p0) * t + 2.0f * p1);
}

void cPoint2FNormalize(Point2F& p)
{
   const F32 factor = 1.0f / mSqrtF(p.x * p.x + p.y * p.y);
   p *= factor;
}

void cPoint2FNormalizeTo(Point2F& p, F32 length)
{
   const F32 factor = length / mSqrtF(p.x * p.x + p.y * p.y);
   p *= factor;
}

void cPoint3FNormalize(Point3F& p)
{
   const F32 squared = p.x * p.x + p.y * p.y + p.z * p.z;
   // This also catches tiny vectors whose squares underflow: a length of 1e-30 squares to 0 in
   // float and gives (0, 0, 1).
   if (squared == 0.0f)
      p.set(0, 0, 1);
   else
      p *= 1.0f / mSqrtF(squared);
}

// The formulas give a pure rotation only for a quaternion of length 1, and nothing here normalises
// it. A quarter turn about z, with z = w = 0.7071, gives m[1] = 1, m[4] = -1 and m[0] = m[5] = 0.
void cQuatToMatrix(F32 x, F32 y, F32 z, F32 w, MatrixF& out)
{
   F32* m = out.m;
   const F32 xx = x * x, yy = y * y, zz = z * z;
   const F32 xy = x * y, xz = x * z, yz = y * z;
   const F32 wx = w * x, wy = w * y, wz = w * z;

   m[0] = 1.0f - 2.0f * (yy + zz);
   m[1] = 2.0f * (xy + wz);
   m[2] = 2.0f * (xz - wy);
   m[3] = 0.0f;
   m[4] = 2.0f * (xy - wz);
   m[5] = 1.0f - 2.0f * (xx + zz);
   m[6] = 2.0f * (yz + wx);
   m[7] = 0.0f;
   m[8] = 2.0f * (xz + wy);
   m[9] = 2.0f * (yz - wx);
   m[10] = 1.0f - 2.0f * (xx + yy);
   m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

void cMatrixIdentity(MatrixF& out)
{
   F32* m = out.m;
   // Indices 0, 5, 10 and 15 are the diagonal.
   for (U32 i = 0; i < 16; i++)
      m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Writes only the 3x3 part, so the caller must have filled the fourth row and column.
void setRotationRows(F32* m, F32 r0, F32 r1, F32 r2, F32 r4, F32 r5, F32 r6, F32 r8, F32 r9, F32 r10)
{
   m[0] = r0;
   m[1] = r1;
   m[2] = r2;
   m[4] = r4;
   m[5] = r5;
   m[6] = r6;
   m[8] = r8;
   m[9] = r9;
   m[10] = r10;
}

void cEulerToMatrix(const Point3F& e, MatrixF& out)
{
   // Supplies the fourth row and column, which setRotationRows leaves alone, and is the whole
   // answer when all angles are zero.
   cMatrixIdentity(out);
   F32* m = out.m;
   const U32 nonZero = (e.x != 0.0f) + (e.y != 0.0f) + (e.z != 0.0f);
   if (nonZero == 0)
      return;

   F32 sx, cx, sy, cy, sz, cz;
   // Single-axis rotations are written directly; they equal the general form for those angles.
   if (nonZero == 1)
   {
      if (e.x != 0.0f)
      {
         mSinCosF(e.x, sx, cx);
         setRotationRows(m, 1, 0, 0, 0, cx, sx, 0, -sx, cx);
      }
      else if (e.y != 0.0f)
      {
         mSinCosF(e.y, sy, cy);
         setRotationRows(m, cy, 0, -sy, 0, 1, 0, sy, 0, cy);
      }
      else
      {
         mSinCosF(e.z, sz, cz);
         setRotationRows(m, cz, sz, 0, -sz, cz, 0, 0, 0, 1);
      }
      return;
   }

   mSinCosF(e.x, sx, cx);
   mSinCosF(e.y, sy, cy);
   mSinCosF(e.z, sz, cz);
   // This is the product Y * X * Z of the three single-axis matrices above, multiplied out;
   // changing that order changes the rotation.
   setRotationRows(m, cz * cy - sx * sz * sy, sx * cz * sy + sz * cy, -cx * sy, -cx * sz, cz * cx, sx,
                   sx * sz * cy + cz * sy, sz * sy - sx * cz * cy, cy * cx);
}

void cEulerPositionToMatrix(const Point3F& e, const Point3F& p, MatrixF& out)
{
   Math::eulerToMatrix(e, out);
   // The position comes second because eulerToMatrix writes all 16 elements and would erase it.
   out.setPosition(p);
}

F32 cMatrixDeterminant(const MatrixF& mat)
{
   const F32* m = mat.m;
   // Expands along the first column. The bracketed terms are the ones cMatrixInverse scales into
   // r[0], r[1] and r[2]. A diagonal of 2, 3, 4 gives 24.
   return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
          m[8] * (m[1] * m[6] - m[2] * m[5]);
}

bool cMatrixInverse(MatrixF& mat)
{
   const F32 det = Math::matrixDeterminant(mat);
   const F32 invDet = 1.0f / det;
   // The second test rejects a NaN determinant and one too small to invert: 1 / 1e-39 exceeds the
   // float range.
   if (det == 0.0f || !std::isfinite(invDet))
      return false;

   // Work on a copy and commit only a finite result, so a failed inversion leaves the matrix as
   // it was instead of filling it with infinities and NaNs.
   const F32* m = mat.m;
   // Starting from a copy carries over the bottom row, which the steps below do not compute.
   MatrixF result = mat;
   F32* r = result.m;
   r[0] = (m[5] * m[10] - m[6] * m[9]) * invDet;
   r[1] = (m[2] * m[9] - m[1] * m[10]) * invDet;
   r[2] = (m[1] * m[6] - m[2] * m[5]) * invDet;
   r[4] = (m[6] * m[8] - m[4] * m[10]) * invDet;
   r[5] = (m[0] * m[10] - m[2] * m[8]) * invDet;
   r[6] = (m[2] * m[4] - m[0] * m[6]) * invDet;
   r[8] = (m[4] * m[9] - m[5] * m[8]) * invDet;
   r[9] = (m[1] * m[8] - m[0] * m[9]) * invDet;
   r[10] = (m[0] * m[5] - m[1] * m[4]) * invDet;

   // Undoing "scale and rotate, then move by t" means moving by minus the inverse 3x3 part times
   // t. A uniform scale of 2 with x translation 6 inverts to scale 0.5 and translation -3.
   const Point3F t(m[3], m[7], m[11]);
   Point3F moved;
   result.mulVector(t, moved);
   result.setPosition(-moved);

   // A finite 1 / det does not rule out overflow in the products, so each element is checked, the
   // kept bottom row included.
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(r[i]))
         return false;
   mat = result;
   return true;
}

void cMatrixTranspose(MatrixF& mat)
{
   F32* m = mat.m;
   for (U32 row = 0; row < 4; row++)
      for (U32 col = row + 1; col < 4; col++)
      {
         const F32 tmp = m[row * 4 + col];
         m[row * 4 + col] = m[col * 4 + row];
         m[col * 4 + row] = tmp;
      }
}

void cMatrixScale(MatrixF& mat, const Point3F& s)
{
   F32* m = mat.m;
   for (U32 row = 0; row < 4; row++)
   {
      // Scales the first three columns in all four rows; the translation column keeps its values.
      m[row * 4 + 0] *= s.x;
      m[row * 4 + 1] *= s.y;
      m[row * 4 + 2] *= s.z;
   }
}

void cMatrixMul(const MatrixF& matA, const MatrixF& matB, MatrixF& matOut)
{
   const F32* a = matA.m;
   const F32* b = matB.m;
   F32* out = matOut.m;
   for (U32 row = 0; row < 4; row++)
   {
      // Each output row is a sum of the rows of b weighted by a row of a. It is built in a local
      // first so that the compiler need not fear the output aliasing b and can keep it in one
      // vector register.
      const F32 a0 = a[row * 4], a1 = a[row * 4 + 1], a2 = a[row * 4 + 2], a3 = a[row * 4 + 3];
      F32 sum[4];
      for (U32 col = 0; col < 4; col++)
         sum[col] = a0 * b[col] + a1 * b[4 + col] + a2 * b[8 + col] + a3 * b[12 + col];
      // The output must still not be b: storing row 0 would overwrite a row of b that the later
      // rows need.
      for (U32 col = 0; col < 4; col++)
         out[row * 4 + col] = sum[col];
   }
}
} // namespace

namespace Math
{
// The pointers are initialised with function addresses, so they are already set when constructors
// of static objects run.
F32 (*catmullRom)(F32, F32, F32, F32, F32) = cCatmullRom;
void (*point2FNormalize)(Point2F&) = cPoint2FNormalize;
void (*point2FNormalizeTo)(Point2F&, F32) = cPoint2FNormalizeTo;
void (*point3FNormalize)(Point3F&) = cPoint3FNormalize;
void (*quatToMatrix)(F32, F32, F32, F32, MatrixF&) = cQuatToMatrix;
void (*eulerToMatrix)(const Point3F&, MatrixF&) = cEulerToMatrix;
void (*eulerPositionToMatrix)(const Point3F&, const Point3F&, MatrixF&) = cEulerPositionToMatrix;
void (*matrixIdentity)(MatrixF&) = cMatrixIdentity;
bool (*matrixInverse)(MatrixF&) = cMatrixInverse;
void (*matrixTranspose)(MatrixF&) = cMatrixTranspose;
void (*matrixScale)(MatrixF&, const Point3F&) = cMatrixScale;
F32 (*matrixDeterminant)(const MatrixF&) = cMatrixDeterminant;
void (*matrixMul)(const MatrixF&, const MatrixF&, MatrixF&) = cMatrixMul;

// Calling this again after Math::init drops the vector versions of the matrix product and inverse.
void installCFunctions()
{
   catmullRom = cCatmullRom;
   point2FNormalize = cPoint2FNormalize;
   point2FNormalizeTo = cPoint2FNormalizeTo;
   point3FNormalize = cPoint3FNormalize;
   quatToMatrix = cQuatToMatrix;
   eulerToMatrix = cEulerToMatrix;
   eulerPositionToMatrix = cEulerPositionToMatrix;
   matrixIdentity = cMatrixIdentity;
   matrixInverse = cMatrixInverse;
   matrixTranspose = cMatrixTranspose;
   matrixScale = cMatrixScale;
   matrixDeterminant = cMatrixDeterminant;
   matrixMul = cMatrixMul;
}
} // namespace Math
