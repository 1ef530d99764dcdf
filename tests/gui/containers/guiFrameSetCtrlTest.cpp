// The frame set driven through its script methods and handlers: balanced and scaled offsets,
// frames placed row by row, children beyond the grid, minimum extents, divider drags and the
// frames that stop them, the cursors over dividers, and the messages for bad indexes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiFrameSetCtrl.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
// Builds grids of frames by script, presses and drags their dividers through the mouse handlers,
// and compares the resulting offsets and child bounds with exact numbers. An offset is where a
// column or row starts, and the 4-pixel divider lies just before it, so a column at 204 has its
// divider at 200 to 203. Children take cells in the order they were added, which is also the index
// that the frame methods use. Script finds the set by the name Frames, so it has to be registered
// under that name before a statement runs.
class GuiFrameSet : public GuiTest
{
protected:
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // A set named "Frames" on the canvas at the bounds.
   GuiFrameSetCtrl* frameSet(const RectI& bounds)
   {
      GuiFrameSetCtrl* control = new GuiFrameSetCtrl;
      // EXPECT is used because ASSERT macros return without a value and so do not compile in a
      // function that returns a pointer.
      EXPECT_TRUE(control->registerObject("Frames"));
      control->resize(bounds.point, bounds.extent);
      mCanvas->addObject(control);
      return control;
   }

   // Copies the engine's list into a standard vector, which the test library can compare and print
   // element by element.
   static std::vector<S32> offsets(const Vector<S32>& list) { return std::vector<S32>(list.begin(), list.end()); }

   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }

   // A press on the point, a drag to the target and the release there.
   static void drag(GuiControl* control, const Point2I& from, const Point2I& to)
   {
      // One drag event carries the whole distance. The divider moves by the difference between the
      // points, not to the target: from 202 to 250 takes an offset of 204 to 252, unless a limit
      // stops it.
      control->onMouseDown(at(from.x, from.y));
      control->onMouseDragged(at(to.x, to.y));
      control->onMouseUp(at(to.x, to.y));
   }
};
} // namespace

TEST_F(GuiFrameSet, AddColumnBalancesAndResizingRebalancesOrScales)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 300));
   GuiControl* left = makeControl(set, RectI(0, 0, 10, 10));
   GuiControl* right = makeControl(set, RectI(0, 0, 10, 10));
   eval("Frames.addColumn()");
   // The divider's 4 pixels come off first: (404 - 4) / 2 = 200 for each frame, so the second
   // column starts at 200 + 4 = 204.
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 204}));
   EXPECT_EQ(left->getBounds(), RectI(0, 0, 200, 300));
   EXPECT_EQ(right->getBounds(), RectI(204, 0, 200, 300));
   EXPECT_EQ(eval("Frames.getColumnCount()"), "2");

   // Rebalancing shares out the new width afresh: (808 - 4) / 2 = 402, and 402 + 4 = 406.
   set->resize(Point2I(0, 0), Point2I(808, 300));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 406})) << "without autoBalance the frames are rebalanced";
   // Going back to 404 before autoBalance is set restores the offset 204, so the scaling below
   // starts from a known value.
   set->resize(Point2I(0, 0), Point2I(404, 300));
   set->setField("autoBalance", "1");
   // Scaling multiplies the offset itself: 204 * 808 / 404 = 408. The right frame gets 808 - 408 =
   // 400 and the left one 404, so the frames are no longer equal.
   set->resize(Point2I(0, 0), Point2I(808, 300));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 408})) << "with autoBalance the offsets are scaled";
   EXPECT_EQ(right->getBounds(), RectI(408, 0, 400, 300));
}

TEST_F(GuiFrameSet, ChildrenFillTheGridRowByRowAndExtrasGoOutside)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 300));
   eval("Frames.addColumn()");
   GuiControl* children[3];
   for (GuiControl*& child : children)
      child = makeControl(set, RectI(0, 0, 10, 10));
   EXPECT_EQ(children[0]->getBounds(), RectI(0, 0, 200, 300));
   EXPECT_EQ(children[1]->getBounds(), RectI(204, 0, 200, 300));
   // A child without a cell is parked at the set's lower right corner, just outside its extent,
   // and is not refused or deleted.
   EXPECT_EQ(children[2]->getBounds(), RectI(404, 300, 64, 64)) << "a third child of a one-by-two grid";
   eval("Frames.addRow()");
   // The new row gives (300 - 4) / 2 = 148 per frame and an offset of 152, and the parked child
   // moves into the first cell of that row.
   EXPECT_EQ(offsets(set->rowOffsets()), (std::vector<S32>{0, 152}));
   EXPECT_EQ(children[2]->getBounds(), RectI(0, 152, 200, 148));
}

TEST_F(GuiFrameSet, TheLastColumnAndRowCannotBeRemoved)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 300));
   GuiControl* child = makeControl(set, RectI(0, 0, 10, 10));
   eval("Frames.addColumn()");
   startConsoleCapture();
   // Of the two column removals the first succeeds, going from two to one, and the second is
   // refused. The row removal is refused at once, as there has been one row from the start.
   eval("Frames.removeColumn()");
   eval("Frames.removeColumn()");
   eval("Frames.removeRow()");
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("No columns exist to remove"), std::string::npos);
   EXPECT_NE(log.find("No rows exist to remove"), std::string::npos);
   EXPECT_EQ(eval("Frames.getColumnCount()"), "1");
   EXPECT_EQ(eval("Frames.getRowCount()"), "1");
   EXPECT_EQ(child->getBounds(), RectI(0, 0, 404, 300));

   // Writing an empty string clears the offsets past the guard in removeColumn. The layout then
   // restores a column, so the child has a cell again.
   set->setField("columns", "");
   set->layoutFrames(true);
   EXPECT_EQ(eval("Frames.getColumnCount()"), "1") << "an emptied list is given its column back";
   EXPECT_EQ(child->getBounds(), RectI(0, 0, 404, 300));
}

TEST_F(GuiFrameSet, BadIndexesAndOffsetsAreReported)
{
   frameSet(RectI(0, 0, 404, 300));
   // Three columns share 404 - 8 = 396 pixels, 132 each, which puts the offsets at 0, 136 and 272.
   // The cases below are chosen around these: 300 lies beyond column 2, and 100 lies before column
   // 1.
   eval("Frames.addColumn()");
   eval("Frames.addColumn()");
   const struct
   {
      const char* call;
      const char* result;
      const char* message;
   } cases[] = {
      {"Frames.getColumnOffset(3)", "0", "Column index out of range"},
      {"Frames.getRowOffset(-1)", "0", "Row index out of range"},
      {"Frames.setColumnOffset(3, 10)", "", "Column index out of range"},
      {"Frames.setRowOffset(1, 10)", "", "Row index out of range"},
      {"Frames.setColumnOffset(1, 300)", "", "Invalid column offset"},
      {"Frames.setColumnOffset(2, 100)", "", "Invalid column offset"},
   };
   for (const auto& c : cases)
   {
      // Each case has its own capture, so a message from an earlier call cannot satisfy a later
      // one.
      startConsoleCapture();
      EXPECT_EQ(eval(c.call), c.result) << c.call;
      EXPECT_NE(takeConsoleCapture().find(c.message), std::string::npos) << c.call;
   }
   // Still the balanced value, so the refused calls changed nothing. The 150 that follows is
   // accepted because it lies between 0 and 272.
   EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "136");
   eval("Frames.setColumnOffset(1, 150)");
   EXPECT_EQ(eval("Frames.getColumnOffset(1)"), "150");
}

TEST_F(GuiFrameSet, ADividerDragStopsAtTheFramesMinimumExtents)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 300));
   GuiControl* left = makeControl(set, RectI(0, 0, 10, 10));
   GuiControl* right = makeControl(set, RectI(0, 0, 10, 10));
   eval("Frames.addColumn()");
   eval("Frames.frameMinExtent(1, 100, 0)");
   eval("Frames.frameMinExtent(0, 50, 0)");
   // The drag asks for 204 + 188 = 392, but the right frame's minimum stops the offset at 404 -
   // 100 = 304.
   drag(set, Point2I(202, 100), Point2I(390, 100));
   EXPECT_EQ(right->getBounds(), RectI(304, 0, 100, 300)) << "the right frame keeps 100";
   EXPECT_EQ(set->getHitRegion(), GuiFrameSetCtrl::DividerNone);
   // The divider is now at 300 to 303, so the press has to be at 302. The drag asks for 304 - 352
   // = -48 and stops at 50 + 4 = 54.
   drag(set, Point2I(302, 100), Point2I(-50, 100));
   EXPECT_EQ(left->getBounds(), RectI(0, 0, 50, 300)) << "the left frame keeps 50 between its offset and the band";
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 54}));
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
}

TEST_F(GuiFrameSet, FixedFramesBlockTheirDividers)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 404));
   GuiControl* frames[4];
   // The frames are added while the grid has one cell; the column and row added next give the
   // other three their places.
   for (GuiControl*& frame : frames)
      frame = makeControl(set, RectI(0, 0, 10, 10));
   eval("Frames.addColumn()");
   eval("Frames.addRow()");
   // Column divider at 200-203, row divider at 200-203; frame 0 is the top-left one.
   eval("Frames.frameMovable(0, \"alwaysOff\")");
   // The press is beside the lower frames, not frame 0. It is still blocked, because the column
   // divider runs the full height and frame 0 touches its upper part.
   drag(set, Point2I(202, 300), Point2I(250, 300));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 204})) << "the column divider beside frame 0 holds";
   drag(set, Point2I(202, 202), Point2I(250, 250));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 204}));
   EXPECT_EQ(offsets(set->rowOffsets()), (std::vector<S32>{0, 204})) << "frame 0 touches both lines of the crossing";

   // The steps of a drag are sent singly here to see the lock between them: the press takes the
   // mouse, and the first blocked move gives it back without waiting for the release.
   set->onMouseDown(at(202, 300));
   EXPECT_EQ(mCanvas->getMouseLockControl(), set);
   set->onMouseDragged(at(250, 300));
   EXPECT_EQ(set->getHitRegion(), GuiFrameSetCtrl::DividerNone);
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr) << "a blocked drag ends at once";
   set->onMouseUp(at(250, 300));

   // The frame stays fixed from the earlier call, which the unmoved divider shows.
   eval("Frames.frameMovable(0, \"sometimes\")");
   drag(set, Point2I(202, 300), Point2I(250, 300));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 204})) << "an unknown label changes nothing";
   // Without a label the frame becomes movable again, and the divider follows the pointer by 48,
   // from 204 to 252.
   eval("Frames.frameMovable(0)");
   drag(set, Point2I(202, 300), Point2I(250, 300));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 252}));
}

TEST_F(GuiFrameSet, AFixedFrameOnOneAxisOfACrossingLeavesTheOtherAxisFree)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 608, 404));
   for (S32 i = 0; i < 6; i++)
      makeControl(set, RectI(0, 0, 10, 10));
   eval("Frames.addColumn()");
   eval("Frames.addColumn()");
   eval("Frames.addRow()");
   // Columns 0, 204, 408; rows 0, 204. Frame 2 is the top-right one, beside row divider 1 but
   // not beside column divider 1.
   eval("Frames.frameMovable(2, \"alwaysOff\")");
   // The press is on the crossing of column divider 1 and the row divider. Moving by (30, 40)
   // takes the column from 204 to 234, while the row stays at 204 and does not reach 244, because
   // frame 2 lies against that divider.
   drag(set, Point2I(202, 202), Point2I(232, 242));
   EXPECT_EQ(offsets(set->columnOffsets()), (std::vector<S32>{0, 234, 408})) << "the column divider moves";
   EXPECT_EQ(offsets(set->rowOffsets()), (std::vector<S32>{0, 204})) << "the row divider holds";
}

TEST_F(GuiFrameSet, DividersShowTheirCursorsAndCanBeSwitchedOff)
{
   GuiFrameSetCtrl* set = frameSet(RectI(0, 0, 404, 404));
   eval("Frames.addColumn()");
   eval("Frames.addRow()");
   GuiCursor* cursor = nullptr;
   bool show = true;
   const struct
   {
      Point2I point;
      S32 cursorId;
   } cases[] = {{{201, 50}, 3}, {{50, 203}, 4}, {{200, 200}, 5}, {{50, 50}, -1}};
   for (const auto& c : cases)
   {
      // The pushed cursor is one static value, so each case replaces the last. The final point,
      // inside a frame, shows that it goes back to -1.
      set->chooseCursor(cursor, show, at(c.point.x, c.point.y));
      EXPECT_EQ(GuiControl::pushedCursorId, c.cursorId) << c.point.x << " " << c.point.y;
   }
   set->setField("borderMovable", "alwaysOff");
   // The same point gave a divider cursor above, so the field alone makes the press miss.
   set->onMouseDown(at(201, 50));
   EXPECT_EQ(set->getHitRegion(), GuiFrameSetCtrl::DividerNone);
   EXPECT_EQ(eval("Frames.borderMovable"), "alwaysOff");
}

TEST_F(GuiFrameSet, DefaultsFromScript)
{
   const std::string id = eval("new GuiFrameSetCtrl()");
   // A list holding the single offset 0, meaning one column, not a count of zero.
   EXPECT_EQ(eval(id + ".columns"), "0");
   EXPECT_EQ(eval(id + ".rows"), "0");
   EXPECT_EQ(eval(id + ".borderWidth"), "4");
   EXPECT_EQ(eval(id + ".borderEnable"), "dynamic");
   EXPECT_EQ(eval(id + ".autoBalance"), "0");
   EXPECT_EQ(eval(id + ".fudgeFactor"), "0");
}
