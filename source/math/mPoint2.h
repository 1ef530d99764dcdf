// Two-component points: Point2I (signed 32-bit) and Point2F (float).
#pragma once

#include "math/mMathFn.h"
#include "math/mMathTable.h"

// Small value types for 2D positions and sizes, one integer and one float. The binary operators
// work on each component and return a new point, while the compound forms change the point in
// place and return it for chaining. Nothing is range-checked, so S32 sums must fit, and float
// results may become infinite or NaN.
class Point2I
{
public:
   // The math text forms copy a point as an array of two numbers, so x must come first and no
   // other member may be added.
   S32 x;
   S32 y;

   Point2I() : x(0), y(0) {}
   Point2I(S32 inX, S32 inY) : x(inX), y(inY) {}

   void set(S32 inX, S32 inY)
   {
      x = inX;
      y = inY;
   }

   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
   Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
   Point2I operator-() const { return Point2I(-x, -y); }
   Point2I& operator+=(const Point2I& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2I& operator-=(const Point2I& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
};

class Point2F
{
public:
   F32 x;
   F32 y;

   Point2F() : x(0), y(0) {}
   Point2F(F32 inX, F32 inY) : x(inX), y(inY) {}

   void set(F32 inX, F32 inY)
   {
      x = inX;
      y = inY;
   }

   // Enough for comparing lengths, as it saves the square root: (3, 4) gives 25 here and 5 from
   // len.
   F32 lenSquared() const { return x * x + y * y; }
   F32 len() const { return mSqrtF(lenSquared()); }
   // Through the math function table; a zero point divides by zero.
   void normalize() { Math::point2FNormalize(*this); }
   void normalize(F32 length) { Math::point2FNormalizeTo(*this, length); }

   // Exact comparison, so points that differ only by rounding are unequal.
   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   // The divisor is not tested: 0 gives infinities, or NaN for a component that is 0.
   Point2F operator/(F32 s) const { return Point2F(x / s, y / s); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2F& operator-=(const Point2F& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
};
