// Menus: an in-memory tree of menus and their items (text items, separators and items that
// open submenus), addressed by position or by command id as the Windows menu calls address
// them, the window's menu bar, and context menus that a person answers through a picker
// program (or a test through the answer hook). Item texts are UTF-8.
#pragma once

#include "winapi/winTypes.h"

// Item flags of the by-flags calls (InsertMenu, RemoveMenu, EnableMenuItem, CheckMenuItem,
// GetMenuState) and the state bits they report.
enum : UINT
{
   MF_BYCOMMAND = 0x0000,
   MF_STRING = 0x0000,
   MF_ENABLED = 0x0000,
   MF_UNCHECKED = 0x0000,
   MF_GRAYED = 0x0001,
   MF_DISABLED = 0x0002,
   MF_CHECKED = 0x0008,
   MF_POPUP = 0x0010,
   MF_BYPOSITION = 0x0400,
   MF_SEPARATOR = 0x0800,
};

// MENUITEMINFO: which members count, the item's kind and its state.
enum : UINT
{
   MIIM_STATE = 0x0001,
   MIIM_ID = 0x0002,
   MIIM_SUBMENU = 0x0004,
   MIIM_DATA = 0x0020,
   MIIM_STRING = 0x0040,
   MIIM_FTYPE = 0x0100,

   MFT_STRING = 0x0000,
   MFT_RADIOCHECK = 0x0200,
   MFT_SEPARATOR = 0x0800,

   MFS_ENABLED = 0x0000,
   MFS_GRAYED = 0x0003,
   MFS_CHECKED = 0x0008,
};

// TrackPopupMenu flags.
enum : UINT
{
   TPM_LEFTALIGN = 0x0000,
   TPM_RIGHTBUTTON = 0x0002,
   TPM_NONOTIFY = 0x0080,
   TPM_RETURNCMD = 0x0100,
};

struct MENUITEMINFO
{
   UINT cbSize;
   UINT fMask;
   UINT fType;
   UINT fState;
   UINT wID;
   HMENU hSubMenu;
   uintptr_t dwItemData;
   // In: the text to set. Out: a buffer of cch bytes the text is copied into (cut to fit);
   // cch becomes the text's length.
   char* dwTypeData;
   UINT cch;
};

// A menu bar (CreateMenu) or a context menu (CreatePopupMenu); both hold items alike.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu itself; menus its items open stay, as they belong to their own owners
// here. False for a handle that is no live menu.
BOOL DestroyMenu(HMENU menu);
// True for a live menu.
BOOL IsMenu(HMENU menu);

// The number of items; -1 for no menu.
int32_t GetMenuItemCount(HMENU menu);
// Inserts before the item at position (or before the item of that command id); a position at
// or past the end appends.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// Takes the item out (a submenu it opens is not destroyed).
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// The item's state bits (MF_GRAYED, MF_CHECKED ...); 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The command id of the item at the position; 0xFFFFFFFF for no item or one opening a submenu.
UINT GetMenuItemID(HMENU menu, int32_t position);
// Copies the item's text (cut to fit count bytes); its length, 0 when there is no item.
int32_t GetMenuString(HMENU menu, UINT item, char* text, int32_t count, UINT flags);
// Enables or greys the item; its previous enable state, or 0xFFFFFFFF for no item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Checks or unchecks the item; its previous check state, or 0xFFFFFFFF for no item.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
// Checks one item of the range as a radio item and unchecks the others.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);

// Redraws the window's menu bar; the bar is kept in memory here, so there is nothing to draw.
BOOL DrawMenuBar(HWND window);

// Shows the menu as a context menu at the screen point and waits for the choice. With
// TPM_RETURNCMD the chosen command id is returned (0 when nothing was chosen); otherwise the
// choice is sent to the window as WM_COMMAND and the result is whether an item was chosen.
// The choice comes from the answer hook, else from the picker program ("zenity --list"), else
// nothing is chosen. Greyed items and separators cannot be chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int32_t x, int32_t y, int32_t reserved, HWND window, const RECT* rect);

// Chooses in place of the person: returns the command id chosen from the menu shown at the
// screen point, or 0. A seam kept on purpose: what a person chooses differs between runs.
typedef UINT (*PopupMenuAnswerHook)(HMENU menu, int32_t x, int32_t y);
// Installs the hook; null asks the picker program again.
void SetPopupMenuAnswerHook(PopupMenuAnswerHook hook);
