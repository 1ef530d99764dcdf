// The game window's menu bar: menus attached from script become bar items carrying their menu,
// a menu command handed to the main window's procedure reaches "onSelectItem" of the menu that
// owns the id (submenus included), and menus leave the bar when removed or deleted.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "support/windowTestSupport.h"
#include "winapi/winMenu.h"
#include "winapi/winWindow.h"

namespace
{
// Drives a real main window's menu bar from script and posts WM_COMMAND directly to its window
// procedure. The script handler defined in SetUp appends menu name, position and text to
// $selected, so one string shows which menus answered and in what order. Item ids travel from
// insertItem to C++ through script variables.
class MenuBar : public testing::Test
{
protected:
   void SetUp() override
   {
      WindowTest::resetWindowState();
      Platform::registerWindowClasses();
      winState.appWindow = Platform::createMainWindow(320, 240, false);
      ASSERT_NE(winState.appWindow, nullptr);
      Con::evaluate("function PopupMenu::onSelectItem(%this, %pos, %text)"
                    "{ $selected = $selected @ %this.getName() @ \":\" @ %pos @ \":\" @ %text @ \";\"; return true; }");
      Con::setVariable("$selected", "");
   }
   void TearDown() override
   {
      // A test may already have deleted a menu, hence the isObject checks. The menus go while the
      // window they hang on still exists.
      Con::evaluate("if (isObject(FileMenu)) FileMenu.delete(); if (isObject(ViewMenu)) ViewMenu.delete();");
      DestroyWindow(winState.appWindow);
      winState.appWindow = nullptr;
      Platform::unregisterWindowClasses();
   }
   // The variable must hold an id as decimal text: std::stoul throws on an empty one, so
   // insertItem has to have run first.
   static void command(const char* idVariable)
   {
      mainWindowProc(winState.appWindow, WM_COMMAND, WPARAM(std::stoul(Con::getVariable(idVariable))), 0);
   }
};
} // namespace

TEST_F(MenuBar, AMenuCommandReachesTheMenuThatOwnsTheId)
{
   EXPECT_FALSE(Platform::hasMenuBar());
   Con::evaluate("new PopupMenu(FileMenu); $open = FileMenu.insertItem(0, \"Open\", \"Ctrl+O\");"
                 "new PopupMenu(ViewMenu); $zoom = ViewMenu.insertItem(0, \"Zoom\");"
                 "new PopupMenu(RecentMenu); $recent = RecentMenu.insertItem(0, \"Last\");"
                 "FileMenu.insertSubMenu(1, \"Recent\", RecentMenu);"
                 "FileMenu.attachToMenuBar(0, \"File\"); ViewMenu.attachToMenuBar(1, \"View\");");
   ASSERT_TRUE(Platform::hasMenuBar());
   HMENU bar = GetMenu(winState.appWindow);
   ASSERT_EQ(GetMenuItemCount(bar), 2);
   char title[16];
   GetMenuString(bar, 1, title, sizeof(title), MF_BYPOSITION);
   EXPECT_STREQ(title, "View");

   command("$zoom");
   command("$open");
   command("$recent");
   // The text is label, tab, accelerator, and the tab stays when there is no accelerator. The
   // position counts within the owning menu, so the submenu's item reports 0.
   EXPECT_STREQ(Con::getVariable("$selected"), "ViewMenu:0:Zoom\t;FileMenu:0:Open\tCtrl+O;RecentMenu:0:Last\t;");

   Con::setVariable("$selected", "");
   Con::evaluate("ViewMenu.removeFromMenuBar(); FileMenu.delete();");
   EXPECT_EQ(GetMenuItemCount(bar), 0);
   // ViewMenu still exists and $zoom still holds its id; only its place on the bar is gone.
   command("$zoom");
   EXPECT_STREQ(Con::getVariable("$selected"), "") << "a menu off the bar hears no bar commands";
}
