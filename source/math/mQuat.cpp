// Quaternion and axis-angle conversions.
#include "math/mQuat.h"

#include "math/mMatrix.h"

// Converts rotations between Euler angles, axis and angle, quaternions and matrices, with the
// quaternion as the meeting point: a matrix becomes an axis and angle by way of one. The setters
// do not normalise their input, so a scaled matrix or an axis that is not unit length carries over
// into the result.
Quaternion& Quaternion::setEuler(const Point3F& euler)
{
   F32 sx, cx, sy, cy, sz, cz;
   mSinCosF(-euler.x * 0.5f, sx, cx);
   mSinCosF(-euler.y * 0.5f, sy, cy);
   mSinCosF(-euler.z * 0.5f, sz, cz);

   x = sx * cz * cy + cx * sz * sy;
   y = cx * cz * sy - sx * sz * cy;
   z = cx * sz * cy - sx * cz * sy;
   w = cx * cz * cy + sx * sz * sy;
   return *this;
}

Quaternion& Quaternion::setAxisAngle(const AxisAngleF& aa)
{
   F32 s, c;
   mSinCosF(aa.angle * 0.5f, s, c);
   set(aa.axis.x * s, aa.axis.y * s, aa.axis.z * s, c);
   return *this;
}

Quaternion& Quaternion::setFromMatrix(const MatrixF& mat)
{
   const F32* m = mat.m;
   const F32 trace = m[0] + m[5] + m[10];
   // For a rotation matrix trace + 1 is 4w^2, so a positive trace means |w| > 0.5 and the division
   // below is well conditioned. The identity has trace 3: s is 2, then w = 1 and s = 0.25.
   if (trace > 0.0f)
   {
      F32 s = mSqrtF(trace + 1.0f);
      w = s * 0.5f;
      s = 0.5f / s;
      x = (m[6] - m[9]) * s;
      y = (m[8] - m[2]) * s;
      z = (m[1] - m[4]) * s;
      return *this;
   }

   // Build from the largest diagonal element so that the square root stays well away from zero.
   U32 i = m[0] < m[5] ? 1 : 0;
   if (m[10] > m[5 * i])
      i = 2;
   // j and k follow i cyclically, which keeps the signs right. A half turn about x has diagonal
   // (1, -1, -1), so i = 0, s = 2 and q[0] = 1.
   const U32 j = (i + 1) % 3;
   const U32 k = (j + 1) % 3;

   F32 q[3];
   F32 s = mSqrtF(m[5 * i] - (m[5 * k] + m[5 * j]) + 1.0f);
   q[i] = s * 0.5f;
   s = 0.5f / s;
   q[j] = (m[4 * j + i] + m[4 * i + j]) * s;
   q[k] = (m[4 * k + i] + m[4 * i + k]) * s;
   w = (m[4 * j + k] - m[4 * k + j]) * s;
   x = q[0];
   y = q[1];
   z = q[2];
   return *this;
}

void Quaternion::setMatrix(MatrixF& out) const
{
   // w plays no part in this test, so an all-zero quaternion also gives the identity.
   if (x * x + y * y + z * z < QUAT_IDENTITY_EPSILON)
      out.identity();
   else
      Math::quatToMatrix(x, y, z, w, out);
}

Quaternion& Quaternion::mul(const Quaternion& q)
{
   // Every line below needs the old components, which the assignments overwrite one by one.
   const Quaternion a = *this;
   x = a.w * q.x + a.x * q.w + a.y * q.z - a.z * q.y;
   y = a.w * q.y + a.y * q.w + a.z * q.x - a.x * q.z;
   z = a.w * q.z + a.z * q.w + a.x * q.y - a.y * q.x;
   w = a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z;
   return *this;
}

Quaternion& Quaternion::normalize()
{
   const F32 length = mSqrtF(x * x + y * y + z * z + w * w);
   if (length == 0.0f)
      set(0, 0, 0, 1);
   else
   {
      const F32 inv = 1.0f / length;
      set(x * inv, y * inv, z * inv, w * inv);
   }
   return *this;
}

AxisAngleF& AxisAngleF::setQuaternion(const Quaternion& q)
{
   // w is clamped to the cosine range: a unit quaternion rounded just past 1 would otherwise make
   // the angle and the axis NaN.
   const F32 cw = mClampF(q.w, -1.0f, 1.0f);
   // The angle runs from 0 to 2 pi: w = -0.5 gives 4 pi / 3, not the shorter turn the other way.
   angle = 2.0f * mAcosF(cw);
   const F32 s = mSqrtF(1.0f - cw * cw);
   if (s == 0.0f)
      axis.set(1, 0, 0);
   else
      axis.set(q.x / s, q.y / s, q.z / s);
   return *this;
}

AxisAngleF& AxisAngleF::setFromMatrix(const MatrixF& mat)
{
   Quaternion q;
   q.setFromMatrix(mat);
   return setQuaternion(q);
}
