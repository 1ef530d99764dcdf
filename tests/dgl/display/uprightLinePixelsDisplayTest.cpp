// On the renderer whose arithmetic the draw batch knows, thousands of lines along rows and
// columns, every direction, lengths of 1 to 60 pixels, their ends up to 32 steps of single
// precision off their pixel centres, light exactly the pixels uprightLinePixels names and no
// other (lines whose ends lie too far off for it to answer, or that light nothing, are left
// out; the batch draws those as lines). Drawn in a viewport a power of two wide and high, which
// hands the coordinates through unchanged. Skipped on other renderers, where the batch never asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "dgl/display/glWindowTest.h"
#include "dgl/singlePrecisionSteps.h"
#include "dgl/uprightLinePixels.h"
#include "dgl/viewportArithmetic.h"
#include "gl/glEntryPoints.h"

namespace
{
class UprightLinesOnTheRenderer : public GLWindowTest
{
protected:
   // Window pixels (y down) map to GL through a 1,024-pixel viewport centred on the window's
   // top-left corner.
   void useWindowPixels()
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(-512, 512, 1024, 0, 0, 1);
      glTranslatef(0, 512, 0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glViewport(-512, Height + 512 - 1024, 1024, 1024);
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
   }
};
} // namespace

TEST_F(UprightLinesOnTheRenderer, LightThePixelsNamedForThem)
{
   if (dglViewportArithmetic::sharedViewport().extent.x == 0)
      GTEST_SKIP() << "not the renderer whose line ends are known";
   useWindowPixels();
   std::mt19937 random(7);
   const int spreads[] = {0, 1, 2, 4, 8, 16, 32};
   auto offCentre = [&]() {
      const int spread = spreads[random() % 7];
      return spread ? int(random() % (2 * spread + 1)) - spread : 0;
   };
   U32 wrongLines = 0, answeredLines = 0;
   for (int line = 0; line < 1500; line++)
   {
      const bool horizontal = random() % 2 == 0;
      const int direction = random() % 2 ? 1 : -1;
      const int length = 1 + random() % 60;
      const int start = (direction > 0 ? 2 : length + 2) + random() % (horizontal ? 250 : 170);
      const int across = 2 + random() % (horizontal ? 230 : 310);
      const F32 along0 = nudged(F32(start) + 0.5f, offCentre());
      const F32 along1 = nudged(F32(start + direction * length) + 0.5f, offCentre());
      const F32 across0 = nudged(F32(across) + 0.5f, offCentre()), across1 = nudged(F32(across) + 0.5f, offCentre());
      const F32 x0 = horizontal ? along0 : across0, y0 = horizontal ? across0 : along0;
      const F32 x1 = horizontal ? along1 : across1, y1 = horizontal ? across1 : along1;
      glClear(GL_COLOR_BUFFER_BIT);
      glColor4ub(255, 255, 255, 255);
      glBegin(GL_LINES);
      glVertex2f(x0, y0);
      glVertex2f(x1, y1);
      glEnd();
      glFinish();
      dglBatch::PixelBox named = {0, 0, 0, 0};
      if (!dglBatch::uprightLinePixels(x0, y0, x1, y1, named))
         continue;
      answeredLines++;
      // Around the line, two pixels beyond each end and to each side.
      const int end = start + direction * length;
      const int low = std::min(start, end) - 2, high = std::max(start, end) + 2;
      U32 wrong = 0;
      for (int a = low; a <= high; a++)
         for (int b = across - 2; b <= across + 2; b++)
         {
            const int x = horizontal ? a : b, y = horizontal ? b : a;
            const bool expected = x >= named.left && x < named.right && y >= named.top && y < named.bottom;
            wrong += (pixel(x, y) != 0) != expected;
         }
      if (wrong && wrongLines++ < 5)
         ADD_FAILURE() << "line " << x0 << "," << y0 << " to " << x1 << "," << y1 << ": " << wrong << " pixels differ";
   }
   EXPECT_EQ(wrongLines, 0u);
   EXPECT_GT(answeredLines, 1000u);
}
