// Out-of-line MatrixF operations that need the rotation types.
#include "math/mMatrix.h"

#include "math/mQuat.h"

// Builds a rotation by way of a quaternion, multiplies through copies when the result is also an
// operand, and compares matrices exactly.
MatrixF& MatrixF::setAxisAngle(const AxisAngleF& aa)
{
   Quaternion q;
   q.setAxisAngle(aa);
   q.setMatrix(*this);
   return *this;
}

MatrixF& MatrixF::mul(const MatrixF& a, const MatrixF& b)
{
   if (&a == this || &b == this)
   {
      const MatrixF copyA = a;
      const MatrixF copyB = b;
      Math::matrixMul(copyA, copyB, *this);
   }
   else
      Math::matrixMul(a, b, *this);
   return *this;
}

bool MatrixF::operator==(const MatrixF& other) const
{
   // There is no tolerance: -0 equals 0, and a NaN element makes a matrix unequal even to itself.
   for (U32 i = 0; i < 16; i++)
      if (m[i] != other.m[i])
         return false;
   return true;
}
