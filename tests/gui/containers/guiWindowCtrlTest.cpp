// The window control driven through its handlers: waking on a skin, the button layout, the row
// of minimized windows, maximize and restore, presses that leave their button, moving and
// resizing by drag, the close command, Tab inside a window and control+Tab among windows.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/containers/guiWindowSkin.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"

namespace
{
// These tests place skinned windows on an 800 x 600 desk and drive them with presses, drags,
// releases and keys passed straight to their handlers. Handlers take canvas points while button
// rectangles are local to the window, so the helpers convert between the two. Windows read their
// look from one shared profile, which some tests change before creating a window. Bounds, the
// canvas's mouse lock and the order of the desk's children show the outcome.
class GuiWindow : public GuiTextureTest
{
protected:
   void SetUp() override
   {
      GuiTextureTest::SetUp();
      // The image has to exist before the profile's bitmap field names it. The field gives the
      // path without the extension.
      writeImage("art/window.png", GuiFixtures::bitmapOf(GuiFixtures::windowSkinRows()));
      mSkin = makeProfile("WindowProfile");
      mSkin->setDataField(StringTable::insert("bitmap"), nullptr, "art/window");
      // The control+Tab test also uses this profile for its fields, which must be able to take the
      // keyboard.
      mSkin->mCanKeyFocus = true;
      mDesk = makeControl(mCanvas, RectI(0, 0, 800, 600));
   }

   GuiWindowCtrl* window(const RectI& bounds, GuiControl* parent = nullptr)
   {
      return makeControl<GuiWindowCtrl>(parent ? parent : mDesk, bounds, mSkin);
   }

   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }

   // A press and release at the same canvas point.
   static void click(GuiControl* control, const Point2I& point)
   {
      control->onMouseDown(at(point.x, point.y));
      control->onMouseUp(at(point.x, point.y));
   }

   // The centre of a button rectangle of the window, in canvas coordinates.
   static Point2I centreOf(GuiWindowCtrl* window, const RectI& button)
   {
      // Must be computed again after each change of bounds, because the button moves with its
      // window.
      return window->localToCanvas(button.point + Point2I(button.extent.x / 2, button.extent.y / 2));
   }

   // The button is a toggle: the same click on a minimized window restores it.
   static void minimize(GuiWindowCtrl* window) { click(window, centreOf(window, window->getMinimizeButtonRect())); }
   // Also a toggle: a second click brings back the earlier bounds.
   static void maximize(GuiWindowCtrl* window) { click(window, centreOf(window, window->getMaximizeButtonRect())); }

   GuiControlProfile* mSkin = nullptr;
   GuiControl* mDesk = nullptr;
};
} // namespace

TEST_F(GuiWindow, WakesOnTheSkinWithTitleAndBandsFromTheCloseCell)
{
   GuiWindowCtrl* win = window(RectI(10, 10, 300, 200));
   ASSERT_TRUE(win->isAwake());
   EXPECT_EQ(win->getTitleHeight(), 20);
   // The press at (305, 205) starts a resize in both directions. The drag ends 20 right and 30
   // below it, and the extent grows by the same amounts, from 300 x 200 to 320 x 230.
   win->onMouseDown(at(10 + 300 - 5, 10 + 200 - 5));
   EXPECT_EQ(mCanvas->getMouseLockControl(), win) << "a press 5 pixels inside the corner lies in both 10-pixel bands";
   win->onMouseDragged(at(10 + 300 + 15, 10 + 200 + 25));
   win->onMouseUp(at(10 + 300 + 15, 10 + 200 + 25));
   EXPECT_EQ(win->getExtent(), Point2I(320, 230));
}

TEST_F(GuiWindow, AWindowOnASkinOfTooFewCellsFailsToWake)
{
   writeImage("art/short.png", GuiFixtures::bitmapOf(GuiFixtures::windowSkinRows(8)));
   GuiControlProfile* shortSkin = makeProfile("ShortProfile");
   shortSkin->setDataField(StringTable::insert("bitmap"), nullptr, "art/short");
   const S32 before = S32(mDesk->size());
   // The returned pointer is ignored on purpose, since the window is already deleted by then. The
   // desk's child count is what shows the failure.
   makeControl<GuiWindowCtrl>(mDesk, RectI(0, 0, 100, 100), shortSkin);
   EXPECT_EQ(S32(mDesk->size()), before) << "a control whose wake fails is deleted";
}

// Left-justified titles put the buttons at the right end: close at 300 - 4 - 16 = 280, then
// maximize and minimize 18 further left each. The other two justifications start at the left with
// close at 4, and there minimize (22) comes before maximize (40).
TEST_F(GuiWindow, ButtonsFollowTheTitleJustify)
{
   struct Case
   {
      S32 justify;
      RectI close, maximize, minimize;
   };
   // Text offset (4, 2), 16-pixel buttons 18 apart, in a 300-wide window.
   const Case cases[] = {
      {GuiControlProfile::LeftJustify, RectI(280, 2, 16, 16), RectI(262, 2, 16, 16), RectI(244, 2, 16, 16)},
      {GuiControlProfile::CenterJustify, RectI(4, 2, 16, 16), RectI(40, 2, 16, 16), RectI(22, 2, 16, 16)},
      {GuiControlProfile::RightJustify, RectI(4, 2, 16, 16), RectI(40, 2, 16, 16), RectI(22, 2, 16, 16)},
   };
   mSkin->mTextOffset = Point2I(4, 2);
   for (const Case& c : cases)
   {
      // The alignment is set before the window is created, so each window wakes with the layout
      // under test.
      mSkin->mAlignment = c.justify;
      GuiWindowCtrl* win = window(RectI(0, 0, 300, 200));
      EXPECT_EQ(win->getCloseButtonRect(), c.close) << "justify " << c.justify;
      EXPECT_EQ(win->getMaximizeButtonRect(), c.maximize) << "justify " << c.justify;
      EXPECT_EQ(win->getMinimizeButtonRect(), c.minimize) << "justify " << c.justify;
      win->deleteObject();
   }
}

// Slots are 100 apart starting at x 2, so slot n begins at 2 + 100 * n, and a minimized window is
// 98 x 20 at 24 pixels above the desk's bottom. Restoring a window leaves a gap that the next
// minimized window fills, before any slot at the end of the row.
TEST_F(GuiWindow, MinimizedWindowsLineUpAlongTheBottomAndRestoreFreesTheirSlot)
{
   GuiWindowCtrl* wins[4];
   for (GuiWindowCtrl*& win : wins)
      win = window(RectI(100, 100, 300, 200));
   for (S32 i = 0; i < 3; i++)
      minimize(wins[i]);
   const S32 xs[3] = {2, 102, 202};
   for (S32 i = 0; i < 3; i++)
   {
      EXPECT_TRUE(wins[i]->isMinimized());
      EXPECT_EQ(wins[i]->getBounds(), RectI(xs[i], 576, 98, 20)) << "window " << i;
   }
   // The point is local to the window, well inside its 98 x 20 bar.
   EXPECT_EQ(wins[0]->findHitControl(Point2I(5, 5)), wins[0]) << "a minimized window is hit itself";

   minimize(wins[1]);
   EXPECT_FALSE(wins[1]->isMinimized());
   EXPECT_EQ(wins[1]->getBounds(), RectI(100, 100, 300, 200));
   minimize(wins[3]);
   // Starts at a value no slot has, so the check below also proves that the call filled it in.
   S32 slot = -1;
   EXPECT_TRUE(wins[3]->minimizedSlot(slot));
   EXPECT_EQ(slot, 1);
   EXPECT_EQ(wins[3]->getPosition(), Point2I(102, 576));
}

// The first two windows end at 100 and 200. A third in the same row would span 202 to 300, so it
// opens a new row 22 pixels higher, back at x 2.
TEST_F(GuiWindow, MinimizedWindowsWrapIntoRowsInsideTheParent)
{
   GuiControl* narrow = makeControl(mCanvas, RectI(0, 0, 250, 300));
   GuiWindowCtrl* wins[3];
   for (GuiWindowCtrl*& win : wins)
   {
      win = window(RectI(10, 10, 200, 100), narrow);
      minimize(win);
   }
   EXPECT_EQ(wins[0]->getPosition(), Point2I(2, 276));
   EXPECT_EQ(wins[1]->getPosition(), Point2I(102, 276));
   EXPECT_EQ(wins[2]->getPosition(), Point2I(2, 254)) << "a third window would end beyond the 250-wide parent";
   for (GuiWindowCtrl* win : wins)
      EXPECT_LE(win->getPosition().x + win->getExtent().x, 250);
}

// The first slot would end at 2 + 98 = 100, one pixel beyond this 99-wide parent. The refused
// click must leave the bounds untouched.
TEST_F(GuiWindow, MinimizeIsRefusedInASmallParent)
{
   GuiControl* small = makeControl(mCanvas, RectI(0, 0, 99, 300));
   GuiWindowCtrl* win = window(RectI(0, 0, 90, 100), small);
   minimize(win);
   EXPECT_FALSE(win->isMinimized());
   EXPECT_EQ(win->getBounds(), RectI(0, 0, 90, 100));
}

// Three sets of bounds are in play: normal, minimized and maximized. Going straight from minimized
// to maximized must not record the small bar as the bounds to restore, or the second click would
// shrink the window to it.
TEST_F(GuiWindow, MaximizingAMinimizedWindowRestoresTheBoundsFromBeforeMinimizing)
{
   GuiWindowCtrl* win = window(RectI(40, 50, 300, 200));
   minimize(win);
   maximize(win);
   EXPECT_TRUE(win->isMaximized());
   EXPECT_FALSE(win->isMinimized());
   EXPECT_EQ(win->getBounds(), RectI(0, 0, 800, 600));
   maximize(win);
   EXPECT_FALSE(win->isMaximized());
   EXPECT_EQ(win->getBounds(), RectI(40, 50, 300, 200));
}

TEST_F(GuiWindow, AReleaseOutsideThePressedButtonDoesNothing)
{
   // A counter rather than a flag, so that a command run twice would show as well.
   Con::setVariable("$closed", "0");
   GuiWindowCtrl* win = window(RectI(100, 100, 300, 200));
   win->setField("closeCommand", "$closed = $closed + 1;");
   const Point2I close = centreOf(win, win->getCloseButtonRect());
   win->onMouseDown(at(close.x, close.y));
   // The buttons are 16 pixels wide, so 40 pixels from the centre is well outside. The command
   // must not run, yet the release still has to give up the mouse lock.
   win->onMouseUp(at(close.x + 40, close.y));
   EXPECT_EQ(Con::getIntVariable("$closed"), 0);
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   const Point2I minimizeButton = centreOf(win, win->getMinimizeButtonRect());
   win->onMouseDown(at(minimizeButton.x, minimizeButton.y));
   win->onMouseUp(at(minimizeButton.x, minimizeButton.y + 30));
   EXPECT_FALSE(win->isMinimized());
   click(win, close);
   EXPECT_EQ(Con::getIntVariable("$closed"), 1);
}

TEST_F(GuiWindow, TitleDragsMoveInsideTheParentUnlessTheWindowCannotMove)
{
   GuiWindowCtrl* win = window(RectI(100, 100, 300, 200));
   // The press lies in the 20-pixel title. The window moves by the pointer's offset from the
   // press, (50, 20), and so goes from (100, 100) to (150, 120).
   win->onMouseDown(at(200, 105));
   win->onMouseDragged(at(250, 125));
   EXPECT_EQ(win->getPosition(), Point2I(150, 120));
   // Unclamped, this would put the window at (1100, -305). The limits are 800 - 300 = 500 across
   // and 0 at the top.
   win->onMouseDragged(at(1200, -300));
   EXPECT_EQ(win->getPosition(), Point2I(500, 0)) << "kept inside the 800 x 600 parent";
   win->onMouseUp(at(1200, -300));

   win->setField("canMove", "0");
   // The window now sits at (500, 0), so this press is again on its title.
   win->onMouseDown(at(600, 5));
   win->onMouseDragged(at(500, 50));
   win->onMouseUp(at(500, 50));
   EXPECT_EQ(win->getPosition(), Point2I(500, 0));
}

TEST_F(GuiWindow, ResizingStopsAtMinExtentWhateverMinSizeSays)
{
   GuiWindowCtrl* win = window(RectI(100, 100, 300, 200));
   win->setField("minExtent", "120 90");
   win->setField("minSize", "10 10");
   // Pressed 5 pixels inside the corner, then pulled 295 left and 195 up. That would leave 5 x 5,
   // below both limits, so the result tells which one holds: minExtent's 120 x 90.
   win->onMouseDown(at(100 + 295, 100 + 195));
   win->onMouseDragged(at(100, 100));
   win->onMouseUp(at(100, 100));
   EXPECT_EQ(win->getBounds(), RectI(100, 100, 120, 90));

   win->setField("resizeHeight", "0");
   // The window is now 120 x 90, so the corner press moves to (215, 185).
   win->onMouseDown(at(100 + 115, 100 + 85));
   win->onMouseDragged(at(100 + 215, 100 + 185));
   win->onMouseUp(at(100 + 215, 100 + 185));
   EXPECT_EQ(win->getExtent(), Point2I(220, 90)) << "only the width follows";
}

// The pushed cursor id is static state shared by all controls, so the order of the points matters.
// Moving from the corner to one band replaces the id, the middle of the window pops it to -1, and
// the last corner point checks that a cursor can be pushed again after that.
TEST_F(GuiWindow, BandCursorsArePushedAndPopped)
{
   GuiWindowCtrl* win = window(RectI(0, 0, 300, 200));
   GuiCursor* cursor = nullptr;
   bool show = true;
   const struct
   {
      Point2I point;
      S32 cursorId;
   } cases[] = {{{295, 195}, 8}, {{100, 195}, 4}, {{295, 100}, 3}, {{100, 100}, -1}, {{295, 195}, 8}};
   for (const auto& c : cases)
   {
      win->chooseCursor(cursor, show, at(c.point.x, c.point.y));
      EXPECT_EQ(GuiControl::pushedCursorId, c.cursorId) << c.point.x << " " << c.point.y;
   }
   win->setField("resizeWidth", "0");
   win->chooseCursor(cursor, show, at(295, 195));
   EXPECT_EQ(GuiControl::pushedCursorId, 4) << "without width resizing the corner resizes the height";
   // Moves off the bands once more, so no pushed cursor is left behind in the shared state.
   win->chooseCursor(cursor, show, at(100, 100));
}

TEST_F(GuiWindow, TabWrapsAroundInsideTheWindow)
{
   GuiControlProfile* tabable = makeProfile("TabProfile");
   tabable->mTabable = true;
   tabable->mCanKeyFocus = true;
   GuiWindowCtrl* win = window(RectI(0, 0, 300, 200));
   GuiControl* first = makeControl(win, RectI(10, 30, 50, 20), tabable);
   GuiControl* second = makeControl(win, RectI(10, 60, 50, 20), tabable);
   for (GuiControl* control : {first, second})
      control->setActive(true);
   EXPECT_EQ(win->nextFocusable(first), second);
   EXPECT_EQ(win->nextFocusable(second), first) << "Tab wraps to the first control";
   // Read straight after the wrap, when the window's first responder must be the control the
   // search returned.
   EXPECT_EQ(win->getFirstResponder(), first);
   EXPECT_EQ(win->prevFocusable(first), second) << "shift+Tab wraps to the last control";
   // A sibling of the window is not among its controls, so the search has no place to start from
   // and returns null.
   GuiControl* outside = makeControl(mDesk, RectI(0, 0, 10, 10), tabable);
   EXPECT_EQ(win->nextFocusable(outside), nullptr);
}

// The cycle follows tab indices, not child order, which changes as each selected window moves to
// the front. After window 1 is selected the desk holds 0, 2, 1; stepping through the children from
// there would wrap to 0, whereas the expected next window is 2.
TEST_F(GuiWindow, ControlTabCyclesThroughSiblingWindows)
{
   GuiWindowCtrl* wins[3];
   GuiControl* fields[3];
   for (S32 i = 0; i < 3; i++)
   {
      // Each window keeps a focused child from before it joins the desk.
      wins[i] = makeControl<GuiWindowCtrl>(nullptr, RectI(10 * i, 10 * i, 200, 150), mSkin);
      fields[i] = makeControl(wins[i], RectI(10, 30, 50, 20), mSkin);
      wins[i]->rememberFirstResponder(fields[i]);
      mDesk->addObject(wins[i]);
      // The index comes from the order of joining the desk.
      EXPECT_EQ(wins[i]->getTabIndex(), i);
   }
   GuiEventRecord controlTab;
   controlTab.keyCode = KEY_TAB;
   controlTab.modifier = 0x04;
   GuiWindowCtrl* current = wins[0];
   const S32 expected[] = {1, 2, 0, 1};
   for (S32 next : expected)
   {
      // The key goes to the window selected last, as each window looks for its successor from its
      // own index.
      EXPECT_TRUE(current->onKeyDown(controlTab));
      EXPECT_EQ(mDesk->last(), wins[next]) << "the selected window is moved to the front";
      EXPECT_EQ(mCanvas->getFirstResponder(), fields[next]) << "and its field has the keyboard";
      current = wins[next];
   }
}

TEST_F(GuiWindow, FieldsAndDefaultsFromScript)
{
   const std::string id = Con::evaluate("return new GuiWindowCtrl() { text = \"Hello\"; canClose = false; };");
   // Stops here if the object could not be created, because each later check reads a field through
   // this id.
   ASSERT_NE(id, "0");
   auto field = [&](const char* name) { return std::string(Con::evaluate(("return " + id + "." + name + ";").c_str())); };
   EXPECT_EQ(field("extent"), "100 200");
   EXPECT_EQ(field("minSize"), "50 50");
   EXPECT_EQ(field("canClose"), "0");
   EXPECT_EQ(field("canMaximize"), "1");
   EXPECT_EQ(field("closeCommand"), "");
   EXPECT_EQ(field("text"), "Hello");
}
