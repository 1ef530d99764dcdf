// Message vectors and their view: the insertion rules of the script methods, spectators told of
// every line, the dump file with CR LF lines, link detection that ignores letter case, wrapping
// at the last space that fits, and a click on a link (with a real font, no window).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "gui/controls/guiFontTest.h"
#include "gui/utility/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"
#include "platform/platformPath.h"
#include "support/consoleCapture.h"

namespace
{
// Runs a message vector and its view through script statements and direct calls, then reads the
// state back through C++ getters. The fixture registers the vector as TestVector before each test,
// because the evaluated statements find it by that name. Tests that need a view make one with
// makeView, attach it to the vector, and check the layouts and height that follow from the lines.
// Wrapping and link search are also called directly on the view, with no vector attached.
class MessageVectors : public GuiFontTest
{
protected:
   void SetUp() override
   {
      GuiFontTest::SetUp();
      mVector = new MessageVector;
      ASSERT_TRUE(mVector->registerObject("TestVector"));
   }
   void TearDown() override
   {
      // The pointer is null here if the test has already deleted the vector itself, as the view
      // test does; the check avoids a second delete.
      if (mVector)
         mVector->deleteObject();
      GuiFontTest::TearDown();
   }

   // An awake view of the width, with the font profile, named TestView.
   GuiMessageVectorCtrl* makeView(S32 width)
   {
      GuiMessageVectorCtrl* view = new GuiMessageVectorCtrl;
      view->changeProfile(fontProfile("MessageViewProfile"));
      EXPECT_TRUE(view->registerObject("TestView"));
      // The height of 10 is only a start value: once lines are attached the view sets its own
      // height from its rows.
      view->resize(Point2I(0, 0), Point2I(width, 10));
      // Joining the canvas is what wakes the view, so the profile, name and size are set before
      // it.
      mCanvas->addObject(view);
      EXPECT_TRUE(view->isAwake());
      return view;
   }

   // The text must be a single expression without a semicolon, since "return" and ";" are put
   // around it. A method without a result gives an empty string.
   static std::string eval(const std::string& statement) { return Con::evaluate(("return " + statement + ";").c_str()); }

   SimObjectPtr<MessageVector> mVector;
};

TEST_F(MessageVectors, InsertionRules)
{
   struct Case
   {
      const char* statement;
      const char* result;
      const char* lines; // tags in order after the statement
   };
   // The cases share one vector and build on each other, so their order matters. An insert
   // position may equal the line count, which appends: 2 is accepted with two lines, while 4 is
   // refused with three. A delete index must be below the count, so 4 is refused with four lines.
   const Case cases[] = {
      {"TestVector.pushBackLine(\"b\", 2)", "", "2"},
      {"TestVector.pushFrontLine(\"a\")", "", "0 2"},
      {"TestVector.insertLine(2, \"c\", 3)", "1", "0 2 3"},
      {"TestVector.insertLine(4, \"x\", 9)", "0", "0 2 3"},
      {"TestVector.insertLine(-1, \"x\", 9)", "0", "0 2 3"},
      {"TestVector.insertLine(1, \"m\", 5)", "1", "0 5 2 3"},
      {"TestVector.deleteLine(4)", "0", "0 5 2 3"},
      {"TestVector.deleteLine(0)", "1", "5 2 3"},
      {"TestVector.popFrontLine()", "1", "2 3"},
      {"TestVector.popBackLine()", "1", "2"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(eval(c.statement), c.result) << c.statement;
      std::string tags;
      for (U32 i = 0; i < mVector->getNumLines(); ++i)
         tags += (i ? " " : "") + std::to_string(mVector->getLine(i).messageTag);
      EXPECT_EQ(tags, c.lines) << c.statement;
   }
   // Only the line "b" with tag 2 is left after the table, so tag 7 has no match.
   EXPECT_EQ(eval("TestVector.getLineTextByTag(2)"), "b");
   EXPECT_EQ(eval("TestVector.getLineIndexByTag(7)"), "-1");
   eval("TestVector.clear()");
   startConsoleCapture();
   EXPECT_EQ(eval("TestVector.popBackLine()"), "0");
   EXPECT_NE(takeConsoleCapture().find("MessageVector::popBackLine(): underflow"), std::string::npos);
}

TEST_F(MessageVectors, DumpWritesTheCountAndTaggedLinesWithCrLf)
{
   mVector->pushBackLine("hello there", 3);
   mVector->pushBackLine("tab\there", 7);
   startConsoleCapture();
   eval("TestVector.dump(\"dump.txt\", \"header\")");
   EXPECT_NE(takeConsoleCapture().find("Dumping message vector TestVector to dump.txt..."), std::string::npos);
   // The file goes where script files are written: the user's data folder for the game.
   std::ifstream file(getPrefsPath("dump.txt"), std::ios::binary);
   ASSERT_TRUE(file.good());
   std::stringstream contents;
   contents << file.rdbuf();
   // The header comes first, then the line count, then each line as tag, space and text. The tab
   // inside the second message is written as a backslash and a t. The file is read in binary mode
   // so that the CR LF pairs arrive unchanged.
   EXPECT_EQ(contents.str(), "header\r\n2\r\n3 hello there\r\n7 tab\\there\r\n");
}

TEST_F(MessageVectors, ViewsFollowTheVectorAndEndOneRowHighWhenItGoes)
{
   mVector->pushBackLine("one", 1);
   mVector->pushBackLine("two", 2);
   GuiMessageVectorCtrl* view = makeView(300);
   EXPECT_EQ(eval("TestView.attach(TestVector)"), "1");
   EXPECT_EQ(view->getLayouts().size(), 2u);
   // Two short lines take one row each at this width, so half the height is one row.
   const S32 row = view->getExtent().y / 2;
   mVector->pushBackLine("three", 3);
   EXPECT_EQ(view->getExtent().y, row * 3);
   eval("TestView.detach()");
   EXPECT_TRUE(view->getLayouts().empty());
   view->attach(mVector);
   mVector->deleteObject();
   EXPECT_FALSE(view->isAttached());
   EXPECT_TRUE(view->getLayouts().empty());
   // Without a vector the view keeps the height of one row instead of shrinking to zero.
   EXPECT_EQ(view->getExtent().y, row);
}

TEST_F(MessageVectors, LinksAreFoundIgnoringCaseAndClicksReportThem)
{
   GuiMessageVectorCtrl* view = makeView(600);
   view->setDataField(StringTable::insert("allowedMatches"), "0", "http");
   view->setDataField(StringTable::insert("allowedMatches"), "1", "abc");
   const auto matches = view->findMatches("see ABC://Site and http://x.y/z\tend");
   ASSERT_EQ(matches.size(), 2u);
   EXPECT_EQ(matches[0].matchIndex, 1);
   EXPECT_EQ(matches[0].first, 4);
   EXPECT_EQ(matches[0].last, 13);
   EXPECT_EQ(matches[1].matchIndex, 0);
   EXPECT_EQ(matches[1].first, 19);
   EXPECT_EQ(matches[1].last, 30); // the tab ends the link

   // The callback is found through the view's object name and leaves the link in a global that the
   // test can read.
   Con::evaluate("function TestView::urlClickCallback(%this, %url) { $clicked = %url; }");
   mVector->pushBackLine("ABC://Site", 1);
   view->attach(mVector);
   GuiEventRecord click;
   // Mouse events carry canvas coordinates. The point (3, 3) lies in the first row, on the link
   // that starts the line.
   click.mousePoint = view->localToCanvas(Point2I(3, 3));
   view->onMouseDown(click);
   view->onMouseUp(click);
   // The link is reported in the letter case of the message, although the pattern is lower case.
   EXPECT_EQ(Con::getVariable("$clicked"), std::string("ABC://Site"));
}

TEST_F(MessageVectors, LongLinesWrapAtTheLastSpaceThatFits)
{
   GuiMessageVectorCtrl* view = makeView(300);
   GFont* font = view->getControlProfile()->mFont;
   const char* text = "alpha beta gamma delta";
   // Wide enough for "alpha beta g" but not for the whole line.
   const S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>("alpha beta g")));
   const auto ranges = view->wrapText(text, width);
   ASSERT_GE(ranges.size(), 2u);
   EXPECT_EQ(ranges[0].first, 0);
   // "alpha" is 0 to 4, "beta" is 6 to 9, and the space at 10 ends the row, so "gamma" starts the
   // next one at 11.
   EXPECT_EQ(ranges[0].last, 10); // the space after "beta" stays on the first row
   EXPECT_EQ(ranges[1].first, 11);
   // A line break belongs to neither row: "one" is 0 to 2, the break is 3, "two" is 4 to 6. The
   // break at the end starts no third row.
   const auto lines = view->wrapText("one\ntwo\n", 300);
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_EQ(lines[1].first, 4);
   EXPECT_EQ(lines[1].last, 6);
   const auto empty = view->wrapText("", 300);
   ASSERT_EQ(empty.size(), 1u);
   // Empty text still gets a row; with inclusive ends, a last position of -1 marks it as holding
   // no characters.
   EXPECT_EQ(empty[0].last, -1);
}
} // namespace
