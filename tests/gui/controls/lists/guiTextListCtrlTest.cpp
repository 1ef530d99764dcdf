// The array control and the text list without a screen (cells keep their 80 x 30 size without a
// font): rows added, inserted and removed through the script methods, activation by id,
// sorting, look-ups, the selection callbacks, double clicks, and the keys inside a scroll control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"

namespace
{
// The fixture puts a text list inside a scroll control, fills it through script calls and checks
// rows, selection and scroll position. The script callbacks append to $log, so one string proves
// which were called, in what order and with which arguments. All the pixel arithmetic rests on
// rows 30 pixels high and a view 200 pixels high. GuiArray below reuses the same helpers for a
// bare grid on the canvas, whose callbacks report column and row where the list's report id and
// text.
class GuiTextList : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("$log", "");
      // Both onSelect functions log their two arguments in the same form, though for TestList they
      // are the row's id and text and for TestGrid the column and row.
      Con::evaluate("function TestList::onSelect(%this, %a, %b) { $log = $log @ \"select \" @ %a @ \",\" @ %b @ \";\"; }"
                    "function TestList::onDeleteKey(%this, %id) { $log = $log @ \"delete \" @ %id @ \";\"; }"
                    "function TestGrid::onSelect(%this, %a, %b) { $log = $log @ \"select \" @ %a @ \",\" @ %b @ \";\"; }"
                    "function TestGrid::onRightMouseDown(%this, %c, %r, %p) { $log = $log @ \"right \" @ %c @ \",\" @ %r @ \" \" @ %p @ \";\"; }");
   }
   void TearDown() override { deleteGuiObjects(); }

   // A text list named TestList inside a 200 x 200 scroll control on the canvas.
   GuiTextListCtrl* makeList()
   {
      GuiControlProfile* profile = makeProfile("GuiTextListTestProfile");
      // Without a border the scroll control's whole 200 pixels are view, which the expected scroll
      // positions below count on.
      profile->mBorderThickness = 0;
      mScroll = makeControl<GuiScrollCtrl>(nullptr, RectI(0, 0, 200, 200), profile);
      // A horizontal bar would take height from the view and shift those positions too.
      mScroll->setField("hScrollBar", "alwaysOff");
      mCanvas->addObject(mScroll);
      return makeNamed<GuiTextListCtrl>(mScroll, RectI(0, 0, 80, 30), "TestList");
   }

   // A control registered under the name, so that the name's script namespace holds its
   // callbacks.
   template <class T>
   static T* makeNamed(GuiControl* parent, const RectI& bounds, const char* name)
   {
      T* control = new T;
      EXPECT_TRUE(control->registerObject(name));
      control->resize(bounds.point, bounds.extent);
      parent->addObject(control);
      return control;
   }

   // This takes one expression only, as the return ends the script. Tests with several statements
   // call Con::evaluate directly.
   static std::string eval(const std::string& statement) { return Con::evaluate(("return " + statement + ";").c_str()); }
   static std::string log() { return Con::getVariable("$log"); }

   static GuiEventRecord key(U8 code)
   {
      GuiEventRecord event;
      event.keyCode = code;
      return event;
   }

   // The local point is in the control's own coordinates, so y = 35 lies in row 1 of a list
   // without a header. A count of 2 makes a double click; mouse moves pass 0.
   static GuiEventRecord click(const GuiControl* control, const Point2I& local, U8 clicks)
   {
      GuiEventRecord event;
      event.mousePoint = control->localToCanvas(local);
      event.mouseClickCount = clicks;
      return event;
   }

   // Set by makeList, so it stays null in tests that only make a grid.
   GuiScrollCtrl* mScroll = nullptr;
};

TEST_F(GuiTextList, AddRowReturnsTheCountBeforeAndInsertsBeforeTheRow)
{
   makeList();
   EXPECT_EQ(eval("TestList.addRow(10, \"ten\")"), "0");
   EXPECT_EQ(eval("TestList.addRow(20, \"twenty\")"), "1");
   EXPECT_EQ(eval("TestList.addRow(30, \"thirty\")"), "2");
   // Row 99 is past the end, so the row is appended.
   EXPECT_EQ(eval("TestList.addRow(40, \"forty\", 99)"), "3");
   EXPECT_EQ(eval("TestList.addRow(5, \"five\", 0)"), "4");
   // The rows are now five, ten, twenty, thirty and forty, so inserting before row 2 puts fifteen
   // between ten and twenty. The answer 5 is the number of rows before the call, not the new row's
   // place.
   EXPECT_EQ(eval("TestList.addRow(15, \"fifteen\", 2)"), "5");
   // A negative row inserts at the top.
   EXPECT_EQ(eval("TestList.addRow(1, \"one\", -3)"), "6");
   const char* order[] = {"one", "five", "ten", "fifteen", "twenty", "thirty", "forty"};
   // The count is checked first, so that the loop compares exactly the rows that exist.
   ASSERT_EQ(eval("TestList.rowCount()"), "7");
   for (S32 row = 0; row < 7; row++)
      EXPECT_EQ(eval("TestList.getRowText(" + std::to_string(row) + ")"), order[row]) << "row " << row;
   EXPECT_EQ(eval("TestList.getRowId(3)"), "15");
   EXPECT_EQ(eval("TestList.getRowNumById(30)"), "5");
   EXPECT_EQ(eval("TestList.getRowTextById(20)"), "twenty");
   // Bad rows and ids answer -1 or "".
   EXPECT_EQ(eval("TestList.getRowId(7)"), "-1");
   EXPECT_EQ(eval("TestList.getRowId(-1)"), "-1");
   EXPECT_EQ(eval("TestList.getRowText(-1)"), "");
   EXPECT_EQ(eval("TestList.getRowTextById(99)"), "");
   EXPECT_EQ(eval("TestList.getRowNumById(99)"), "-1");
}

TEST_F(GuiTextList, RowsSizeTheListAndTheScrollFollows)
{
   GuiTextListCtrl* list = makeList();
   for (S32 i = 0; i < 20; i++)
      list->addEntry(U32(i), "row");
   // Twenty rows of 30 pixels make 600, three times the height of the view, so the vertical bar is
   // enabled.
   EXPECT_EQ(list->getExtent().y, 20 * 30);
   EXPECT_TRUE(mScroll->isVBarEnabled());
   // Only the first two calls remove a row: there is no row 50, and that call is ignored.
   Con::evaluate("TestList.removeRow(0); TestList.removeRowById(19); TestList.removeRow(50);");
   EXPECT_EQ(list->getNumEntries(), 18u);
   EXPECT_EQ(list->getExtent().y, 18 * 30);
   // Id 7 exists and gets a new text. Id 70 does not, so a row is appended; the 18 rows left fill
   // 0 to 17 and it becomes row 18.
   Con::evaluate("TestList.setRowById(7, \"seven\"); TestList.setRowById(70, \"seventy\");");
   EXPECT_EQ(eval("TestList.getRowTextById(7)"), "seven");
   EXPECT_EQ(eval("TestList.getRowNumById(70)"), "18");
   Con::evaluate("TestList.clear();");
   EXPECT_EQ(eval("TestList.rowCount()"), "0");
   EXPECT_EQ(eval("TestList.getSelectedId()"), "-1");
}

TEST_F(GuiTextList, RowsAreActivatedById)
{
   GuiTextListCtrl* list = makeList();
   Con::evaluate("TestList.addRow(10, \"a\"); TestList.addRow(20, \"b\");");
   // The first argument is an id: there is no row with id 1.
   Con::evaluate("TestList.setRowActive(1, false);");
   EXPECT_EQ(eval("TestList.isRowActive(10)"), "1");
   EXPECT_EQ(eval("TestList.isRowActive(20)"), "1");
   // An unknown id answers inactive, and the failed setRowActive above did not create a row for
   // it.
   EXPECT_EQ(eval("TestList.isRowActive(1)"), "0");
   Con::evaluate("TestList.setSelectedById(20);");
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "1");
   // Deactivating the selected row clears the selection.
   Con::evaluate("TestList.setRowActive(20, false);");
   EXPECT_EQ(eval("TestList.isRowActive(20)"), "0");
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "-1");
   // Without a selection the text is a null pointer, not an empty string, so callers have to test
   // for it.
   EXPECT_EQ(list->getSelectedText(), nullptr);
}

// One sort to check. Rows are separated by '|' and columns by tabs, and the call is the method
// text that follows "TestList.". In the expected order tabs are written as spaces and a '|'
// follows every row.
struct SortCase
{
   const char* rows;
   const char* call;
   const char* expected;
};

TEST_F(GuiTextList, SortingByAColumnAsTextOrAsNumbers)
{
   makeList();
   const char* fruit = "Banana\t9|cherry\t100|apple\t10";
   // Sorting column 1 as text compares "10", "100" and "9" character by character, so 9 comes
   // last; as numbers it comes first. Column 0 ignores case, or "Banana" would stand before
   // "apple". In the mixed case the keys are 0, -5, 35 and 0, and the two equal keys keep the
   // order in which they were added.
   const SortCase cases[] = {
      {fruit, "sort(0)", "apple 10|Banana 9|cherry 100|"},
      {fruit, "sort(0, false)", "cherry 100|Banana 9|apple 10|"},
      // The key runs from the column to the end of the text, compared as text.
      {fruit, "sort(1)", "apple 10|cherry 100|Banana 9|"},
      {fruit, "sortNumerical(1)", "Banana 9|apple 10|cherry 100|"},
      {fruit, "sortNumerical(1, false)", "cherry 100|apple 10|Banana 9|"},
      // Text without a number counts as 0, and a row with fewer tabs has the empty key.
      {"x\tabc|y\t-5|z\t3.5e1|w", "sortNumerical(1)", "y -5|x abc|w|z 3.5e1|"},
      // Column 0 is the whole text; its leading number is read up to the tab.
      {"10\tb|9\ta", "sortNumerical(0)", "9 a|10 b|"},
   };
   for (const SortCase& c : cases)
   {
      Con::evaluate("TestList.clear();");
      std::string rows = c.rows;
      // Splits the rows at '|' and numbers the ids from 1. For the fruit rows the first '|' is at
      // 8, so the next row starts at 9. After the last row, end is the text's size and start goes
      // one past it, which ends the loop.
      for (size_t start = 0, id = 1; start <= rows.size(); id++)
      {
         const size_t end = std::min(rows.find('|', start), rows.size());
         Con::evaluate(("TestList.addRow(" + std::to_string(id) + ", \"" + rows.substr(start, end - start) + "\");").c_str());
         start = end + 1;
      }
      Con::evaluate((std::string("TestList.") + c.call + ";").c_str());
      std::string order;
      const S32 count = std::stoi(eval("TestList.rowCount()"));
      for (S32 row = 0; row < count; row++)
      {
         std::string text = eval("TestList.getRowText(" + std::to_string(row) + ")");
         // Tabs become spaces so that the result can be compared with the expected text.
         std::replace(text.begin(), text.end(), '\t', ' ');
         order += text + "|";
      }
      EXPECT_EQ(order, c.expected) << c.rows << " " << c.call;
   }
}

TEST_F(GuiTextList, TheSelectionKeepsItsRowNumberAcrossASort)
{
   makeList();
   Con::evaluate("TestList.addRow(1, \"b\"); TestList.addRow(2, \"a\"); TestList.setSelectedRow(0);");
   Con::evaluate("TestList.sort(0);");
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "0");
   // Row 0 was selected while it held id 1. The sort moves "a" there, so the same row number now
   // stands for id 2: code that needs the same entry after a sort has to remember its id.
   EXPECT_EQ(eval("TestList.getSelectedId()"), "2");
}

TEST_F(GuiTextList, FindTextIndexIgnoresCaseAndWantsTheWholeText)
{
   GuiTextListCtrl* list = makeList();
   Con::evaluate("TestList.addRow(1, \"Alpha\"); TestList.addRow(2, \"beta\tcolumn\"); TestList.addRow(3, \"BETA\");");
   EXPECT_EQ(eval("TestList.findTextIndex(\"alpha\")"), "0");
   // Row 1 begins with "beta" but has a second column, so the whole text differs and the search
   // goes on to row 2.
   EXPECT_EQ(eval("TestList.findTextIndex(\"beta\")"), "2");
   EXPECT_EQ(eval("TestList.findTextIndex(\"beta\tCOLUMN\")"), "1");
   EXPECT_EQ(eval("TestList.findTextIndex(\"gamma\")"), "-1");
   // The value is the selected text, and setting it selects by text.
   list->setValue("ALPHA");
   // The value is the row's own spelling, not the text used to select it.
   EXPECT_STREQ(list->getValue(), "Alpha");
   // A text that matches no row clears the selection instead of keeping the old one.
   list->setValue("nothing");
   EXPECT_EQ(list->getValue(), nullptr);
}

TEST_F(GuiTextList, SelectingARowCallsOnSelectWithIdAndTextThenTheCommand)
{
   GuiTextListCtrl* list = makeList();
   list->setField("Command", "$log = $log @ \"command \" @ $ThisControl @ \";\";");
   // The list leaves $ThisControl untouched when it runs its command, so the preset "none" turns
   // up in the log. The array control sets it, as its own test below shows.
   Con::setVariable("$ThisControl", "none");
   Con::evaluate("TestList.addRow(10, \"ten\"); TestList.addRow(20, \"twenty\"); TestList.setSelectedRow(1);");
   // The callback runs before the command, and code in the command can rely on that order.
   EXPECT_EQ(log(), "select 20,twenty;command none;");
   // An invalid row clears the selection without a callback.
   Con::evaluate("TestList.setSelectedRow(5);");
   EXPECT_EQ(eval("TestList.getSelectedId()"), "-1");
   EXPECT_EQ(log(), "select 20,twenty;command none;");
}

TEST_F(GuiTextList, ADoubleClickOnTheSelectedRowRunsTheAltCommand)
{
   GuiTextListCtrl* list = makeList();
   list->setField("AltCommand", "$log = $log @ \"alt;\";");
   Con::evaluate("TestList.addRow(10, \"ten\"); TestList.addRow(20, \"twenty\");");
   // Rows are 30 pixels high, so y = 35 falls in row 1, as does the 40 of the double click.
   list->onMouseDown(click(list, Point2I(5, 35), 1));
   EXPECT_EQ(log(), "select 20,twenty;");
   list->onMouseDown(click(list, Point2I(5, 40), 2));
   // The second click selects the row again, so onSelect is called a second time before the
   // alternate command, even though the selection did not change.
   EXPECT_EQ(log(), "select 20,twenty;select 20,twenty;alt;");
   // A double click that changes the selection does not.
   Con::setVariable("$log", "");
   list->onMouseDown(click(list, Point2I(5, 5), 2));
   EXPECT_EQ(log(), "select 10,ten;");
   // Nor does a click below the rows, which selects nothing.
   list->onMouseDown(click(list, Point2I(5, 70), 2));
   EXPECT_EQ(log(), "select 10,ten;");
}

TEST_F(GuiTextList, KeysWalkTheRowsWithoutCallbacksAndScrollTheParent)
{
   GuiTextListCtrl* list = makeList();
   // Ids start at 100, so that an id cannot be mistaken for a row number in the checks.
   for (S32 i = 0; i < 20; i++)
      list->addEntry(U32(100 + i), "row");
   // Down without a selection makes row 0 the selected cell, in view, without scrolling past it.
   EXPECT_TRUE(list->onKeyDown(key(KEY_DOWN)));
   EXPECT_EQ(list->getSelectedCell(), Point2I(0, 0));
   EXPECT_EQ(eval("TestList.getSelectedId()"), "100");
   EXPECT_EQ(mScroll->getScrollPosition().y, 0);
   EXPECT_TRUE(list->onKeyDown(key(KEY_DOWN)));
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "1");
   // Row 1 was already in view, yet moving down scrolls by a whole row and brings its top edge to
   // the top of the view.
   EXPECT_EQ(mScroll->getScrollPosition().y, 30);
   EXPECT_TRUE(list->onKeyDown(key(KEY_END)));
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "19");
   // This is the furthest scroll: 600 pixels of rows less the 200 of the view.
   EXPECT_EQ(mScroll->getScrollPosition().y, 600 - 200);
   EXPECT_TRUE(list->onKeyDown(key(KEY_UP)));
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "18");
   EXPECT_TRUE(list->onKeyDown(key(KEY_HOME)));
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "0");
   EXPECT_EQ(mScroll->getScrollPosition().y, 0);
   // The key only calls onDeleteKey with the selected id; removing the row is left to the script.
   // Row 5 still has id 105 below, which it would not if row 0 had gone.
   EXPECT_TRUE(list->onKeyDown(key(KEY_DELETE)));
   EXPECT_EQ(log(), "delete 100;");
   // Page keys go to the array control, which selects with the callback.
   EXPECT_TRUE(list->onKeyDown(key(KEY_PAGE_DOWN)));
   // The view holds six whole rows of 30 pixels, and the page step from row 0 is five.
   EXPECT_EQ(eval("TestList.getSelectedRow()"), "5");
   EXPECT_EQ(log(), "delete 100;select 105,row;");
}

TEST_F(GuiTextList, AnEmptyListKeepsNoSelectionAndDoesNotScroll)
{
   GuiTextListCtrl* list = makeList();
   EXPECT_EQ(eval("TestList.getSelectedId()"), "-1");
   EXPECT_EQ(list->getSelectedText(), nullptr);
   // The keys are consumed even with nothing to select, and Delete makes no callback without a
   // selected row.
   for (U8 code : {KEY_HOME, KEY_END, KEY_DOWN, KEY_UP, KEY_DELETE})
      EXPECT_TRUE(list->onKeyDown(key(code))) << int(code);
   EXPECT_EQ(list->getSelectedCell(), Point2I(-1, -1));
   EXPECT_EQ(mScroll->getScrollPosition(), Point2I(0, 0));
   EXPECT_EQ(log(), "");
}

TEST_F(GuiTextList, ScrollVisibleBringsARowIntoView)
{
   GuiTextListCtrl* list = makeList();
   for (S32 i = 0; i < 40; i++)
      list->addEntry(U32(i), "row");
   Con::evaluate("TestList.scrollVisible(30);");
   // Row 30 ends at 31 * 30 = 930, so a scroll of 730 just brings its bottom edge into the view.
   EXPECT_EQ(mScroll->getScrollPosition().y, 31 * 30 - 200);
   Con::evaluate("TestList.setSelectedRow(2);");
   // Row 2 lies above the view, so it is lined up with the top instead: 2 * 30 = 60. Selecting a
   // row scrolls to it without a separate call.
   EXPECT_EQ(mScroll->getScrollPosition().y, 60);
}

// ---- The array control --------------------------------------------------------------------------

class GuiArray : public GuiTextList
{
protected:
   // The size is columns by rows. The grid stands at (10, 10) on the canvas, so a test would
   // notice local and canvas coordinates being mixed up.
   GuiArrayCtrl* makeGrid(const Point2I& size)
   {
      GuiArrayCtrl* grid = makeNamed<GuiArrayCtrl>(mCanvas, RectI(10, 10, 80, 30), "TestGrid");
      grid->setSize(size);
      return grid;
   }
};

TEST_F(GuiArray, SelectionCallsOnSelectWithColumnAndRowThenTheCommandWithThisControl)
{
   GuiArrayCtrl* grid = makeGrid(Point2I(5, 30));
   // Five columns of 80 and thirty rows of 30 pixels.
   EXPECT_EQ(grid->getExtent(), Point2I(400, 900));
   grid->setField("Command", "$log = $log @ \"command \" @ ($ThisControl == TestGrid.getId()) @ \";\";");
   // Column 170 / 80 = 2 and row 95 / 30 = 3, both rounded down.
   grid->onMouseDown(click(grid, Point2I(170, 95), 1));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(2, 3));
   EXPECT_EQ(log(), "select 2,3;command 1;");
   // Columns run from 0 to 4, so column 5 is refused, and the refusal also clears the previous
   // selection.
   EXPECT_FALSE(grid->selectCell(Point2I(5, 0)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(GuiArray, KeysMoveTheSelectionClampedToTheGrid)
{
   GuiArrayCtrl* grid = makeGrid(Point2I(3, 4));
   // Each step starts from the cell the one before left selected, so the order matters. End goes
   // to the first column of the last row, not to the last cell, and page moves stop at the grid's
   // edge.
   struct
   {
      U8 code;
      Point2I selected;
   } steps[] = {
      {KEY_RIGHT, Point2I(0, 0)}, // no selection: the first cell
      {KEY_RIGHT, Point2I(1, 0)}, {KEY_RIGHT, Point2I(2, 0)}, {KEY_RIGHT, Point2I(2, 0)},
      {KEY_DOWN, Point2I(2, 1)},  {KEY_END, Point2I(0, 3)},   {KEY_UP, Point2I(0, 2)},
      {KEY_HOME, Point2I(0, 0)},  {KEY_LEFT, Point2I(0, 0)},  {KEY_PAGE_DOWN, Point2I(0, 3)},
      {KEY_PAGE_UP, Point2I(0, 0)},
   };
   for (const auto& step : steps)
   {
      EXPECT_TRUE(grid->onKeyDown(key(step.code)));
      EXPECT_EQ(grid->getSelectedCell(), step.selected) << "after key " << int(step.code);
   }
   // The cell did not change on the last left, yet it was selected again.
   EXPECT_NE(log().find("select 0,0;select 0,0;"), std::string::npos);
}

TEST_F(GuiArray, AnEmptyGridConsumesArrowKeysAndSelectsNothing)
{
   // Five columns but no rows: there is no cell to select although one dimension is not zero.
   GuiArrayCtrl* grid = makeGrid(Point2I(5, 0));
   for (U8 code : {KEY_DOWN, KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_PAGE_DOWN})
      EXPECT_TRUE(grid->onKeyDown(key(code)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
   EXPECT_EQ(log(), "");
   // An inactive grid consumes keys and does nothing.
   grid->setSize(Point2I(2, 2));
   grid->setActive(false);
   EXPECT_TRUE(grid->onKeyDown(key(KEY_DOWN)));
   EXPECT_EQ(grid->getSelectedCell(), Point2I(-1, -1));
}

TEST_F(GuiArray, TheMouseTracksTheCellUnderItAndRightClicksReportTheCell)
{
   GuiArrayCtrl* grid = makeGrid(Point2I(2, 2));
   grid->setHeaderDim(Point2I(20, 10));
   // The header takes 20 pixels on the left and 10 at the top. Taking it off leaves (85, 5), which
   // is column 1, row 0.
   grid->onMouseMove(click(grid, Point2I(20 + 85, 10 + 5), 0));
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(1, 0));
   // In the header strip: no cell.
   grid->onMouseMove(click(grid, Point2I(5, 50), 0));
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(-1, -1));
   // Entering finds the cell just as moving does: (25, 45) less the header is (5, 35), column 0,
   // row 1.
   grid->onMouseEnter(click(grid, Point2I(25, 45), 0));
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(0, 1));
   grid->onMouseLeave(click(grid, Point2I(0, 0), 0));
   EXPECT_EQ(grid->getMouseOverCell(), Point2I(-1, -1));
   grid->onRightMouseDown(click(grid, Point2I(25, 45), 1));
   // The callback gets the cell and then the mouse position on the canvas: the local (25, 45) plus
   // the grid's place at (10, 10).
   EXPECT_EQ(log(), "right 0,1 35 55;");
}
} // namespace

namespace
{
// The fields are given inside the script's object blocks and read back as text, so a field that is
// not registered or is written out in another form shows up here. Flags written as true or false
// read back as "1" or "0".
TEST_F(GuiTextList, ScriptsMakeTheControlsWithTheirFields)
{
   Con::evaluate("new GuiScrollCtrl(ScriptScroll) { hScrollBar = \"dynamic\"; vScrollBar = \"alwaysOff\"; "
                 "childMargin = \"2 3\"; willFirstRespond = false; constantThumbHeight = true;"
                 "  new GuiTextListCtrl(ScriptList) { columns = \"0 50 -1\"; fitParentWidth = false; "
                 "clipColumnText = true; enumerate = true; resizeCell = false; };"
                 "};");
   EXPECT_EQ(eval("ScriptScroll.hScrollBar"), "dynamic");
   EXPECT_EQ(eval("ScriptScroll.vScrollBar"), "alwaysOff");
   EXPECT_EQ(eval("ScriptScroll.childMargin"), "2 3");
   EXPECT_EQ(eval("ScriptScroll.willFirstRespond"), "0");
   EXPECT_EQ(eval("ScriptScroll.constantThumbHeight"), "1");
   // A control created inside another's block becomes its child without an explicit add.
   EXPECT_EQ(eval("ScriptList.getParent() == ScriptScroll.getId()"), "1");
   EXPECT_EQ(eval("ScriptList.columns"), "0 50 -1");
   EXPECT_EQ(eval("ScriptList.fitParentWidth"), "0");
   EXPECT_EQ(eval("ScriptList.clipColumnText"), "1");
   EXPECT_EQ(eval("ScriptList.enumerate"), "1");
   EXPECT_EQ(eval("ScriptList.resizeCell"), "0");
   EXPECT_EQ(eval("new GuiArrayCtrl(ScriptGrid).getClassName()"), "GuiArrayCtrl");
}
} // namespace
