// The pixels a row or column line between pixel centres lights: from its start's pixel up to
// the one before its end's, with the end pixels of lines running left or down decided by the
// side of their centres the ends lie on; lines that are slanted, of no length or with an end
// off every centre are not answered.
#include <gtest/gtest.h>

#include <cmath>

#include "dgl/singlePrecisionSteps.h"
#include "dgl/uprightLinePixels.h"

using dglBatch::PixelBox;
using dglBatch::uprightLinePixels;

namespace
{
void expectPixels(F32 x0, F32 y0, F32 x1, F32 y1, const PixelBox& expected)
{
   PixelBox pixels = {0, 0, 0, 0};
   ASSERT_TRUE(uprightLinePixels(x0, y0, x1, y1, pixels)) << x0 << "," << y0 << " to " << x1 << "," << y1;
   EXPECT_EQ(pixels.left, expected.left);
   EXPECT_EQ(pixels.top, expected.top);
   EXPECT_EQ(pixels.right, expected.right);
   EXPECT_EQ(pixels.bottom, expected.bottom);
}
} // namespace

TEST(UprightLinePixels, ALineFromCentreToCentreLightsItsStartPixelAndNotItsEndPixel)
{
   expectPixels(10.5f, 4.5f, 20.5f, 4.5f, {10, 4, 20, 5});
   expectPixels(20.5f, 4.5f, 10.5f, 4.5f, {11, 4, 21, 5});
   expectPixels(3.5f, 7.5f, 3.5f, 17.5f, {3, 7, 4, 17});
   expectPixels(3.5f, 17.5f, 3.5f, 7.5f, {3, 8, 4, 18});
   expectPixels(0.5f, 0.5f, 1.5f, 0.5f, {0, 0, 1, 1});
}

TEST(UprightLinePixels, RightAndUpwardLinesLightTheSamePixelsWithEndsAHairOffTheirCentres)
{
   for (int start = -2; start <= 2; start++)
      for (int end = -2; end <= 2; end++)
      {
         expectPixels(nudged(10.5f, start), nudged(4.5f, end), nudged(20.5f, end), nudged(4.5f, start), {10, 4, 20, 5});
         expectPixels(nudged(3.5f, end), nudged(17.5f, start), nudged(3.5f, start), nudged(7.5f, end), {3, 8, 4, 18});
      }
}

TEST(UprightLinePixels, LeftAndDownwardLinesTakeTheirEndPixelsFromTheSideOfTheCentreTheEndsLieOn)
{
   // Leftwards: the start pixel while the start is not past its centre to the right, the end
   // pixel while the end is past its centre to the right.
   expectPixels(nudged(20.5f, -1), 4.5f, 10.5f, 4.5f, {11, 4, 21, 5});
   expectPixels(nudged(20.5f, 1), 4.5f, 10.5f, 4.5f, {11, 4, 20, 5});
   expectPixels(20.5f, 4.5f, nudged(10.5f, 1), 4.5f, {10, 4, 21, 5});
   expectPixels(20.5f, 4.5f, nudged(10.5f, -1), 4.5f, {11, 4, 21, 5});
   // Downwards: the start pixel while the start is not above its centre, the end pixel while
   // the end is above its centre.
   expectPixels(3.5f, nudged(7.5f, 1), 3.5f, 17.5f, {3, 7, 4, 17});
   expectPixels(3.5f, nudged(7.5f, -1), 3.5f, 17.5f, {3, 8, 4, 17});
   expectPixels(3.5f, 7.5f, 3.5f, nudged(17.5f, -1), {3, 7, 4, 18});
   expectPixels(3.5f, 7.5f, 3.5f, nudged(17.5f, 1), {3, 7, 4, 17});
   // The ends' other coordinates do not matter.
   expectPixels(20.5f, nudged(4.5f, 3), 10.5f, nudged(4.5f, -3), {11, 4, 21, 5});
}

TEST(UprightLinePixels, SlantedEmptyAndOffCentreLinesAreNotAnswered)
{
   PixelBox pixels;
   EXPECT_FALSE(uprightLinePixels(10.5f, 4.5f, 20.5f, 5.5f, pixels));
   EXPECT_FALSE(uprightLinePixels(10.5f, 4.5f, 10.5f, 4.5f, pixels));
   EXPECT_FALSE(uprightLinePixels(10.25f, 4.5f, 20.5f, 4.5f, pixels));
   EXPECT_FALSE(uprightLinePixels(10.5f, 4.5f, 20.5f, 4.501f, pixels));
   EXPECT_FALSE(uprightLinePixels(10.5f, 4.5f, 20.0f, 4.5f, pixels));
   // One pixel leftwards with the start past its centre and the end on its own: nothing lit.
   EXPECT_FALSE(uprightLinePixels(nudged(11.5f, 1), 4.5f, 10.5f, 4.5f, pixels));
   EXPECT_FALSE(uprightLinePixels(1e9f, 4.5f, 20.5f, 4.5f, pixels));
}
