// PopupMenu driven from script: command ids per menu, the refusal past 99 items, selection
// through a context menu answered by the hook (text with its tab, submenus, greyed items),
// item states, submenu errors and the listener callbacks.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winPopupMenu.h"
#include "sim/simBase.h"
#include "support/consoleCapture.h"
#include "support/windowTestSupport.h"
#include "util/messaging/dispatcher.h"
#include "winapi/winMenu.h"

namespace
{
// The command id that the context menu reports as chosen; 0 means it was dismissed.
UINT sAnswer = 0;
UINT answer(HMENU, int32_t, int32_t)
{
   return sAnswer;
}

// Drives menus through script. The answer hook makes the choice, and the script callback writes
// what was selected into $selected as name:position:text.
class PopupMenus : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      SetPopupMenuAnswerHook(answer);
      Con::evaluate("function PopupMenu::onSelectItem(%this, %pos, %text)"
                    "{ $selected = %this.getName() @ \":\" @ %pos @ \":\" @ %text; return true; }");
      // Script variables outlive a test, so an old selection could pass for a new one.
      Con::setVariable("$selected", "");
   }
   void TearDown() override
   {
      // The checks are needed because a test may have made one menu or deleted its menus already.
      // They run one after the other, as deleting MenuA can take MenuB with it as a submenu.
      Con::evaluate("if (isObject(MenuA)) MenuA.delete(); if (isObject(MenuB)) MenuB.delete();");
      SetPopupMenuAnswerHook(nullptr);
   }
   static std::string eval(const char* text) { return Con::evaluate(text); }
   // Gives null when no such object exists, which is also how a test sees that a menu was deleted.
   static PopupMenu* menu(const char* name)
   {
      PopupMenu* found = nullptr;
      Sim::findObject(name, found);
      return found;
   }
};
} // namespace

TEST_F(PopupMenus, ItemsTakeIdsFromTheirMenusRangeAndAMenuRefusesItsHundredthItem)
{
   eval("new PopupMenu(MenuA); new PopupMenu(MenuB);");
   // A menu's items are numbered from its id times 100 plus 1: menu 3 would use 301 to 399. That
   // leaves 99 ids before the next menu's range.
   const S32 base = S32(menu("MenuA")->getMenuId() * 100);
   EXPECT_EQ(menu("MenuB")->getMenuId(), menu("MenuA")->getMenuId() + 1);
   EXPECT_EQ(std::stoi(eval("return MenuA.insertItem(0, \"Open\", \"Ctrl+O\");")), base + 1);
   EXPECT_EQ(std::stoi(eval("return MenuA.insertItem(1, \"Save\");")), base + 2);
   // An item without text uses up an id like the others.
   EXPECT_EQ(std::stoi(eval("return MenuA.insertItem(2);")), base + 3);
   EXPECT_EQ(std::stoi(eval("return MenuB.insertItem(0, \"Quit\");")), base + 101);

   // With the three items above this makes 99, so the last id is base + 99.
   eval("for ($i = 0; $i < 96; $i++) $last = MenuA.insertItem(3, \"Item\" @ $i);");
   EXPECT_EQ(std::stoi(Con::getVariable("$last")), base + 99);
   startConsoleCapture();
   // The next id would be base + 100, outside the range, so the insertion gives -1, logs an error
   // and leaves the menu at 99 items.
   EXPECT_EQ(eval("return MenuA.insertItem(0, \"One too many\");"), "-1");
   EXPECT_NE(takeConsoleCapture().find("PopupMenu::insertItem"), std::string::npos);
   EXPECT_EQ(GetMenuItemCount(menu("MenuA")->getMenu()), 99);
   EXPECT_TRUE(menu("MenuA")->canHandleID(U32(base + 99)));
   // This is the id of MenuB's first item, which MenuA must not claim.
   EXPECT_FALSE(menu("MenuA")->canHandleID(U32(base + 101)));
}

TEST_F(PopupMenus, AChosenItemReportsItsPositionAndTextWithItsTab)
{
   eval("new PopupMenu(MenuA); MenuA.insertItem(0, \"Open\"); MenuA.insertItem(1); "
        "$save = MenuA.insertItem(2, \"Save\", \"Ctrl+S\");");
   // The id is the menu's third, but the callback is given the position, 2.
   sAnswer = U32(std::stoi(Con::getVariable("$save")));
   eval("MenuA.showPopup(10, 20);");
   EXPECT_STREQ(Con::getVariable("$selected"), "MenuA:2:Save\tCtrl+S");
   // Showing the menu must not leave the pointer flag raised.
   EXPECT_FALSE(winState.pointerElsewhere);

   // The id of the first item. Its text keeps the tab even though it has no shortcut to put after
   // it.
   sAnswer = menu("MenuA")->getMenuId() * 100 + 1;
   eval("MenuA.showPopup();");
   EXPECT_STREQ(Con::getVariable("$selected"), "MenuA:0:Open\t");

   Con::setVariable("$selected", "");
   sAnswer = 0;
   eval("MenuA.showPopup();");
   EXPECT_STREQ(Con::getVariable("$selected"), "") << "a dismissed menu selects nothing";
   eval("MenuA.enableItem(0, false);");
   sAnswer = menu("MenuA")->getMenuId() * 100 + 1;
   eval("MenuA.showPopup();");
   EXPECT_STREQ(Con::getVariable("$selected"), "") << "a greyed item cannot be chosen";
   // The refusal is in the selection itself, not just in the popup: the same id handed straight to
   // the menu is turned down too.
   EXPECT_FALSE(menu("MenuA")->handleSelect(sAnswer, nullptr));
}

TEST_F(PopupMenus, ASubmenuItemIsSelectedOnTheSubmenuAtItsOwnPosition)
{
   eval("new PopupMenu(MenuA); new PopupMenu(MenuB); MenuB.insertItem(0, \"Inner0\"); "
        "$inner = MenuB.insertItem(1, \"Inner1\"); MenuA.insertItem(0, \"Outer\");");
   // The entry that opens the submenu takes the next id of the outer menu, while the submenu's
   // items keep ids from their own menu's range.
   EXPECT_EQ(std::stoi(eval("return MenuA.insertSubMenu(1, \"More\", MenuB);")),
             S32(menu("MenuA")->getMenuId() * 100 + 2));
   sAnswer = U32(std::stoi(Con::getVariable("$inner")));
   // The outer menu answers for its submenus' ids, which lets it pass the choice on to MenuB.
   EXPECT_TRUE(menu("MenuA")->canHandleID(sAnswer));
   eval("MenuA.showPopup();");
   EXPECT_STREQ(Con::getVariable("$selected"), "MenuB:1:Inner1\t");

   startConsoleCapture();
   // Four refusals, each giving -1: a submenu already in the menu, an object that does not exist,
   // the menu itself, and MenuA inside MenuB, which would close a circle as MenuA holds MenuB.
   EXPECT_EQ(eval("return MenuA.insertSubMenu(2, \"Again\", MenuB);"), "-1");
   EXPECT_EQ(eval("return MenuA.insertSubMenu(2, \"None\", NoSuchMenu);"), "-1");
   EXPECT_EQ(eval("return MenuA.insertSubMenu(2, \"Self\", MenuA);"), "-1");
   EXPECT_EQ(eval("return MenuB.insertSubMenu(2, \"Parent\", MenuA);"), "-1");
   const std::string errors = takeConsoleCapture();
   EXPECT_NE(errors.find("PopupMenu::insertSubMenu - Attempting to add submenu twice"), std::string::npos);
   EXPECT_NE(errors.find("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu"),
             std::string::npos);
   EXPECT_NE(errors.find("PopupMenu::insertSubMenu - A menu cannot open itself or a menu that holds it"),
             std::string::npos);

   // Removing the submenu's item keeps the submenu; deleting the outer menu deletes it.
   eval("MenuA.removeItem(1);");
   // Once detached, MenuB's ids are no longer MenuA's to handle. MenuB still exists and can be
   // inserted again.
   EXPECT_FALSE(menu("MenuA")->canHandleID(sAnswer));
   eval("MenuA.insertSubMenu(1, \"More\", MenuB); MenuA.delete();");
   EXPECT_EQ(menu("MenuB"), nullptr);
}

TEST_F(PopupMenus, CheckStatesAndRadioChecks)
{
   eval("new PopupMenu(MenuA); for ($i = 0; $i < 4; $i++) MenuA.insertItem($i, \"Item\" @ $i);");
   // The order matters: the item is greyed first, so that checking it afterwards shows the effect
   // on the grey state.
   eval("MenuA.enableItem(0, false); MenuA.checkItem(0, true);");
   EXPECT_EQ(eval("return MenuA.isItemChecked(0);"), "1");
   EXPECT_EQ(GetMenuState(menu("MenuA")->getMenu(), 0, MF_BYPOSITION) & MF_GRAYED, 0u)
      << "checking sets the whole state, so a greyed item is enabled again";
   eval("MenuA.checkItem(0, false);");
   EXPECT_EQ(eval("return MenuA.isItemChecked(0);"), "0");
   // Checks position 2 and clears the rest of the range from 1 to 3.
   eval("MenuA.checkRadioItem(1, 3, 2);");
   EXPECT_EQ(eval("return MenuA.isItemChecked(1) @ MenuA.isItemChecked(2) @ MenuA.isItemChecked(3);"), "010");
   // A position without an item counts as unchecked.
   EXPECT_EQ(eval("return MenuA.isItemChecked(9);"), "0");
}

TEST_F(PopupMenus, CallbacksOnAddRemoveAndQueueMessages)
{
   // The menu gets these callbacks through its class field, set below. They leave their arguments
   // in variables for the test to read.
   eval("function Tray::onAdd(%this) { $added = %this.getName(); }"
        "function Tray::onRemove(%this) { $removed = %this.getName(); }"
        "function Tray::onMessageReceived(%this, %queue, %event, %data)"
        "{ $heard = %queue @ \"/\" @ %event @ \"/\" @ %data; }");
   eval("new PopupMenu(MenuA) { class = Tray; isPopup = true; };");
   EXPECT_STREQ(Con::getVariable("$added"), "MenuA");
   // The menu itself is the listener, so a message sent to the queue reaches its script callback.
   ASSERT_TRUE(Dispatcher::registerMessageListener("menuQueue", menu("MenuA")));
   EXPECT_TRUE(Dispatcher::dispatchMessage("menuQueue", "opened", "file"));
   EXPECT_STREQ(Con::getVariable("$heard"), "menuQueue/opened/file");
   // Deleted while still registered as a listener; the queue is removed after that, so that it
   // does not stay behind for other tests.
   eval("MenuA.delete();");
   EXPECT_STREQ(Con::getVariable("$removed"), "MenuA");
   Dispatcher::unregisterMessageQueue("menuQueue");
}
