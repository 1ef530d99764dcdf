// Tests of the colour conversions.
#include "math/mColor.h"

#include <gtest/gtest.h>

#include <limits>

// Checks the conversion between float colours and byte colours in both directions. Floats are
// scaled by 255, rounded and clamped on the way to bytes, so 0.5 gives 127.5 and then 128, and NaN
// becomes 0. The way back divides by 255, and each byte value must survive the round trip.
TEST(ColorF, ToColorIRoundsAndClampsEachChannel)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const struct
   {
      F32 channel;
      U8 expected;
   } cases[] = {
      {1.0f, 255},
      {0.0f, 0},
      {0.5f, 128},
      {0.2f, 51},
      {1.0f / 255.0f, 1},
      // Out of range channels stay at the ends instead of wrapping (1.5 would otherwise give 127).
      {1.5f, 255},
      {2.0f, 255},
      {1e30f, 255},
      {inf, 255},
      {-0.001f, 0},
      {-0.5f, 0},
      {-1e30f, 0},
      {-inf, 0},
      {std::numeric_limits<F32>::quiet_NaN(), 0},
   };
   for (const auto& c : cases)
   {
      // The value goes into all four channels, so each channel's own clamping is tested.
      const ColorI out = ColorF(c.channel, c.channel, c.channel, c.channel).toColorI();
      EXPECT_EQ(out, ColorI(c.expected, c.expected, c.expected, c.expected)) << c.channel;
   }
}

TEST(ColorF, ToColorIKeepsChannelsApart)
{
   EXPECT_EQ(ColorF(1.0f, 0.0f, 0.5f, 1.5f).toColorI(), ColorI(255, 0, 128, 255));
}

TEST(ColorI, ToColorFScalesBy255AndRoundTrips)
{
   const ColorF f = ColorI(255, 0, 51, 128).toColorF();
   EXPECT_FLOAT_EQ(f.red, 1.0f);
   EXPECT_EQ(f.green, 0.0f);
   EXPECT_FLOAT_EQ(f.blue, 0.2f);
   EXPECT_FLOAT_EQ(f.alpha, 128.0f / 255.0f);
   for (U32 v = 0; v < 256; v++)
   {
      // Red, green and blue mostly differ, so swapped channels would show: 200 gives (200, 55,
      // 100, 200).
      const ColorI c(U8(v), U8(255 - v), U8(v / 2), U8(v));
      EXPECT_EQ(c.toColorF().toColorI(), c);
   }
}
