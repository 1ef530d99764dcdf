// PopupMenu: a script object over a native menu. Scripts fill it item by item, show it as a
// context menu, hang it on the game window's menu bar or nest it in another menu, and hear of
// the choice through "onSelectItem". A menu also listens to message queues and hands what it
// receives to script.
#pragma once

#include "sim/simSet.h"
#include "util/messaging/dispatcher.h"
#include "winapi/winTypes.h"

class PopupMenu : public SimObject, public Dispatcher::IMessageListener
{
public:
   DECLARE_CONSOLE_CLASS(PopupMenu, SimObject);

   // Every menu owns the command ids [menu id * IdsPerMenu, menu id * IdsPerMenu + IdsPerMenu).
   static constexpr U32 IdsPerMenu = 100;
   // The ids a menu can give its own items (1 to 99): the last id of the range stays unused,
   // and one more would be the first id of the next menu's range.
   static constexpr U32 MaxItemIds = IdsPerMenu - 1;

   PopupMenu();
   ~PopupMenu() override;
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;

   U32 getMenuId() const { return mMenuId; }
   HMENU getMenu() const { return mMenu; }

   // True when the menu is this one or lies anywhere among its submenus.
   bool containsMenu(const PopupMenu* menu) const;
   // True when the id lies in this menu's range or one of its submenus can handle it.
   bool canHandleID(U32 id) const;
   // Calls "onSelectItem" (position, text) on the menu that owns the id; without a text the
   // item's own is used, and a greyed item is not selected. The callback's result.
   bool handleSelect(U32 id, const char* text);
   // A command chosen from the window's menu bar: each bar item's menu that can handle it
   // selects it.
   static void handleMenuBarCommand(HMENU bar, U32 id);

   // ---- The script methods' work -------------------------------------------------------------
   // The new item's id, or -1 when it was refused.
   S32 insertItem(S32 position, const char* title, const char* accelerator);
   void removeItem(S32 position);
   S32 insertSubMenu(S32 position, const char* title, PopupMenu* subMenu);
   void enableItem(S32 position, bool enabled);
   void checkItem(S32 position, bool checked);
   void checkRadioItem(S32 firstPosition, S32 lastPosition, S32 checkPosition);
   bool isItemChecked(S32 position) const;
   void attachToMenuBar(S32 position, const char* title);
   void removeFromMenuBar();
   // Shows the menu at the point in the window's client area, or at the pointer without one.
   void showPopup(const POINT* clientPoint);

private:
   // The next id of this menu's range, or 0 when the range is used up (with a console error).
   U32 takeNextId();
   // Inserts an item opening nothing (a text or a separator) or opening a submenu.
   S32 insertEntry(S32 position, const char* text, PopupMenu* subMenu, U32 id);

   HMENU mMenu;
   U32 mMenuId;
   U32 mItemCount;
   SimSet* mSubMenus;
   bool mIsPopup;
};
