// The debugger's file view without a window: splitting a file into lines, tabs, reading only
// what the file holds, search that goes on from the last match and starts over after the end,
// the variable under the mouse and the watch a double click sets, and the break-point margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "gui/controls/console/dbgFileView.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "support/consoleCapture.h"

using namespace GuiKeys;

namespace
{
// The fixture supplies a real font, which the tests need because they turn character positions
// into pixels and back through the view's mouse handling.
class DbgFileViewTest : public GuiFontTest
{
protected:
   // A view named TestDbgView, 400 x 200, on the canvas, showing the text.
   DbgFileView* makeView(const std::string& text)
   {
      // The view is registered under a fixed name so that scripts can call methods on TestDbgView
      // and the view's callbacks can be defined in that namespace. Only one view may hold the name
      // at a time.
      DbgFileView* view = new DbgFileView;
      view->changeProfile(fontProfile("DbgViewProfile"));
      EXPECT_TRUE(view->registerObject("TestDbgView"));
      view->resize(Point2I(0, 0), Point2I(400, 200));
      mCanvas->addObject(view);
      view->setText(text.c_str(), U32(text.size()));
      return view;
   }

   // The texts are copied, so the result stays usable after the view is given another text.
   static std::vector<std::string> lineTexts(const DbgFileView* view)
   {
      std::vector<std::string> texts;
      for (const DbgFileView::FileLine& line : view->getLines())
         texts.push_back(line.text);
      return texts;
   }

   // The canvas point over the character at that index of the line (0-based row).
   static Point2I pointAt(DbgFileView* view, S32 row, U32 index)
   {
      // The row is not checked against the number of lines, so it must be one the view holds.
      const std::string& text = view->getLines()[U32(row)].text;
      GFont* font = view->getControlProfile()->mFont;
      // The x is the text's left edge plus the width of the characters before the index, plus one
      // pixel to land inside the character. For index 0 that is TextOffset + 1.
      const S32 x = DbgFileView::TextOffset + S32(font->getStrNWidth(text.c_str(), index)) + 1;
      // Cursor positions and mouse events are in canvas coordinates, hence the conversion from the
      // view's own.
      return view->localToCanvas(Point2I(x, row * view->getCellSize().y + 2));
   }

   static std::string eval(const char* expression)
   {
      return Con::evaluate((std::string("return ") + expression + ";").c_str());
   }
};
} // namespace

TEST_F(DbgFileViewTest, TextIsSplitAtLineFeedsWithTabsExpanded)
{
   struct Case
   {
      std::string text;
      std::vector<std::string> lines;
   };
   // A carriage return before a line feed is dropped, an empty line in the middle is kept, and a
   // final line feed does not open another line. A tab becomes three spaces whatever its column:
   // "x\ty\t" gives "x   y   ", and a leading tab in the next test also gives three.
   const Case cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"x\ty\t", {"x   y   "}},
      {"", {}},
   };
   DbgFileView* view = makeView("");
   for (const Case& c : cases)
   {
      view->setText(c.text.c_str(), U32(c.text.size()));
      EXPECT_EQ(lineTexts(view), c.lines) << c.text;
      // The size is counted in cells: one column and a row for each line, so an empty text has no
      // rows.
      EXPECT_EQ(view->getSize(), Point2I(1, S32(c.lines.size())));
   }
}

TEST_F(DbgFileViewTest, OpenReadsTheFileOnceAndKeepsTheViewWhenItCannot)
{
   mImages->writeFile("script.cs", "first\n\tsecond\n");
   DbgFileView* view = makeView("");
   EXPECT_EQ(eval("TestDbgView.open(\"script.cs\")"), "1");
   EXPECT_EQ(lineTexts(view), (std::vector<std::string>{"first", "   second"}));
   // The cell has to be wider than the margin, or there would be no room for the text drawn after
   // it.
   EXPECT_GT(view->getCellSize().x, DbgFileView::TextOffset);

   // The same file again is not read again.
   mImages->writeFile("script.cs", "changed\n");
   // Opening the file already shown reports success without reading it, so the view keeps "first"
   // although the file now says "changed".
   EXPECT_EQ(eval("TestDbgView.open(\"script.cs\")"), "1");
   EXPECT_EQ(lineTexts(view).front(), "first");

   // The capture has to start before the failing open, or its message would be missed.
   startConsoleCapture();
   EXPECT_EQ(eval("TestDbgView.open(\"missing.cs\")"), "0");
   EXPECT_NE(takeConsoleCapture().find("DbgFileView: unable to open file missing.cs."), std::string::npos);
   // A failed open leaves the two lines of the earlier file in place.
   EXPECT_EQ(lineTexts(view).size(), 2u);
   EXPECT_EQ(eval("TestDbgView.open(\"\")"), "0");
}

TEST_F(DbgFileViewTest, FindStringGoesOnFromTheLastMatchAndStartsOverAfterTheEnd)
{
   DbgFileView* view = makeView("foo bar foo\nnothing here\nFOO\n");
   struct Step
   {
      bool found;
      S32 line, start, end;
   };
   // The end is one past the match: the second "foo" starts at 8 and ends at 8 + 3 = 11. "FOO" on
   // row 2 matches because case is ignored. The search after it fails and sets everything to -1,
   // which makes the fifth call begin at the top again.
   const Step steps[] = {
      {true, 0, 0, 3}, {true, 0, 8, 11}, {true, 2, 0, 3}, {false, -1, -1, -1}, {true, 0, 0, 3},
   };
   for (const Step& step : steps)
   {
      EXPECT_EQ(eval("TestDbgView.findString(\"foo\")"), step.found ? "1" : "0");
      EXPECT_EQ(view->getFindLine(), step.line);
      EXPECT_EQ(view->getBlockStart(), step.start);
      EXPECT_EQ(view->getBlockEnd(), step.end);
      EXPECT_EQ(view->getSelectedCell().y, step.line);
   }
   // Another text starts at the top again.
   EXPECT_EQ(eval("TestDbgView.findString(\"here\")"), "1");
   EXPECT_EQ(view->getFindLine(), 1);
   EXPECT_EQ(eval("TestDbgView.findString(\"\")"), "0");
}

TEST_F(DbgFileViewTest, TheVariableUnderTheMouseIsWatchedAndADoubleClickSetsAWatch)
{
   Con::evaluate("function DbgSetCursorWatch(%name) { $cursorWatch = %name; $cursorWatchCalls++; }"
                 "function TestDbgView::onSetWatch(%this, %name) { $setWatch = %name; }");
   struct Case
   {
      const char* line;
      U32 under;
      const char* variable;
   };
   // Index 11 is the "b" after the "::", so the name must be followed through the namespace
   // separator and back to its "$" at index 5. In the last case the mouse is on the "+", and a
   // variable elsewhere on the line must not be picked up.
   const Case cases[] = {
      {"echo($foo::bar);", 11, "$foo::bar"},
      {"echo($foo::bar);", 5, "$foo::bar"},
      {"%x = 1;", 1, "%x"},
      {"plain words", 3, ""},
      {"a + $b", 2, ""},
   };
   for (const Case& c : cases)
   {
      DbgFileView* view = makeView(std::string(c.line) + "\nsecond\n");
      view->setCurrentLine(1, true);
      // Starting from "unset" tells a callback made with an empty name from no callback at all.
      Con::setVariable("$cursorWatch", "unset");
      mCanvas->setCursorPos(pointAt(view, 0, c.under));
      // The variable under the mouse is worked out in preRender from the cursor position; no mouse
      // event is sent for it.
      view->preRender();
      EXPECT_EQ(view->getMouseOverVariable(), c.variable) << c.line;
      EXPECT_STREQ(Con::getVariable("$cursorWatch"), c.variable) << c.line;

      Con::setVariable("$setWatch", "none");
      view->onMouseDown(click(pointAt(view, 0, c.under), 2));
      view->onMouseUp(click(pointAt(view, 0, c.under)));
      if (c.variable[0])
      {
         EXPECT_STREQ(Con::getVariable("$setWatch"), c.variable) << c.line;
         const std::string line = c.line;
         // For "$foo::bar" the marked block runs from 5 to 5 + 9 = 14, the whole name whichever of
         // its characters was clicked.
         EXPECT_EQ(view->getBlockStart(), S32(line.find(c.variable)));
         EXPECT_EQ(view->getBlockEnd(), S32(line.find(c.variable) + strlen(c.variable)));
      }
      else
         EXPECT_STREQ(Con::getVariable("$setWatch"), "none") << c.line;
      // The next case registers a new view as TestDbgView, so this one has to give up the name
      // first.
      view->deleteObject();
   }
}

// The count is traced over five frames: $x once for two frames, $y once, then two empty reports, 1
// + 1 + 2 = 4.
TEST_F(DbgFileViewTest, TheSameVariableIsReportedOnceUntilTheMouseLeavesIt)
{
   Con::evaluate("function DbgSetCursorWatch(%name) { $cursorWatch = %name; $cursorWatchCalls++; }");
   DbgFileView* view = makeView("$x = $y;\n");
   view->setCurrentLine(1, true);
   Con::setVariable("$cursorWatchCalls", "0");
   mCanvas->setCursorPos(pointAt(view, 0, 1));
   view->preRender();
   view->preRender();
   EXPECT_EQ(Con::getIntVariable("$cursorWatchCalls"), 1);
   mCanvas->setCursorPos(pointAt(view, 0, 6));
   view->preRender();
   EXPECT_STREQ(Con::getVariable("$cursorWatch"), "$y");
   // Off any variable the empty watch goes out every frame.
   mCanvas->setCursorPos(pointAt(view, 0, 3));
   view->preRender();
   view->preRender();
   EXPECT_EQ(Con::getIntVariable("$cursorWatchCalls"), 4);
   EXPECT_STREQ(Con::getVariable("$cursorWatch"), "");
}

TEST_F(DbgFileViewTest, MarginClicksSetAndRemoveBreakPointsOnlyWhereAllowed)
{
   Con::evaluate("function TestDbgView::onSetBreakPoint(%this, %line) { $breakEvent = \"set\" SPC %line; }"
                 "function TestDbgView::onRemoveBreakPoint(%this, %line) { $breakEvent = \"remove\" SPC %line; }");
   DbgFileView* view = makeView("one\ntwo\nthree\n");
   Con::evaluate("TestDbgView.setBreakPosition(2); TestDbgView.setBreak(0); TestDbgView.setBreak(99);");
   EXPECT_TRUE(view->getLines()[1].breakPosition);
   EXPECT_FALSE(view->getLines()[0].breakOnLine);
   const S32 rowHeight = view->getCellSize().y;
   // Clicks at x 6, inside the margin, and returns what the callback recorded, or "none" if none
   // was called. The row counts from 0 but the callback gets a line counted from 1, so row 1
   // reports "set 2". The press alone is enough.
   auto marginClick = [&](S32 row) {
      Con::setVariable("$breakEvent", "none");
      view->onMouseDown(click(view->localToCanvas(Point2I(6, row * rowHeight + 2))));
      return std::string(Con::getVariable("$breakEvent"));
   };
   EXPECT_EQ(marginClick(1), "set 2");
   // The callbacks here only record the request; the script sets the break itself, and after that
   // the same click asks for its removal.
   Con::evaluate("TestDbgView.setBreak(2);");
   EXPECT_EQ(marginClick(1), "remove 2");
   EXPECT_EQ(marginClick(0), "none") << "no break position on the first line";
   Con::evaluate("TestDbgView.clearBreakPositions();");
   EXPECT_EQ(marginClick(1), "none");
   // The result is tab-separated with the line in its second field, -1 until a current line is
   // set.
   EXPECT_EQ(eval("TestDbgView.getCurrentLine()"), "\t-1");
   view->setCurrentLine(3, true);
   EXPECT_EQ(eval("getField(TestDbgView.getCurrentLine(), 1)"), "3");
}
