// The list box without a screen: selection ranges and callbacks, the selected-items text,
// colour parsing, deletion inside a selection, mouse selection with Ctrl and Shift; the
// directory list over a folder the test makes (two wildcard patterns, names sorted, a file
// name refused as a path); and the directory tree that refuses to wake.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/lists/guiDirectoryFileListCtrl.h"
#include "gui/controls/lists/guiListBoxCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/event.h"
#include "platform/platformFolders.h"
#include "support/consoleCapture.h"
#include "support/tempFolder.h"

namespace
{
// The fixture makes a named list on the canvas, and the tests act on it through script calls or
// mouse events and read the result back as text. The list must be registered under its name before
// use, because both the script calls and the callbacks find it by that name. Callbacks append to
// the script variable $log, so one string shows which were called and in what order. The directory
// list is built by the same helper and shares the list box's selection methods.
class GuiListBox : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("$log", "");
      // The functions belong to the TestListBox namespace, so a list registered under another
      // name, such as TestFiles, logs nothing.
      Con::evaluate("function TestListBox::onSelect(%this, %i, %t) { $log = $log @ \"select \" @ %i @ \" \" @ %t @ \";\"; }"
                    "function TestListBox::onUnSelect(%this, %i, %t) { $log = $log @ \"unselect \" @ %i @ \";\"; }");
   }
   void TearDown() override { deleteGuiObjects(); }

   // Row n holds the text "item" followed by n, so a test can tell which row moved after a
   // deletion. A count of 0 leaves the list empty.
   template <class T = GuiListBoxCtrl>
   T* makeList(const char* name, S32 items)
   {
      T* list = new T;
      EXPECT_TRUE(list->registerObject(name));
      mCanvas->addObject(list);
      for (S32 i = 0; i < items; ++i)
         list->addItem(("item" + std::to_string(i)).c_str(), 0);
      return list;
   }

   // Only a single expression works here, since the return ends the script at the first semicolon.
   // Several statements have to go straight to Con::evaluate.
   static std::string eval(const std::string& statement) { return Con::evaluate(("return " + statement + ";").c_str()); }

   // Events carry canvas coordinates, so the point is converted from the list's own. It lies one
   // pixel below the row's top edge, which keeps it inside the row whatever the item height.
   static GuiEventRecord click(GuiListBoxCtrl* list, S32 row, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.mousePoint = list->localToCanvas(Point2I(2, row * list->getItemSize().y + 1));
      event.mouseClickCount = 1;
      event.modifier = modifier;
      return event;
   }
};

TEST_F(GuiListBox, SelectionRangesAndTheSelectedItemsText)
{
   struct Case
   {
      const char* statement;
      const char* selected;
   };
   // The list has five rows. The range (8, 2) is put in order and cut to the last row, giving 2 to
   // 4; a range without an end runs on to row 4; a negative start becomes 0. Several rows are each
   // followed by a space, a single row is not, and no selection reads "-1".
   const Case cases[] = {
      {"setCurSelRange(8, 2)", "2 3 4 "},
      {"setCurSelRange(3)", "3 4 "},
      {"setCurSelRange(-5, 0)", "0"},
      {"setSelected(1); TestListBox.setSelected(3)", "1 3 "},
      {"setCurSel(4)", "4"},
      {"setCurSel(-1)", "-1"},
   };
   GuiListBoxCtrl* list = makeList("TestListBox", 5);
   for (const Case& c : cases)
   {
      // setSelected adds to the selection, so rows left from the previous case would show up in
      // the next one.
      list->clearSelection();
      Con::evaluate((std::string("TestListBox.") + c.statement + ";").c_str());
      EXPECT_EQ(eval("TestListBox.getSelectedItems()"), c.selected) << c.statement;
   }
   list->clearSelection();
   // The log is emptied after the selection is cleared, so that nothing logged by the cases above
   // counts in the check below.
   Con::setVariable("$log", "");
   eval("TestListBox.setSelected(2)");
   eval("TestListBox.setSelected(2, false)");
   EXPECT_EQ(Con::getVariable("$log"), std::string("select 2 item2;unselect 2;"));
}

TEST_F(GuiListBox, ColoursAreThreeWords)
{
   struct Case
   {
      const char* color;
      bool accepted;
   };
   // The doubled backslashes leave the escapes for the script parser, which turns them into a tab
   // and a newline; both separate words just as a space does. A fourth word is refused, and so is
   // an empty colour.
   const Case cases[] = {
      {"1 0 0.5", true}, {"0\\t1\\n0", true}, {"1 0", false}, {"1 0 0 1", false}, {"", false},
   };
   GuiListBoxCtrl* list = makeList("TestListBox", 0);
   for (const Case& c : cases)
   {
      startConsoleCapture();
      Con::evaluate((std::string("TestListBox.addItem(\"x\", \"") + c.color + "\");").c_str());
      // The console message is the sign of a refusal, so each case needs a capture of its own.
      const bool refused = takeConsoleCapture().find("Invalid number of parameters for the color!") != std::string::npos;
      EXPECT_EQ(refused, !c.accepted) << c.color;
   }
   // Of the five calls only the two accepted ones added a row: a refused colour also refuses the
   // item.
   ASSERT_EQ(list->getItemCount(), 2u);
   EXPECT_TRUE(list->getItem(0)->hasColor);
   // The script gives three components; alpha is filled in as 1.
   EXPECT_EQ(list->getItem(0)->color, ColorF(1, 0, 0.5f, 1));
   eval("TestListBox.clearItemColor(0)");
   EXPECT_FALSE(list->getItem(0)->hasColor);
}

TEST_F(GuiListBox, DeletingASelectedItemKeepsTheRestOfTheSelection)
{
   GuiListBoxCtrl* list = makeList("TestListBox", 5);
   eval("TestListBox.setSelected(1)");
   eval("TestListBox.setSelected(3)");
   // Removing row 1 moves item3 from row 3 to row 2, and the selection has to follow the item, not
   // the old number.
   eval("TestListBox.deleteItem(1)");
   EXPECT_EQ(eval("TestListBox.getSelCount()"), "1");
   EXPECT_EQ(eval("TestListBox.getSelectedItems()"), "2");
   EXPECT_EQ(list->getItemCount(), 4u);
   EXPECT_EQ(eval("TestListBox.findItemText(\"ITEM4\")"), "3");
   // The true asks for an exact match of case, so "ITEM4" no longer finds "item4".
   EXPECT_EQ(eval("TestListBox.findItemText(\"ITEM4\", true)"), "-1");
}

TEST_F(GuiListBox, MouseSelectionWithCtrlAndShift)
{
   GuiListBoxCtrl* list = makeList("TestListBox", 6);
   list->onMouseDown(click(list, 1));
   // The plain click on row 1 is the anchor, and Shift selects everything from there to row 4.
   // Ctrl below takes out row 2 alone.
   list->onMouseDown(click(list, 4, SI_LSHIFT));
   EXPECT_EQ(eval("TestListBox.getSelectedItems()"), "1 2 3 4 ");
   list->onMouseDown(click(list, 2, SI_LCTRL));
   EXPECT_EQ(eval("TestListBox.getSelectedItems()"), "1 3 4 ");
   list->onMouseDown(click(list, 5));
   EXPECT_EQ(eval("TestListBox.getSelectedItems()"), "5");
   list->setMultipleSelection(false);
   // With multiple selection off, a Ctrl click replaces the selected row 5 instead of adding row 0
   // to it.
   list->onMouseDown(click(list, 0, SI_LCTRL));
   EXPECT_EQ(eval("TestListBox.getSelectedItems()"), "0");
}

TEST_F(GuiListBox, DirectoryListMatchesTwoPatternsInNameOrder)
{
   TempFolder folder;
   // "alpha.CS" shows that patterns ignore case. "sub/inner.cs" fits a pattern but must not
   // appear, as subfolders are not searched.
   for (const char* name : {"zeta.png", "alpha.CS", "beta.txt", "gamma.cs", "delta.png", "sub/inner.cs"})
      folder.writeFile(name, "x");
   const std::string previous = Platform::getCurrentDirectory();
   // The path "/" given below is taken from the current directory. That setting belongs to the
   // whole process, so it is put back at the end of the test.
   ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
   auto* list = makeList<GuiDirectoryFileListCtrl>("TestFiles", 0);
   // A tab separates the patterns.
   EXPECT_EQ(eval("TestFiles.setPath(\"/\", \"*.cs\t*.png\")"), "1");
   std::string names;
   for (U32 i = 0; i < list->getItemCount(); ++i)
      names += std::string(list->getItem(S32(i))->text) + ";";
   // The names are sorted as one list, not pattern by pattern: delta.png comes between the two
   // script files.
   EXPECT_EQ(names, "alpha.CS;delta.png;gamma.cs;zeta.png;");
   eval("TestFiles.setCurSelRange(1, 2)");
   EXPECT_EQ(eval("TestFiles.getSelectedFiles()"), "delta.png gamma.cs");
   EXPECT_EQ(eval("TestFiles.getSelectedFile()"), "delta.png");
   // A file is no folder: the list stays as it was.
   EXPECT_EQ(eval("TestFiles.setPath(\"beta.txt\")"), "0");
   EXPECT_EQ(list->getItemCount(), 4u);
   // A new filter reads the folder again at once, and still the old folder, since the refused path
   // did not replace it.
   eval("TestFiles.setFilter(\"*.txt\")");
   ASSERT_EQ(list->getItemCount(), 1u);
   EXPECT_STREQ(list->getItem(0)->text, "beta.txt");
   EXPECT_TRUE(Platform::setCurrentDirectory(previous.c_str()));
}

TEST_F(GuiListBox, ADirectoryTreeIsDeletedWhenWoken)
{
   GuiDirectoryTreeCtrl* tree = new GuiDirectoryTreeCtrl;
   ASSERT_TRUE(tree->registerObject("TestDirTree"));
   // The reference becomes null when the tree is deleted during addObject; the plain pointer must
   // not be used after that call.
   SimObjectPtr<GuiDirectoryTreeCtrl> ref = tree;
   startConsoleCapture();
   mCanvas->addObject(tree);
   EXPECT_NE(takeConsoleCapture().find("failed onWake for obj"), std::string::npos);
   EXPECT_FALSE(bool(ref));
}
} // namespace
