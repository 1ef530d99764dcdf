// Frames the canvas draws on Mesa under a virtual X server: the content and a pushed dialog
// of a control cover the window, the software cursor without a cursor object is a 2 x 2 red
// square at the cursor position, a cursor object is drawn with its hot spot on the cursor
// position, and a pre-render-only frame draws nothing. Each test saves its
// frame as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/core/guiCursor.h"
#include "gui/display/guiPixelProbe.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Blue = 0x0000FF, Grey = 0x404040, White = 0xFFFFFF,
              Yellow = 0xFFFF00;

// A control that counts the pre-render passes it was given.
class PreRenderCounter : public GuiControl
{
public:
   void preRender() override { preRenders++; }
   S32 preRenders = 0;
};

class GuiCanvasFrame : public GuiDisplayTest
{
protected:
   GuiControlProfile* filled(const ColorI& colour)
   {
      GuiControlProfile* profile = makeProfile(nullptr);
      profile->mOpaque = true;
      profile->mFillColor = colour;
      return profile;
   }

   // Grey content under a transparent dialog holding a blue panel at 40 40 100 60 and a white
   // one at 180 100 80 80.
   GuiControl* buildScreen()
   {
      GuiControl* content = makeControl(nullptr, RectI(0, 0, 100, 100), filled(ColorI(0x40, 0x40, 0x40)));
      GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 100, 100));
      makeControl(dialog, RectI(40, 40, 100, 60), filled(ColorI(0, 0, 255)));
      makeControl(dialog, RectI(180, 100, 80, 80), filled(ColorI(255, 255, 255)));
      mCanvas->setContent(content);
      mCanvas->pushDialog(dialog, 1);
      return dialog;
   }
};
} // namespace

TEST_F(GuiCanvasFrame, ADialogOverTheContentAndTheSoftwareCursorSquare)
{
   buildScreen();
   mCanvas->setCursorPos(Point2I(200, 150));
   mCanvas->drawFrame(false, false);
   saveShot("guiCanvasFrame.png");

   EXPECT_EQ(mCanvas->getBounds(), RectI(0, 0, Width, Height));
   expectPixels({
      {5, 5, Grey, "content, stretched over the window"},
      {Width - 1, Height - 1, Grey, "content's far corner"},
      {40, 40, Blue, "the dialog's panel, top left"},
      {139, 99, Blue, "the dialog's panel, bottom right"},
      {140, 100, Grey, "just outside the panel"},
      {200, 150, Red, "cursor square, top left"},
      {201, 151, Red, "cursor square, bottom right"},
      {202, 150, White, "right of the cursor square"},
      {200, 152, White, "below the cursor square"},
      {199, 149, White, "above and left of the cursor square"},
   });
   EXPECT_EQ(pixelsDifferingIn(RectI(200, 150, 2, 2), Red), 0u);
}

TEST_F(GuiCanvasFrame, NoCursorIsDrawnWhileTheSoftwareCursorIsOff)
{
   buildScreen();
   mCanvas->setCursorPos(Point2I(200, 150));
   mCanvas->setCursorOn(false);
   mCanvas->drawFrame(false, false);
   EXPECT_EQ(pixelsDifferingIn(RectI(180, 100, 80, 80), White), 0u);
}

TEST_F(GuiCanvasFrame, APreRenderOnlyFramePreparesTheControlsAndDrawsNothing)
{
   PreRenderCounter* counter = makeControl<PreRenderCounter>(nullptr, RectI(0, 0, 10, 10));
   GuiControl* content = buildScreen();
   content->addObject(counter);

   mCanvas->drawFrame(true, false);
   EXPECT_EQ(counter->preRenders, 1);
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
   mCanvas->drawFrame(false, false);
   EXPECT_EQ(counter->preRenders, 2);
   EXPECT_TRUE(pixelNear(5, 5, Grey));
}

TEST_F(GuiCanvasFrame, AZeroSizedWindowGetsNoFrame)
{
   buildScreen();
   Platform::setWindowSize(0, 0);
   mCanvas->drawFrame(false, false);
   Platform::setWindowSize(Width, Height);
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}

TEST_F(GuiCanvasFrame, ACursorObjectIsDrawnWithItsHotSpotOnTheCursorPosition)
{
   mImages.writeImage("art/pointer.png", GuiFixtures::solidBitmap(8, 6, 'y'));
   GuiCursor* cursor = new GuiCursor;
   ASSERT_TRUE(cursor->registerObject());
   cursor->setDataField(StringTable::insert("bitmapName"), nullptr, "art/pointer");
   cursor->setDataField(StringTable::insert("hotSpot"), nullptr, "3 2");
   buildScreen();
   mCanvas->setCursor(cursor);
   mCanvas->setCursorPos(Point2I(200, 150));
   mCanvas->drawFrame(false, false);
   saveShot("guiCanvasCursorObject.png");

   EXPECT_EQ(pixelsDifferingIn(RectI(197, 148, 8, 6), Yellow), 0u);
   expectPixels({
      {196, 150, White, "left of the cursor"},
      {205, 150, White, "right of the cursor"},
      {200, 147, White, "above the cursor"},
   });
}
