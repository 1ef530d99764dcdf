// The window coordinates worked out as the renderer rounds them: a clip rectangle's own viewport
// gives some pixel centres back a last bit off, and the shared viewport gives every coordinate
// back exactly (the values were checked pixel by pixel against the renderer's own lines).
#include <gtest/gtest.h>

#include <cmath>

#include "dgl/viewportArithmetic.h"

using dglViewportArithmetic::windowPosition;

TEST(ViewportArithmetic, AClipRectanglesOwnViewportRoundsAsTheRendererDoes)
{
   const Point2F exact = windowPosition(RectI(26, 24, 24, 22), 26.5f, 24.5f);
   EXPECT_EQ(exact.x, 26.5f);
   EXPECT_EQ(exact.y, 24.5f);
   const Point2F lowerRight = windowPosition(RectI(26, 24, 24, 22), 49.5f, 45.5f);
   EXPECT_EQ(lowerRight.x, 49.5f);
   EXPECT_EQ(lowerRight.y, 0x1.6c0002p+5f);
   const Point2F far = windowPosition(RectI(260, 480, 24, 22), 270.5f, 490.5f);
   EXPECT_EQ(far.x, 0x1.0e8002p+8f);
   EXPECT_EQ(far.y, 0x1.ea8002p+8f);
}

TEST(ViewportArithmetic, TheSharedViewportGivesEveryCoordinateBack)
{
   for (S32 half : {1024, 2048, 8192})
   {
      const RectI shared(-half, -half, half * 2, half * 2);
      for (F32 at = 0.0f; at < F32(half); at += 0.25f)
         for (F32 coordinate : {at, std::nextafter(at + 0.5f, 0.0f), std::nextafter(at + 0.5f, F32(half))})
         {
            const Point2F position = windowPosition(shared, coordinate, coordinate);
            ASSERT_EQ(position.x, coordinate) << half;
            ASSERT_EQ(position.y, coordinate) << half;
         }
   }
}
