// The pop-up selectors without a screen: colour boxes, the choice reported by each way of
// closing, deferred deletion, the selection rules, schemes kept by clear, enumeration content,
// the upward and reversed opening, and the extended list's categories and hot tracking.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/menus/guiPopUpCtrlEx.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"

namespace
{
// The script handlers that SetUp defines append to $log, and the tests compare the whole string,
// so both the number and the order of the callbacks are checked. Objects closed from within one of
// their own handlers stay until finishEvent has run.
class GuiPopUpCtrlTest : public GuiTest
{
public:
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("$log", "");
      // The functions are bound by object name: a pop-up registered under one of these names gets
      // the handlers, one under another name does not. The semicolon after each call keeps
      // successive calls apart, as in "select 4 Apple;cancel;".
      for (const char* name : {"TestPopUp", "TestPopUpEx"})
         Con::evaluate((std::string("function ") + name +
                        "::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \" @ %text @ \";\"; }"
                        "function " + name + "::onCancel(%this) { $log = $log @ \"cancel;\"; }")
                          .c_str());
      Con::evaluate("function TestPopUpEx::onHotTrackItem(%this, %id) { $log = $log @ \"hot \" @ %id @ \";\"; }");
      mDefaultProfile->mModal = true;
      mDefaultProfile->mCanKeyFocus = true;
      mRoot = makeControl(nullptr, RectI(0, 0, 640, 480));
      mCanvas->pushDialog(mRoot);
   }
   void TearDown() override { deleteGuiObjects(); }

   // The entries are added by script through the name, so the name has to resolve to this object;
   // tests that loop delete one pop-up before making the next. Row n of the opened list holds id n
   // + 1: row 2 is "Three" with id 3.
   template <class T = GuiPopUpMenuCtrl>
   T* makePopUp(const char* name, const RectI& bounds = RectI(10, 10, 100, 20))
   {
      T* popUp = new T;
      EXPECT_TRUE(popUp->registerObject(name));
      popUp->resize(bounds.point, bounds.extent);
      mRoot->addObject(popUp);
      run(std::string(name) + ".add(\"One\", 1); " + name + ".add(\"Two\", 2); " + name + ".add(\"Three\", 3);");
      return popUp;
   }

   static void run(const std::string& script) { Con::evaluate(script.c_str()); }
   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
   // Runs the queued "now" events: controls closed from their own handlers go here.
   static void finishEvent() { Sim::advanceTime(0); }

   static GuiEventRecord at(const Point2I& canvasPoint, U8 keyCode = 0, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.mousePoint = canvasPoint;
      event.keyCode = keyCode;
      event.modifier = modifier;
      return event;
   }
   // The point lies 2 pixels in and 1 pixel below the top of the row: with cells 20 high, row 2
   // gives a local y of 41. The list must be open, as its place on the canvas enters the result.
   static Point2I rowPoint(GuiPopupTextListCtrl* list, S32 row)
   {
      return list->localToCanvas(Point2I(2, row * list->getCellSize().y + 1));
   }

   GuiControl* mRoot = nullptr;
};

TEST_F(GuiPopUpCtrlTest, BarSeparatedPartsGiveAColourBox)
{
   struct Case
   {
      const char* text;
      const char* label;
      bool box;
      ColorI color;
   };
   // Parts left out count as 0, so "Short|7" is (7, 0, 0), and alpha is 255 for these boxes. The
   // colour in the "Plain" row is a filler that is not compared.
   const Case cases[] = {
      {"Red|255|0|0", "Red", true, ColorI(255, 0, 0, 255)},
      {"Mixed|10|20|30", "Mixed", true, ColorI(10, 20, 30, 255)},
      {"Short|7", "Short", true, ColorI(7, 0, 0, 255)},
      {"Plain", "Plain", false, ColorI()},
   };
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   popUp->clear();
   S32 id = 10;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      popUp->addEntry(c.text, id, 0);
      EXPECT_STREQ(popUp->getTextById(id), c.label);
      ColorI color;
      EXPECT_EQ(popUp->getColoredBox(color, id), c.box);
      if (c.box)
      {
         EXPECT_EQ(color, c.color);
      }
      id++;
   }
}

TEST_F(GuiPopUpCtrlTest, EntryTextsAreCutWithoutSplittingACharacter)
{
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   // 254 ASCII bytes then a two-byte character: it does not fit the 255 bytes whole.
   const std::string text = std::string(254, 'a') + "\xC3\xA9" + "tail";
   popUp->addEntry(text.c_str(), 50, 0);
   // The 254 letters and the 2 bytes of the character make 256, one over the limit, so the
   // character goes whole. The tail goes with it, even though its first byte would fit.
   EXPECT_EQ(std::string(popUp->getTextById(50)), std::string(254, 'a'));
}

TEST_F(GuiPopUpCtrlTest, EachWayOfClosingReportsItsChoice)
{
   struct Case
   {
      const char* name;
      S32 listRow; // the row selected in the list before closing, -1 for none
      S32 how;     // 0 release on the row, 1 return, 2 escape, 3 press on the background, 4 forceClose
      const char* expectedLog;
      const char* expectedText;
      S32 expectedSelected;
   };
   // Cancelling leaves the text at "One" but resets the selected id to 0, so text and id differ
   // afterwards. Row n gives id n + 1, which is why releasing on row 1 reports "select 2 Two;".
   const Case cases[] = {
      {"release chooses the row", 1, 0, "select 2 Two;", "Two", 2},
      {"return chooses the selected row", 2, 1, "select 3 Three;", "Three", 3},
      {"escape cancels", 1, 2, "cancel;", "One", 0},
      {"background press cancels though a row is selected", 1, 3, "cancel;", "One", 0},
      {"forceClose with a row takes it", 0, 4, "select 1 One;", "One", 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
      popUp->setSelected(1, false);
      run("TestPopUp.forceOnAction();");
      ASSERT_TRUE(popUp->isOpen());
      GuiPopupTextListCtrl* list = popUp->getList();
      // Ids are kept because the pointers dangle once finishEvent has deleted the objects, while
      // looking up an id then gives null.
      const SimObjectId listId = list->getId();
      const SimObjectId backgroundId = popUp->getBackground()->getId();
      list->setSelectedCell(Point2I(0, c.listRow));
      clearLog();
      if (c.how == 0)
         list->onMouseUp(at(rowPoint(list, c.listRow)));
      else if (c.how == 1 || c.how == 2)
         list->onKeyDown(at(Point2I(0, 0), c.how == 1 ? KEY_RETURN : KEY_ESCAPE));
      else if (c.how == 3)
         popUp->getBackground()->onMouseDown(at(Point2I(600, 400)));
      else
         run("TestPopUp.forceClose();");
      EXPECT_FALSE(popUp->isOpen());
      EXPECT_EQ(log(), c.expectedLog);
      EXPECT_STREQ(popUp->getText(), c.expectedText);
      EXPECT_EQ(popUp->getSelected(), c.expectedSelected);
      // The list and background go once the event that closed them is over.
      EXPECT_NE(Sim::findObject(listId), nullptr);
      // The deletion is queued for the current time, so advancing by 0 is enough to run it.
      finishEvent();
      EXPECT_EQ(Sim::findObject(listId), nullptr);
      EXPECT_EQ(Sim::findObject(backgroundId), nullptr);
      popUp->deleteObject();
   }
}

TEST_F(GuiPopUpCtrlTest, AChoiceWritesTheIdToTheVariableAndRunsTheCommand)
{
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   run("TestPopUp.variable = \"$popChoice\"; TestPopUp.command = \"$commandRan = 1;\"; $commandRan = 0;");
   popUp->onAction();
   // Row 2 holds id 3, and closePopUp takes the selected row as the choice; the variable then
   // receives the id, not the text or the row.
   popUp->getList()->setSelectedCell(Point2I(0, 2));
   popUp->closePopUp();
   EXPECT_EQ(Con::getIntVariable("$popChoice"), 3);
   EXPECT_EQ(Con::getIntVariable("$commandRan"), 1);
   // The pop-up drops its pointer at once, before the queued deletion of the list has run.
   EXPECT_EQ(popUp->getList(), nullptr);
}

TEST_F(GuiPopUpCtrlTest, WithoutOnCancelAClosingWithoutChoiceCallsNothing)
{
   Con::evaluate("function Quiet::onSelect(%this, %id, %text) { $log = $log @ \"select;\"; }");
   GuiPopUpMenuCtrl* popUp = makePopUp("Quiet");
   popUp->onAction();
   clearLog();
   popUp->getList()->onKeyDown(at(Point2I(0, 0), KEY_ESCAPE));
   EXPECT_EQ(log(), "");
}

TEST_F(GuiPopUpCtrlTest, SetSelectedFollowsItsRules)
{
   struct Case
   {
      const char* script;
      const char* expectedLog;
      const char* expectedText;
      S32 expectedSelected;
      S32 commandRuns;
   };
   // An unknown id such as 9 empties the text, calls onCancel and runs the command; -1 does the
   // same without the command, and passing false silences both. A successful setSelected runs no
   // command, unlike a choice made in the open list. After replaceText(0) the id changes to 2
   // while the text stays "start".
   const Case cases[] = {
      {"TestPopUp.setSelected(2);", "select 2 Two;", "Two", 2, 0},
      {"TestPopUp.setSelected(3, false);", "", "Three", 3, 0},
      {"TestPopUp.setSelected(9);", "cancel;", "", 0, 1},
      {"TestPopUp.setSelected(-1);", "cancel;", "", 0, 0},
      {"TestPopUp.setSelected(9, false);", "", "", 0, 0},
      {"TestPopUp.setFirstSelected();", "select 1 One;", "One", 1, 0},
      {"TestPopUp.clear(); TestPopUp.setFirstSelected();", "cancel;", "", 0, 1},
      {"TestPopUp.setSelected(2, false); TestPopUp.setNoneSelected();", "", "", 0, 0},
      {"TestPopUp.replaceText(0); TestPopUp.setSelected(2);", "select 2 Two;", "start", 2, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
      run("TestPopUp.setText(\"start\"); TestPopUp.command = \"$commandRuns++;\"; $commandRuns = 0;");
      clearLog();
      run(c.script);
      EXPECT_EQ(log(), c.expectedLog);
      EXPECT_STREQ(popUp->getText(), c.expectedText);
      EXPECT_EQ(popUp->getSelected(), c.expectedSelected);
      EXPECT_EQ(Con::getIntVariable("$commandRuns"), c.commandRuns);
      popUp->deleteObject();
   }
}

TEST_F(GuiPopUpCtrlTest, ClearKeepsTheSchemes)
{
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   // The three colours are for the normal, mouse-over and selected states. The scheme is added
   // before clear and used by an entry added after it, which works only if clear removes entries
   // and not schemes.
   run("TestPopUp.addScheme(5, \"10 20 30\", \"40 50\", \"70 80 90\"); TestPopUp.clear();"
       "TestPopUp.add(\"Later\", 7, 5);");
   EXPECT_EQ(popUp->getNumEntries(), 1u);
   struct Case
   {
      bool selected;
      bool mouseOver;
      ColorI expected;
   };
   // "40 50" has no third number and gives blue 0; alpha is 255 throughout. With both flags set
   // the selected colour wins over the mouse-over one.
   const Case cases[] = {
      {false, false, ColorI(10, 20, 30, 255)},
      {false, true, ColorI(40, 50, 0, 255)},
      {true, true, ColorI(70, 80, 90, 255)},
   };
   for (const Case& c : cases)
   {
      ColorI color;
      EXPECT_TRUE(popUp->getFontColor(color, 7, c.selected, c.mouseOver));
      EXPECT_EQ(color, c.expected);
   }
   ColorI unused;
   EXPECT_FALSE(popUp->getFontColor(unused, 99, false, false));
}

TEST_F(GuiPopUpCtrlTest, EnumerationContentComesFromAClassField)
{
   struct Case
   {
      const char* className;
      const char* fieldName;
      const char* expectedMessage;
      U32 addedEntries;
   };
   // Class and field names are matched without regard to case, as the first row shows. The
   // messages repeat the names as they were passed, and a failed call adds no entries.
   const Case cases[] = {
      {"guiscrollctrl", "VSCROLLBAR", "", 3},
      {"NoSuchClass", "x", "failed to locate class rep for 'NoSuchClass'", 0},
      {"GuiScrollCtrl", "nothing", "failed to locate field 'nothing' for class 'GuiScrollCtrl'", 0},
      {"GuiScrollCtrl", "childMargin", "field 'childMargin' is not an enumeration for class 'GuiScrollCtrl'", 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fieldName);
      GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
      popUp->clear();
      startConsoleCapture();
      run(std::string("TestPopUp.setEnumContent(\"") + c.className + "\", \"" + c.fieldName + "\");");
      const std::string printed = takeConsoleCapture();
      EXPECT_NE(printed.find(c.expectedMessage), std::string::npos) << printed;
      EXPECT_EQ(popUp->getNumEntries(), c.addedEntries);
      popUp->deleteObject();
   }
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   popUp->clear();
   popUp->setEnumContent("GuiScrollCtrl", "hScrollBar");
   // The entries take the enumeration values as ids. Unlike the names of the class and field,
   // entry texts are searched with regard to case, so "ALWAYSOFF" is not found and gives -1.
   EXPECT_EQ(popUp->findText("alwaysOff"), S32(GuiScrollCtrl::ScrollBarAlwaysOff));
   EXPECT_EQ(popUp->findText("ALWAYSOFF"), -1);
   EXPECT_STREQ(popUp->getTextById(GuiScrollCtrl::ScrollBarDynamic), "dynamic");
}

TEST_F(GuiPopUpCtrlTest, NearTheBottomTheListOpensAboveAndMayBeReversed)
{
   struct Case
   {
      bool reverse;
      const char* firstRow;
      const char* lastRow;
   };
   for (const Case& c : {Case{false, "One", "Three"}, Case{true, "Three", "One"}})
   {
      SCOPED_TRACE(c.reverse);
      // The control ends at 455 + 20 = 475, which leaves 5 pixels below it in a root 480 high, too
      // few for three rows.
      GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp", RectI(10, 455, 100, 20));
      popUp->setDataField(StringTable::insert("reverseTextList"), nullptr, c.reverse ? "1" : "0");
      popUp->setSelected(1, false);
      popUp->onAction();
      GuiPopupTextListCtrl* list = popUp->getList();
      GuiScrollCtrl* scroll = popUp->getScroll();
      EXPECT_EQ(scroll->getPosition().y + scroll->getExtent().y, 455);
      EXPECT_STREQ(list->getEntry(0).text, c.firstRow);
      EXPECT_STREQ(list->getEntry(2).text, c.lastRow);
      // getRevNum gives the index of the last row, 2 of three, when the order is reversed and 0
      // otherwise.
      EXPECT_EQ(popUp->getRevNum(), c.reverse ? 2 : 0);
      // The row nearest the control chosen maps back to its entry.
      list->setSelectedCell(Point2I(0, 2));
      popUp->closePopUp();
      // Reversed, row 2 stands for entry 2 - 2 = 0, which has id 1; in normal order row 2 is entry
      // 2 with id 3.
      EXPECT_EQ(popUp->getSelected(), c.reverse ? 1 : 3);
      popUp->deleteObject();
   }
}

TEST_F(GuiPopUpCtrlTest, TheTwoClassesRegisterUnderTheTextControl)
{
   for (const char* name : {"GuiPopUpMenuCtrl", "GuiPopUpMenuCtrlEx"})
   {
      AbstractClassRep* rep = AbstractClassRep::findClassRep(name);
      ASSERT_NE(rep, nullptr);
      EXPECT_STREQ(rep->getParentClass()->getClassName(), "GuiTextCtrl");
      EXPECT_NE(rep->findField(StringTable::insert("reverseTextList")), nullptr);
   }
   GuiPopUpMenuCtrl* popUp = makePopUp("TestPopUp");
   popUp->onAction();
   // The list's own C++ type is GuiPopupTextListCtrl, yet it reports the class name of the plain
   // text list.
   EXPECT_STREQ(popUp->getList()->getClassName(), "GuiTextListCtrl");
}

TEST_F(GuiPopUpCtrlTest, CategoriesCannotBeChosen)
{
   GuiPopUpMenuCtrlEx* popUp = makePopUp<GuiPopUpMenuCtrlEx>("TestPopUpEx");
   run("TestPopUpEx.clear(); TestPopUpEx.addCategory(\"Fruit\"); TestPopUpEx.add(\"Apple\", 4);");
   popUp->onAction();
   GuiPopupTextListCtrl* list = popUp->getList();
   clearLog();
   list->onMouseUp(at(rowPoint(list, 0)));
   EXPECT_TRUE(popUp->isOpen());
   EXPECT_EQ(log(), "");
   list->onMouseUp(at(rowPoint(list, 1)));
   EXPECT_FALSE(popUp->isOpen());
   EXPECT_EQ(log(), "select 4 Apple;");

   ColorI color;
   // Id -1 is answered with the second font colour of the profile, whereas an id unknown to the
   // plain selector makes the call fail.
   ASSERT_TRUE(popUp->getFontColor(color, -1, false, false));
   EXPECT_EQ(color, mDefaultProfile->mFontColors[1]);
   run("TestPopUpEx.setSelected(77);");
   EXPECT_EQ(log(), "select 4 Apple;cancel;");
}

TEST_F(GuiPopUpCtrlTest, HotTrackingReportsTheRowUnderTheMouse)
{
   GuiPopUpMenuCtrlEx* popUp = makePopUp<GuiPopUpMenuCtrlEx>("TestPopUpEx");
   popUp->onAction();
   GuiPopupTextListCtrl* list = popUp->getList();
   clearLog();
   list->onMouseMove(at(rowPoint(list, 1)));
   list->onMouseMove(at(rowPoint(list, 2)));
   // 5 pixels below the last row there is no row, which is reported as id -1; the first two moves
   // report the ids 2 and 3, not the rows 1 and 2.
   list->onMouseMove(at(list->localToCanvas(Point2I(2, list->getExtent().y + 5))));
   EXPECT_EQ(log(), "hot 2;hot 3;hot -1;");
   // The press selects the row on the extended list.
   list->onMouseDown(at(rowPoint(list, 2)));
   EXPECT_EQ(list->getSelectedCell().y, 2);
}
} // namespace
