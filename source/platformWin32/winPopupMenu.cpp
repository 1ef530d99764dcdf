// PopupMenu: the native menu's life, command ids, selection and the menu bar.
#include "platformWin32/winPopupMenu.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "sim/simBase.h"
#include "util/messaging/message.h"
#include "winapi/winMenu.h"
#include "winapi/winWindow.h"

// Each object wraps one native menu and owns a block of command ids worked out from its menu id,
// so a bare id is enough to find the menu it belongs to. Items that open a menu carry its
// PopupMenu pointer as native item data, which leads from the window's menus back to the objects.
// A choice enters through showPopup or handleMenuBarCommand, passes down the submenus in
// handleSelect and ends in the script callback onSelectItem. The native menu is made in onAdd, so
// an object has to be registered before it can take items.
IMPLEMENT_CONSOLE_CLASS(PopupMenu);

namespace
{
// Menu ids count PopupMenu objects constructed in this process.
U32 sNextMenuId = 0;

constexpr U8 ClassAndSuperClassLinks = SimObject::LinkClassName | SimObject::LinkSuperClassName;

// The PopupMenu an item carries as its data (menu-bar and submenu items), or none.
PopupMenu* itemMenu(HMENU menu, U32 position)
{
   MENUITEMINFO info = {};
   info.cbSize = sizeof(info);
   info.fMask = MIIM_DATA;
   if (!GetMenuItemInfo(menu, position, TRUE, &info))
      return nullptr;
   // An item inserted without data reads back as zero, and so as no menu.
   return reinterpret_cast<PopupMenu*>(info.dwItemData);
}

HMENU menuBar()
{
   return GetMenu(winState.appWindow);
}

void redrawMenuBar()
{
   // Windows does not repaint a bar by itself when its items change. Without a window or a bar
   // GetMenu gives null and there is nothing to redraw.
   if (IsMenu(menuBar()))
      DrawMenuBar(winState.appWindow);
}

// The position of the item with that command id among the menu's own items; -1 for none.
S32 positionOfId(HMENU menu, U32 id)
{
   // GetMenuItemID answers -1 for an item that opens a submenu, so such an item is passed over
   // here whatever id it was inserted with.
   const S32 count = GetMenuItemCount(menu);
   for (S32 position = 0; position < count; ++position)
      if (GetMenuItemID(menu, position) == id)
         return position;
   return -1;
}
} // namespace

// The menu id fixes the command id range for the object's whole life: the fourth menu constructed
// gets id 3 and the range 300 to 399.
PopupMenu::PopupMenu()
   : SimObject(ClassAndSuperClassLinks), mMenu(nullptr), mMenuId(sNextMenuId++), mItemCount(0),
     mSubMenus(new SimSet), mIsPopup(false)
{
   mSubMenus->registerObject();
}

PopupMenu::~PopupMenu()
{
   // The bar item points at this object, so it has to go while the object still exists.
   removeFromMenuBar();
   // A menu owns its submenus and deletes them with itself. Taking each out of the set first is
   // what shrinks the set and ends the loop.
   while (mSubMenus->size() > 0)
   {
      SimObject* subMenu = mSubMenus->last();
      mSubMenus->removeObject(subMenu);
      subMenu->deleteObject();
   }
   mSubMenus->deleteObject();
   DestroyMenu(mMenu);
}

void PopupMenu::declareFields()
{
   Parent::declareFields();
   addField("isPopup", TypeBool, FieldOffset(mIsPopup, PopupMenu));
}

bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The isPopup field is read once, here, so setting it later does not change the native menu.
   // The handle is made before the script's onAdd runs, so that callback can already insert items.
   mMenu = mIsPopup ? CreatePopupMenu() : CreateMenu();
   Con::executef(this, 1, "onAdd");
   return true;
}

void PopupMenu::onRemove()
{
   Con::executef(this, 1, "onRemove");
   leaveAllQueues();
   Parent::onRemove();
}

bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   Con::executef(this, 4, "onMessageReceived", queue, event, data);
   return true;
}

bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   // Script hears of a message object through the same callback as a plain event, with its id
   // string as the event and no data argument.
   Con::executef(this, 3, "onMessageReceived", queue, msg->getIdString());
   return true;
}

bool PopupMenu::containsMenu(const PopupMenu* menu) const
{
   // A menu counts as containing itself, which is how insertSubMenu also refuses to nest a menu
   // directly in itself.
   if (menu == this)
      return true;
   for (SimObject* object : *mSubMenus)
      if (static_cast<const PopupMenu*>(object)->containsMenu(menu))
         return true;
   return false;
}

bool PopupMenu::canHandleID(U32 id) const
{
   for (SimObject* object : *mSubMenus)
      if (static_cast<const PopupMenu*>(object)->canHandleID(id))
         return true;
   // This tests the range, not whether such an item exists: menu 2 accepts 200 to 299 even when it
   // is empty.
   return id >= mMenuId * IdsPerMenu && id < (mMenuId + 1) * IdsPerMenu;
}

bool PopupMenu::handleSelect(U32 id, const char* text)
{
   // Submenus come first because positionOfId searches one menu's own items and would not find an
   // id that belongs further down.
   for (SimObject* object : *mSubMenus)
   {
      PopupMenu* subMenu = static_cast<PopupMenu*>(object);
      if (subMenu->canHandleID(id))
         return subMenu->handleSelect(id, text);
   }
   const S32 position = positionOfId(mMenu, id);
   if (position < 0)
   {
      Con::errorf("PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!",
                  S32(id));
      return false;
   }
   if (!text)
   {
      // The greyed test applies just to calls without a text; a caller that passes one selects the
      // item in any state.
      if (GetMenuState(mMenu, U32(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
         return false;
      char itemText[1024];
      GetMenuString(mMenu, U32(position), itemText, sizeof(itemText), MF_BYPOSITION);
      // The buffer ends with this block while the text is used after it, so the string table keeps
      // the copy. The text is the whole item string, including the tab and accelerator insertItem
      // appended.
      text = StringTable::insert(itemText, true);
   }
   char positionText[16];
   strFormat(positionText, sizeof(positionText), "%d", position);
   return strToBool(Con::executef(this, 3, "onSelectItem", positionText, text));
}

void PopupMenu::handleMenuBarCommand(HMENU bar, U32 id)
{
   const S32 count = GetMenuItemCount(bar);
   for (S32 position = 0; position < count; ++position)
      if (PopupMenu* menu = itemMenu(bar, U32(position)); menu && menu->canHandleID(id))
         menu->handleSelect(id, nullptr);
}

U32 PopupMenu::takeNextId()
{
   if (mItemCount >= MaxItemIds)
   {
      Con::errorf("PopupMenu::insertItem - The menu already gave out its %u item ids", MaxItemIds);
      return 0;
   }
   // The count is raised before it is added, so menu 2 hands out 201 first and 299 last, and even
   // menu 0 starts at 1, which leaves 0 free to mean failure. Removing items does not give ids
   // back.
   return mMenuId * IdsPerMenu + ++mItemCount;
}

S32 PopupMenu::insertEntry(S32 position, const char* text, PopupMenu* subMenu, U32 id)
{
   MENUITEMINFO info = {};
   info.cbSize = sizeof(info);
   info.fMask = MIIM_ID | MIIM_FTYPE;
   info.wID = id;
   info.fType = text && *text ? MFT_STRING : MFT_SEPARATOR;
   if (info.fType == MFT_STRING)
   {
      info.fMask |= MIIM_STRING;
      info.dwTypeData = const_cast<char*>(text);
   }
   if (subMenu)
   {
      info.fMask |= MIIM_SUBMENU | MIIM_DATA;
      info.hSubMenu = subMenu->mMenu;
      info.dwItemData = reinterpret_cast<uintptr_t>(subMenu);
   }
   // Windows copies the item's text during the call, so callers may pass a local buffer.
   const bool inserted = InsertMenuItem(mMenu, U32(position), TRUE, &info);
   redrawMenuBar();
   return inserted ? S32(id) : -1;
}

S32 PopupMenu::insertItem(S32 position, const char* title, const char* accelerator)
{
   const U32 id = takeNextId();
   if (id == 0)
      return -1;
   char text[1024] = "";
   if (title && *title)
      strFormat(text, sizeof(text), "%s\t%s", title, accelerator ? accelerator : "");
   return insertEntry(position, text, nullptr, id);
}

void PopupMenu::removeItem(S32 position)
{
   // The item's menu may have been deleted while it was also another menu's submenu: only a
   // member of this menu's set is taken out.
   PopupMenu* subMenu = itemMenu(mMenu, U32(position));
   // A submenu taken out of the set is no longer deleted along with this menu.
   if (subMenu && mSubMenus->isMember(subMenu))
      mSubMenus->removeObject(subMenu);
   // RemoveMenu detaches a submenu without destroying it; DeleteMenu would destroy the handle its
   // PopupMenu still holds.
   RemoveMenu(mMenu, U32(position), MF_BYPOSITION);
   redrawMenuBar();
}

S32 PopupMenu::insertSubMenu(S32 position, const char* title, PopupMenu* subMenu)
{
   if (!subMenu)
   {
      Con::errorf("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   if (mSubMenus->isMember(subMenu))
   {
      Con::errorf("PopupMenu::insertSubMenu - Attempting to add submenu twice");
      return -1;
   }
   // A menu inside itself would have every search through its submenus go round for ever.
   if (subMenu->containsMenu(this))
   {
      Con::errorf("PopupMenu::insertSubMenu - A menu cannot open itself or a menu that holds it");
      return -1;
   }
   // The id is borrowed, not taken: with three items in menu 2 the submenu item gets 204, and so
   // does the next text item. Lookups stay unambiguous because positionOfId passes over items that
   // open a submenu.
   const S32 id = insertEntry(position, title, subMenu, mMenuId * IdsPerMenu + mItemCount + 1);
   // Joining the set hands over ownership, so it waits until the native item is really in place.
   if (id >= 0)
      mSubMenus->addObject(subMenu);
   return id;
}

void PopupMenu::enableItem(S32 position, bool enabled)
{
   EnableMenuItem(mMenu, U32(position), MF_BYPOSITION | (enabled ? UINT(MF_ENABLED) : UINT(MF_GRAYED)));
}

void PopupMenu::checkItem(S32 position, bool checked)
{
   MENUITEMINFO info = {};
   info.cbSize = sizeof(info);
   info.fMask = MIIM_STATE;
   // This replaces the whole state, so a greyed item comes back enabled whether it is checked or
   // not.
   info.fState = checked ? UINT(MFS_CHECKED) : 0u;
   SetMenuItemInfo(mMenu, U32(position), TRUE, &info);
}

void PopupMenu::checkRadioItem(S32 firstPosition, S32 lastPosition, S32 checkPosition)
{
   CheckMenuRadioItem(mMenu, U32(firstPosition), U32(lastPosition), U32(checkPosition), MF_BYPOSITION);
}

bool PopupMenu::isItemChecked(S32 position) const
{
   const UINT state = GetMenuState(mMenu, U32(position), MF_BYPOSITION);
   // A missing item reads as all bits set, which would pass the checked test without the first
   // comparison.
   return state != 0xFFFFFFFFu && (state & MF_CHECKED);
}

void PopupMenu::attachToMenuBar(S32 position, const char* title)
{
   if (!Platform::attachMenuBar())
   {
      Con::errorf("PopupMenu::attachToMenuBar - There is no window to carry a menu bar");
      return;
   }
   MENUITEMINFO info = {};
   info.cbSize = sizeof(info);
   info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING | MIIM_FTYPE;
   info.fType = MFT_STRING;
   info.wID = mMenuId;
   info.hSubMenu = mMenu;
   // removeFromMenuBar recognises the bar item by this pointer, not by its id.
   info.dwItemData = reinterpret_cast<uintptr_t>(this);
   info.dwTypeData = const_cast<char*>(title);
   InsertMenuItem(menuBar(), U32(position), TRUE, &info);
   redrawMenuBar();
}

void PopupMenu::removeFromMenuBar()
{
   HMENU bar = menuBar();
   // Without a bar the count is -1 and the loop does not run, so the destructor can call this for
   // a menu that was never attached.
   const S32 count = GetMenuItemCount(bar);
   for (S32 position = 0; position < count; ++position)
      if (itemMenu(bar, U32(position)) == this)
      {
         RemoveMenu(bar, U32(position), MF_BYPOSITION);
         redrawMenuBar();
         return;
      }
}

void PopupMenu::showPopup(const POINT* clientPoint)
{
   POINT point = {};
   if (clientPoint)
   {
      point = *clientPoint;
      ClientToScreen(winState.appWindow, &point);
   }
   else
      GetCursorPos(&point);
   winState.pointerElsewhere = true;
   // TPM_RETURNCMD makes the call wait until the menu closes and return the chosen id instead of
   // sending a command message to the window.
   const UINT chosen = UINT(TrackPopupMenu(mMenu, TPM_NONOTIFY | TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                           point.x, point.y, 0, winState.appWindow, nullptr));
   winState.pointerElsewhere = false;
   // Zero means the menu was closed without a choice, which works because item ids start at 1.
   if (chosen)
      handleSelect(chosen, nullptr);
}
