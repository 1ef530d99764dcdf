// The script methods of PopupMenu: building the menu, item states, the menu bar and showing it.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "platformWin32/winPopupMenu.h"
#include "sim/simBase.h"

// Each script method turns its string arguments into numbers, flags or an object and hands them to
// the PopupMenu method of the same name, which does the work and reports errors. Script arguments
// start at argv[2], and the two numbers after the return type bound argc, so required arguments
// are read directly while optional ones sit behind an argc test. Items are addressed by position,
// not by the command id that the insert methods return.
ConsoleMethod(PopupMenu, insertItem, S32, 3, 5,
              "(pos[, title][, accelerator)\n"
              "Inserts a text item, or a separator when the title is missing or empty.\n"
              "@param pos The zero-based position the item takes.\n"
              "@param title The item's text.\n"
              "@param accelerator The key shown after the text.\n"
              "@return The item's command id, or -1 when it could not be inserted.")
{
   // A missing title becomes an empty string, which ends up as a separator; an accelerator given
   // with an empty title is dropped.
   return object->insertItem(strToInt(argv[2]), argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3,
              "(pos)\n"
              "Removes the item at a position; a submenu it opens leaves the menu's submenus but is kept.\n"
              "@param pos The zero-based position of the item.")
{
   // Later items move up: after removing position 1 of four, the items at 2 and 3 are at 1 and 2.
   // Removing several is simplest from the highest position down.
   object->removeItem(strToInt(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5,
              "(pos, title, subMenu)\n"
              "Inserts an item that opens another PopupMenu.\n"
              "@param pos The zero-based position the item takes.\n"
              "@param title The item's text.\n"
              "@param subMenu The PopupMenu, by name or id.\n"
              "@return The item's command id, or -1 on failure.")
{
   // If the lookup does not set the pointer, insertSubMenu receives null, logs an error and
   // returns -1.
   PopupMenu* subMenu = nullptr;
   Sim::findObject(argv[4], subMenu);
   return object->insertSubMenu(strToInt(argv[2]), argv[3], subMenu);
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4,
              "(pos, enabled)\n"
              "Enables the item at a position, or greys it.\n"
              "@param pos The zero-based position of the item.\n"
              "@param enabled False greys the item.")
{
   object->enableItem(strToInt(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4,
              "(pos, checked)\n"
              "Sets the item's whole state to checked, or to plain (which also ends a greyed state).\n"
              "@param pos The zero-based position of the item.\n"
              "@param checked Whether the item is checked.")
{
   // An item meant to be both checked and greyed needs checkItem first and enableItem after it,
   // since this call clears the grey.
   object->checkItem(strToInt(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5,
              "(firstPos, lastPos, checkPos)\n"
              "Checks one item of a range as a radio choice and unchecks the others.\n"
              "@param firstPos The range's first position.\n"
              "@param lastPos The range's last position.\n"
              "@param checkPos The position to check.")
{
   // Both ends belong to the range: 2, 5, 3 checks position 3 and clears 2, 4 and 5.
   object->checkRadioItem(strToInt(argv[2]), strToInt(argv[3]), strToInt(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3,
              "(pos)\n"
              "Tells whether the item at a position is checked.\n"
              "@param pos The zero-based position of the item.\n"
              "@return True when it is checked.")
{
   // A position without an item also answers false.
   return object->isItemChecked(strToInt(argv[2]));
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 4, 4,
              "(pos, title)\n"
              "Hangs the menu on the game window's menu bar, creating the bar when there is none.\n"
              "@param pos The zero-based position on the bar.\n"
              "@param title The text shown on the bar.")
{
   // Nothing is returned to script; when there is no window the failure shows as a console error.
   object->attachToMenuBar(strToInt(argv[2]), argv[3]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2,
              "()\n"
              "Takes the menu off the game window's menu bar.")
{
   // The PopupMenu and its items are kept, so it can be attached again.
   object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, void, 2, 4,
              "([x, y])\n"
              "Shows the menu as a context menu and selects the item chosen.\n"
              "@param x The point's x in the window's client area; without it the menu opens at the pointer.\n"
              "@param y The point's y (-1 when missing).")
{
   if (argc < 3)
   {
      object->showPopup(nullptr);
      return;
   }
   // With x alone, as in showPopup(40), the point is (40, -1), one pixel above the client area.
   // The call returns to script after the menu has closed and onSelectItem has run.
   const POINT point = {strToInt(argv[2]), argc > 3 ? strToInt(argv[3]) : -1};
   object->showPopup(&point);
}
