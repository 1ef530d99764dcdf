// The GUI editor driven through its mouse, key and script interfaces over a screen of plain
// controls: knob hits, the grid, selecting, moving, sizing, locked controls, lining up, the
// trash, the selection file in the preference folder, and the callbacks scripts see.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/core/guiCursor.h"
#include "gui/editor/guiControlListPopUp.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"
#include "platform/platformPath.h"
#include "support/consoleCapture.h"

namespace
{
// Bits that go into GuiEventRecord::modifier. They are passed to the editor as they are, so they
// must match the bits its handlers test.
constexpr U8 Shift = 0x01;
constexpr U8 Ctrl = 0x04;

// Fixture with two siblings on the canvas: the screen being edited and the editor lying over it.
// Mouse and key events are handed straight to the editor's handlers, with no routing by the
// canvas, and script callbacks write what they hear to $log. takeLog() empties that log as it
// reads it, so an expectation covers just the callbacks since the last take.
class GuiEditor : public GuiTest
{
protected:
   void SetUp() override
   {
      // Runs first, because the lines below use the canvas and the default profile that come from
      // the base class.
      GuiTest::SetUp();
      // Only controls of a modal profile are hit by the editor's hit tests.
      mDefaultProfile->mModal = true;
      // Screen and editor share the origin and the size, so a point given to the editor is the
      // same point in the screen's own coordinates. That is why a child at (100, 100) can be
      // pressed at (110, 110) without any conversion.
      mScreen = makeNamed<GuiControl>(mCanvas, "Screen", RectI(0, 0, 640, 480));
      mEditor = makeNamed<GuiEditCtrl>(mCanvas, "Editor", RectI(0, 0, 640, 480));
      // The callbacks exist before the root is set, and the log is emptied after it, so a test
      // starts with an empty log whatever setRoot reported.
      recordCallbacks();
      Con::evaluate("Editor.setRoot(Screen);");
      takeLog();
   }

   // Every callback appends "name" (no argument), "name:id" (a control) or "name#count" (the
   // selection set's size) to $log.
   static void recordCallbacks()
   {
      // The functions are collected in one string and evaluated once. They live in the namespace
      // Editor, the name SetUp gives the control, so an editor of another name does not write to
      // this log.
      std::string script;
      // Yields, for example: function Editor::onDelete(%this) { $log = $log @ "onDelete;"; }
      for (const char* name : {"onClearSelected", "onSelectionParentChange", "onDelete"})
         script += std::string("function Editor::") + name + "(%this) { $log = $log @ \"" + name + ";\"; }";
      for (const char* name : {"onAddSelected", "onRemoveSelected", "onSelect", "onAddNewCtrl", "onSelectionMoved",
                               "onControlInspectPreApply", "onControlInspectPostApply"})
         script += std::string("function Editor::") + name + "(%this, %id) { $log = $log @ \"" + name +
                   ":\" @ %id @ \";\"; }";
      // The set is counted while the callback runs, so the number is the set's size at that moment
      // and not at the end of the gesture.
      for (const char* name : {"onAddNewCtrlSet", "onPreEdit", "onPostEdit", "onPreSelectionNudged",
                               "onPostSelectionNudged", "onTrashSelection"})
         script += std::string("function Editor::") + name + "(%this, %set) { $log = $log @ \"" + name +
                   "#\" @ %set.getCount() @ \";\"; }";
      Con::evaluate(script.c_str());
      Con::setVariable("$log", "");
   }

   // Returns what was logged since the last call and starts the log afresh. The text is copied
   // before the variable is cleared, so the result does not hang on the variable's storage.
   static std::string takeLog()
   {
      std::string log = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return log;
   }

   // Wraps an expression as "return ...;" and gives its result as text. Object ids therefore come
   // back as decimal text, to be compared with id(), and "0" means no object.
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   static std::string id(SimObject* object) { return std::to_string(object->getId()); }

   // Adds a control to the given parent, or to the screen when there is none. The bounds are
   // relative to the parent: (10, 10) inside a panel at (300, 200) lies at (310, 210) on the
   // canvas.
   GuiControl* child(const RectI& bounds, GuiControl* parent = nullptr)
   {
      return makeControl(parent ? parent : mScreen, bounds);
   }

   // Sets the point and the modifier; the other members stay as the record's constructor leaves
   // them.
   static GuiEventRecord at(S32 x, S32 y, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      event.modifier = modifier;
      return event;
   }

   // The editor keeps its mouse mode between these calls, so a gesture has to be ended by
   // release() before the next one begins. release() takes no modifier: a drag made with Shift
   // still ends with modifier 0.
   void press(S32 x, S32 y, U8 modifier = 0) { mEditor->onMouseDown(at(x, y, modifier)); }
   void drag(S32 x, S32 y, U8 modifier = 0) { mEditor->onMouseDragged(at(x, y, modifier)); }
   void release(S32 x, S32 y) { mEditor->onMouseUp(at(x, y)); }
   // On an unselected control this leaves it selected and the editor idle. A second press on the
   // same control then starts a move, which is why the tests that drag click first and press
   // again.
   void click(S32 x, S32 y, U8 modifier = 0)
   {
      press(x, y, modifier);
      release(x, y);
   }

   // Returns the handler's answer: true when the editor used the key, false when it left it alone.
   bool key(U8 keyCode, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.keyCode = keyCode;
      event.modifier = modifier;
      return mEditor->onKeyDown(event);
   }

   // Plain pointers that are not cleared when their object is deleted. A test that deletes the
   // screen must not use mScreen afterwards.
   GuiControl* mScreen = nullptr;
   GuiEditCtrl* mEditor = nullptr;
};

struct KnobCase
{
   Point2I point;
   // The expected numbers add up from sides: 1 left, 2 right, 4 top, 8 bottom. The top-left knob
   // is 4 + 1 = 5 and the bottom-right one 8 + 2 = 10; 0 means that no knob was hit.
   S32 knob;
   const char* what;
};
} // namespace

TEST(GuiEditorKnobs, AKnobIsHitWithinFourPixelsOfItsCentreOnBothAxes)
{
   // Box (100, 100) 50 x 30: right 149, bottom 129, middle (124, 114).
   const RectI box(100, 100, 50, 30);
   // The knob centres lie 4 pixels outside the box's outermost pixels: x 96, 124 or 153 and y 96,
   // 114 or 133. The right knob at (153, 114) is thus still hit at (157, 118), 4 off on both axes,
   // and missed at (158, 114).
   const KnobCase cases[] = {
      {Point2I(96, 96), 5, "top-left centre"},
      {Point2I(100, 100), 5, "4 pixels right of and below the top-left centre"},
      {Point2I(92, 92), 5, "4 pixels left of and above it"},
      {Point2I(101, 96), 0, "5 pixels right of the top-left centre"},
      {Point2I(96, 91), 0, "5 pixels above it"},
      {Point2I(124, 96), 4, "top middle"},
      {Point2I(153, 96), 6, "top-right"},
      {Point2I(96, 133), 9, "bottom-left"},
      {Point2I(128, 137), 8, "bottom middle, 4 off on both axes"},
      {Point2I(153, 133), 10, "bottom-right"},
      {Point2I(96, 114), 1, "left middle"},
      {Point2I(157, 118), 2, "right middle, 4 off on both axes"},
      {Point2I(158, 114), 0, "5 pixels right of the right knob"},
      {Point2I(124, 114), 0, "the middle of the box"},
   };
   for (const KnobCase& c : cases)
      EXPECT_EQ(GuiEditCtrl::hitKnob(c.point, box), c.knob) << c.what;
   // On a 2 x 2 control the top-left, top and left knobs overlap: the top-left one wins.
   EXPECT_EQ(GuiEditCtrl::hitKnob(Point2I(8, 7), RectI(10, 10, 2, 2)), 5);
}

TEST(GuiEditorGrid, TheDrawnGridDoublesBelowSixPixelsAtMostTwice)
{
   // A spacing is doubled while it is below 6, but no more than twice. 1 goes to 2 and then 4 and
   // stops there although 4 is still below 6; 3 needs one doubling to reach 6; 6 is drawn as it
   // is.
   const std::pair<S32, S32> cases[] = {{1, 4}, {2, 8}, {3, 6}, {5, 10}, {6, 6}, {8, 8}};
   for (const auto& [snap, drawn] : cases)
      EXPECT_EQ(GuiEditCtrl::gridDrawSpacing(Point2I(snap, snap)), Point2I(drawn, drawn)) << "grid " << snap;
   // Truncation goes toward zero on both sides: -13 becomes -8 and not -16, and 7 becomes 0.
   const std::pair<S32, S32> truncations[] = {{13, 8}, {-13, -8}, {7, 0}, {16, 16}};
   for (const auto& [value, truncated] : truncations)
      EXPECT_EQ(GuiEditCtrl::truncateToGrid(value, 8), truncated) << value;
   // A grid size of 0 means no snapping, so the value comes back unchanged instead of being
   // divided by the size.
   EXPECT_EQ(GuiEditCtrl::truncateToGrid(13, 0), 13) << "no grid";
}

TEST_F(GuiEditor, APressSelectsAControlAndItsReleaseReportsIt)
{
   GuiControl* button = child(RectI(100, 100, 50, 30));
   press(110, 110);
   // The old selection is cleared before the new control is added, and that is reported even when
   // nothing was selected. onSelect is held back until the release.
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(button) + ";");
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::Idle);
   release(110, 110);
   EXPECT_EQ(takeLog(), "onSelect:" + id(button) + ";");
   ASSERT_EQ(mEditor->getSelection().size(), 1u);
   // Pressing a child leaves its parent as the add set, the control that new controls go into.
   EXPECT_EQ(mEditor->getCurrentAddSet(), mScreen);

   // Shift-pressing the selected control takes it out of the selection.
   press(110, 110, Shift);
   // A shift press edits the selection instead of replacing it, so no onClearSelected comes before
   // the removal.
   EXPECT_EQ(takeLog(), "onRemoveSelected:" + id(button) + ";");
   EXPECT_TRUE(mEditor->getSelection().empty());
}

TEST_F(GuiEditor, ARubberBandSelectsTheChildrenWhollyInsideIt)
{
   // The band will span x 90 to 200 and y 90 to 150. The first two controls end at (120, 120) and
   // (170, 140) and lie within it; the third reaches x 230, and touching the band is not enough.
   GuiControl* inside = child(RectI(100, 100, 20, 20));
   GuiControl* alsoInside = child(RectI(150, 120, 20, 20));
   child(RectI(190, 100, 40, 20)); // sticks out of the band on the right
   // Nothing but the screen itself lies under this point, so the press starts a band instead of
   // selecting a control.
   press(90, 90);
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::DragSelecting);
   drag(200, 150);
   release(200, 150);
   // The controls are added in the order of the screen's children, after a single clearing of the
   // selection.
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(inside) + ";onAddSelected:" + id(alsoInside) + ";");
   EXPECT_EQ(mEditor->getSelection().size(), 2u);
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::Idle);
}

TEST_F(GuiEditor, MovingTheSelectionSnapsToAnEightPixelGrid)
{
   Con::evaluate("Editor.setSnapToGrid(8);");
   GuiControl* box = child(RectI(16, 16, 40, 20));
   // Selects the box. The press that follows hits a control already selected, and that is what
   // starts a move.
   click(30, 30);
   takeLog();
   press(30, 30);
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::MovingSelection);
   // onPreEdit comes with the press, before anything has moved, and onPostEdit with the release,
   // so the two enclose the whole gesture.
   EXPECT_EQ(takeLog(), "onPreEdit#1;");
   // Corner (16, 16) + mouse motion (13, 5) = (29, 21), truncated to (24, 16).
   drag(43, 35);
   EXPECT_EQ(box->getPosition(), Point2I(24, 16));
   // The mouse point advanced by the applied motion only: (38, 30); then (12, 17) more gives
   // (36, 33), truncated to (32, 32).
   drag(50, 47);
   EXPECT_EQ(box->getPosition(), Point2I(32, 32));
   release(50, 47);
   // One onSelectionMoved for each of the two drags. The release then reports onSelect before it
   // closes the edit with onPostEdit.
   EXPECT_EQ(takeLog(), "onSelectionMoved:" + id(box) + ";onSelectionMoved:" + id(box) + ";onSelect:" + id(box) +
                           ";onPostEdit#1;");
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::Idle);
}

// The motion is added first and the result is then rounded to the grid in the direction of the
// motion. 8 + 3 = 11 goes up to 16, 10 - 3 = 7 goes down to 0, and 11 - 3 = 8 is on the grid
// already. An axis without motion is not snapped, so 12 stays 12.
TEST_F(GuiEditor, MoveSelectionSnapsTowardTheMotionOnTheGrid)
{
   Con::evaluate("Editor.setSnapToGrid(8);");
   struct Case
   {
      S32 x, deltaX, expected;
   } cases[] = {{8, 3, 16}, {10, 3, 16}, {10, -3, 0}, {11, -3, 8}, {12, 0, 12}};
   for (const Case& c : cases)
   {
      GuiControl* box = child(RectI(c.x, 40, 20, 20));
      // The boxes of earlier cases stay on the screen, so the selection is cleared to keep them
      // from being nudged along with the new one.
      Con::evaluate(("Editor.clearSelection(); Editor.addSelection(" + id(box) + ");").c_str());
      Con::evaluate(("Editor.moveSelection(" + std::to_string(c.deltaX) + ", 0);").c_str());
      EXPECT_EQ(box->getPosition(), Point2I(c.expected, 40)) << "x " << c.x << " moved by " << c.deltaX;
   }
   // The text has to stand at position 0. This shows that both nudge callbacks come before
   // onSelectionMoved, and that the script methods clearSelection and addSelection reported
   // nothing before the first nudge.
   EXPECT_EQ(takeLog().find("onPreSelectionNudged#1;onPostSelectionNudged#1;onSelectionMoved:"), 0u);
}

TEST_F(GuiEditor, ALockedControlIsNudgedButNeitherDraggedNorSized)
{
   GuiControl* box = child(RectI(100, 100, 50, 30));
   box->setLocked(true);
   // A locked control can still be selected; the lock holds back what a drag would do to it.
   click(110, 110);
   press(110, 110);
   drag(150, 160);
   release(150, 160);
   EXPECT_EQ(box->getBounds(), RectI(100, 100, 50, 30)) << "dragging leaves a locked control";

   press(96, 96); // the top-left knob
   // The press on a knob enters the sizing mode even for a locked control. The lock shows in the
   // bounds, which the drag leaves alone, and not in the mode.
   EXPECT_EQ(mEditor->getMouseMode(), GuiEditCtrl::SizingSelection);
   drag(60, 60);
   release(60, 60);
   EXPECT_EQ(box->getBounds(), RectI(100, 100, 50, 30)) << "sizing leaves a locked control";

   // No grid is set here, so the nudge is applied to the pixel: (100 + 5, 100 - 5).
   Con::evaluate("Editor.moveSelection(5, -5);");
   EXPECT_EQ(box->getBounds(), RectI(105, 95, 50, 30)) << "nudging moves it";
}

TEST_F(GuiEditor, SizingByTheLeftKnobStopsAtTheMinimumWidthWithTheRightEdgeKept)
{
   GuiControl* box = child(RectI(100, 100, 50, 30));
   click(110, 110);
   takeLog();
   // The centre of the left knob: 4 pixels left of the box, at its middle row.
   press(96, 114);
   EXPECT_EQ(takeLog(), "onPreEdit#1;");
   // The left edge goes to the mouse itself, not by the distance from the press: x becomes 120 and
   // the width 150 - 120 = 30. Moving by the distance, 24, would have given x 124.
   drag(120, 114);
   EXPECT_EQ(box->getBounds(), RectI(120, 100, 30, 30));
   drag(400, 114);
   EXPECT_EQ(box->getBounds(), RectI(142, 100, 8, 30)) << "minExtent 8 wide, right edge at 150";
   // One onSelect for each drag that sized the control; the edit stays open until the release.
   EXPECT_EQ(takeLog(), "onSelect:" + id(box) + ";onSelect:" + id(box) + ";");
   release(400, 114);
   EXPECT_EQ(takeLog(), "onSelect:" + id(box) + ";onPostEdit#1;");

   // The bottom-right knob follows the mouse.
   press(146 + 4, 129 + 4);
   // The pressed point (150, 133) is 3 pixels from the knob's centre at (153, 133), so it is a
   // hit. The ends of the box then land on the mouse: 142 + 58 = 200 and 100 + 80 = 180.
   drag(200, 180);
   release(200, 180);
   EXPECT_EQ(box->getBounds(), RectI(142, 100, 58, 80));
}

TEST_F(GuiEditor, ShiftNearTheStartRowKeepsTheSelectionOnIt)
{
   GuiControl* box = child(RectI(100, 100, 50, 30));
   click(110, 110);
   press(110, 110);
   // The mouse is 30 right of and 9 below the press. Shift drops the 9, so the box moves along its
   // row alone.
   drag(140, 119, Shift);
   EXPECT_EQ(box->getPosition(), Point2I(130, 100)) << "9 pixels off the row: the row holds";
   // The offset is measured from the press and not from the last drag: 130 - 110 = 20 rows. Once
   // the row lets go the control catches up in full, to y 120, including the 9 rows held back
   // before.
   drag(150, 130, Shift);
   EXPECT_EQ(box->getPosition(), Point2I(140, 120)) << "20 pixels off: the control follows";
   release(150, 130);
}

TEST_F(GuiEditor, DraggingOntoAContainerReparentsTheSelectionInPlace)
{
   GuiControl* panel = child(RectI(300, 200, 200, 200));
   // Marks the panel as a container, the kind of control this test expects a dragged selection to
   // be dropped into.
   panel->setIsContainer(true);
   GuiControl* box = child(RectI(100, 100, 20, 20));
   click(105, 105);
   press(105, 105);
   // Drops what the click and the press logged, so the check below sees the drag alone.
   takeLog();
   // The box was gripped 5 pixels in from its corner, so its corner must end at (350, 250) on the
   // canvas. In the panel at (300, 200) that is the local position (50, 50): the position has to
   // be converted when the parent changes.
   drag(355, 255);
   EXPECT_EQ(box->getParent(), panel);
   EXPECT_EQ(box->localToCanvas(Point2I(0, 0)), Point2I(350, 250)) << "the control stays under the mouse";
   EXPECT_EQ(mEditor->getCurrentAddSet(), panel);
   // The motion is reported before the change of parent, both during the drag and not at the
   // release.
   EXPECT_EQ(takeLog(), "onSelectionMoved:" + id(box) + ";onSelectionParentChange;");
   release(355, 255);
}

TEST_F(GuiEditor, JustifyLinesUpTwoOrMoreControls)
{
   // first and second are the bounds expected after justify(mode), starting from the same two
   // boxes. Together these cover x 10 to 80 and y 10 to 60. Mode 0 lines up left edges, 1 centres
   // on x 45, 2 right edges at 80, 3 tops at 10 and 4 bottoms at 60. 5 spaces downwards and 6
   // across; with two controls both ends are fixed, so nothing moves. Mode 7 leaves the two as
   // they are.
   struct Case
   {
      S32 mode;
      RectI first, second;
   } cases[] = {
      {0, RectI(10, 10, 20, 10), RectI(10, 40, 30, 20)},
      {1, RectI(35, 10, 20, 10), RectI(30, 40, 30, 20)},
      {2, RectI(60, 10, 20, 10), RectI(50, 40, 30, 20)},
      {3, RectI(10, 10, 20, 10), RectI(50, 10, 30, 20)},
      {4, RectI(10, 50, 20, 10), RectI(50, 40, 30, 20)},
      // Even spacing: the gap is what the box leaves over, so the last ends flush with it.
      {5, RectI(10, 10, 20, 10), RectI(50, 40, 30, 20)},
      {6, RectI(10, 10, 20, 10), RectI(50, 40, 30, 20)},
      {7, RectI(10, 10, 20, 10), RectI(50, 40, 30, 20)},
   };
   for (const Case& c : cases)
   {
      // A fresh pair for each mode, so that one mode's result is not the next one's starting
      // point.
      GuiControl* first = child(RectI(10, 10, 20, 10));
      GuiControl* second = child(RectI(50, 40, 30, 20));
      // The second control is added first, so a result that followed the order of selection
      // instead of the positions would show.
      Con::evaluate(("Editor.clearSelection(); Editor.addSelection(" + id(second) + "); Editor.addSelection(" +
                     id(first) + "); Editor.justify(" + std::to_string(c.mode) + ");")
                       .c_str());
      EXPECT_EQ(first->getBounds(), c.first) << "mode " << c.mode;
      EXPECT_EQ(second->getBounds(), c.second) << "mode " << c.mode;
   }
   // Three controls spaced evenly: the gap is what the box leaves over, shared out.
   GuiControl* top = child(RectI(0, 0, 10, 10));
   GuiControl* middle = child(RectI(30, 15, 10, 10));
   GuiControl* bottom = child(RectI(5, 50, 10, 10));
   Con::evaluate(("Editor.clearSelection(); Editor.addSelection(" + id(bottom) + "); Editor.addSelection(" + id(top) +
                  "); Editor.addSelection(" + id(middle) + "); Editor.justify(5);")
                    .c_str());
   // From 0 to 60 less 30 of heights leaves 30, which is 15 a gap: the middle control goes to 10 +
   // 15 = 25. The x positions are not touched.
   EXPECT_EQ(top->getPosition(), Point2I(0, 0));
   EXPECT_EQ(middle->getPosition(), Point2I(30, 25));
   EXPECT_EQ(bottom->getPosition(), Point2I(5, 50));
   Con::evaluate("Editor.justify(6);");
   // Sorted by x: top 0, bottom 5, middle 30; from 0 to 40 less 30 of widths leaves 5 a gap.
   EXPECT_EQ(top->getPosition(), Point2I(0, 0));
   EXPECT_EQ(bottom->getPosition(), Point2I(15, 50));
   EXPECT_EQ(middle->getPosition(), Point2I(30, 25));

   GuiControl* alone = child(RectI(70, 70, 10, 10));
   Con::evaluate(("Editor.clearSelection(); Editor.addSelection(" + id(alone) + "); Editor.justify(2);").c_str());
   EXPECT_EQ(alone->getBounds(), RectI(70, 70, 10, 10)) << "one control is not lined up";
}

TEST_F(GuiEditor, TheDeleteKeysTrashTheSelectionUnlessCtrlIsHeld)
{
   // Both keys must behave alike. Each round makes a new box, because the one before has left the
   // screen for the trash.
   for (U8 keyCode : {U8(KEY_DELETE), U8(KEY_BACKSPACE)})
   {
      GuiControl* box = child(RectI(100, 100, 20, 20));
      click(105, 105);
      takeLog();
      // With ctrl held the key is reported as not handled, and the box stays where it is.
      EXPECT_FALSE(key(keyCode, Ctrl));
      EXPECT_EQ(box->getParent(), mScreen) << "ctrl held: nothing happens";
      EXPECT_TRUE(key(keyCode));
      // The set still counts one control when onTrashSelection runs; onDelete follows it.
      EXPECT_EQ(takeLog(), "onTrashSelection#1;onDelete;");
      // The control is moved to the trash group and not deleted, so box can still be used here.
      EXPECT_EQ(std::to_string(box->getGroup()->getId()), eval("Editor.getTrash()"));
      EXPECT_TRUE(mEditor->getSelection().empty());
   }
   EXPECT_FALSE(key(KEY_A)) << "other keys are not handled";
}

TEST_F(GuiEditor, ReorderingMovesTheOneSelectedControl)
{
   GuiControl* back = child(RectI(0, 0, 10, 10));
   GuiControl* front = child(RectI(20, 0, 10, 10));
   // The last child is the front one and the first child the back one, so bringing to front means
   // moving to the end of the screen's list.
   Con::evaluate(("Editor.addSelection(" + id(back) + "); Editor.bringToFront();").c_str());
   EXPECT_EQ(mScreen->last(), back);
   Con::evaluate("Editor.pushToBack();");
   EXPECT_EQ(mScreen->first(), back);
   // addSelection adds to what is selected: back is still in the selection, which makes two.
   Con::evaluate(("Editor.addSelection(" + id(front) + "); Editor.bringToFront();").c_str());
   EXPECT_EQ(mScreen->first(), back) << "two selected: no reordering";
}

TEST_F(GuiEditor, AddSetAndSelectionMethods)
{
   GuiControl* panel = child(RectI(300, 200, 200, 200));
   GuiControl* inner = child(RectI(10, 10, 20, 20), panel);
   GuiControl* second = child(RectI(40, 10, 20, 20), panel);
   // Selecting a control makes its parent the add set, here the panel instead of the screen.
   Con::evaluate(("Editor.select(" + id(inner) + ");").c_str());
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(inner) + ";");
   EXPECT_EQ(eval("Editor.getCurrentAddSet()"), id(panel));
   // Takes the children of the current add set, so the panel itself and other controls of the
   // screen stay out.
   Con::evaluate("Editor.selectAll();");
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(inner) + ";onAddSelected:" + id(second) + ";");
   EXPECT_EQ(eval("Editor.getSelected().getCount()"), "2");

   startConsoleCapture();
   // An unknown name is reported and changes nothing. The log taken after the next call holds a
   // single onClearSelected, which belongs to the valid call.
   Con::evaluate("Editor.setCurrentAddSet(NoSuchControl);");
   EXPECT_NE(takeConsoleCapture().find("setCurrentAddSet(): Invalid control: NoSuchControl"), std::string::npos);
   Con::evaluate("Editor.setCurrentAddSet(Screen);");
   EXPECT_EQ(takeLog(), "onClearSelected;");
   EXPECT_EQ(eval("Editor.getCurrentAddSet()"), id(mScreen));

   // Made without a parent: it is addNewCtrl that puts it into the add set, selects it alone and
   // then reports it.
   GuiControl* added = makeControl(nullptr, RectI(5, 5, 10, 10));
   Con::evaluate(("Editor.addNewCtrl(" + id(added) + ");").c_str());
   EXPECT_EQ(added->getParent(), mScreen);
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(added) + ";onAddNewCtrl:" + id(added) + ";");

   // An editor that was never given a root. It has to answer queries all the same: no add set, but
   // an undo manager.
   makeNamed<GuiEditCtrl>(nullptr, "Idle", RectI(0, 0, 10, 10));
   EXPECT_EQ(eval("Idle.getCurrentAddSet()"), "0") << "neither add set nor root";
   EXPECT_NE(eval("Idle.getUndoManager()"), "0");
   EXPECT_EQ(eval("Idle.getUndoManager().getClassName()"), "UndoManager");
}

TEST_F(GuiEditor, ARightPressMakesTheHitControlTheAddSet)
{
   GuiControl* panel = child(RectI(300, 200, 200, 200));
   // The first right press makes the panel the add set and empties the selection; the panel itself
   // is not selected yet.
   mEditor->onRightMouseDown(at(310, 210));
   EXPECT_EQ(mEditor->getCurrentAddSet(), panel);
   EXPECT_EQ(takeLog(), "onClearSelected;");
   // Again on the add set: its parent becomes the add set and the panel is selected alone.
   mEditor->onRightMouseDown(at(310, 210));
   EXPECT_EQ(mEditor->getCurrentAddSet(), mScreen);
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(panel) + ";");
}

TEST_F(GuiEditor, TheAwakeEditorHearsInspectorAppliesAndTabPresses)
{
   GuiControl* box = child(RectI(100, 100, 20, 20));
   EXPECT_EQ(GuiEditCtrl::getAwakeEditor(), mEditor);
   // The call is made on the inspected control, which passes it on to whichever editor is awake;
   // the test does not name the editor.
   box->inspectPreApply();
   box->inspectPostApply();
   EXPECT_EQ(takeLog(), "onControlInspectPreApply:" + id(box) + ";onControlInspectPostApply:" + id(box) + ";");

   GuiTabBookCtrl* book = makeControl<GuiTabBookCtrl>(mScreen, RectI(200, 200, 200, 150));
   GuiTabPageCtrl* page = makeControl<GuiTabPageCtrl>(book, RectI(0, 0, 10, 10));
   // The page selects itself in the awake editor, yet returns false.
   EXPECT_FALSE(page->editorMouseDown(at(250, 300), Point2I(0, 0)));
   ASSERT_EQ(mEditor->getSelection().size(), 1u);
   EXPECT_EQ(mEditor->getSelection()[0], page);

   // Taking the editor off the canvas puts it to sleep, and no editor is awake from then on. The
   // object itself lives on, so mEditor can be added again at the end.
   mCanvas->removeObject(mEditor);
   EXPECT_EQ(GuiEditCtrl::getAwakeEditor(), nullptr);
   // Drops what the selection of the page and the removal logged, so the empty log below speaks
   // for the two inspector calls.
   takeLog();
   box->inspectPreApply();
   box->inspectPostApply();
   EXPECT_EQ(takeLog(), "") << "no editor awake";
   mCanvas->addObject(mEditor);
}

TEST_F(GuiEditor, ABookBeingEditedHandsItsActivePageToTheEditor)
{
   GuiTabBookCtrl* book = makeControl<GuiTabBookCtrl>(mScreen, RectI(200, 200, 200, 150));
   GuiTabPageCtrl* page = makeControl<GuiTabPageCtrl>(book, RectI(0, 0, 10, 10));
   // The first page added to a book becomes its active one, and the rest of the test relies on
   // this.
   ASSERT_EQ(book->getActivePage(), page);
   EXPECT_FALSE(book->editorMouseDown(at(300, 320), Point2I(0, 0)));
   EXPECT_TRUE(mEditor->getSelection().empty()) << "the book is not the add set";
   // With the book as add set, a press that misses the tabs still selects the active page, and
   // again returns false.
   mEditor->setCurrentAddSet(book);
   EXPECT_FALSE(book->editorMouseDown(at(300, 320), Point2I(0, 0))) << "no tab under the press";
   ASSERT_EQ(mEditor->getSelection().size(), 1u);
   EXPECT_EQ(mEditor->getSelection()[0], page);
}

TEST_F(GuiEditor, TheKnobUnderTheMouseChoosesTheSizingCursor)
{
   // The cursors are registered by name because the test tells them apart by the name of the one
   // the editor returns.
   for (const char* name : {"MoveCursor", "UpDownCursor", "LeftRightCursor", "DefaultCursor", "NESWCursor", "NWSECursor"})
   {
      GuiCursor* cursor = new GuiCursor;
      ASSERT_TRUE(cursor->registerObject(name));
   }
   // Gives the name of the cursor chosen at a point, or "none" when the editor leaves the pointer
   // null. The cursor must be shown in either case.
   auto cursorAt = [&](S32 x, S32 y) {
      GuiCursor* cursor = nullptr;
      bool show = false;
      mEditor->chooseCursor(cursor, show, at(x, y));
      EXPECT_TRUE(show);
      return std::string(cursor ? cursor->getName() : "none");
   };
   child(RectI(100, 100, 50, 30));
   // This is where a knob would be, but knobs count only once the control is selected.
   EXPECT_EQ(cursorAt(96, 96), "none") << "nothing selected";
   click(110, 110);
   // Opposite corners share a cursor: top-left and bottom-right size along one diagonal, the other
   // two along the other. The middle of the box is no knob.
   const struct
   {
      Point2I point;
      const char* cursor;
   } cases[] = {
      {Point2I(96, 96), "NWSECursor"},      {Point2I(153, 133), "NWSECursor"}, {Point2I(153, 96), "NESWCursor"},
      {Point2I(96, 133), "NESWCursor"},     {Point2I(96, 114), "LeftRightCursor"},
      {Point2I(124, 96), "UpDownCursor"},   {Point2I(124, 114), "none"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(cursorAt(c.point.x, c.point.y), c.cursor) << c.point.x << "," << c.point.y;
   // During a move the mouse mode decides and not the point: (124, 114) gave no cursor in the
   // table above.
   press(110, 110);
   EXPECT_EQ(cursorAt(124, 114), "MoveCursor") << "while moving";
   release(110, 110);
}

// A missing switch counts as off and a missing size as 8, and both are written back. With the
// switch off the grid is (0, 0), but the stored size survives: "0" and "5" leave 5 in the
// preference.
TEST_F(GuiEditor, WakingReadsTheGridPreferencesAndWritesThemBack)
{
   const struct
   {
      const char* snap;
      const char* size;
      Point2I grid;
      const char* writtenSnap;
      const char* writtenSize;
   } cases[] = {
      {nullptr, nullptr, Point2I(0, 0), "0", "8"},
      {"1", nullptr, Point2I(8, 8), "1", "8"},
      {"1", "5", Point2I(5, 5), "1", "5"},
      {"0", "5", Point2I(0, 0), "0", "5"},
   };
   for (const auto& c : cases)
   {
      // The preferences are read on waking, so the editor is taken off the canvas before they
      // change and added again afterwards.
      mCanvas->removeObject(mEditor);
      // Removed instead of set to an empty text, so that the cases with a null entry meet a
      // variable that does not exist.
      Con::removeVariable("$pref::GuiEditor::snap2grid");
      Con::removeVariable("$pref::GuiEditor::snap2gridsize");
      if (c.snap)
         Con::setVariable("$pref::GuiEditor::snap2grid", c.snap);
      if (c.size)
         Con::setVariable("$pref::GuiEditor::snap2gridsize", c.size);
      mCanvas->addObject(mEditor);
      EXPECT_EQ(mEditor->getGridSnap(), c.grid);
      EXPECT_STREQ(Con::getVariable("$pref::GuiEditor::snap2grid"), c.writtenSnap);
      EXPECT_STREQ(Con::getVariable("$pref::GuiEditor::snap2gridsize"), c.writtenSize);
      EXPECT_EQ(mEditor->getCurrentAddSet(), nullptr) << "the next press starts from the root";
   }
}

TEST_F(GuiEditor, ADeletedControlLeavesTheSelection)
{
   GuiControl* box = child(RectI(100, 100, 20, 20));
   click(105, 105);
   // The deleted control has to drop out of the selection by itself, or the editor would keep a
   // pointer to freed memory.
   box->deleteObject();
   EXPECT_TRUE(mEditor->getSelection().empty());
   // Deleting the edited screen clears both the root and the add set.
   mScreen->deleteObject();
   EXPECT_EQ(mEditor->getEditRoot(), nullptr);
   EXPECT_EQ(eval("Editor.getCurrentAddSet()"), "0");
   // With no root there is nothing to hit; press and release just have to get through.
   press(10, 10);
   release(10, 10);
}

TEST_F(GuiEditor, TheControlListOffersEveryPlaceableControlClassSorted)
{
   // Made without a parent, so the list must be filled without being shown on a canvas. The names
   // are copied in entry order, so the last check tests the order of the entries.
   GuiControlListPopUp* list = makeControl<GuiControlListPopUp>(nullptr, RectI(0, 0, 100, 20));
   std::vector<std::string> names;
   for (U32 i = 0; i < list->getNumEntries(); i++)
      names.push_back(list->getEntry(i).text);
   auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
   EXPECT_TRUE(has("GuiControl"));
   EXPECT_TRUE(has("GuiButtonCtrl"));
   EXPECT_TRUE(has("GuiEditCtrl"));
   EXPECT_FALSE(has("GuiCanvas"));
   EXPECT_FALSE(has("GuiEffectCanvas")) << "derives from the canvas";
   EXPECT_FALSE(has("GuiInputCtrl"));
   EXPECT_FALSE(has("SimObject"));
   // Compared without regard to case, the same order the list is expected to use; a plain
   // comparison would put capitals before small letters.
   EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
}

// ---- The selection file ------------------------------------------------------------------------

namespace
{
// The editor fixture with the preference folder moved into a temporary one, so that saved
// selections do not touch the user's own files.
class GuiEditorFile : public GuiEditor
{
protected:
   void SetUp() override
   {
      // The order matters: the folder must exist before its path can go into the variable, and the
      // variable is set before the base set-up so that code run from there sees the new place.
      mFolder = std::make_unique<GuiImageFolder>();
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      // Copied at once, because the text getenv returns may be changed by the setenv below. An
      // empty text records that the variable was not set.
      mOldDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", mFolder->makeFolder("data").c_str(), 1);
      GuiEditor::SetUp();
   }
   void TearDown() override
   {
      // The controls go before the folder is dropped, and the environment is put back last.
      deleteGuiObjects();
      mFolder.reset();
      if (mOldDataHome.empty())
         unsetenv("XDG_DATA_HOME");
      else
         setenv("XDG_DATA_HOME", mOldDataHome.c_str(), 1);
   }

   std::unique_ptr<GuiImageFolder> mFolder;
   std::string mOldDataHome;
};
} // namespace

TEST_F(GuiEditorFile, SavingDeletingAndLoadingTheSelectionRestoresItsControls)
{
   GuiControl* first = child(RectI(10, 20, 30, 40));
   GuiControl* second = child(RectI(100, 110, 50, 60));
   // Without this flag the dynamic field "note" would not be written to the file, and the checks
   // after loading would find it empty.
   first->setCanSaveDynamicFields(true);
   second->setCanSaveDynamicFields(true);
   // The quotes have to be escaped when the file is written and restored when it is run, or the
   // loaded text would differ.
   first->setDataField(StringTable::insert("note"), nullptr, "first \"quoted\" note");
   second->setDataField(StringTable::insert("note"), nullptr, "second");
   Con::evaluate(("Editor.addSelection(" + id(first) + "); Editor.addSelection(" + id(second) + ");").c_str());
   Con::evaluate("Editor.saveSelection(\"selection.gui\");");
   EXPECT_FALSE(Sim::findObject("guiClipboard")) << "the set is gone after writing";
   const std::string saved = getPrefsPath("selection.gui");
   std::ifstream file(saved);
   ASSERT_TRUE(file.good()) << saved;

   Con::evaluate("Editor.deleteSelection();");
   // The screen is empty now, so whatever is found after loading was made from the file.
   EXPECT_TRUE(mScreen->empty());
   takeLog();

   Con::evaluate("Editor.loadSelection(\"selection.gui\");");
   ASSERT_EQ(mScreen->size(), 2u);
   // The children come back in the order they were saved, and at(0) and at(1) rely on it.
   GuiControl* loadedFirst = static_cast<GuiControl*>(mScreen->at(0));
   GuiControl* loadedSecond = static_cast<GuiControl*>(mScreen->at(1));
   EXPECT_EQ(loadedFirst->getBounds(), RectI(10, 20, 30, 40));
   EXPECT_EQ(loadedSecond->getBounds(), RectI(100, 110, 50, 60));
   EXPECT_STREQ(loadedFirst->getDataField(StringTable::insert("note"), nullptr), "first \"quoted\" note");
   EXPECT_STREQ(loadedSecond->getDataField(StringTable::insert("note"), nullptr), "second");
   // The loaded controls become the new selection, after one clearing, and are then reported
   // together as a set of two.
   EXPECT_EQ(takeLog(), "onClearSelected;onAddSelected:" + id(loadedFirst) + ";onAddSelected:" + id(loadedSecond) +
                           ";onAddNewCtrlSet#2;");
   EXPECT_EQ(mEditor->getSelection().size(), 2u);
   EXPECT_FALSE(Sim::findObject("guiClipboard")) << "the set is deleted after loading";
}

TEST_F(GuiEditorFile, OnlySelectionFilesInThePreferenceFolderAreRun)
{
   // Leaves two traces if it is run: $ran becomes 1, and a well-formed guiClipboard set holds a
   // control that could be added to the screen. Both are checked below.
   const std::string script = "$ran = 1; new SimSet(guiClipboard) { new GuiControl() { position = \"1 1\"; }; };";
   mFolder->writeFile("outside.gui", script);
   Con::setVariable("$ran", "");
   Con::evaluate("Editor.loadSelection(\"outside.gui\");");
   EXPECT_STREQ(Con::getVariable("$ran"), "") << "a file of the game's folder is not the saved selection";

   // The capture keeps whatever the refused names print out of the test's output; the text itself
   // is not checked.
   startConsoleCapture();
   Con::evaluate("Editor.loadSelection(\"../outside.gui\");");
   Con::evaluate("Editor.loadSelection(\"./outside.gui\");");
   takeConsoleCapture();
   EXPECT_STREQ(Con::getVariable("$ran"), "") << "no way out of the preference folder";
   EXPECT_TRUE(mScreen->empty());

   // Saving needs something selected, since an empty selection writes no file whatever its name.
   GuiControl* box = child(RectI(1, 2, 3, 4));
   Con::evaluate(("Editor.addSelection(" + id(box) + "); Editor.saveSelection(\"../escaped.gui\");").c_str());
   EXPECT_FALSE(std::ifstream(mFolder->makeFolder("data") + "/../escaped.gui").good());
}

TEST_F(GuiEditorFile, AnEmptySelectionWritesNothing)
{
   // Nothing is selected, so the file must not be created at all, not even as an empty one.
   Con::evaluate("Editor.saveSelection(\"empty.gui\");");
   EXPECT_FALSE(std::ifstream(getPrefsPath("empty.gui")).good());
}
