// Three-component float point (also Euler angles and scales), with dot and cross products.
#pragma once

#include "math/mMathFn.h"
#include "math/mMathTable.h"

class Point3F
{
public:
   F32 x;
   F32 y;
   F32 z;

   Point3F() : x(0), y(0), z(0) {}
   Point3F(F32 inX, F32 inY, F32 inZ) : x(inX), y(inY), z(inZ) {}

   void set(F32 inX, F32 inY, F32 inZ)
   {
      x = inX;
      y = inY;
      z = inZ;
   }

   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 len() const { return mSqrtF(lenSquared()); }
   // True when each squared component is at most the general tolerance.
   bool isZero() const { return x * x <= POINT_EPSILON && y * y <= POINT_EPSILON && z * z <= POINT_EPSILON; }
   // Through the math function table; a zero point becomes (0, 0, 1).
   void normalize() { Math::point3FNormalize(*this); }

   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& p)
   {
      x += p.x;
      y += p.y;
      z += p.z;
      return *this;
   }
   Point3F& operator-=(const Point3F& p)
   {
      x -= p.x;
      y -= p.y;
      z -= p.z;
      return *this;
   }
   Point3F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      z *= s;
      return *this;
   }
};

inline F32 mDot(const Point3F& a, const Point3F& b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}

// out may be a or b.
inline void mCross(const Point3F& a, const Point3F& b, Point3F& out)
{
   out.set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
