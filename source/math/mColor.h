// Colours: ColorI with 8-bit channels and ColorF with float channels (nominally 0..1).
#pragma once

#include "math/mMathFn.h"

class ColorF;

class ColorI
{
public:
   U8 red;
   U8 green;
   U8 blue;
   U8 alpha;

   ColorI() : red(0), green(0), blue(0), alpha(255) {}
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   // Each channel times 1/255.
   ColorF toColorF() const;

   bool operator==(const ColorI& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorI& c) const { return !(*this == c); }
};

class ColorF
{
public:
   F32 red;
   F32 green;
   F32 blue;
   F32 alpha;

   ColorF() : red(0), green(0), blue(0), alpha(1) {}
   ColorF(F32 r, F32 g, F32 b, F32 a = 1) : red(r), green(g), blue(b), alpha(a) {}

   void set(F32 r, F32 g, F32 b, F32 a = 1)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   // Each channel becomes the integer part of c * 255 + 0.5, clamped to 0..255 so that a channel
   // above 1 stays at full intensity rather than wrapping (NaN gives 0).
   ColorI toColorI() const { return ColorI(toByte(red), toByte(green), toByte(blue), toByte(alpha)); }

   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }

private:
   static U8 toByte(F32 c) { return U8(mClampS32(mTruncToS32(F64(c) * 255.0 + 0.5), 0, 255)); }
};

inline ColorF ColorI::toColorF() const
{
   const F32 scale = 1.0f / 255.0f;
   return ColorF(red * scale, green * scale, blue * scale, alpha * scale);
}
