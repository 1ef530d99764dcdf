// The in-memory menu tree: items by position and by command id, states, radio checks, removal,
// destroyed handles refused, and context menus answered through the hook.
#include <gtest/gtest.h>

#include <string>

#include "winapi/winMenu.h"

namespace
{
// Appends a text item (or a separator for an empty text) with the id, opening submenu when set.
void append(HMENU menu, const char* text, UINT id, HMENU subMenu = nullptr)
{
   MENUITEMINFO info = {};
   info.cbSize = sizeof(info);
   // The submenu bit is set only when there is a submenu, so a plain item is not marked as opening
   // one.
   info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | (subMenu ? UINT(MIIM_SUBMENU) : 0u);
   info.fType = *text ? MFT_STRING : MFT_SEPARATOR;
   info.wID = id;
   info.hSubMenu = subMenu;
   info.dwTypeData = const_cast<char*>(text);
   // Position 1000 is past the end of these menus, so the item goes last. A failed ASSERT here
   // leaves only this helper, not the test that called it.
   ASSERT_TRUE(InsertMenuItem(menu, 1000, TRUE, &info));
}

std::string textAt(HMENU menu, UINT position)
{
   char text[64];
   GetMenuString(menu, position, text, sizeof(text), MF_BYPOSITION);
   return text;
}

// The hook takes no context argument, so a test sets the answer and reads back the menu asked
// about through these two.
UINT sAnswer = 0;
HMENU sAskedMenu = nullptr;
UINT answer(HMENU menu, int32_t, int32_t)
{
   sAskedMenu = menu;
   return sAnswer;
}

class Menus : public testing::Test
{
protected:
   HMENU menu = CreatePopupMenu();
   HMENU sub = CreatePopupMenu();
   // Builds menu with ids 11, 12 and 13 at positions 0 to 2, and sub with 21 and 22 at 0 and 1.
   // Ids and positions never coincide, so mixing them up shows.
   void SetUp() override
   {
      append(menu, "Open\tCtrl+O", 11);
      append(menu, "", 12);
      append(menu, "Recent", 13, sub);
      append(sub, "First", 21);
      append(sub, "Second", 22);
   }
   void TearDown() override
   {
      // The hook outlives the fixture, so it is cleared for the tests that follow.
      SetPopupMenuAnswerHook(nullptr);
      DestroyMenu(menu);
      // Destroyed on its own because a test may have removed it from menu, which then no longer
      // leads to it.
      DestroyMenu(sub);
   }
};
} // namespace

TEST_F(Menus, ItemsAreFoundByPositionAndByIdThroughSubmenus)
{
   EXPECT_EQ(GetMenuItemCount(menu), 3);
   EXPECT_EQ(textAt(menu, 0), "Open\tCtrl+O");
   EXPECT_EQ(GetMenuItemID(menu, 0), 11u);
   EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu) << "an item opening a submenu has no command id";
   // Position 3 is one past the last item and gives the same value as an item without an id.
   EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);
   EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
   EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_POPUP, UINT(MF_POPUP));
   // State 0 means found, enabled and unchecked; an unknown id gives 0xFFFFFFFF instead.
   EXPECT_EQ(GetMenuState(menu, 22, MF_BYCOMMAND), 0u) << "a submenu's item is found by id from its parent";
   EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), 0xFFFFFFFFu);

   char small[4];
   // The result is the full length, 4 + 1 + 6 = 11 for "Open", the tab and "Ctrl+O", although only
   // three characters and the terminator fit.
   EXPECT_EQ(GetMenuString(menu, 0, small, sizeof(small), MF_BYPOSITION), 11);
   EXPECT_STREQ(small, "Ope") << "a text longer than the buffer is cut";
}

TEST_F(Menus, InsertionByPositionGoesBeforeThatItem)
{
   MENUITEMINFO info = {};
   info.fMask = MIIM_ID | MIIM_STRING;
   info.wID = 14;
   info.dwTypeData = const_cast<char*>("Save");
   ASSERT_TRUE(InsertMenuItem(menu, 1, TRUE, &info));
   EXPECT_EQ(textAt(menu, 1), "Save");
   // The separator, id 12, has moved from position 1 to 2.
   EXPECT_EQ(GetMenuItemID(menu, 2), 12u);
}

TEST_F(Menus, StatesGreyCheckAndRadioCheck)
{
   // The call returns the state before the change, here 0 for enabled.
   EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), 0u);
   EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
   EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_CHECKED), 0u);
   EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
   // The item is also checked by now, but the returned old state holds the grey flag alone.
   EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_ENABLED), UINT(MF_GRAYED));
   EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);

   append(menu, "Low", 15);
   append(menu, "High", 16);
   // The two new items are at positions 3 and 4. Checking one clears the other in the range, as
   // the second call shows.
   ASSERT_TRUE(CheckMenuRadioItem(menu, 3, 4, 4, MF_BYPOSITION));
   EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) & MF_CHECKED, 0u);
   EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
   ASSERT_TRUE(CheckMenuRadioItem(menu, 3, 4, 3, MF_BYPOSITION));
   EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_CHECKED, 0u);
   EXPECT_FALSE(CheckMenuRadioItem(menu, 3, 9, 3, MF_BYPOSITION)) << "a range past the end";
}

TEST_F(Menus, RemovingLeavesTheSubmenuAndDestroyedHandlesAreRefused)
{
   // Removal only detaches the submenu: sub keeps its two items and its handle stays valid.
   ASSERT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
   EXPECT_EQ(GetMenuItemCount(menu), 2);
   EXPECT_EQ(GetMenuItemCount(sub), 2);
   EXPECT_FALSE(RemoveMenu(menu, 7, MF_BYPOSITION));

   HMENU gone = CreateMenu();
   EXPECT_TRUE(IsMenu(gone));
   EXPECT_TRUE(DestroyMenu(gone));
   EXPECT_FALSE(IsMenu(gone));
   EXPECT_FALSE(DestroyMenu(gone));
   // -1 tells a destroyed handle from an empty menu, which would have 0 items.
   EXPECT_EQ(GetMenuItemCount(gone), -1);
   EXPECT_FALSE(IsMenu(nullptr));
}

TEST_F(Menus, AContextMenuReturnsTheAnswerOnlyForChoosableItems)
{
   SetPopupMenuAnswerHook(answer);
   EnableMenuItem(sub, 1, MF_BYPOSITION | MF_GRAYED);
   struct Case
   {
      UINT answer;
      UINT returned;
   };
   // 11 is in the menu and 21 in its submenu, so both come back. 22 is greyed, 12 is a separator,
   // 0 chooses nothing and 77 does not exist, so each gives 0.
   const Case cases[] = {{11, 11}, {21, 21}, {22, 0}, {12, 0}, {0, 0}, {77, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.answer);
      sAnswer = c.answer;
      // Cleared each round, so the check below proves the hook was called again.
      sAskedMenu = nullptr;
      EXPECT_EQ(UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 5, 6, 0, nullptr, nullptr)), c.returned);
      EXPECT_EQ(sAskedMenu, menu);
   }
}
