// The canvas's tooltip on Mesa under a virtual X server, timed by the test's clock: it
// appears once the cursor rested the hover time on a control, stays while the cursor does, and
// appears at once on the next control when the last one disappeared less than a hover time ago.
#include <gtest/gtest.h>

#include "gui/display/guiFontDisplayTest.h"
#include "support/manualClock.h"

namespace
{
constexpr U32 Blue = 0x0000FF, Green = 0x00FF00;

class GuiCanvasTooltip : public GuiFontDisplayTest
{
protected:
   // The wall clock the hover time is measured on.
   ManualClock mClock;

   // A blue content under a dialog of two modal blue panels with tooltips, the left one at
   // 0 0 and the right one at 150 0, both 100 x 100; their tooltips, drawn in their own
   // profile, are blue boxes outlined in green.
   void buildScreen()
   {
      GuiControlProfile* panel = textProfile("CanvasPanelProfile", GuiControlProfile::LeftJustify);
      panel->mOpaque = true;
      panel->mModal = true;
      panel->mFillColor = ColorI(0, 0, 255);
      panel->mBorderColor = ColorI(0, 255, 0);

      GuiControl* content = makeControl(nullptr, RectI(0, 0, 10, 10), panel);
      GuiControl* dialog = makeControl(nullptr, RectI(0, 0, Width, Height));
      for (S32 x : {0, 150})
      {
         GuiControl* control = makeControl(dialog, RectI(x, 0, 100, 100), panel);
         control->setField("tooltip", "Tip");
         control->setField("hovertime", "1000");
      }
      mCanvas->setContent(content);
      mCanvas->pushDialog(dialog, 1);
   }

   void frameAt(U32 milliseconds)
   {
      mClock.ticks = milliseconds;
      mCanvas->drawFrame(false, false);
   }

   // The tooltip box's top-left corner lies 22 pixels below the cursor.
   bool tooltipAt(const Point2I& cursor) const
   {
      glFinish();
      return pixelNear(cursor.x, cursor.y + 22, Green);
   }
};
} // namespace

TEST_F(GuiCanvasTooltip, ShowsAfterTheHoverTimeAndAtOnceOnTheNextControl)
{
   const Point2I left(30, 30), right(180, 30);
   mCanvas->setCursorPos(left);
   buildScreen();

   frameAt(5000); // the timer starts for the left panel
   frameAt(5999);
   EXPECT_FALSE(tooltipAt(left)) << "999 ms of rest";
   EXPECT_TRUE(pixelNear(left.x, left.y + 22, Blue));
   frameAt(6000);
   EXPECT_TRUE(tooltipAt(left)) << "1000 ms of rest";
   frameAt(6500);
   EXPECT_TRUE(tooltipAt(left)) << "it stays";

   mCanvas->setCursorPos(right);
   mCanvas->refreshHoverControl();
   EXPECT_EQ(mCanvas->getMouseControl()->getPosition(), Point2I(150, 0));
   frameAt(6600); // the left tooltip disappears, the timer starts for the right panel
   EXPECT_FALSE(tooltipAt(left));
   EXPECT_FALSE(tooltipAt(right));
   frameAt(6610);
   saveShot("guiCanvasTooltip.png");
   EXPECT_TRUE(tooltipAt(right)) << "10 ms after the last tooltip went";
}
