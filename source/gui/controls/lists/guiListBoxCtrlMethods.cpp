// The script methods of GuiListBoxCtrl. Indexes outside the list print a warning and change
// nothing; colours are three words of red, green and blue.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "gui/controls/lists/guiListBoxCtrl.h"
#include "platform/platformString.h"

namespace
{
// Printed by both addItem and setItemColor when parseListBoxColor refuses the colour text, that is
// when it does not hold exactly three words.
const char* const BadColor = "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!";

// The item at the index read from the text, printing the message when there is none.
GuiListBoxCtrl::ListBoxItem* itemArg(GuiListBoxCtrl* list, const char* text, const char* message)
{
   // Callers that also need the number parse the same text again, so their index and the item
   // returned here belong together.
   const S32 index = strToInt(text);
   if (list->isValidIndex(index))
      return list->getItem(index);
   // The message goes through "%s", so a percent sign in it would be printed and not read as a
   // format.
   Con::warnf("%s", message);
   return nullptr;
}
} // namespace

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "(bool setMS) Allows or forbids several selected items.")
{
   object->setMultipleSelection(strToBool(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() Deletes every item.")
{
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2, "() Selects nothing.")
{
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4, "(int index, bool setting = true) Selects or unselects the item.")
{
   const S32 index = strToInt(argv[2]);
   // The object and method name take the first two arguments, so a count of 3 means the index
   // alone was given and the setting defaults to true. That test comes first so that argv[3] is
   // read only when it exists.
   if (argc == 3 || strToBool(argv[3]))
   {
      if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::addSelection- index out of range!"))
         object->addSelection(item, index);
   }
   else if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::removeSelection - index out of range!"))
      object->removeSelection(item, index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "() The number of items.")
{
   return S32(object->getItemCount());
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "() The number of selected items.")
{
   return S32(object->getSelection().size());
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2, "() The first selected index, -1 when none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2, "() The selected indexes, each followed by a blank.")
{
   const U32 count = object->getSelection().size();
   if (count == 0)
      return "-1";
   // A single index is returned without the trailing blank: "3" for one selected item, but "3 5 "
   // for two.
   if (count == 1)
   {
      char* buffer = Con::getReturnBuffer(16);
      strFormat(buffer, 16, "%d", object->getSelectedItem());
      return buffer;
   }
   // Twelve bytes an item cover the longest 32-bit number, 11 characters with its sign, and the
   // blank; the last byte is the terminator. Three items give 37 bytes, enough even if all of them
   // are selected.
   const U32 size = object->getItemCount() * 12 + 1;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = 0;
   buffer[0] = 0;
   // Walking the items and not the selection gives the indexes in ascending order, whatever order
   // they were selected in. Each write starts at the terminator of the one before.
   for (U32 i = 0; i < object->getItemCount(); ++i)
      if (object->getItem(S32(i))->selected)
         length += U32(strFormat(buffer + length, size - length, "%d ", S32(i)));
   return buffer;
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4, "(string itemText, bool caseSensitive = false) The first item with the text, -1 when none.")
{
   return object->findItemText(argv[2], argc == 4 && strToBool(argv[3]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "(int index) Selects the item; -1 selects nothing.")
{
   const S32 index = strToInt(argv[2]);
   // Tested before itemArg, which would otherwise report -1 as out of range.
   if (index == -1)
      return object->clearSelection();
   if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::setCurSel - index out of range!"))
      object->addSelection(item, index);
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4, "(int start, int stop = 999999) Selects every item from start to stop.")
{
   // The default end is passed on as it is and is not compared with the item count here.
   object->setCurSelRange(strToInt(argv[2]), argc == 4 ? strToInt(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4, "(string text, string color) Appends an item, with a colour box when a colour is given.")
{
   // Without a colour argument the member's null default applies, and the item gets no colour box.
   if (argc == 3)
      return void(object->addItem(argv[2], 0));
   ColorF color;
   // The colour is parsed before anything is added, so a malformed one leaves the list as it was.
   if (!parseListBoxColor(argv[3], color))
      return Con::warnf("%s", BadColor);
   object->addItem(argv[2], 0, &color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(int index, string color) Gives the item a colour box.")
{
   ColorF color;
   // A bad colour ends the call before the index is looked at, so only one of the two warnings can
   // appear.
   if (!parseListBoxColor(argv[3], color))
      return Con::warnf("%s", BadColor);
   if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::setItemColor - invalid index"))
   {
      // The colour and its flag are set together, as hasColor alone records that the item has a
      // box.
      item->color = color;
      item->hasColor = true;
   }
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(int index) Removes the item's colour box.")
{
   // Only the flag is cleared; the old colour value stays in the item until setItemColor
   // overwrites it.
   if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::setItemColor - invalid index"))
      item->hasColor = false;
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4, "(string text, int index) Inserts an item before the index.")
{
   // Scripts give the text first and the index second, the reverse of the member's order. Items
   // inserted this way start with item data 0 and no colour.
   object->insertItem(strToInt(argv[3]), argv[2], 0);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "(int index) Deletes the item.")
{
   object->deleteItem(strToInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "(int index) The item's text.")
{
   auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::getItemText - index out of range!");
   // The item's own string table entry is returned directly, so no return buffer is needed. A bad
   // index gives an empty string after the warning.
   return item ? item->text : "";
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4, "(int index, string newtext) Replaces the item's text.")
{
   // Items hold string table entries, so the new text is entered in the table and the item does
   // not point at the call's argument.
   if (auto* item = itemArg(object, argv[2], "GuiListBoxCtrl::getItemText - index out of range!"))
      item->text = StringTable::insert(argv[3], true);
}
