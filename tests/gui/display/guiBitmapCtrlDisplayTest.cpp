// The bitmap controls on Mesa under a virtual X server: a 64 x 64 bitmap tiled over 100 x 100
// from two start points, the splash's fade read back at the test clock's readings, and a
// 600 x 300 chunked bitmap drawn at half size. Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/images/guiBitmapCtrl.h"
#include "gui/controls/images/guiChunkedBitmapCtrl.h"
#include "gui/display/guiPixelProbe.h"
#include "support/manualClock.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF,
              Yellow = 0xFFFF00, Cyan = 0x00FFFF;

class GuiBitmapDisplay : public GuiDisplayTest
{
protected:
   // The wall clock the splash fades by.
   ManualClock mClock;

   // 64 x 64 in quadrants: red, blue over green, yellow.
   static GBitmap* quadrants()
   {
      std::vector<std::string> rows(64);
      for (S32 y = 0; y < 64; y++)
         rows[y] = y < 32 ? std::string(32, 'r') + std::string(32, 'b') : std::string(32, 'g') + std::string(32, 'y');
      return GuiFixtures::bitmapOf(rows);
   }
};
} // namespace

TEST_F(GuiBitmapDisplay, AWrappedBitmapIsTiledFromItsStartPoint)
{
   mImages.writeImage("art/quad.png", quadrants());
   GuiBitmapCtrl* control = makeControl<GuiBitmapCtrl>(mCanvas, RectI(100, 60, 100, 100));
   control->setField("wrap", "1");
   control->setBitmap("art/quad");
   render();
   saveShot("guiBitmapTiled.png");
   // Tiles start at x 100 and 164 and at y 60 and 124; the control ends at 199, 159.
   expectPixels({
      {100, 60, Red, "first tile's top-left"},     {131, 91, Red, "first tile's red quadrant end"},
      {132, 60, Blue, "first tile's blue quadrant"}, {100, 92, Green, "first tile's green quadrant"},
      {163, 123, Yellow, "first tile's last pixel"}, {164, 60, Red, "second column"},
      {196, 60, Blue, "second column's blue quadrant"}, {100, 124, Red, "second row"},
      {199, 159, Yellow, "the control's last pixel, in the fourth tile"}, {200, 100, Black, "clipped on the right"},
      {150, 160, Black, "clipped below"},
   });

   // Start point 10 0: setValue adds half the bitmap first.
   control->setValue(10 - 32, 0 - 32);
   ASSERT_EQ(control->getStartPoint(), Point2I(10, 0));
   render();
   saveShot("guiBitmapTiledShifted.png");
   expectPixels({
      {100, 70, Red, "the first column's red, shifted left"}, {121, 70, Red, "last red of the first column"},
      {122, 70, Blue, "its blue quadrant, 10 pixels earlier"}, {153, 70, Blue, "its last pixel"},
      {154, 70, Red, "the second column"}, {186, 70, Blue, "the second column's blue"},
      {99, 70, Black, "nothing left of the control"},
   });
}

TEST_F(GuiBitmapDisplay, WithoutABitmapOnlyTheBorderColourRectangleIsDrawn)
{
   mDefaultProfile->mBorderColor = ColorI(0, 255, 0);
   makeControl<GuiBitmapCtrl>(mCanvas, RectI(20, 20, 50, 40));
   render();
   expectPixels({{20, 20, Green, "outline"}, {69, 59, Green, "outline's far corner"}, {40, 40, Black, "inside"}});
}

TEST_F(GuiBitmapDisplay, TheSplashIsBlackThenVisibleThenBlackAgain)
{
   mImages.writeImage("art/splash.png", GuiFixtures::solidBitmap(64, 64, 'w'));
   mClock.ticks = 50000;
   GuiFadeinBitmapCtrl* splash = makeControl<GuiFadeinBitmapCtrl>(nullptr, RectI(20, 20, 100, 100));
   splash->setField("bitmap", "art/splash");
   mCanvas->addObject(splash);
   struct Frame
   {
      U32 reading;
      U32 rgb;
      bool done;
      const char* shot;
   };
   const Frame frames[] = {
      {50000, Black, false, "guiFadeAtWake.png"},   {50500, 0x808080, false, "guiFadeHalfIn.png"},
      {51000, White, false, nullptr},               {53000, White, false, "guiFadeVisible.png"},
      {53500, 0x808080, false, nullptr},            {54000, Black, true, "guiFadeDone.png"},
   };
   for (const Frame& frame : frames)
   {
      mClock.ticks = frame.reading;
      render();
      if (frame.shot)
         saveShot(frame.shot);
      EXPECT_TRUE(pixelNear(70, 70, frame.rgb)) << frame.reading << " ms: read " << std::hex << pixel(70, 70);
      EXPECT_EQ(pixelsDifferingIn(RectI(20, 20, 100, 100), frame.rgb), 0u) << frame.reading << " ms";
      EXPECT_EQ(splash->isDone(), frame.done) << frame.reading << " ms";
   }
}

TEST_F(GuiBitmapDisplay, AChunkedBitmapIsDrawnPieceByPieceAtHalfSize)
{
   // Pieces of 256 x 256 (the last column 88 wide, the last row 44 high), one colour each.
   std::vector<std::string> rows(300);
   for (S32 y = 0; y < 300; y++)
   {
      const char* band = y < 256 ? "rgb" : "ywc";
      rows[y] = std::string(256, band[0]) + std::string(256, band[1]) + std::string(88, band[2]);
   }
   mImages.writeImage("art/wide.png", GuiFixtures::bitmapOf(rows));
   GuiChunkedBitmapCtrl* control = makeControl<GuiChunkedBitmapCtrl>(nullptr, RectI(10, 10, 300, 150));
   control->setField("bitmap", "art/wide");
   mCanvas->addObject(control);
   render();
   saveShot("guiChunkedBitmap.png");
   // Columns end at 138, 266 and 310; rows at 138 and 160.
   EXPECT_EQ(pixelsDifferingIn(RectI(12, 12, 124, 124), Red), 0u) << "piece 0 0";
   EXPECT_EQ(pixelsDifferingIn(RectI(140, 12, 124, 124), Green), 0u) << "piece 1 0";
   EXPECT_EQ(pixelsDifferingIn(RectI(268, 12, 40, 124), Blue), 0u) << "piece 2 0";
   EXPECT_EQ(pixelsDifferingIn(RectI(12, 140, 124, 18), Yellow), 0u) << "piece 0 1";
   EXPECT_EQ(pixelsDifferingIn(RectI(140, 140, 124, 18), White), 0u) << "piece 1 1";
   EXPECT_EQ(pixelsDifferingIn(RectI(268, 140, 40, 18), Cyan), 0u) << "piece 2 1";
   expectPixels({{309, 159, Cyan, "the last piece ends at the control's corner"},
                 {310, 100, Black, "nothing right of the control"},
                 {200, 160, Black, "nothing below the control"}});
}
