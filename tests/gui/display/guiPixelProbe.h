// Screen tests of the GUI: a window with GL and the texture manager (GLWindowTest), the GUI's
// object model and canvas, a folder for generated images, and pixel probes over glReadPixels
// that name what they expected where a check fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dgl/display/glWindowTest.h"
#include "gui/guiTestSupport.h"

// One expected colour at one window pixel (y down), with a note for the failure message.
struct PixelExpectation
{
   S32 x, y;
   U32 rgb;
   const char* what;
};

class GuiDisplayTest : public GuiTestOn<GLWindowTest>
{
protected:
   void TearDown() override
   {
      deleteGuiObjects();
      mImages.close();
      GLWindowTest::TearDown();
   }

   static U32 rgbOf(const ColorI& color) { return (U32(color.red) << 16) | (U32(color.green) << 8) | color.blue; }

   // The frame as a PNG in the folder the test started in (the test works in its own).
   void saveShot(const char* name) { saveFrame((mImages.startFolder() / name).c_str()); }

   // Clears the frame to the grey level and draws the whole canvas over it.
   void render(F32 clearGrey = 0.0f)
   {
      glClearColor(clearGrey, clearGrey, clearGrey, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   }

   // Whether each channel of the pixel is within the tolerance of the expected colour.
   bool pixelNear(S32 x, S32 y, U32 expected, S32 tolerance = 8) const
   {
      const U32 actual = pixel(x, y);
      for (U32 shift : {16u, 8u, 0u})
         if (std::abs(S32((actual >> shift) & 0xFF) - S32((expected >> shift) & 0xFF)) > tolerance)
            return false;
      return true;
   }

   void expectPixels(const std::vector<PixelExpectation>& expectations) const
   {
      glFinish();
      for (const PixelExpectation& e : expectations)
         EXPECT_TRUE(pixelNear(e.x, e.y, e.rgb))
            << e.what << " at " << e.x << "," << e.y << ": expected " << std::hex << e.rgb << ", read " << pixel(e.x, e.y);
   }

   // The number of pixels of the rectangle that are not near the colour.
   U32 pixelsDifferingIn(const RectI& rect, U32 rgb) const
   {
      glFinish();
      U32 differing = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            differing += !pixelNear(x, y, rgb);
      return differing;
   }

   // Whether some pixel of the rectangle is near the colour (a caption's glyphs).
   bool anyPixelNear(const RectI& rect, U32 rgb) const
   {
      return pixelsDifferingIn(rect, rgb) < U32(rect.extent.x * rect.extent.y);
   }

   GuiImageFolder mImages;
};
