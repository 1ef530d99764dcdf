// The console views without a window: the log view growing with the log and following its
// newest line only while scrolled to the bottom, its cells widening and its level colours; the
// command line's Page keys and Tab completion; and the expression view.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/console/guiConsole.h"
#include "gui/controls/console/guiConsoleEditCtrl.h"
#include "gui/controls/console/guiConsoleTextCtrl.h"
#include "gui/controls/guiTextEditTestSupport.h"

using namespace GuiKeys;

namespace
{
// The views take their lines from the console's log, so the tests print to the console, call
// preRender to make the view catch up, and then compare sizes and scroll positions.
class GuiConsoleViewsTest : public GuiFontTest
{
protected:
   void SetUp() override
   {
      GuiFontTest::SetUp();
      // The log is shared by the whole console. Clearing it after the base set-up also drops what
      // was printed up to then.
      Con::cls();
   }

   // A borderless 300 x 100 scroll control with its vertical bar always shown, inside a dialog.
   GuiScrollCtrl* makeScroll(GuiControl* parent)
   {
      // With no border, the scroll control's content height is not reduced by one, which leaves
      // the scroll bars as the only thing taking room.
      GuiControlProfile* profile = makeProfile("ConsoleScrollProfile");
      profile->mBorderThickness = 0;
      GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(nullptr, RectI(0, 0, 300, 100), profile);
      scroll->setField("hScrollBar", "alwaysOff");
      scroll->setField("vScrollBar", "alwaysOn");
      parent->addObject(scroll);
      return scroll;
   }

   // A log view inside a scroll control, caught up with the log.
   GuiConsole* makeLogView()
   {
      mScroll = makeScroll(mCanvas);
      GuiConsole* view = new GuiConsole;
      view->changeProfile(fontProfile("ConsoleViewProfile"));
      EXPECT_TRUE(view->registerObject());
      mScroll->addObject(view);
      // This first pass takes in the lines already logged, so a test starts from a view that is up
      // to date.
      view->preRender();
      return view;
   }

   static void printLines(S32 count, const char* prefix)
   {
      for (S32 i = 0; i < count; i++)
         Con::printf("%s %d", prefix, i);
   }

   // Only the count is kept; the entry pointer is not used once the log is unlocked. Tests compare
   // against this length and not against the number of lines they printed, because the log may
   // hold others.
   static U32 logLength()
   {
      ConsoleLogEntry* log = nullptr;
      U32 count = 0;
      Con::lockLog(log, count);
      Con::unlockLog();
      return count;
   }

   // Set by makeLogView and null in tests that build their own controls.
   GuiScrollCtrl* mScroll = nullptr;
};
} // namespace

// Three batches are printed: one while the view is at the bottom, one after scrolling to the top,
// and one after returning to the bottom. In each case the view must take in the lines; only the
// scroll position differs.
TEST_F(GuiConsoleViewsTest, TheLogViewFollowsTheBottomUnlessScrolledUp)
{
   GuiConsole* view = makeLogView();
   printLines(40, "line");
   view->preRender();
   EXPECT_EQ(view->getSize().y, S32(logLength()));
   EXPECT_EQ(view->getExtent().y, S32(logLength()) * view->getCellSize().y);
   // The log must be taller than the visible area, otherwise the view would be at the bottom
   // whatever it did.
   ASSERT_GT(view->getExtent().y, mScroll->getContentExtent().y);
   EXPECT_TRUE(mScroll->isAtBottom()) << "the newest line is in view";

   mScroll->scrollToPosition(0, 0);
   printLines(10, "more");
   view->preRender();
   EXPECT_EQ(view->getSize().y, S32(logLength()));
   EXPECT_EQ(mScroll->getScrollPosition().y, 0) << "a view scrolled up stays where it is";

   // The target is far past the end and relies on being limited to the last valid position, the
   // view's height less the visible height, as checked below.
   mScroll->scrollToPosition(0, 1 << 20);
   printLines(10, "again");
   view->preRender();
   EXPECT_TRUE(mScroll->isAtBottom());
   EXPECT_EQ(mScroll->getScrollPosition().y, view->getExtent().y - mScroll->getContentExtent().y);
}

TEST_F(GuiConsoleViewsTest, AViewTallerThanTheLogStillMeasuresItsLines)
{
   // The view keeps its default extent and is not put in a scroll control, so it starts with more
   // one-pixel rows than the log has lines. It must still measure the new line and take its row
   // height from the font.
   GuiConsole* view = new GuiConsole;
   view->changeProfile(fontProfile("TallConsoleProfile"));
   ASSERT_TRUE(view->registerObject());
   mCanvas->addObject(view);
   Con::cls();
   Con::printf("one short line");
   ASSERT_LT(S32(logLength()), view->getExtent().y) << "64 one-pixel rows are more than the log";
   view->preRender();
   EXPECT_GT(view->getCellSize().x, 40);
   EXPECT_EQ(view->getCellSize().y, S32(view->getControlProfile()->mFont->getHeight()));
   EXPECT_EQ(view->getExtent().y, S32(logLength()) * view->getCellSize().y);
}

TEST_F(GuiConsoleViewsTest, CellsWidenWithTheWidestNewLineAndNeverNarrow)
{
   GuiConsole* view = makeLogView();
   Con::printf("a fairly long line of text for the log view");
   view->preRender();
   // The width is remembered because the shorter line that follows must leave it unchanged.
   const S32 wide = view->getCellSize().x;
   EXPECT_GT(wide, 100);
   Con::printf("short");
   view->preRender();
   EXPECT_EQ(view->getCellSize().x, wide);
   EXPECT_EQ(view->getExtent().x, wide);
}

TEST_F(GuiConsoleViewsTest, PageKeysScrollTheSiblingScrollControlOrFallToTheEditField)
{
   // The scroll control is not a direct sibling of the edit field but a child of one, so the
   // search has to look inside the siblings.
   GuiControl* dialog = makeControl(mCanvas, RectI(0, 0, 640, 480));
   GuiControl* holder = makeControl(dialog, RectI(0, 0, 320, 120));
   GuiScrollCtrl* scroll = makeScroll(holder);
   // The child is 1000 high in a control 100 high, which leaves room to page down.
   makeControl(scroll, RectI(0, 0, 280, 1000));
   GuiConsoleEditCtrl* edit = makeControl<GuiConsoleEditCtrl>(dialog, RectI(0, 130, 300, 24), fontProfile("ConsoleEdit"));
   // The layout is brought up to date before the keys are sent, so paging works with the child's
   // real height.
   scroll->updateLayout();

   EXPECT_TRUE(edit->onKeyDown(key(KEY_PAGE_DOWN)));
   const S32 paged = scroll->getScrollPosition().y;
   EXPECT_GT(paged, 0) << "the scroll control found inside a sibling pages down";
   EXPECT_TRUE(edit->onKeyDown(key(KEY_PAGE_UP)));
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   EXPECT_TRUE(edit->usesSiblingScroller());

   // Without any scroll control, the keys become the edit field's for good.
   holder->deleteObject();
   // The typed text shows that the Page key is swallowed without changing the field's content.
   typeText(edit, "abc");
   EXPECT_TRUE(edit->onKeyDown(key(KEY_PAGE_UP))) << "the command line swallows every key";
   EXPECT_FALSE(edit->usesSiblingScroller());
   EXPECT_STREQ(edit->getText8(), "abc");
}

TEST_F(GuiConsoleViewsTest, TabCompletesThroughTheConsole)
{
   // Defining a function gives the console a name to complete: the 22 typed characters grow to its
   // full 27, and the cursor must move to the new end.
   Con::evaluate("function consoleViewCompletionTarget() {}");
   GuiConsoleEditCtrl* edit = makeControl<GuiConsoleEditCtrl>(mCanvas, RectI(0, 0, 300, 24), fontProfile("TabEdit"));
   typeText(edit, "consoleViewCompletionT");
   EXPECT_TRUE(edit->onKeyDown(key(KEY_TAB)));
   EXPECT_STREQ(edit->getText8(), "consoleViewCompletionTarget");
   EXPECT_EQ(edit->getCursorPos(), S32(strlen("consoleViewCompletionTarget")));
}

TEST_F(GuiConsoleViewsTest, TheExpressionViewShowsTheValueWithoutAssigningVariables)
{
   GuiControlProfile* profile = fontProfile("ExpressionProfile");
   profile->mAutoSizeWidth = true;
   profile->mAutoSizeHeight = true;
   GuiConsoleTextCtrl* view = makeControl<GuiConsoleTextCtrl>(mCanvas, RectI(5, 5, 10, 10), profile);
   // $temp gets a known value so that an evaluation which used that variable for its result would
   // be noticed.
   Con::setVariable("$temp", "kept");
   Con::setVariable("$score", "41");
   view->setExpression("$score + 1");
   view->preRender();
   EXPECT_EQ(view->getResult(), "42");
   EXPECT_STREQ(Con::getVariable("$temp"), "kept");
   // The control's value is the expression as it was set; the computed 42 is available only
   // through getResult.
   EXPECT_STREQ(view->getValue(), "$score + 1");
   // With both auto-size flags set, the 10 x 10 control takes the size of the result's text plus 4
   // pixels in each direction, while its position stays put.
   const S32 height = S32(profile->mFont->getHeight()) + 4;
   EXPECT_EQ(view->getExtent(), Point2I(S32(profile->mFont->getStrWidth("42")) + 4, height));
   EXPECT_EQ(view->getPosition(), Point2I(5, 5));
}
