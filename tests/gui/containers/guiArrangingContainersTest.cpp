// The arranging containers: stacks, control arrays and dynamic arrays placing their children,
// the auto-scroll cycle driven by the tick clock, and the callbacks a dragged payload sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/iTickable.h"
#include "gui/containers/guiAutoScrollCtrl.h"
#include "gui/containers/guiControlArrayControl.h"
#include "gui/containers/guiDragAndDropControl.h"
#include "gui/containers/guiDynamicCtrlArrayControl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/guiTestSupport.h"
#include "platform/event.h"
#include "platform/platformWindowState.h"
#include "support/consoleCapture.h"

namespace
{
using Arranging = GuiTest;

// A container of class T made from script fields, on the canvas, with children of those
// extents added in order.
template <class T>
T* makeContainer(GuiCanvas* canvas, const std::string& fields, const std::vector<Point2I>& children)
{
   // The object gets the fixed name "Arranged", which serves both to find it here and to reach it
   // from script. Only one may exist at a time, so tests that loop over cases delete theirs before
   // making the next.
   Con::evaluate(("new " + std::string(T::getStaticClassRep()->getClassName()) + "(Arranged) { " + fields + " };").c_str(), false);
   T* container = dynamic_cast<T*>(Sim::findObject("Arranged"));
   // A function that returns a value cannot use ASSERT, so a failure is noted here and null is
   // returned for the caller to assert on.
   EXPECT_NE(container, nullptr);
   if (!container)
      return nullptr;
   canvas->setContent(container);
   for (const Point2I& extent : children)
   {
      GuiControl* child = new GuiControl;
      EXPECT_TRUE(child->registerObject());
      // Children start at the origin, so any other position they end up with was given by the
      // container.
      child->resize(Point2I(0, 0), extent);
      container->addObject(child);
   }
   return container;
}

// The cast is unchecked: the index must be that of an existing child that is a GuiControl.
RectI childBounds(GuiControl* container, U32 index)
{
   return static_cast<GuiControl*>(container->at(index))->getBounds();
}

struct StackCase
{
   const char* what;
   const char* fields;
   std::vector<Point2I> children;
   std::vector<RectI> expectedChildren;
   Point2I expectedExtent;
};

// Children keep their size along the stack and are stretched across it. A vertical stack takes the
// height of its children, smaller or larger, while a horizontal one only grows.
TEST_F(Arranging, StacksPlaceTheirChildrenAndGrowToHoldThem)
{
   // Padding also follows the last child: 20 + 4 + 30 + 4 = 58 downward, and 20 + 2 + 25 + 2 = 49
   // across. Bottom to top puts the first child lowest, at 30 + 4 = 34, and leaves the extent at
   // 24. The dynamic case is wider than it is tall and so goes sideways.
   const std::vector<StackCase> cases = {
      {"vertical with padding 4", "extent = \"100 24\"; padding = 4;", {{50, 20}, {50, 30}},
       {RectI(0, 0, 100, 20), RectI(0, 24, 100, 30)}, Point2I(100, 58)},
      {"vertical taller than its children shrinks to them", "extent = \"100 200\";", {{50, 20}, {50, 30}},
       {RectI(0, 0, 100, 20), RectI(0, 20, 100, 30)}, Point2I(100, 50)},
      {"horizontal narrower than its children grows", "extent = \"30 40\"; stackingType = \"Horizontal\"; padding = 2;",
       {{20, 10}, {25, 10}}, {RectI(0, 0, 20, 40), RectI(22, 0, 25, 40)}, Point2I(49, 40)},
      {"horizontal wider than its children keeps its width", "extent = \"300 40\"; stackingType = \"Horizontal\";",
       {{20, 10}, {25, 10}}, {RectI(0, 0, 20, 40), RectI(20, 0, 25, 40)}, Point2I(300, 40)},
      {"dynamic and wide stacks horizontally", "extent = \"300 40\"; stackingType = \"Dynamic\";", {{20, 10}},
       {RectI(0, 0, 20, 40)}, Point2I(300, 40)},
      {"bottom to top reads upward", "extent = \"100 24\"; padding = 4; vertStacking = \"Bottom to Top\";",
       {{50, 20}, {50, 30}}, {RectI(0, 34, 100, 20), RectI(0, 0, 100, 30)}, Point2I(100, 24)},
   };
   for (const StackCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      GuiStackControl* stack = makeContainer<GuiStackControl>(mCanvas, c.fields, c.children);
      ASSERT_NE(stack, nullptr);
      for (U32 i = 0; i < c.expectedChildren.size(); ++i)
         EXPECT_EQ(childBounds(stack, i), c.expectedChildren[i]) << "child " << i;
      EXPECT_EQ(stack->getExtent(), c.expectedExtent);
      stack->deleteObject();
   }
}

TEST_F(Arranging, AStackRestacksOnceWhenSwitchedBackOn)
{
   GuiStackControl* stack = makeContainer<GuiStackControl>(mCanvas, "extent = \"100 24\";", {});
   ASSERT_NE(stack, nullptr);
   // True holds the layout back, as the check below shows: both children stay at the origin until
   // false is passed and updateStack runs.
   stack->setStacking(true);
   makeControl(stack, RectI(0, 0, 10, 40));
   makeControl(stack, RectI(0, 0, 10, 40));
   EXPECT_EQ(childBounds(stack, 1).point, Point2I(0, 0));
   stack->setStacking(false);
   Con::evaluate("Arranged.updateStack();", false);
   EXPECT_EQ(childBounds(stack, 1).point, Point2I(0, 40));
   // Two children of height 40 without padding give 80, and the width stays at 100.
   EXPECT_EQ(stack->getExtent(), Point2I(100, 80));
}

// A column size of -1 takes the width that is left: 300 - 100 - 10 = 190, starting at 100 + 10 =
// 110. Rows are 30 high with a gap of 2, so the second one starts at 32.
TEST_F(Arranging, AControlArrayFillsItsColumnsRowByRow)
{
   GuiControlArrayControl* array = makeContainer<GuiControlArrayControl>(
      mCanvas, "extent = \"300 200\"; colCount = 2; colSizes = \"100 -1\"; colSpacing = 10;",
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}});
   ASSERT_NE(array, nullptr);
   // The children were added after the array was made. Resizing it to the size it already has lays
   // it out with all four in place.
   array->resize(array->getPosition(), Point2I(300, 200));
   const std::vector<RectI> expected = {RectI(0, 0, 100, 30), RectI(110, 0, 190, 30), RectI(0, 32, 100, 30),
                                        RectI(110, 32, 190, 30)};
   for (U32 i = 0; i < expected.size(); ++i)
      EXPECT_EQ(childBounds(array, i), expected[i]) << "child " << i;
   // The two rows end at 62, yet the array keeps its height of 200: unlike a vertical stack it
   // does not shrink to its children.
   EXPECT_EQ(array->getExtent(), Point2I(300, 200));
}

// Three columns are asked for but only the first has a size. The second child falls into a column
// without one and keeps its own place and its extent of 9 by 9.
TEST_F(Arranging, AControlArrayLeavesChildrenOfColumnsWithoutAWidthInPlace)
{
   GuiControlArrayControl* array = makeContainer<GuiControlArrayControl>(
      mCanvas, "extent = \"300 200\"; colCount = 3; colSizes = \"50\";", {{5, 5}, {9, 9}});
   ASSERT_NE(array, nullptr);
   array->inspectPostApply();
   EXPECT_EQ(childBounds(array, 0), RectI(0, 0, 50, 30));
   EXPECT_EQ(childBounds(array, 1), RectI(0, 0, 9, 9));
}

struct DynamicCase
{
   S32 width;
   S32 visibleChildren;
   S32 expectedColumns;
   S32 expectedHeight;
};

// Cells are 64 by 64. A width of 200 holds 200 / 64 = 3 columns, so 7 children need 3 rows and a
// height of 192. There is at least one column, even at width 30, and at least one row, even
// without children.
TEST_F(Arranging, ADynamicArrayFitsColumnsToItsWidthAndRowsToItsChildren)
{
   const std::vector<DynamicCase> cases = {
      {200, 7, 3, 192},
      {200, 0, 3, 64},
      {64, 2, 1, 128},
      {30, 1, 1, 64},
   };
   for (const DynamicCase& c : cases)
   {
      SCOPED_TRACE("width " + std::to_string(c.width) + ", children " + std::to_string(c.visibleChildren));
      GuiDynamicCtrlArrayControl* array = makeContainer<GuiDynamicCtrlArrayControl>(
         mCanvas, "extent = \"" + std::to_string(c.width) + " 10\";",
         std::vector<Point2I>(size_t(c.visibleChildren), Point2I(5, 5)));
      ASSERT_NE(array, nullptr);
      // A hidden child takes no cell.
      GuiControl* hidden = makeControl(nullptr, RectI(0, 0, 5, 5));
      hidden->setVisible(false);
      // The cases with one column catch a hidden child being counted: 2 visible children would
      // then need 3 rows, or 192, instead of 128.
      array->addObject(hidden);
      array->refreshLayout();
      EXPECT_EQ(array->getColCount(), c.expectedColumns);
      EXPECT_EQ(array->getExtent().y, c.expectedHeight);
      if (c.visibleChildren == 7)
      {
         // Cells fill row by row with 3 columns: child 4 is in row 1, column 1, and child 6 opens
         // row 2 at y = 2 * 64.
         EXPECT_EQ(childBounds(array, 4), RectI(64, 64, 64, 64));
         EXPECT_EQ(childBounds(array, 6), RectI(0, 128, 64, 64));
      }
      array->deleteObject();
   }
}

// A refused size leaves the old one in force, so colSize still reads 64 and the width of 200 still
// gives 3 columns. The capture covers both the assignment and the refresh, so the message may come
// from either.
TEST_F(Arranging, ADynamicArrayRefusesAColumnSizeOfZeroOrLess)
{
   GuiDynamicCtrlArrayControl* array =
      makeContainer<GuiDynamicCtrlArrayControl>(mCanvas, "extent = \"200 10\";", {{5, 5}});
   ASSERT_NE(array, nullptr);
   for (const char* size : {"0", "-5"})
   {
      startConsoleCapture();
      Con::evaluate((std::string("Arranged.colSize = ") + size + "; Arranged.refresh();").c_str(), false);
      EXPECT_NE(takeConsoleCapture().find("colSize \"" + std::string(size) + "\" is not above 0"), std::string::npos);
      EXPECT_STREQ(Con::evaluate("return Arranged.colSize;", false), "64");
      EXPECT_EQ(array->getColCount(), 3);
   }
}

// Runs the tick clock in half-second frames.
void runFrames(S32 count)
{
   for (S32 i = 0; i < count; ++i)
      ITickable::advanceTime(U32(500));
}

// The child sits inside a border of 10, which makes it 200 - 20 = 180 wide and puts the lower edge
// of the view at 290. At 100 pixels a second each frame moves it by 50. After frame 9 its end is
// at 310, still below that edge, and frame 10 brings it to 260, where it stops.
TEST_F(Arranging, AnAutoScrollWaitsScrollsHoldsTheEndAndStartsOver)
{
   GuiAutoScrollCtrl* scroll =
      makeContainer<GuiAutoScrollCtrl>(mCanvas, "extent = \"200 300\"; scrollSpeed = 100;", {{50, 500}});
   ASSERT_NE(scroll, nullptr);
   GuiControl* child = static_cast<GuiControl*>(scroll->at(0));
   EXPECT_EQ(child->getBounds(), RectI(10, 10, 180, 500));
   ASSERT_TRUE(scroll->isScrolling());
   // Frames so far (half a second each) and where the child's top stands after them.
   const std::vector<std::pair<S32, S32>> steps = {
      {5, 10},    // 2.5 s: still waiting for the 3-second start
      {6, -40},   // 3 s: the first frame of scrolling at 100 pixels a second
      {10, -240}, // the end (260) is now above the bottom border (290)
      {21, -240}, // the end stays in view: 3 + 5 seconds counted, not more
      {22, 10},   // more than 3 + 5 seconds counted: back to the top
   };
   S32 frames = 0;
   for (const auto& [after, top] : steps)
   {
      // The steps count frames from the start, so only the difference is run: 5, 1, 4, 11 and 1.
      // They must therefore stay in rising order.
      runFrames(after - frames);
      frames = after;
      EXPECT_EQ(child->getPosition().y, top) << "after " << after << " frames";
   }
}

// A child 100 high fits the 280 pixels between the borders, so there is nothing to scroll. Twenty
// frames are 10 seconds, well past the 3-second start.
TEST_F(Arranging, AnAutoScrollWithAShortChildStaysStill)
{
   GuiAutoScrollCtrl* scroll = makeContainer<GuiAutoScrollCtrl>(mCanvas, "extent = \"200 300\";", {{50, 100}});
   ASSERT_NE(scroll, nullptr);
   EXPECT_FALSE(scroll->isScrolling());
   runFrames(20);
   EXPECT_EQ(static_cast<GuiControl*>(scroll->at(0))->getPosition(), Point2I(10, 10));
}

TEST_F(Arranging, AnAutoScrollCallsOnTickOnlyWhenAsked)
{
   // The function is declared for the object's name, so one declaration serves both scroll
   // controls made below.
   Con::evaluate("function Arranged::onTick(%this) { $autoScrollTicks++; }", false);
   for (const char* flag : {"0", "1"})
   {
      Con::setIntVariable("$autoScrollTicks", 0);
      GuiAutoScrollCtrl* scroll =
         makeContainer<GuiAutoScrollCtrl>(mCanvas, std::string("tickCallback = ") + flag + ";", {});
      ASSERT_NE(scroll, nullptr);
      ITickable::advanceTime(U32(ITickable::TickMs * 3));
      // Only zero or more than zero is compared, so the test does not depend on how many ticks
      // fall into the advanced time.
      EXPECT_EQ(Con::getIntVariable("$autoScrollTicks") > 0, std::string(flag) == "1") << "tickCallback " << flag;
      // The control is deleted so that it frees the name and does not go on ticking while the next
      // case is counted.
      scroll->deleteObject();
   }
}

// Two targets A (0 0 100 100) and B (200 0 100 100) under a drag control D (10 10 20 20)
// holding a payload, all inside the panel P.
class DragAndDrop : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      // With a factor of 1 a move to 30 30 is the point 30 30 on the canvas, which the logged
      // positions rely on.
      mCanvas->setMouseFactor(1.0f);
      GuiControlProfile* modal = makeProfile("DragModalProfile");
      modal->mModal = true;
      modal->mCanKeyFocus = true;
      GuiControl* panel = makeNamed<GuiControl>(nullptr, "P", RectI(0, 0, 640, 480), modal);
      makeNamed<GuiControl>(panel, "A", RectI(0, 0, 100, 100), modal);
      makeNamed<GuiControl>(panel, "B", RectI(200, 0, 100, 100), modal);
      // D is added after A and overlaps it. The press at 20 20 lies inside both, and it has to
      // reach D for a drag to begin.
      mDrag = makeNamed<GuiDragAndDropControl>(panel, "D", RectI(10, 10, 20, 20), modal);
      mPayload = makeControl(mDrag, RectI(0, 0, 20, 20));
      mCanvas->setContent(panel);
      // Eight script functions are made, four for each target. Each one appends "target callback
      // payload position;" to $dragLog, so a single string holds both what was called and in which
      // order.
      for (const char* target : {"A", "B"})
         for (const char* callback : {"onControlDragEnter", "onControlDragExit", "onControlDragged", "onControlDropped"})
            Con::evaluate((std::string("function ") + target + "::" + callback + "(%this, %payload, %at) {" +
                           " $dragLog = $dragLog @ %this.getName() @ \" " + callback + " \" @ %payload @ \" \" @ %at @ \";\"; }")
                             .c_str(),
                          false);
      Con::setVariable("$dragLog", "");
   }

   void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent move;
      move.xPos = x;
      move.yPos = y;
      mCanvas->handleMouseMove(move);
   }

   // SI_MAKE presses the left button and SI_BREAK releases it, at the point where the last moveTo
   // left the mouse.
   void button(U8 action)
   {
      InputEvent event;
      event.deviceType = MouseDeviceType;
      event.objType = SI_BUTTON;
      event.objInst = KEY_BUTTON0;
      event.action = action;
      mCanvas->handleInput(event);
   }

   GuiDragAndDropControl* mDrag = nullptr;
   GuiControl* mPayload = nullptr;
};

TEST_F(DragAndDrop, TheTargetsHearEnterDraggedExitAndDroppedInOrder)
{
   mDrag->setField("deleteOnMouseUp", "1");
   // The id is read before the drag because releasing the button deletes D together with the
   // payload it holds.
   const std::string payload = mPayload->getIdString();
   moveTo(20, 20);
   button(SI_MAKE);
   EXPECT_EQ(mCanvas->getMouseLockControl(), mDrag);
   EXPECT_EQ(mCanvas->getFirstResponder(), mDrag);
   moveTo(30, 30);
   moveTo(40, 30);
   moveTo(250, 30);
   button(SI_BREAK);
   // The press and the move before it log nothing. Entering a target is followed at once by a
   // dragged call for the same move. Going from A to B sends the exit to A first, already with the
   // new point 250 30. The drop goes to B without an exit before it.
   EXPECT_EQ(std::string(Con::getVariable("$dragLog")),
             "A onControlDragEnter " + payload + " 30 30;A onControlDragged " + payload + " 30 30;" +
                "A onControlDragged " + payload + " 40 30;A onControlDragExit " + payload + " 250 30;" +
                "B onControlDragEnter " + payload + " 250 30;B onControlDragged " + payload + " 250 30;" +
                "B onControlDropped " + payload + " 250 30;");
   // From here on mDrag must not be used, so the object is looked up by name to show that it is
   // gone. The canvas must not keep the mouse lock on it either.
   EXPECT_EQ(Sim::findObject("D"), nullptr);
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
}

TEST_F(DragAndDrop, StartingADragTakesTheLockFromItsHolder)
{
   GuiControl* holder = static_cast<GuiControl*>(Sim::findObject("A"));
   mCanvas->lockMouse(holder);
   // The two numbers are the grip point inside the control, which stays under the mouse while
   // dragging.
   Con::evaluate("D.startDragging(3, 4);", false);
   EXPECT_EQ(mCanvas->getMouseLockControl(), mDrag);
   GuiEventRecord drag;
   drag.mousePoint.set(250, 50);
   // The event goes straight to the control and not through the canvas. The mouse at 250 50 less
   // the grip of 3 4 puts D at 247 46, and the point lies inside B, so B hears the enter call.
   mDrag->onMouseDragged(drag);
   EXPECT_EQ(mDrag->getPosition(), Point2I(247, 46));
   EXPECT_NE(std::string(Con::getVariable("$dragLog")).find("B onControlDragEnter"), std::string::npos);
}
} // namespace
