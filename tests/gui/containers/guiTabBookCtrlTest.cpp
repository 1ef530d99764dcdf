// The tab book and its pages driven through their handlers and script methods: tab rows spread
// to the book's width on every side, pages placed beside the strip, activation by click, index
// and name with "onTabSelected", pages made by addPage, and children that are not pages.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/guiTestSupport.h"

namespace
{
// These tests build a book on the canvas, add pages to it and call its handlers and script methods
// directly, then read back tab rectangles, page bounds, visibility and the active page. Selections
// are observed through a script callback that appends each announced title to $selected, so both
// order and repeats can be checked. The fixed minimum tab length keeps the expected rectangles
// independent of any font.
class GuiTabBook : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // Cleared for each test, because the callback only appends: selecting One and then Two
      // leaves "One;Two;".
      Con::setVariable("$selected", "");
      Con::evaluate("function Book::onTabSelected(%this, %text) { $selected = $selected @ %text @ \";\"; }");
   }

   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // A book named "Book" (so "onTabSelected" reaches the script) at the bounds, whose titles
   // are never measured: with MinTabWidth 100 every tab is 100 long.
   GuiTabBookCtrl* book(const RectI& bounds, const char* position = "Top")
   {
      GuiTabBookCtrl* control = new GuiTabBookCtrl;
      // EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns a
      // value.
      EXPECT_TRUE(control->registerObject("Book"));
      control->setField("MinTabWidth", "100");
      control->setField("TabPosition", position);
      control->resize(bounds.point, bounds.extent);
      mCanvas->addObject(control);
      return control;
   }

   GuiTabPageCtrl* page(GuiTabBookCtrl* book, const char* title)
   {
      // The title is set before the page joins the book, so its tab never starts out with the
      // default text. The 10 x 10 bounds don't matter, since the book places its pages itself.
      GuiTabPageCtrl* control = makeControl<GuiTabPageCtrl>(nullptr, RectI(0, 0, 10, 10), mDefaultProfile);
      control->setText(title);
      book->addObject(control);
      return control;
   }

   static std::vector<RectI> tabRects(GuiTabBookCtrl* book)
   {
      std::vector<RectI> rects;
      for (const GuiTabBookCtrl::TabHeader& tab : book->getTabs())
         rects.push_back(tab.rect);
      return rects;
   }

   // The point is in canvas coordinates. The books here sit at the canvas origin, so it can be
   // read as a point in the book too.
   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }
};
} // namespace

// Two 100-long tabs fit in 250 and the third would end at 300, so it wraps. The leftover 50 gives
// each tab of the full row 25 more, hence 125, while the last row keeps its 100. Two rows of 24
// make a 48-high strip and leave 152 for the pages.
TEST_F(GuiTabBook, FullRowsAreSpreadToTheBookWidthAndPagesStartBelowTheStrip)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   GuiTabPageCtrl* pages[3] = {page(tabs, "One"), page(tabs, "Two"), page(tabs, "Three")};
   EXPECT_EQ(tabRects(tabs), (std::vector<RectI>{RectI(0, 0, 125, 24), RectI(125, 0, 125, 24), RectI(0, 24, 100, 24)}));
   EXPECT_EQ(tabs->getTabs()[2].row, 1);
   EXPECT_EQ(tabs->getTabStripRect(), RectI(0, 0, 250, 48));
   EXPECT_EQ(tabs->getPageRect(), RectI(0, 48, 250, 152));
   for (GuiTabPageCtrl* p : pages)
      EXPECT_EQ(p->getBounds(), RectI(0, 48, 250, 152));
}

// Rows start at the book's outer edge and grow towards the pages, so on Bottom the first row is at
// 176 and the second at 152. On Left and Right the tabs run down the 200-high side: two fill it
// exactly, so nothing is spread and the third starts a second column.
TEST_F(GuiTabBook, EverySideLaysOutItsStripAndPages)
{
   const struct
   {
      const char* position;
      std::vector<RectI> tabs;
      RectI strip, pages;
   } cases[] = {
      {"Bottom", {RectI(0, 176, 125, 24), RectI(125, 176, 125, 24), RectI(0, 152, 100, 24)}, RectI(0, 152, 250, 48),
       RectI(0, 0, 250, 152)},
      {"Left", {RectI(0, 0, 24, 100), RectI(0, 100, 24, 100), RectI(24, 0, 24, 100)}, RectI(0, 0, 48, 200),
       RectI(48, 0, 202, 200)},
      {"Right", {RectI(226, 0, 24, 100), RectI(226, 100, 24, 100), RectI(202, 0, 24, 100)}, RectI(202, 0, 48, 200),
       RectI(0, 0, 202, 200)},
   };
   for (const auto& c : cases)
   {
      GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200), c.position);
      // The comma operator evaluates left to right, so the pages join in the order the expected
      // rectangles assume.
      page(tabs, "One"), page(tabs, "Two"), page(tabs, "Three");
      EXPECT_EQ(tabRects(tabs), c.tabs) << c.position;
      EXPECT_EQ(tabs->getTabStripRect(), c.strip) << c.position;
      EXPECT_EQ(tabs->getPageRect(), c.pages) << c.position;
      // Only the side positions give a tab a column; on Bottom it stays -1.
      EXPECT_EQ(tabs->getTabs()[2].column, c.position[0] == 'B' ? -1 : 1) << c.position;
      // Removes this book before the next pass registers another one under the same name.
      tabs->deleteObject();
   }
}

TEST_F(GuiTabBook, TabLengthsFollowMarginAndMinimum)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   tabs->setField("MinTabWidth", "64");
   page(tabs, "");
   EXPECT_EQ(tabs->getTabs()[0].rect.extent.x, 64) << "an empty title is at least MinTabWidth; the last row is never spread";
   // With four tabs the row breaks after the third: 3 * 64 = 192 fits in 250, but a fourth would
   // reach 256. Sharing 58 among three in whole pixels gives 19 each, so the row ends at 249, one
   // pixel short of the book's width.
   page(tabs, "");
   page(tabs, "");
   page(tabs, "");
   EXPECT_EQ(tabs->getTabs()[0].rect, RectI(0, 0, 83, 24)) << "three 64-long tabs spread over 250 (leftover 58, 19 each)";
   EXPECT_EQ(tabs->getTabs()[3].rect, RectI(0, 24, 64, 24));
}

// The wrap test also applies to the first tab of a row, so a 300-long tab in a 250-wide book
// leaves row 0 empty. The strip still counts both rows, and the tab is not cut to the book's
// width.
TEST_F(GuiTabBook, AFirstTabWiderThanTheBookStartsTheSecondRow)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   tabs->setField("MinTabWidth", "300");
   page(tabs, "Wide");
   EXPECT_EQ(tabs->getTabs()[0].rect, RectI(0, 24, 300, 24));
   EXPECT_EQ(tabs->getTabStripRect().extent.y, 48);
}

TEST_F(GuiTabBook, AddPageShowsEachNewPageAndNamesItFromTheIds)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   eval("Book.addPage()");
   eval("Book.addPage()");
   ASSERT_EQ(tabs->size(), 2u);
   GuiControl* first = static_cast<GuiControl*>(tabs->at(0));
   GuiControl* second = static_cast<GuiControl*>(tabs->at(1));
   EXPECT_FALSE(first->isVisible());
   EXPECT_TRUE(second->isVisible());
   EXPECT_EQ(tabs->getActivePage(), second);
   // Each new page is announced as it becomes active, with the default title since none was given.
   EXPECT_EQ(Con::getVariable("$selected"), std::string("TabPage;TabPage;"));
   EXPECT_EQ(std::string(second->getName()), "TabBookPage" + std::to_string(tabs->getId()) + "_" + std::to_string(second->getId()));
}

TEST_F(GuiTabBook, PagesAreSelectedByIndexNameAndClick)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   GuiTabPageCtrl* one = page(tabs, "One");
   GuiTabPageCtrl* two = page(tabs, "Two");
   // Drops whatever was recorded while the pages were added, so the final string holds only the
   // selections made below.
   Con::setVariable("$selected", "");
   eval("Book.selectPage(0)");
   EXPECT_EQ(tabs->getActivePage(), one);
   eval("Book.selectPage(2)");
   eval("Book.selectPage(-1)");
   EXPECT_EQ(tabs->getActivePage(), one) << "an index outside the pages does nothing";
   // Page names match without regard to case.
   eval("Book.selectPageName(\"tWO\")");
   EXPECT_EQ(tabs->getActivePage(), two);
   EXPECT_FALSE(one->isVisible());
   // A lone row is the last row and is not spread, so One covers x 0 to 99 and Two starts at 100.
   // The strip is 24 high, which puts y 10 inside it and y 100 below it.
   tabs->onMouseDown(at(20, 10));
   EXPECT_EQ(tabs->getActivePage(), one);
   tabs->onMouseDown(at(20, 10));
   EXPECT_EQ(Con::getVariable("$selected"), std::string("One;Two;One;One;")) << "a click on the active tab announces it again";
   tabs->onMouseDown(at(20, 100));
   EXPECT_EQ(tabs->getActivePage(), one) << "a press below the strip selects nothing";
}

TEST_F(GuiTabBook, HoveringFollowsTheStripAndLeavingClearsIt)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   page(tabs, "One");
   GuiTabPageCtrl* two = page(tabs, "Two");
   tabs->onMouseMove(at(150, 10));
   EXPECT_EQ(tabs->getHoverPage(), two);
   // The strip spans the full 250, but the two tabs end at 200, so this point is in the strip and
   // on no tab.
   tabs->onMouseMove(at(220, 10));
   EXPECT_EQ(tabs->getHoverPage(), nullptr) << "beyond the last tab of the strip";
   tabs->onMouseMove(at(150, 10));
   tabs->onMouseMove(at(150, 100));
   EXPECT_EQ(tabs->getHoverPage(), two) << "outside the strip the hover page stays";
   tabs->onMouseLeave(at(300, 100));
   EXPECT_EQ(tabs->getHoverPage(), nullptr);
}

TEST_F(GuiTabBook, ChildrenThatAreNotPagesGoToTheActivePageOrTheBooksParent)
{
   GuiControl* holder = makeControl(mCanvas, RectI(0, 0, 400, 400));
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   // The book is moved off the canvas into a holder, so that the parent receiving the stray child
   // is clearly the book's own parent.
   mCanvas->removeObject(tabs);
   holder->addObject(tabs);
   GuiControl* stray = makeControl(tabs, RectI(0, 0, 20, 20));
   EXPECT_EQ(stray->getParent(), holder) << "no page yet: the child goes to the book's parent";
   GuiTabPageCtrl* one = page(tabs, "One");
   GuiControl* button = makeControl(tabs, RectI(0, 0, 20, 20));
   EXPECT_EQ(button->getParent(), one);
   EXPECT_EQ(tabs->size(), 1u);
}

TEST_F(GuiTabBook, RemovingTheActivePageMakesTheFirstActiveWithoutShowingIt)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   GuiTabPageCtrl* one = page(tabs, "One");
   GuiTabPageCtrl* two = page(tabs, "Two");
   // Adding Two made it active and hid One. Deleting it passes the active role to One but leaves
   // One's visibility as it was.
   two->deleteObject();
   EXPECT_EQ(tabs->getActivePage(), one);
   EXPECT_FALSE(one->isVisible());
   EXPECT_EQ(tabs->getTabs().size(), 1u);
   tabs->removeObject(one);
   EXPECT_EQ(tabs->getActivePage(), nullptr);
   EXPECT_TRUE(tabs->getTabs().empty()) << "a page taken out of the book keeps no tab behind";
   // A removed page no longer belongs to the book, so the test deletes it itself.
   one->deleteObject();
}

TEST_F(GuiTabBook, ChangedSettingsLayTheTabsOutBeforeTheNextFrame)
{
   GuiTabBookCtrl* tabs = book(RectI(0, 0, 250, 200));
   GuiTabPageCtrl* one = page(tabs, "One");
   tabs->setField("TabHeight", "30");
   // Setting the field is followed by a pre-render, where the new height takes effect: the page
   // then starts at 30 and keeps 200 - 30 = 170.
   tabs->preRender();
   EXPECT_EQ(tabs->getTabs()[0].rect, RectI(0, 0, 100, 30));
   EXPECT_EQ(one->getBounds(), RectI(0, 30, 250, 170));
   one->resize(Point2I(5, 5), Point2I(20, 20));
   EXPECT_EQ(one->getBounds(), RectI(0, 30, 250, 170)) << "a page cannot change its own bounds";
}

TEST_F(GuiTabBook, DefaultsFromScript)
{
   // The script's new expression returns the object's id, and fields are then read through that
   // id.
   const std::string id = eval("new GuiTabBookCtrl()");
   EXPECT_EQ(eval(id + ".extent"), "400 300");
   EXPECT_EQ(eval(id + ".TabPosition"), "Top");
   EXPECT_EQ(eval(id + ".TabHeight"), "24");
   EXPECT_EQ(eval(id + ".TabMargin"), "7");
   EXPECT_EQ(eval(id + ".MinTabWidth"), "64");
   const std::string pageId = eval("new GuiTabPageCtrl()");
   EXPECT_EQ(eval(pageId + ".extent"), "100 200");
   EXPECT_EQ(eval(pageId + ".text"), "TabPage");
}
