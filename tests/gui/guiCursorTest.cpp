// Cursors: frames chosen by the test's clock, a rate of 0, the drawing corner moved back by
// the render offset, and a missing bitmap.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/guiCursor.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"
#include "support/manualClock.h"

namespace
{
class GuiCursors : public GuiTextureTest
{
protected:
   static GuiCursor* makeCursor(const char* bitmapName, bool animated, const char* frames, const char* fps)
   {
      GuiCursor* cursor = new GuiCursor;
      EXPECT_TRUE(cursor->registerObject());
      cursor->setDataField(StringTable::insert("bitmapName"), nullptr, bitmapName);
      cursor->setDataField(StringTable::insert("isAnimated"), nullptr, animated ? "1" : "0");
      cursor->setDataField(StringTable::insert("frames"), nullptr, frames);
      cursor->setDataField(StringTable::insert("fps"), nullptr, fps);
      return cursor;
   }

   // Frames 1 to 3 of "art/spin" are 2, 3 and 4 pixels square, so the extent names the frame.
   void writeSpinFrames()
   {
      for (U32 frame = 1; frame <= 3; frame++)
         writeImage("art/spin_" + std::to_string(frame) + ".png", GuiFixtures::solidBitmap(frame + 1, frame + 1, 'r'));
   }

   // The frame on screen after drawing at that wall-clock time.
   S32 shownFrame(GuiCursor* cursor, U32 now)
   {
      mClock.ticks = now;
      EXPECT_TRUE(cursor->selectTexture(now));
      return cursor->getExtent().x - 1;
   }

   // The wall clock the frames are drawn at.
   ManualClock mClock;
};
} // namespace

TEST_F(GuiCursors, AnimatedFramesChangeOnlyAfterMoreThanTheirInterval)
{
   writeSpinFrames();
   GuiCursor* cursor = makeCursor("art/spin", true, "3", "10");
   EXPECT_EQ(shownFrame(cursor, 1000), 1);
   EXPECT_EQ(shownFrame(cursor, 1100), 1);
   EXPECT_EQ(shownFrame(cursor, 1101), 2);
   EXPECT_EQ(shownFrame(cursor, 1202), 3);
   EXPECT_EQ(shownFrame(cursor, 1250), 3);
   EXPECT_EQ(shownFrame(cursor, 1303), 1);
}

TEST_F(GuiCursors, ARateOfZeroHoldsTheFirstFrame)
{
   writeSpinFrames();
   GuiCursor* cursor = makeCursor("art/spin", true, "3", "0");
   EXPECT_EQ(shownFrame(cursor, 5), 1);
   EXPECT_EQ(shownFrame(cursor, 100000), 1);
}

TEST_F(GuiCursors, TheRenderOffsetMovesTheCornerByAFractionOfTheBitmap)
{
   writeImage("art/arrow.png", GuiFixtures::solidBitmap(32, 16, 'w'));
   GuiCursor* cursor = makeCursor("art/arrow", false, "1", "1000");
   cursor->setDataField(StringTable::insert("renderOffset"), nullptr, "0.5 0.5");
   EXPECT_EQ(cursor->getExtent(), Point2I(1, 1));
   ASSERT_TRUE(cursor->selectTexture(0));
   EXPECT_EQ(cursor->getExtent(), Point2I(32, 16));
   EXPECT_EQ(cursor->getRenderCorner(Point2I(100, 100)), Point2I(84, 92));
   EXPECT_EQ(cursor->getGroup(), Sim::getGuiDataGroup());
}

TEST_F(GuiCursors, AMissingBitmapIsReportedAndNothingIsHeld)
{
   GuiCursor* cursor = makeCursor("art/nothing", false, "1", "1000");
   startConsoleCapture();
   EXPECT_FALSE(cursor->selectTexture(0));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Failed to load bitmap (art/nothing)"), std::string::npos) << log;
   // Drawn again every frame: the failure is not reported again, for the texture or the cursor.
   startConsoleCapture();
   EXPECT_FALSE(cursor->selectTexture(16));
   EXPECT_FALSE(cursor->selectTexture(32));
   EXPECT_EQ(takeConsoleCapture(), "");
}
