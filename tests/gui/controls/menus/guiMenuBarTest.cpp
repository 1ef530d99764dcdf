// The menu bar without a screen (no font: titles are as wide as their margins): menus built by
// script, look-ups by text and id, accelerators, check groups, the refused names, the pop-up's
// rows, choices by mouse and keys, submenus, the upward opening, deferred deletion and the
// hover timer.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/menus/guiMenuBar.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"

namespace
{
// Fixture with a bar named TestBar that starts with two menus: File (1) with Open (10) and Save
// (11), and Edit (2) with Undo (20). Tests add to it by script, hand events straight to its
// controls and compare the callbacks through one log string.
class GuiMenuBarTest : public GuiTest
{
public:
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("$log", "");
      // Each callback appends its tag, its ids and texts and a closing ";". One comparison
      // therefore checks which callbacks ran, with what arguments and in what order.
      Con::evaluate(
         "function TestBar::onMenuSelect(%this, %id, %text) { $log = $log @ \"menu \" @ %id @ \" \" @ %text @ \";\"; }"
         "function TestBar::onMenuItemSelect(%this, %mid, %mtext, %id, %text)"
         "{ $log = $log @ \"item \" @ %mid @ \" \" @ %mtext @ \" \" @ %id @ \" \" @ %text @ \";\"; }"
         "function TestBar::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"submenu \" @ %id @ \" \" @ %text @ \";\"; }"
         "function TestBar::onMouseInMenu(%this, %in) { $log = $log @ \"in \" @ %in @ \";\"; }");
      mDefaultProfile->mModal = true;
      mDefaultProfile->mCanKeyFocus = true;
      mBar = new GuiMenuBar;
      ASSERT_TRUE(mBar->registerObject("TestBar"));
      mBar->resize(Point2I(0, 0), Point2I(640, 20));
      // The bar is named before it is pushed and filled after, so the script lines below can
      // address it as TestBar.
      mCanvas->pushDialog(mBar);
      run("TestBar.addMenu(\"File\", 1);"
          "TestBar.addMenuItem(\"File\", \"Open\", 10, \"ctrl o\");"
          "TestBar.addMenuItem(\"File\", \"Save\", 11);"
          "TestBar.addMenu(\"Edit\", 2);"
          "TestBar.addMenuItem(\"Edit\", \"Undo\", 20);");
   }
   void TearDown() override { deleteGuiObjects(); }

   static void run(const std::string& script) { Con::evaluate(script.c_str()); }
   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }

   // The bar's titles laid out, as the next frame would.
   void layOut() { mBar->preRender(); }

   // Builds mouse and key events alike. Key tests pass a dummy point, and mouse tests leave the
   // key and modifier at 0.
   GuiEventRecord at(const Point2I& canvasPoint, U8 keyCode = 0, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.mousePoint = canvasPoint;
      event.keyCode = keyCode;
      event.modifier = modifier;
      return event;
   }

   // Presses the title of the menu and returns its open list.
   GuiMenuTextListCtrl* open(const char* menu)
   {
      // The titles get their bounds in preRender, so a menu that a script has just added must be
      // laid out before its title can be pressed.
      layOut();
      const GuiMenuBar::Menu* found = mBar->findMenu(menu);
      // The menu must exist, since found is used unchecked. The result is null when the press
      // opened nothing, as for a menu without items.
      mBar->onMouseDown(at(mBar->localToCanvas(found->bounds.point + Point2I(2, 2))));
      return mBar->getItemList();
   }

   // A canvas point inside the row of an open list.
   static Point2I rowPoint(GuiMenuTextListCtrl* list, S32 row)
   {
      // Lands one pixel below the row's top edge: with cells 20 high, row 2 gives y = 2 * 20 + 1 =
      // 41.
      return list->localToCanvas(Point2I(2, row * list->getCellSize().y + 1));
   }

   // Returns the raw row, with its two leading marker bytes and its tabs, not just the visible
   // title.
   static std::string rowText(GuiMenuTextListCtrl* list, U32 row) { return list->getEntry(row).text; }

   // Runs the queued "now" events: controls closed from their own handlers go here.
   static void finishEvent() { Sim::advanceTime(0); }

   GuiMenuBar* mBar = nullptr;
};

TEST_F(GuiMenuBarTest, MenusAndItemsAreFoundByTextInAnyCaseAndById)
{
   struct Case
   {
      const char* menu;
      const char* item;
      S32 menuId;
      S32 itemId; // -1: no item found
   };
   // Text that starts with a digit is looked up as an id, other text as a title in any case. Items
   // are searched in the given menu only: Open exists in File, so looking for it in Edit finds
   // nothing.
   const Case cases[] = {
      {"File", "Open", 1, 10}, {"file", "OPEN", 1, 10}, {"1", "10", 1, 10}, {"FILE", "11", 1, 11},
      {"2", "undo", 2, 20},    {"Edit", "Open", 2, -1}, {"1", "12", 1, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.menu) + " / " + c.item);
      GuiMenuBar::Menu* menu = mBar->findMenu(c.menu);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->id, c.menuId);
      GuiMenuBar::MenuItem* item = mBar->findItem(menu, c.item);
      EXPECT_EQ(item ? item->id : -1, c.itemId);
   }
   EXPECT_EQ(mBar->findMenu("3"), nullptr);
   EXPECT_EQ(mBar->findMenu("View"), nullptr);
}

TEST_F(GuiMenuBarTest, ControlORunsTheMenuThenTheItemCallback)
{
   mCanvas->registerAccelerators();
   // The canvas rebuilt its table when the bar was pushed; the bar registered Open's key.
   bool found = false;
   // The canvas keeps one table for all controls, so the entries are filtered by their control.
   for (const GuiCanvas::AccKeyMap& entry : mCanvas->getAccelerators())
      if (entry.ctrl == mBar)
      {
         EXPECT_EQ(entry.index, 1);
         // The key code is counted on from KEY_A: 'o' is 14 letters after 'a', so "ctrl o" becomes
         // KEY_A + 14.
         EXPECT_EQ(entry.keyCode, U32(KEY_A + ('o' - 'a')));
         EXPECT_NE(entry.modifier & 0x0C, 0u);
         found = true;
      }
   ASSERT_TRUE(found);
   EXPECT_EQ(mBar->findItem(mBar->findMenu("File"), "Open")->acceleratorIndex, 1);
   // The index is all the bar receives, and it leads back to both the item and its menu. The menu
   // callback runs first, as it would if the user had opened the menu.
   mBar->onAcceleratorPress(1);
   EXPECT_EQ(log(), "menu 1 File;item 1 File 10 Open;");
}

TEST_F(GuiMenuBarTest, CheckingAnItemUnchecksTheOthersOfItsGroup)
{
   // The number after the empty accelerator is the check group. Small, Medium and Large share
   // group 5, while Grid is given none.
   run("TestBar.addMenu(\"View\", 3);"
       "TestBar.addMenuItem(\"View\", \"Small\", 30, \"\", 5);"
       "TestBar.addMenuItem(\"View\", \"Medium\", 31, \"\", 5);"
       "TestBar.addMenuItem(\"View\", \"Large\", 32, \"\", 5);"
       "TestBar.addMenuItem(\"View\", \"Grid\", 33);"
       "TestBar.setCheckmarkBitmapIndex(4);");
   struct Step
   {
      const char* script;
      S32 expected[4]; // bitmap index of Small, Medium, Large, Grid
   };
   // The steps build on each other; 4 is the checkmark index set above and -1 means no bitmap.
   // Checking 32 (Large) clears Small, and checking Medium then clears Large. Unchecking Medium
   // checks nothing in its place, so a group can end up empty. Grid keeps its mark throughout.
   const Step steps[] = {
      {"TestBar.setMenuItemChecked(View, Small, true);", {4, -1, -1, -1}},
      {"TestBar.setMenuItemChecked(View, Grid, true);", {4, -1, -1, 4}},
      {"TestBar.setMenuItemChecked(View, 32, true);", {-1, -1, 4, 4}},
      {"TestBar.setMenuItemChecked(View, Medium, true);", {-1, 4, -1, 4}},
      {"TestBar.setMenuItemChecked(View, Medium, false);", {-1, -1, -1, 4}},
   };
   GuiMenuBar::Menu* view = mBar->findMenu("View");
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.script);
      run(step.script);
      for (U32 i = 0; i < 4; i++)
         EXPECT_EQ(view->items[i]->bitmapIndex, step.expected[i]);
   }
}

TEST_F(GuiMenuBarTest, BadNamesAndUnknownMenusPrintTheirMessageAndChangeNothing)
{
   struct Case
   {
      const char* script;
      const char* message;
   };
   // A leading digit is refused because look-ups would read such a name as an id. The last three
   // cases name Open, which exists but has no submenu, and View does not exist in this test.
   const Case cases[] = {
      {"TestBar.addMenu(\"3D\", 7);", "Cannot add menu 3D (id = 7).  First character of a menu's text cannot be a digit."},
      {"TestBar.addMenuItem(File, \"2nd\", 8);",
       "Cannot add menu item 2nd (id = 8).  First character of a menu item's text cannot be a digit."},
      {"TestBar.addMenuItem(\"View\", \"Zoom\", 8);", "Cannot find menu View for addMenuItem."},
      {"TestBar.setMenuText(\"File\", \"9\");",
       "Cannot name menu File to 9.  First character of a menu's text cannot be a digit."},
      {"TestBar.setMenuItemText(\"File\", \"Open\", \"0pen\");",
       "Cannot name menu item Open to 0pen.  First character of a menu item's text cannot be a digit."},
      {"TestBar.setMenuItemEnable(File, \"Close\", false);", "Cannot find menu item Close for setMenuItemEnable."},
      {"TestBar.setMenuItemSubmenuState(File, \"Close\", true);", "Cannot find menuitem Close for setMenuItemSubmenuState."},
      {"TestBar.addSubmenuItem(File, Open, \"Recent\", 40);",
       "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'Recent' to an invalid submenu"},
      {"TestBar.clearSubmenuItems(File, Open);", "GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu"},
      {"TestBar.setSubmenuItemChecked(File, Open, \"Recent\", true);",
       "Cannot find submenu item Recent for setSubmenuItemChecked."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      startConsoleCapture();
      run(c.script);
      const std::string printed = takeConsoleCapture();
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
   }
   // The refused calls must leave the menus, the item count and both names as SetUp made them.
   ASSERT_EQ(mBar->getMenus().size(), 2u);
   EXPECT_EQ(mBar->findMenu("File")->items.size(), 2u);
   EXPECT_EQ(mBar->findMenu("File")->text, "File");
   EXPECT_EQ(mBar->findItem(mBar->findMenu("File"), "10")->text, "Open");
}

TEST_F(GuiMenuBarTest, RowsListTheVisibleItemsAndAChoiceNamesTheMenusItem)
{
   run("TestBar.addMenu(\"View\", 3);"
       "TestBar.addMenuItem(View, \"Hidden\", 30);"
       "TestBar.addMenuItem(View, \"Zoom\", 31, \"ctrl z\");"
       "TestBar.addMenuItem(View, \"Pan\", 32);"
       "TestBar.setMenuItemVisible(View, Hidden, false);"
       "TestBar.setMenuItemBitmap(View, Pan, 2);");
   GuiMenuTextListCtrl* list = open("View");
   ASSERT_NE(list, nullptr);
   EXPECT_EQ(log(), "menu 3 View;");
   ASSERT_EQ(list->getNumEntries(), 2u);
   // A row is two marker bytes, a tab, the title, a tab and the accelerator text. The first marker
   // is the bitmap index plus 2: no bitmap (-1) gives 1, and bitmap 2 gives 4 for Pan. The second
   // is 1 for an ordinary item.
   EXPECT_EQ(rowText(list, 0), std::string("\x01\x01\tZoom\tctrl z"));
   EXPECT_EQ(rowText(list, 1), std::string("\x04\x01\tPan\t"));
   // The entry id is the row number among the visible items, not the item's own id 32.
   EXPECT_EQ(list->getEntry(1).id, 1u);
   GuiMenuBackgroundCtrl* background = mBar->getBackground();
   EXPECT_EQ(background->getParent(), mCanvas);
   // The pop-up's background sits one layer above the bar, so it covers the bar's titles as well.
   EXPECT_EQ(background->getLayer(), mBar->getLayer() + 1);
   EXPECT_TRUE(list->isFirstResponder());

   clearLog();
   // Row 1 has to be mapped past the hidden item: Pan is the third item of the menu, and using the
   // row as a plain item index would choose Zoom.
   list->onMouseDown(at(rowPoint(list, 1)));
   EXPECT_EQ(log(), "item 3 View 32 Pan;");
   EXPECT_EQ(mBar->getItemList(), nullptr);
   EXPECT_EQ(mBar->getOpenMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, SeparatorsAndMinusItemsAreInactiveAndChooseNothing)
{
   run("TestBar.addMenuItem(File, \"-\", 12);"
       "TestBar.addMenuItem(File, \"-Locked\", 13);");
   GuiMenuTextListCtrl* list = open("File");
   // The rows are Open, Save, the "-" separator and "-Locked"; a leading minus is enough to make
   // an item inactive.
   ASSERT_EQ(list->getNumEntries(), 4u);
   EXPECT_TRUE(list->isEntryActive(0));
   EXPECT_FALSE(list->isEntryActive(2));
   EXPECT_FALSE(list->isEntryActive(3));
   for (S32 row : {2, 3})
   {
      SCOPED_TRACE(row);
      // Releasing on an inactive row still closes the pop-up, so it is opened again for each row.
      // The log is cleared after that, because opening writes its own "menu" entry.
      list = open("File");
      clearLog();
      list->onMouseUp(at(rowPoint(list, row)));
      EXPECT_EQ(log(), "");
      EXPECT_EQ(mBar->getItemList(), nullptr);
   }
}

TEST_F(GuiMenuBarTest, ClosingKeysAndBackgroundClicks)
{
   struct Case
   {
      const char* name;
      // The lambdas capture nothing, so they convert to plain function pointers; the fixture and
      // the list are passed in instead.
      void (*close)(GuiMenuBarTest&, GuiMenuTextListCtrl*);
      const char* expected;
   };
   const Case cases[] = {
      {"return chooses the selected row",
       [](GuiMenuBarTest& t, GuiMenuTextListCtrl* list) {
          list->setSelectedCell(Point2I(0, 1));
          EXPECT_TRUE(list->onKeyDown(t.at(Point2I(0, 0), KEY_RETURN)));
       },
       "item 1 File 11 Save;"},
      {"escape clears the selection",
       [](GuiMenuBarTest& t, GuiMenuTextListCtrl* list) {
          // A row is selected first, so that an Escape which closed the menu without clearing the
          // selection would show up as a choice in the log.
          list->setSelectedCell(Point2I(0, 1));
          EXPECT_TRUE(list->onKeyDown(t.at(Point2I(0, 0), KEY_ESCAPE)));
       },
       ""},
      {"a click outside chooses nothing",
       [](GuiMenuBarTest& t, GuiMenuTextListCtrl* list) {
          list->setSelectedCell(Point2I(0, 0));
          // This point is below the 20 pixel high bar and away from the list, so it hits neither a
          // title nor a row.
          t.mBar->getBackground()->onMouseDown(t.at(Point2I(600, 400)));
       },
       ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GuiMenuTextListCtrl* list = open("File");
      ASSERT_NE(list, nullptr);
      GuiMenuBackgroundCtrl* background = mBar->getBackground();
      // The id is kept because the pointer must not be used once the deletion has run; looking the
      // id up then shows whether the object still exists.
      const SimObjectId backgroundId = background->getId();
      clearLog();
      c.close(*this, list);
      EXPECT_EQ(log(), c.expected);
      // Closed from the list's or background's own handler: off the canvas at once, deleted
      // once the event is over.
      EXPECT_EQ(mBar->getBackground(), nullptr);
      // The pointer is still valid here, since the deletion is only queued until finishEvent.
      EXPECT_NE(background->getParent(), mCanvas);
      EXPECT_NE(Sim::findObject(backgroundId), nullptr);
      finishEvent();
      EXPECT_EQ(Sim::findObject(backgroundId), nullptr);
   }
}

TEST_F(GuiMenuBarTest, MovingOverAnotherTitleSwitchesTheOpenMenu)
{
   open("File");
   clearLog();
   const GuiMenuBar::Menu* edit = mBar->findMenu("Edit");
   // The background receives the mouse while a menu is open, so the move goes to it and not to the
   // bar. The titles' bounds are still those laid out by open.
   mBar->getBackground()->onMouseMove(at(mBar->localToCanvas(edit->bounds.point + Point2I(2, 2))));
   EXPECT_EQ(log(), "menu 2 Edit;");
   EXPECT_EQ(mBar->getOpenMenu(), edit);
   EXPECT_EQ(mBar->getItemList()->getNumEntries(), 1u);
   finishEvent();
}

TEST_F(GuiMenuBarTest, AMenuNearTheBottomOpensUpward)
{
   mBar->resize(Point2I(0, 460), Point2I(640, 20));
   GuiMenuTextListCtrl* list = open("File");
   const GuiControl* frame = list->getParent();
   // The pop-up's bottom edge meets the bar's top edge at y = 460. The bar itself ends at 480, and
   // the list is not placed below it.
   EXPECT_EQ(frame->getPosition().y + frame->getExtent().y, 460);
   // The frame has a border of 3 pixels around the list, which also enters the submenu's position
   // in a later test.
   EXPECT_EQ(list->getPosition(), Point2I(3, 3));

   mBar->cancelMenu();
   mBar->resize(Point2I(0, 100), Point2I(640, 20));
   list = open("File");
   // With room below, the frame starts where the title ends: at the bar's y of 100 plus the
   // title's height.
   EXPECT_EQ(list->getParent()->getPosition().y, 100 + mBar->findMenu("File")->bounds.extent.y);
}

TEST_F(GuiMenuBarTest, RemoveMenuKeepsTheTitleAndAMenuWithoutItemsDoesNotOpen)
{
   // removeMenu empties the menu but keeps its entry, so the count stays at two and Edit can still
   // be found.
   run("TestBar.removeMenu(Edit);");
   ASSERT_EQ(mBar->getMenus().size(), 2u);
   EXPECT_TRUE(mBar->findMenu("Edit")->items.empty());
   clearLog();
   // The press still runs the menu callback, and only then is there nothing to show. A script
   // could use that callback to fill the menu.
   EXPECT_EQ(open("Edit"), nullptr);
   EXPECT_EQ(log(), "menu 2 Edit;");
   EXPECT_EQ(mBar->getOpenMenu(), nullptr);
}

TEST_F(GuiMenuBarTest, HighlightingASubmenuItemOpensItsSubmenu)
{
   run("TestBar.addMenuItem(File, \"Recent\", 12);"
       "TestBar.setMenuItemSubmenuState(File, Recent, true);"
       "TestBar.addSubmenuItem(File, Recent, \"One\", 50);"
       "TestBar.addSubmenuItem(File, Recent, \"Two\", 51);");
   GuiMenuTextListCtrl* list = open("File");
   // The second marker is 2 here, which marks a row that has a submenu.
   EXPECT_EQ(rowText(list, 2), std::string("\x01\x02\tRecent\t"));
   clearLog();
   // Moving over the row is enough to open the submenu; no press is needed.
   list->onMouseMove(at(rowPoint(list, 2)));
   EXPECT_EQ(log(), "submenu 12 Recent;");
   GuiMenuTextListCtrl* submenu = mBar->getSubmenuList();
   ASSERT_NE(submenu, nullptr);
   EXPECT_EQ(rowText(submenu, 1), std::string("\x01\x01\tTwo\t"));
   // The submenu begins at the right edge of the list's frame: the list's left edge on the canvas,
   // plus its width, plus the 3 pixel border.
   EXPECT_EQ(submenu->getParent()->getPosition().x,
             list->localToCanvas(Point2I(0, 0)).x + 3 + list->getExtent().x);

   clearLog();
   submenu->onMouseDown(at(rowPoint(submenu, 1)));
   // The choice is reported with the top menu, File, and the submenu item's own id; the item in
   // between, Recent, is not named. Choosing closes both lists.
   EXPECT_EQ(log(), "item 1 File 51 Two;");
   EXPECT_EQ(mBar->getSubmenuList(), nullptr);
   EXPECT_EQ(mBar->getItemList(), nullptr);
   finishEvent();
}

TEST_F(GuiMenuBarTest, RowTextIsCutAtACharacterBoundary)
{
   GuiMenuBar::MenuItem item;
   // Each character takes two bytes in UTF-8, so the text is 600 bytes long and cannot fit in a
   // row.
   for (U32 i = 0; i < 300; i++)
      item.text += "\xC3\xA9";
   const std::string row = GuiMenuTextListCtrl::formatRow(item, false);
   // The bounds and the odd size together allow just one length: 3 leading bytes plus 254 whole
   // characters of 2 bytes make 511.
   EXPECT_LE(row.size(), 511u);
   EXPECT_GE(row.size(), 510u);
   EXPECT_EQ(row.size() % 2, 1u); // two markers, a tab, then whole two-byte characters
   // The last byte is the second half of a character, so none was split. The cast is needed
   // because plain char may be signed.
   EXPECT_EQ(U8(row.back()), 0xA9);
}

TEST_F(GuiMenuBarTest, RestingOverATitleReportsOnceAndLeavingReportsZero)
{
   layOut();
   const GuiMenuBar::Menu* file = mBar->findMenu("File");
   mBar->onMouseMove(at(mBar->localToCanvas(file->bounds.point + Point2I(1, 1))));
   EXPECT_EQ(mBar->getHoverMenu(), file);
   // Running five ticks past the limit shows that the report comes once and is not repeated while
   // the mouse rests.
   for (S32 i = 0; i < mBar->getHoverTickLimit() + 5; i++)
      mBar->processTick();
   EXPECT_EQ(log(), "in 1;");
   // Leaving reports 0 in place of a menu id and clears the hover menu.
   mBar->onMouseLeave(at(Point2I(600, 300)));
   EXPECT_EQ(log(), "in 1;in 0;");
   EXPECT_EQ(mBar->getHoverMenu(), nullptr);
}
} // namespace
