// The script methods of GuiMenuBar. Menus and items are named by text or, when the argument
// starts with a digit, by id; a name that finds nothing prints the method's error and changes
// nothing.
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/controls/menus/guiMenuBar.h"
#include "platform/platformString.h"

namespace
{
using Menu = GuiMenuBar::Menu;
using MenuItem = GuiMenuBar::MenuItem;

// Exposes the menu bar to script: each method converts its string arguments, finds the menu or
// item they name and then changes it directly or through the bar. Script arguments start at
// argv[2], and the two counts in each declaration are the smallest and largest argc, so optional
// arguments have to be tested against argc. The shared helpers do the look-ups and print the
// errors, returning null so that the method can stop. Methods that free items call cancelMenu
// first, because an open pop-up may still show them.
constexpr const char* ItemDigitMessage =
   "Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.";
constexpr const char* SubmenuItemDigitMessage =
   "Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.";

// The menu named by the argument; prints "Cannot find menu <name> for <method>." when none.
Menu* menuArg(GuiMenuBar* bar, const char* name, const char* method)
{
   Menu* menu = bar->findMenu(name);
   if (!menu)
      Con::errorf("Cannot find menu %s for %s.", name, method);
   return menu;
}

// The menu and its item; the item error names the item with the given noun ("menu item" or
// "menuitem", as each method's message reads).
MenuItem* itemArg(GuiMenuBar* bar, const char* menuName, const char* itemName, const char* method,
                  const char* noun = "menu item", Menu** menuOut = nullptr)
{
   Menu* menu = menuArg(bar, menuName, method);
   if (!menu)
      return nullptr;
   MenuItem* item = bar->findItem(menu, itemName);
   if (!item)
      Con::errorf("Cannot find %s %s for %s.", noun, itemName, method);
   // Set even when the item was not found, so callers test the returned item and not this pointer.
   if (menuOut)
      *menuOut = menu;
   return item;
}

const char* optionalArg(S32 argc, const char** argv, S32 index)
{
   return argc > index ? argv[index] : "";
}

// Item texts may not start with a digit, which would read as an id.
bool refusedDigitText(const char* text, const char* id, const char* message)
{
   // An empty text passes, since its terminator is not a digit.
   if (!isDigitChar(U8(text[0])))
      return false;
   // The message is used as the format string, so it must hold exactly two %s, first for the text
   // and then for the id.
   Con::errorf(message, text, id);
   return true;
}

S32 checkGroupArg(S32 argc, const char** argv, S32 index)
{
   // The default -1 means no check group, so checking such an item leaves the others alone.
   return argc > index ? strToInt(argv[index]) : -1;
}
} // namespace

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() Removes every menu with its items.")
{
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(int horizontalMargin, int verticalMargin, int bitmapToTextSpacing) Sets the title margins.")
{
   object->setMargins(strToInt(argv[2]), strToInt(argv[3]), strToInt(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(string menuName, int menuID) Appends a menu.")
{
   object->addMenu(argv[2], strToInt(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "(menu, string itemText, int itemID, [string accelerator], [int checkGroup]) Appends an item.")
{
   // The text is tested before the menu is looked up, so with both arguments wrong just the digit
   // message appears.
   if (refusedDigitText(argv[3], argv[4], ItemDigitMessage))
      return;
   if (Menu* menu = menuArg(object, argv[2], "addMenuItem"))
      object->addItem(menu->items, argv[3], strToInt(argv[4]), optionalArg(argc, argv, 5), checkGroupArg(argc, argv, 6));
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(menu, item, bool enabled) Enables or greys the item.")
{
   // A disabled item stays in the menu, but chooseItem ignores it, also when its accelerator is
   // pressed.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemEnable"))
      item->enabled = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3, "(int bitmapindex) The bitmap used as check mark.")
{
   // Best set before any item is checked: setItemChecked recognises checked items by this index,
   // so marks made with an earlier index are no longer cleared within their group.
   object->setCheckmarkBitmapIndex(strToInt(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5,
              "(menu, item, bool checked) Checks the item, unchecking the others of its check group.")
{
   Menu* menu = nullptr;
   // The menu is needed besides the item because a check group reaches across the item's whole
   // list.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemChecked", "menu item", &menu))
      object->setItemChecked(menu->items, item, strToBool(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(menu, string newMenuText) Renames the menu.")
{
   if (isDigitChar(U8(argv[3][0])))
   {
      Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2], argv[3]);
      return;
   }
   if (Menu* menu = menuArg(object, argv[2], "setMenuText"))
   {
      // The width of a title depends on its text, so this title and those to its right need a new
      // layout.
      menu->text = argv[3];
      object->markLayoutDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6,
              "(menu, int bitmapindex, bool bitmaponly, bool drawborder) Sets the title's bitmap.")
{
   if (Menu* menu = menuArg(object, argv[2], "setMenuBitmapIndex"))
   {
      menu->bitmapIndex = strToInt(argv[3]);
      menu->drawBitmapOnly = strToBool(argv[4]);
      // Affects the box drawn behind an open or hovered title; a title at rest has none either
      // way.
      menu->drawBorder = strToBool(argv[5]);
      object->markLayoutDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(menu, bool visible) Shows or hides the menu's title.")
{
   if (Menu* menu = menuArg(object, argv[2], "setMenuVisible"))
   {
      menu->visible = strToBool(argv[3]);
      object->markLayoutDirty();
      // The layout flag is read in preRender, so the bar is also marked for redrawing here.
      object->markDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(menu, item, string newMenuItemText) Renames the item.")
{
   if (isDigitChar(U8(argv[4][0])))
   {
      Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.", argv[3],
                  argv[4]);
      return;
   }
   // The enabled flag is not worked out again: an item renamed to "-" stays enabled if it was,
   // unlike one added with that text.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemText"))
      item->text = argv[4];
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(menu, item, bool visible) Shows or hides the item.")
{
   // Hidden items take no row in visibleItem, so the rows after them move up; their accelerators
   // no longer choose them either.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemVisible"))
      item->visible = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(menu, item, int bitmapIndex) The item's bitmap, -1 for none.")
{
   // Shares its field with the check mark: setting a bitmap on a checked item removes the mark,
   // and giving it the check mark's index makes it count as checked.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemBitmap"))
      item->bitmapIndex = strToInt(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4, "(menu, item) Removes the item and its submenu items.")
{
   Menu* menu = nullptr;
   MenuItem* item = itemArg(object, argv[2], argv[3], "removeMenuItem", "menu item", &menu);
   if (!item)
      return;
   // An open pop-up shows rows of the item: it closes first, choosing nothing.
   object->cancelMenu();
   // Compares addresses rather than names, so a second item with the same text or id stays. The
   // item is freed here and must not be used afterwards.
   std::erase_if(menu->items, [item](const std::unique_ptr<MenuItem>& entry) { return entry.get() == item; });
}

ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3, "(menu) Removes every item of the menu.")
{
   // Calls findMenu directly, so an unknown name is ignored without a message.
   if (Menu* menu = object->findMenu(argv[2]))
   {
      object->cancelMenu();
      menu->items.clear();
   }
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(menu) Removes the menu's items; its title stays in the bar.")
{
   if (Menu* menu = object->findMenu(argv[2]))
   {
      object->cancelMenu();
      // Only the items are freed; the Menu object stays in the bar, so pointers to it remain valid
      // and items can be added again.
      menu->items.clear();
      object->markLayoutDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5, "(menu, item, bool isSubmenu) Makes the item open a submenu.")
{
   // Switches the flag alone. Submenu items added earlier stay in the item when it is turned off
   // and are there again when it is turned back on.
   if (MenuItem* item = itemArg(object, argv[2], argv[3], "setMenuItemSubmenuState", "menuitem"))
      item->isSubmenu = strToBool(argv[4]);
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(menu, item, string submenuItemText, int submenuItemId, [string accelerator], [int checkGroup]) "
              "Appends a submenu item.")
{
   if (refusedDigitText(argv[4], argv[5], SubmenuItemDigitMessage))
      return;
   Menu* menu = menuArg(object, argv[2], "addMenuItem");
   if (!menu)
      return;
   MenuItem* item = object->findItem(menu, argv[3]);
   if (!item)
   {
      Con::errorf("Cannot find menuitem %s for addSubmenuItem.", argv[3]);
      return;
   }
   // The item must be made a submenu with setMenuItemSubmenuState before it accepts submenu items.
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", argv[4]);
      return;
   }
   MenuItem* added = object->addItem(item->submenuItems, argv[4], strToInt(argv[5]), optionalArg(argc, argv, 6),
                                     checkGroupArg(argc, argv, 7));
   // Menus are separate heap objects, so this pointer stays valid when more menus are added to the
   // bar.
   added->parentMenu = menu;
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4, "(menu, item) Removes the item's submenu items.")
{
   MenuItem* item = itemArg(object, argv[2], argv[3], "clearSubmenuItems", "menuitem");
   if (!item)
      return;
   if (!item->isSubmenu)
   {
      Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   // Comes after the checks, so a refused call leaves an open pop-up alone, and before the clear,
   // which frees the items.
   object->cancelMenu();
   item->submenuItems.clear();
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(menu, item, submenuItem, bool checked) Checks a submenu item within its check group.")
{
   MenuItem* item = itemArg(object, argv[2], argv[3], "setSubmenuItemChecked");
   if (!item)
      return;
   // findMenu cannot give null here, since itemArg has just found the menu by the same name. The
   // parent's argument sets how the last one is read: with parent "5", "7" is an id; with parent
   // "Recent", it is a text.
   MenuItem* submenuItem = object->findSubmenuItem(object->findMenu(argv[2]), argv[3], argv[4]);
   if (!submenuItem)
   {
      Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   object->setItemChecked(item->submenuItems, submenuItem, strToBool(argv[5]));
}
