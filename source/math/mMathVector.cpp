// The matrix routines on packed float lanes. The products: out = a x b, row i of out being the
// sum over k of a[i][k] times row k of b, exactly as the portable product and in the same order
// of additions, so that their results are the portable ones bit for bit. The SSE inverse: see
// sseMatrixInverse.
#include <xmmintrin.h>

#include <cmath>

#include "math/mMathInit.h"
#include "math/mMathTable.h"
#include "math/mMatrix.h"

namespace
{
// Each row of the output is built from two pairs of lanes, the register width of 3DNow!.
void pairMatrixMul(const MatrixF& matA, const MatrixF& matB, MatrixF& matOut)
{
   typedef F32 Pair __attribute__((vector_size(8)));
   const F32* a = matA.m;
   const F32* b = matB.m;
   Pair rowsB[4][2];
   for (U32 k = 0; k < 4; k++)
      for (U32 half = 0; half < 2; half++)
         rowsB[k][half] = Pair{b[k * 4 + half * 2], b[k * 4 + half * 2 + 1]};
   for (U32 row = 0; row < 4; row++)
   {
      for (U32 half = 0; half < 2; half++)
      {
         Pair sum = rowsB[0][half] * a[row * 4];
         sum += rowsB[1][half] * a[row * 4 + 1];
         sum += rowsB[2][half] * a[row * 4 + 2];
         sum += rowsB[3][half] * a[row * 4 + 3];
         matOut.m[row * 4 + half * 2] = sum[0];
         matOut.m[row * 4 + half * 2 + 1] = sum[1];
      }
   }
}

// Row of a times b: the rows of b weighted by the elements of a's row, each broadcast from the
// row loaded whole.
__m128 rowTimes(const F32* rowA, __m128 b0, __m128 b1, __m128 b2, __m128 b3)
{
   const __m128 a = _mm_loadu_ps(rowA);
   __m128 sum = _mm_mul_ps(b0, _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 0, 0, 0)));
   sum = _mm_add_ps(sum, _mm_mul_ps(b1, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1))));
   sum = _mm_add_ps(sum, _mm_mul_ps(b2, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2))));
   return _mm_add_ps(sum, _mm_mul_ps(b3, _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3))));
}

// Each row of the output is one four-lane register, the four kept in registers until stored.
void sseMatrixMul(const MatrixF& matA, const MatrixF& matB, MatrixF& matOut)
{
   const __m128 b0 = _mm_loadu_ps(matB.m);
   const __m128 b1 = _mm_loadu_ps(matB.m + 4);
   const __m128 b2 = _mm_loadu_ps(matB.m + 8);
   const __m128 b3 = _mm_loadu_ps(matB.m + 12);
   const __m128 row0 = rowTimes(matA.m, b0, b1, b2, b3);
   const __m128 row1 = rowTimes(matA.m + 4, b0, b1, b2, b3);
   const __m128 row2 = rowTimes(matA.m + 8, b0, b1, b2, b3);
   const __m128 row3 = rowTimes(matA.m + 12, b0, b1, b2, b3);
   _mm_storeu_ps(matOut.m, row0);
   _mm_storeu_ps(matOut.m + 4, row1);
   _mm_storeu_ps(matOut.m + 8, row2);
   _mm_storeu_ps(matOut.m + 12, row3);
}

// (y, z, x, w) of v.
__m128 rotateLanes(__m128 v)
{
   return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
}

// p x q in lanes 0-2, each lane the same two products and difference as the portable inverse
// forms: (p.y q.z - p.z q.y, p.z q.x - p.x q.z, p.x q.y - p.y q.x).
__m128 cross(__m128 p, __m128 q)
{
   const __m128 pRot = rotateLanes(p);
   const __m128 qRot = rotateLanes(q);
   return _mm_sub_ps(_mm_mul_ps(pRot, rotateLanes(qRot)), _mm_mul_ps(rotateLanes(pRot), qRot));
}

F32 lane0(__m128 v)
{
   return _mm_cvtss_f32(v);
}

// The affine inverse of the portable routine, on four-float lanes. The inverse's columns are
// the cross products of the 3x3 part's rows (scaled by 1 / determinant): every element comes from
// the same products, differences and scaling as in the portable routine, so the results are the
// same bit for bit, and so are the cases that leave the matrix unchanged.
bool sseMatrixInverse(MatrixF& mat)
{
   const __m128 row0 = _mm_loadu_ps(mat.m);
   const __m128 row1 = _mm_loadu_ps(mat.m + 4);
   const __m128 row2 = _mm_loadu_ps(mat.m + 8);
   const __m128 row3 = _mm_loadu_ps(mat.m + 12);
   __m128 col0 = cross(row1, row2);
   __m128 col1 = cross(row2, row0);
   __m128 col2 = cross(row0, row1);

   // m0 c0 + m4 c1 + m8 c2, summed in the portable routine's order.
   const F32* m = mat.m;
   const F32 det = m[0] * lane0(col0) + m[4] * lane0(col1) + m[8] * lane0(col2);
   const F32 invDet = 1.0f / det;
   if (det == 0.0f || !std::isfinite(invDet))
      return false;

   const __m128 scale = _mm_set1_ps(invDet);
   col0 = _mm_mul_ps(col0, scale);
   col1 = _mm_mul_ps(col1, scale);
   col2 = _mm_mul_ps(col2, scale);
   // The translation moved through the inverse, lane by lane as mulVector sums it, negated.
   __m128 moved = _mm_mul_ps(col0, _mm_set1_ps(m[3]));
   moved = _mm_add_ps(moved, _mm_mul_ps(col1, _mm_set1_ps(m[7])));
   moved = _mm_add_ps(moved, _mm_mul_ps(col2, _mm_set1_ps(m[11])));
   const __m128 position = _mm_xor_ps(moved, _mm_set1_ps(-0.0f));

   // Columns to rows; the fourth column is the translation.
   __m128 out0 = col0, out1 = col1, out2 = col2, out3 = position;
   _MM_TRANSPOSE4_PS(out0, out1, out2, out3);

   // x - x is 0 for every finite x and NaN otherwise; the bottom row is kept and checked too.
   const __m128 zero = _mm_setzero_ps();
   const __m128 finite = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(out0, out0), zero),
                                               _mm_cmpeq_ps(_mm_sub_ps(out1, out1), zero)),
                                    _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(out2, out2), zero),
                                               _mm_cmpeq_ps(_mm_sub_ps(row3, row3), zero)));
   if (_mm_movemask_ps(finite) != 0xF)
      return false;
   _mm_storeu_ps(mat.m, out0);
   _mm_storeu_ps(mat.m + 4, out1);
   _mm_storeu_ps(mat.m + 8, out2);
   return true;
}
} // namespace

void Math::install3DNowFunctions()
{
   matrixMul = pairMatrixMul;
}

void Math::installSSEFunctions()
{
   matrixMul = sseMatrixMul;
   matrixInverse = sseMatrixInverse;
}
