// The 2D scene's small mathematics: the vector h2dVector and the 2 x 2 matrix of rotations.
// Angles are degrees on a y-down screen: 0 faces up and positive angles turn clockwise, so the
// rotation of angle a turns (x, y) into (x cos a - y sin a, x sin a + y cos a).
#pragma once

#include "math/mMathFn.h"
#include "math/mPoint2.h"

#include <cmath>
#include <limits>

// A 2 x 2 matrix of F32, stored row by row.
struct h2dMatrix
{
   F32 m00 = 1.0f, m01 = 0.0f;
   F32 m10 = 0.0f, m11 = 1.0f;

   h2dMatrix() = default;
   h2dMatrix(F32 a00, F32 a01, F32 a10, F32 a11) : m00(a00), m01(a01), m10(a10), m11(a11) {}
   explicit h2dMatrix(F32 angle) { setRotation(angle); }

   // The rotation of angle degrees: r = angle x pi / -180, rows (cos r, sin r) and (-sin r, cos r).
   void setRotation(F32 angle)
   {
      const F32 r = F32(F64(angle) * M_PI_D / -180.0);
      const F32 c = mCosF(r);
      const F32 s = mSinF(r);
      m00 = c;
      m01 = s;
      m10 = -s;
      m11 = c;
   }
   void setIdentity() { *this = h2dMatrix(); }
   // The transpose; for a rotation it is the inverse.
   h2dMatrix transpose() const { return h2dMatrix(m00, m10, m01, m11); }

   // Column j of the matrix scaled by component j of the vector.
   h2dMatrix scale(F32 x, F32 y) const { return h2dMatrix(m00 * x, m01 * y, m10 * x, m11 * y); }
   // This matrix times the transpose of b: element ij is row i of this matrix dot row j of b.
   h2dMatrix mulTranspose(const h2dMatrix& b) const
   {
      return h2dMatrix(m00 * b.m00 + m01 * b.m01, m00 * b.m10 + m01 * b.m11, m10 * b.m00 + m11 * b.m01,
                       m10 * b.m10 + m11 * b.m11);
   }

   bool operator==(const h2dMatrix& b) const { return m00 == b.m00 && m01 == b.m01 && m10 == b.m10 && m11 == b.m11; }
   bool operator!=(const h2dMatrix& b) const { return !(*this == b); }

   static const h2dMatrix& getIdentity()
   {
      static const h2dMatrix identity;
      return identity;
   }
};

// A 2D vector. It is a Point2F, so it passes wherever a point is asked for; its arithmetic
// answers h2dVector.
class h2dVector : public Point2F
{
public:
   h2dVector() = default;
   h2dVector(F32 inX, F32 inY) : Point2F(inX, inY) {}
   h2dVector(const Point2F& p) : Point2F(p) {}

   bool isZero() const { return mIsZero(len()); }
   void setZero() { x = y = 0.0f; }

   // Scales the vector to the given length when its length is above zero; answers the old length.
   F32 normalise(F32 length)
   {
      const F32 old = len();
      if (!(old > 0.0f))
         return old;
      if (old != std::numeric_limits<F32>::infinity())
      {
         const F32 factor = length / old;
         x *= factor;
         y *= factor;
         return old;
      }
      // Finite components whose squares overflow a float are measured in double precision, so
      // that the vector keeps its direction instead of being scaled to zero.
      const F64 wide = std::sqrt(F64(x) * F64(x) + F64(y) * F64(y));
      x = F32(F64(x) * (F64(length) / wide));
      y = F32(F64(y) * (F64(length) / wide));
      return F32(wide);
   }
   F32 normaliseUnit() { return normalise(1.0f); }
   // The vector turned a quarter: (-y, x).
   h2dVector perp() const { return h2dVector(-y, x); }
   // this + t x (v - this).
   h2dVector lerp(const h2dVector& v, F32 t) const { return h2dVector(x + t * (v.x - x), y + t * (v.y - y)); }
   void swap(h2dVector& other)
   {
      const h2dVector held = *this;
      *this = other;
      other = held;
   }

   h2dVector transform(const h2dMatrix& m) const { return h2dVector(m.m00 * x + m.m01 * y, m.m10 * x + m.m11 * y); }
   h2dVector transformTranspose(const h2dMatrix& m) const
   {
      return h2dVector(m.m00 * x + m.m10 * y, m.m01 * x + m.m11 * y);
   }
   void transformInPlace(const h2dMatrix& m) { *this = transform(m); }
   void transformTransposeInPlace(const h2dMatrix& m) { *this = transformTranspose(m); }

   h2dVector operator+(const Point2F& p) const { return h2dVector(x + p.x, y + p.y); }
   h2dVector operator-(const Point2F& p) const { return h2dVector(x - p.x, y - p.y); }
   h2dVector operator*(F32 s) const { return h2dVector(x * s, y * s); }
   h2dVector operator/(F32 s) const { return h2dVector(x / s, y / s); }
   h2dVector operator-() const { return h2dVector(-x, -y); }
   // Dot product.
   F32 operator*(const Point2F& p) const { return x * p.x + y * p.y; }
   // The 2D cross product (the z of the 3D one).
   F32 cross(const Point2F& p) const { return x * p.y - y * p.x; }

   static const h2dVector& getZero()
   {
      static const h2dVector zero;
      return zero;
   }
};

inline h2dVector operator*(F32 s, const h2dVector& v)
{
   return v * s;
}
