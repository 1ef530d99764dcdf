// The scroll control without a screen: which bars show under each policy, scrolling to the ends
// from script, steps and pages, the wheel passing outward at the end, thumb drags that snap back
// and that have nowhere to go, the arrow repeat on the test's clock, the keys, and controls too small
// for their bars. The profile has no bitmap, so bars are 16 pixels thick with 16-pixel arrows.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"
#include "support/consoleCapture.h"
#include "support/manualClock.h"

namespace
{
// A content control that scrolls by steps of a set size.
class SteppedContent : public GuiControl
{
public:
   void getScrollStep(Point2I& step) override { step = stepSize; }
   Point2I stepSize = Point2I(30, 30);
};

class GuiScroll : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // No border, so the content area of a 200 x 200 control is 200 x 200 less the bars.
      mProfile = makeProfile("GuiScrollTestProfile");
      mProfile->mBorderThickness = 0;
   }
   void TearDown() override
   {
      deleteGuiObjects();
   }

   // A scroll control on the canvas with the policies and a content child of that extent.
   GuiScrollCtrl* makeScroll(const char* hPolicy, const char* vPolicy, const Point2I& childExtent,
                             const RectI& bounds = RectI(0, 0, 200, 200), GuiControl* parent = nullptr)
   {
      GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, bounds, mProfile);
      scroll->setField("hScrollBar", hPolicy);
      scroll->setField("vScrollBar", vPolicy);
      mContent = makeControl<SteppedContent>(scroll, RectI(Point2I(0, 0), childExtent));
      (parent ? parent : mCanvas)->addObject(scroll);
      return scroll;
   }

   static GuiEventRecord mouseAt(const GuiControl* control, const Point2I& local)
   {
      GuiEventRecord event;
      event.mousePoint = control->localToCanvas(local);
      event.mouseClickCount = 1;
      return event;
   }

   static GuiEventRecord key(U8 code)
   {
      GuiEventRecord event;
      event.keyCode = code;
      return event;
   }

   static std::string eval(const std::string& statement) { return Con::evaluate(("return " + statement + ";").c_str()); }

   GuiControlProfile* mProfile = nullptr;
   // The wall clock the held regions repeat by.
   ManualClock mClock;
   SteppedContent* mContent = nullptr;
};

struct BarCase
{
   const char* hPolicy;
   const char* vPolicy;
   Point2I child;
   bool hasH, hasV, hEnabled, vEnabled;
   Point2I contentExt;
};

TEST_F(GuiScroll, BarsShowAsThePoliciesAndTheChildsSizeSay)
{
   const BarCase cases[] = {
      {"alwaysOn", "alwaysOn", Point2I(100, 100), true, true, false, false, Point2I(184, 184)},
      {"dynamic", "dynamic", Point2I(100, 100), false, false, false, false, Point2I(200, 200)},
      {"dynamic", "dynamic", Point2I(100, 500), false, true, false, true, Point2I(184, 200)},
      // The vertical bar takes the width the child needed: both bars appear.
      {"dynamic", "dynamic", Point2I(190, 500), true, true, true, true, Point2I(184, 184)},
      {"dynamic", "dynamic", Point2I(500, 100), true, false, true, false, Point2I(200, 184)},
      // No bar is drawn, but the axis still scrolls.
      {"alwaysOff", "dynamic", Point2I(400, 100), false, false, true, false, Point2I(200, 200)},
      {"alwaysOff", "alwaysOff", Point2I(400, 400), false, false, true, true, Point2I(200, 200)},
      {"alwaysOn", "alwaysOff", Point2I(100, 400), true, false, false, true, Point2I(200, 184)},
   };
   for (const BarCase& c : cases)
   {
      GuiScrollCtrl* scroll = makeScroll(c.hPolicy, c.vPolicy, c.child);
      SCOPED_TRACE(std::string(c.hPolicy) + "/" + c.vPolicy + " child " + std::to_string(c.child.x) + "x" +
                   std::to_string(c.child.y));
      EXPECT_EQ(scroll->hasHBar(), c.hasH);
      EXPECT_EQ(scroll->hasVBar(), c.hasV);
      EXPECT_EQ(scroll->isHBarEnabled(), c.hEnabled);
      EXPECT_EQ(scroll->isVBarEnabled(), c.vEnabled);
      EXPECT_EQ(scroll->getContentExtent(), c.contentExt);
      scroll->deleteObject();
   }
}

TEST_F(GuiScroll, ScrollToBottomAndTopFromScript)
{
   GuiScrollCtrl* scroll = makeScroll("alwaysOff", "dynamic", Point2I(150, 1000));
   scroll->assignName("TestScroll");
   ASSERT_EQ(scroll->getContentExtent().y, 200);
   Con::evaluate("TestScroll.setScrollPosition(0, 40);");
   EXPECT_EQ(eval("TestScroll.getScrollPositionY()"), "40");
   Con::evaluate("TestScroll.scrollToBottom();");
   EXPECT_EQ(eval("TestScroll.getScrollPositionY()"), "800");
   EXPECT_EQ(eval("TestScroll.getScrollPositionX()"), "0");
   // Scrolling moves the child itself.
   EXPECT_EQ(mContent->getPosition(), Point2I(0, -800));
   EXPECT_TRUE(scroll->isAtBottom());
   Con::evaluate("TestScroll.scrollToTop();");
   EXPECT_EQ(eval("TestScroll.getScrollPositionY()"), "0");
   EXPECT_FALSE(scroll->isAtBottom());
   // Positions are clamped to the child.
   Con::evaluate("TestScroll.setScrollPosition(-50, 5000);");
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 800));
}

TEST_F(GuiScroll, AChildPlacedBeyondTheContentStartIsMovedBack)
{
   GuiScrollCtrl* scroll = makeScroll("dynamic", "dynamic", Point2I(50, 50));
   mContent->storePosition(Point2I(40, 30));
   scroll->updateLayout();
   EXPECT_EQ(mContent->getPosition(), Point2I(0, 0));
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 0));
   EXPECT_FALSE(scroll->isVBarEnabled());
}

TEST_F(GuiScroll, StepsAndPagesFollowTheChildsScrollStep)
{
   GuiScrollCtrl* scroll = makeScroll("alwaysOff", "alwaysOn", Point2I(100, 1000));
   scroll->scrollStep(GuiScrollCtrl::RegionDownArrow);
   EXPECT_EQ(scroll->getScrollPosition().y, 30);
   scroll->scrollStep(GuiScrollCtrl::RegionPageDown);
   EXPECT_EQ(scroll->getScrollPosition().y, 30 + 170);
   scroll->scrollStep(GuiScrollCtrl::RegionUpArrow);
   EXPECT_EQ(scroll->getScrollPosition().y, 170);
   // A row as tall as the view pages by one pixel.
   mContent->stepSize.set(30, 400);
   scroll->scrollStep(GuiScrollCtrl::RegionPageDown);
   EXPECT_EQ(scroll->getScrollPosition().y, 171);
   // The horizontal axis cannot scroll: its regions do nothing.
   scroll->scrollStep(GuiScrollCtrl::RegionRightArrow);
   EXPECT_EQ(scroll->getScrollPosition().x, 0);
}

TEST_F(GuiScroll, EnsureRectVisibleScrollsByTheLeastAmount)
{
   GuiScrollCtrl* scroll = makeScroll("alwaysOff", "alwaysOff", Point2I(1000, 1000));
   scroll->ensureRectVisible(10, 300, 20, 20);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 120));
   scroll->ensureRectVisible(10, 130, 20, 20);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 120));
   scroll->ensureRectVisible(500, 50, 20, 20);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(320, 50));
   // A rectangle taller than the view is shown from its top.
   scroll->ensureRectVisible(320, 600, 20, 900);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(320, 600));
}

TEST_F(GuiScroll, TheWheelPassesToTheOuterScrollAtTheEnd)
{
   GuiScrollCtrl* outer = makeScroll("alwaysOff", "alwaysOn", Point2I(184, 1000));
   GuiControl* outerContent = mContent;
   GuiScrollCtrl* inner = makeScroll("alwaysOff", "alwaysOn", Point2I(150, 300), RectI(0, 0, 150, 100), outerContent);
   const GuiEventRecord wheel = mouseAt(inner, Point2I(20, 20));

   EXPECT_TRUE(inner->onMouseWheelDown(wheel));
   EXPECT_EQ(inner->getScrollPosition().y, 30);
   EXPECT_EQ(outer->getScrollPosition().y, 0);

   inner->scrollToPosition(0, 200);
   ASSERT_TRUE(inner->isAtBottom());
   EXPECT_TRUE(inner->onMouseWheelDown(wheel));
   EXPECT_EQ(inner->getScrollPosition().y, 200);
   EXPECT_EQ(outer->getScrollPosition().y, 30);

   // The control key pages.
   GuiEventRecord paged = wheel;
   paged.modifier = SI_LCTRL;
   EXPECT_TRUE(inner->onMouseWheelUp(paged));
   EXPECT_EQ(inner->getScrollPosition().y, 200 - (100 - 30));
}

TEST_F(GuiScroll, AThumbDraggedFarAwaySnapsBackAndFollowsAgainOnReturn)
{
   GuiScrollCtrl* scroll = makeScroll("alwaysOff", "alwaysOn", Point2I(100, 1000));
   // Track 16..183 (168 long), thumb 168 * 200 / 1000 = 33 long at the top.
   ASSERT_EQ(scroll->getVTrackRect(), RectI(184, 16, 16, 168));
   ASSERT_EQ(scroll->getVThumbSize(), 33);
   scroll->scrollToPosition(0, 400);
   const S32 thumb = scroll->getVThumbPos();
   ASSERT_EQ(thumb, 16 + 135 * 400 / 800);

   scroll->onMouseDown(mouseAt(scroll, Point2I(190, thumb + 5)));
   scroll->onMouseDragged(mouseAt(scroll, Point2I(190, thumb + 5 + 27)));
   EXPECT_EQ(scroll->getScrollPosition().y, 800 * (thumb + 27 - 16) / 135);

   // More than 130 pixels right of the track: back to where the drag began.
   scroll->onMouseDragged(mouseAt(scroll, Point2I(184 + 16 + 131, thumb + 5 + 27)));
   EXPECT_EQ(scroll->getScrollPosition().y, 400);
   // Just inside the tolerance the thumb follows again.
   scroll->onMouseDragged(mouseAt(scroll, Point2I(184 + 16 + 129, thumb + 5 - 54)));
   EXPECT_EQ(scroll->getScrollPosition().y, 800 * (thumb - 54 - 16) / 135);
   scroll->onMouseUp(mouseAt(scroll, Point2I(190, 20)));
   EXPECT_FALSE(mCanvas->getMouseLockControl());
}

TEST_F(GuiScroll, AThumbThatFillsItsTrackDoesNotMove)
{
   // 40 high: the track is 8 pixels, shorter than the smallest thumb.
   GuiScrollCtrl* scroll = makeScroll("alwaysOff", "alwaysOn", Point2I(100, 1000), RectI(0, 0, 200, 40));
   ASSERT_EQ(scroll->getVTrackRect().extent.y, 8);
   EXPECT_EQ(scroll->getVThumbPos(), 16);
   scroll->onMouseDown(mouseAt(scroll, Point2I(190, 18)));
   scroll->onMouseDragged(mouseAt(scroll, Point2I(190, 30)));
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   scroll->onMouseUp(mouseAt(scroll, Point2I(190, 30)));
}

TEST_F(GuiScroll, AControlTooSmallForItsBarsKeepsItsThumbAtTheTrackStart)
{
   // 20 high: the track runs backwards (negative length).
   GuiScrollCtrl* scroll = makeScroll("alwaysOn", "alwaysOn", Point2I(500, 1000), RectI(0, 0, 30, 20));
   ASSERT_LT(scroll->getVTrackRect().extent.y, 0);
   EXPECT_EQ(scroll->getVThumbPos(), scroll->getVTrackRect().point.y);
   EXPECT_EQ(scroll->getVThumbSize(), 16);
   scroll->scrollToPosition(0, 500);
   EXPECT_EQ(scroll->getVThumbPos(), scroll->getVTrackRect().point.y);
   EXPECT_EQ(scroll->regionAt(Point2I(20, 10)), GuiScrollCtrl::RegionUpArrow);
}

struct RepeatCase
{
   const char* what;
   Point2I press;
   S32 step;
   U32 firstRepeatAfter;
};

TEST_F(GuiScroll, HoldingARegionRepeatsAfterTheFirstDelay)
{
   // Track 16..183; at the top the 16-pixel thumb leaves a page-down region below y 32.
   const RepeatCase cases[] = {
      {"down arrow", Point2I(190, 190), 30, 521},
      {"page down", Point2I(190, 150), 170, 701},
   };
   for (const RepeatCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      GuiScrollCtrl* scroll = makeScroll("alwaysOff", "alwaysOn", Point2I(100, 5000));
      mClock.ticks = 10000;
      scroll->onMouseDown(mouseAt(scroll, c.press));
      EXPECT_EQ(scroll->getScrollPosition().y, c.step) << "one step at once";
      mClock.ticks = 10000 + c.firstRepeatAfter - 1;
      scroll->preRender();
      EXPECT_EQ(scroll->getScrollPosition().y, c.step) << "no repeat before the delay";
      mClock.ticks = 10000 + c.firstRepeatAfter;
      scroll->preRender();
      EXPECT_EQ(scroll->getScrollPosition().y, 2 * c.step) << "the first repeat";
      // Off the pressed region the repeats pause; back on it they resume.
      scroll->onMouseDragged(mouseAt(scroll, Point2I(50, 50)));
      mClock.ticks = 20000;
      scroll->preRender();
      EXPECT_EQ(scroll->getScrollPosition().y, 2 * c.step);
      scroll->onMouseUp(mouseAt(scroll, c.press));
      scroll->deleteObject();
   }
}

TEST_F(GuiScroll, ArrowAndPageKeysScrollWhenTheControlRespondsFirst)
{
   GuiScrollCtrl* scroll = makeScroll("alwaysOn", "alwaysOn", Point2I(1000, 1000));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_DOWN)));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_RIGHT)));
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(30, 30));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_PAGE_DOWN)));
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(30, 30 + 184 - 30));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_UP)));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_LEFT)));
   EXPECT_TRUE(scroll->onKeyDown(key(KEY_PAGE_UP)));
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 0));
   // Other keys, and every key when the control does not respond first, go to the parent.
   EXPECT_FALSE(scroll->onKeyDown(key(KEY_A)));
   scroll->setField("willFirstRespond", "0");
   EXPECT_FALSE(scroll->onKeyDown(key(KEY_DOWN)));
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 0));
}

TEST_F(GuiScroll, HitsOnTheBarsAndBorderStayWithTheScrollControl)
{
   mProfile->mBorderThickness = 2;
   GuiScrollCtrl* scroll = makeScroll("alwaysOn", "alwaysOn", Point2I(500, 500));
   EXPECT_EQ(scroll->findHitControl(Point2I(1, 50)), scroll);
   EXPECT_EQ(scroll->findHitControl(Point2I(182, 50)), scroll);
   EXPECT_EQ(scroll->findHitControl(Point2I(50, 182)), scroll);
   EXPECT_EQ(scroll->findHitControl(Point2I(181, 181)), scroll) << "the child is not modal";
   mContent->changeProfile(makeProfile("GuiScrollModalProfile"));
   mContent->getControlProfile()->mModal = true;
   EXPECT_EQ(scroll->findHitControl(Point2I(181, 181)), mContent);
}

TEST_F(GuiScroll, AProfileWithoutTheBarCellsIsReported)
{
   startConsoleCapture();
   makeScroll("alwaysOn", "alwaysOn", Point2I(50, 50));
   EXPECT_NE(takeConsoleCapture().find("the scroll bars need 37"), std::string::npos);
}
} // namespace
