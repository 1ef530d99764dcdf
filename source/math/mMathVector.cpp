// The matrix products on packed float lanes: out = a x b, row i of out being the sum over k of
// a[i][k] times row k of b, exactly as the portable product and with the same argument order.
#include <xmmintrin.h>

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

// Each row of the output is one four-lane register.
void sseMatrixMul(const MatrixF& matA, const MatrixF& matB, MatrixF& matOut)
{
   const F32* a = matA.m;
   const __m128 b0 = _mm_loadu_ps(matB.m);
   const __m128 b1 = _mm_loadu_ps(matB.m + 4);
   const __m128 b2 = _mm_loadu_ps(matB.m + 8);
   const __m128 b3 = _mm_loadu_ps(matB.m + 12);
   __m128 rows[4];
   for (U32 row = 0; row < 4; row++)
   {
      __m128 sum = _mm_mul_ps(b0, _mm_set1_ps(a[row * 4]));
      sum = _mm_add_ps(sum, _mm_mul_ps(b1, _mm_set1_ps(a[row * 4 + 1])));
      sum = _mm_add_ps(sum, _mm_mul_ps(b2, _mm_set1_ps(a[row * 4 + 2])));
      sum = _mm_add_ps(sum, _mm_mul_ps(b3, _mm_set1_ps(a[row * 4 + 3])));
      rows[row] = sum;
   }
   for (U32 row = 0; row < 4; row++)
      _mm_storeu_ps(matOut.m + row * 4, rows[row]);
}
} // namespace

void Math::install3DNowFunctions()
{
   matrixMul = pairMatrixMul;
}

void Math::installSSEFunctions()
{
   matrixMul = sseMatrixMul;
}
