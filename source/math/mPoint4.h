// Four-component float point.
#pragma once

#include "platform/types.h"

// Holds four floats, all 0 by default including w, and compares them exactly; the math text forms
// copy them as an array, so their order matters.
class Point4F
{
public:
   F32 x;
   F32 y;
   F32 z;
   F32 w;

   Point4F() : x(0), y(0), z(0), w(0) {}
   Point4F(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}

   void set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
   }

   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
};
