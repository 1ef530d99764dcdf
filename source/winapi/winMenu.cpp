// The menu tree: every live menu is an object of this file, found again through a set so that a
// handle that was destroyed is refused rather than followed.
#include "winapi/winMenu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "winapi/winDialogProgram.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

// Keeps menus as heap objects holding items by value, with submenus linked by handle. Creation
// enters a menu in the live set and DestroyMenu takes it out, and lookups test a handle against
// that set before reading the object. Editing and query calls go through one item search, which
// returns a pointer into a menu's item vector. Showing a context menu takes an id from the hook or
// the picker, searches for it again and then returns it or posts it to the window.
struct WinMenu
{
   struct Item
   {
      UINT type = MFT_STRING;
      UINT state = MFS_ENABLED;
      UINT id = 0;
      // A link, not ownership: the submenu may be destroyed while the item still holds its handle,
      // so it is checked with IsMenu before being followed.
      HMENU subMenu = nullptr;
      uintptr_t data = 0;
      std::string text;
   };
   bool popup = false;
   std::vector<Item> items;
};

namespace
{
PopupMenuAnswerHook sAnswerHook = nullptr;

std::unordered_set<HMENU>& liveMenus()
{
   // Built on the first call, so a menu created during another file's static construction still
   // finds a working set.
   static std::unordered_set<HMENU> menus;
   return menus;
}

HMENU createMenu(bool popup)
{
   HMENU menu = new WinMenu;
   menu->popup = popup;
   liveMenus().insert(menu);
   return menu;
}

// The item addressed by position, or by command id anywhere in the menu and its submenus.
WinMenu::Item* findItem(HMENU menu, UINT item, bool byPosition, HMENU* owner = nullptr)
{
   // Also ends the recursion quietly at a submenu that has been destroyed.
   if (!IsMenu(menu))
      return nullptr;
   if (byPosition)
   {
      if (item >= menu->items.size())
         return nullptr;
      if (owner)
         *owner = menu;
      // The pointer goes into the vector, so inserting into or erasing from that menu makes it
      // stale.
      return &menu->items[item];
   }
   for (WinMenu::Item& entry : menu->items)
   {
      // An item opening a submenu is not matched by its own id, only searched through, so it can
      // be reached by position alone. The search is depth first and the first match wins when ids
      // repeat.
      if (entry.subMenu)
      {
         if (WinMenu::Item* inner = findItem(entry.subMenu, item, false, owner))
            return inner;
         continue;
      }
      if (entry.id == item)
      {
         if (owner)
            *owner = menu;
         return &entry;
      }
   }
   return nullptr;
}

WinMenu::Item* findItemByFlags(HMENU menu, UINT item, UINT flags)
{
   return findItem(menu, item, (flags & MF_BYPOSITION) != 0);
}

// Menu-item state bits in the form GetMenuState reports them.
UINT reportedState(const WinMenu::Item& item)
{
   // Separator and radio marks live in the type, so they are merged in: a checked radio item
   // reports 0x0008 | 0x0200 = 0x0208.
   UINT state = item.state | (item.type & (MFT_SEPARATOR | MFT_RADIOCHECK));
   if (item.subMenu)
      state |= MF_POPUP;
   return state;
}

bool choosable(const WinMenu::Item& item)
{
   // MFS_GRAYED is 0x0003, so either the grey bit or the disabled bit alone rules the item out.
   return !item.subMenu && !(item.type & MFT_SEPARATOR) && !(item.state & MFS_GRAYED);
}

// Every item a person may choose, submenus' items named after the path to them.
void listChoices(HMENU menu, const std::string& prefix, std::vector<std::pair<UINT, std::string>>& choices)
{
   for (const WinMenu::Item& item : menu->items)
   {
      // Drops what follows a tab: "Open\tCtrl+O" becomes "Open", listed under "File" as "File >
      // Open". Without a tab, find gives npos and the whole text is kept.
      std::string label = item.text.substr(0, item.text.find('\t'));
      if (item.subMenu && IsMenu(item.subMenu))
         listChoices(item.subMenu, prefix + label + " > ", choices);
      else if (choosable(item))
         choices.emplace_back(item.id, prefix + label);
   }
}

// Asks the picker program: a list of the choosable items, the chosen one's id printed back.
UINT askPicker(HMENU menu)
{
   std::vector<std::pair<UINT, std::string>> choices;
   listChoices(menu, "", choices);
   if (choices.empty())
      return 0;
   std::vector<std::string> words = {"zenity", "--list", "--title=Menu", "--hide-header", "--column=Id",
                                     "--column=Item", "--hide-column=1", "--print-column=1"};
   for (const auto& [id, label] : choices)
   {
      // Each id and label pair fills one row of the two columns; the id column is hidden but is
      // the one printed back.
      words.push_back(std::to_string(id));
      words.push_back(label);
   }
   std::string output;
   if (!WinDialogProgram::run(words, output))
      return 0;
   const UINT chosen = UINT(std::strtoul(output.c_str(), nullptr, 10));
   // Only an id that was offered counts.
   for (const auto& choice : choices)
      if (choice.first == chosen)
         return chosen;
   return 0;
}
} // namespace

HMENU CreateMenu()
{
   return createMenu(false);
}

HMENU CreatePopupMenu()
{
   return createMenu(true);
}

BOOL DestroyMenu(HMENU menu)
{
   // Erasing comes first and doubles as the check: a null, unknown or already destroyed handle
   // erases nothing and is not deleted.
   if (!liveMenus().erase(menu))
      return FALSE;
   delete menu;
   return TRUE;
}

BOOL IsMenu(HMENU menu)
{
   return menu && liveMenus().count(menu) ? TRUE : FALSE;
}

int32_t GetMenuItemCount(HMENU menu)
{
   return IsMenu(menu) ? int32_t(menu->items.size()) : -1;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
   if (!IsMenu(menu) || !info)
      return FALSE;
   size_t position = menu->items.size();
   if (byPosition)
      position = std::min<size_t>(item, position);
   else
   {
      HMENU owner = nullptr;
      const WinMenu::Item* before = findItem(menu, item, false, &owner);
      // An id found only inside a submenu has another owner, so the new item is appended to this
      // menu instead.
      if (before && owner == menu)
         position = size_t(before - menu->items.data());
   }
   // Checked before the insert, so a refused call leaves no blank item behind.
   if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !IsMenu(info->hSubMenu))
      return FALSE;
   menu->items.insert(menu->items.begin() + long(position), WinMenu::Item{});
   // The blank item is filled by position, because its id is still 0 and could not identify it.
   return SetMenuItemInfo(menu, UINT(position), TRUE, info);
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info)
{
   const WinMenu::Item* entry = info ? findItem(menu, item, byPosition != FALSE) : nullptr;
   if (!entry)
      return FALSE;
   if (info->fMask & MIIM_FTYPE)
      info->fType = entry->type;
   if (info->fMask & MIIM_STATE)
      info->fState = entry->state;
   if (info->fMask & MIIM_ID)
      info->wID = entry->id;
   if (info->fMask & MIIM_SUBMENU)
      info->hSubMenu = entry->subMenu;
   if (info->fMask & MIIM_DATA)
      info->dwItemData = entry->data;
   if (info->fMask & MIIM_STRING)
   {
      // With "Open" and a cch of 3, "Op" and a terminating zero are written and cch becomes 4, the
      // full length. A null buffer just asks for the length.
      if (info->dwTypeData && info->cch > 0)
      {
         const size_t copied = std::min<size_t>(entry->text.size(), info->cch - 1);
         std::memcpy(info->dwTypeData, entry->text.data(), copied);
         info->dwTypeData[copied] = 0;
      }
      info->cch = UINT(entry->text.size());
   }
   return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
   WinMenu::Item* entry = info ? findItem(menu, item, byPosition != FALSE) : nullptr;
   if (!entry)
      return FALSE;
   if (info->fMask & MIIM_FTYPE)
      entry->type = info->fType;
   if (info->fMask & MIIM_STATE)
      entry->state = info->fState;
   if (info->fMask & MIIM_ID)
      entry->id = info->wID;
   // Fields not named in the mask keep their values, so a caller can change one property alone.
   if (info->fMask & MIIM_SUBMENU)
      entry->subMenu = info->hSubMenu;
   if (info->fMask & MIIM_DATA)
      entry->data = info->dwItemData;
   if (info->fMask & MIIM_STRING)
      entry->text = info->dwTypeData ? info->dwTypeData : "";
   return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
   HMENU owner = nullptr;
   const WinMenu::Item* entry = findItem(menu, item, (flags & MF_BYPOSITION) != 0, &owner);
   if (!entry)
      return FALSE;
   // A command id may be found in a submenu, so the erase must use the owner; the index comes from
   // the pointer's offset in that owner's vector.
   owner->items.erase(owner->items.begin() + (entry - owner->items.data()));
   return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
   const WinMenu::Item* entry = findItemByFlags(menu, item, flags);
   return entry ? reportedState(*entry) : 0xFFFFFFFFu;
}

UINT GetMenuItemID(HMENU menu, int32_t position)
{
   // Negative positions are refused before the cast, which would turn them into huge unsigned
   // ones.
   const WinMenu::Item* entry = position < 0 ? nullptr : findItem(menu, UINT(position), true);
   return entry && !entry->subMenu ? entry->id : 0xFFFFFFFFu;
}

int32_t GetMenuString(HMENU menu, UINT item, char* text, int32_t count, UINT flags)
{
   MENUITEMINFO info = {};
   info.fMask = MIIM_STRING;
   info.dwTypeData = text;
   // A count of zero or less becomes 0, so nothing is written but the length is still returned.
   info.cch = count > 0 ? UINT(count) : 0;
   return GetMenuItemInfo(menu, item, (flags & MF_BYPOSITION) != 0, &info) ? int32_t(info.cch) : 0;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
   WinMenu::Item* entry = findItemByFlags(menu, item, enable);
   if (!entry)
      return 0xFFFFFFFFu;
   const UINT previous = entry->state & MFS_GRAYED;
   // The flags word carries both the addressing and the new state: 0x0401 addresses by position
   // and leaves 0x0001 after the mask.
   entry->state = (entry->state & ~MFS_GRAYED) | (enable & MFS_GRAYED);
   return previous;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check)
{
   WinMenu::Item* entry = findItemByFlags(menu, item, check);
   if (!entry)
      return 0xFFFFFFFFu;
   const UINT previous = entry->state & MFS_CHECKED;
   entry->state = (entry->state & ~MFS_CHECKED) | (check & MF_CHECKED);
   return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
   // Both ends must exist before anything changes; ids missing between them are skipped by the
   // loop. With 10 to 12 and check 11, items 10 and 12 lose their mark and 11 gains it.
   if (!findItemByFlags(menu, first, flags) || !findItemByFlags(menu, last, flags) || check < first || check > last)
      return FALSE;
   for (UINT item = first; item <= last; ++item)
      if (WinMenu::Item* entry = findItemByFlags(menu, item, flags))
      {
         entry->state &= ~MFS_CHECKED;
         if (item == check)
         {
            entry->state |= MFS_CHECKED;
            entry->type |= MFT_RADIOCHECK;
         }
      }
   return TRUE;
}

BOOL DrawMenuBar(HWND window)
{
   return IsWindow(window);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int32_t x, int32_t y, int32_t, HWND window, const RECT*)
{
   if (!IsMenu(menu))
      return FALSE;
   const UINT chosen = sAnswerHook ? sAnswerHook(menu, x, y) : askPicker(menu);
   const WinMenu::Item* item = chosen ? findItem(menu, chosen, false) : nullptr;
   // The answer is tested again, since a hook may return any id; an unknown or greyed one counts
   // as no choice. Id 0 means nothing chosen, so an item with that id cannot be picked.
   const UINT command = item && choosable(*item) ? chosen : 0;
   if (flags & TPM_RETURNCMD)
      return BOOL(command);
   // A window that is gone gets no message, yet the result still reports that an item was chosen.
   if (command && IsWindow(window))
      PostMessage(window, WM_COMMAND, command, 0);
   return command != 0;
}

void SetPopupMenuAnswerHook(PopupMenuAnswerHook hook)
{
   sAnswerHook = hook;
}
