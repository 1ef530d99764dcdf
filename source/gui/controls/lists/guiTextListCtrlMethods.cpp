// The script methods of GuiTextListCtrl. Rows are named by number or by id as each method says;
// bad rows and ids select nothing and answer -1, "" or false.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "platform/platformString.h"

namespace
{
// Exposes the list control to scripts, with one thin method for each operation on the control the
// script called, which arrives as object. The first script argument is argv[2], so a method
// without arguments has an argc of 2. Text arguments become numbers through strToInt; ids are then
// cast to unsigned, while rows are either checked through rowArg or handed to the control as
// signed numbers. Look-ups that find nothing come back from the control as -1 and are passed on or
// turned into an empty string here.
U32 idArg(const char* text)
{
   return U32(strToInt(text));
}

// The row's entry when the row, taken unsigned, is below the count; none otherwise.
const GuiTextListCtrl::Entry* rowArg(GuiTextListCtrl* list, const char* text)
{
   // The cast folds both bounds into one test: row -1 becomes 4294967295, which is not below the
   // count, so a negative row yields no entry.
   const U32 row = U32(strToInt(text));
   return row < list->getNumEntries() ? &list->getEntry(row) : nullptr;
}
} // namespace

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "() The selected row's id, -1 without a selection.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3, "(int id) Selects the first row with the id.")
{
   const S32 row = object->findEntryById(idArg(argv[2]));
   // An unknown id leaves the current selection alone. Without this test the -1 would go on as a
   // row and clear it, as setSelectedRow does for a bad row.
   if (row != -1)
      object->setSelectedCell(Point2I(0, row));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(int row) Selects the row; a bad row clears the selection.")
{
   object->setSelectedCell(Point2I(0, strToInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "() The selected row, -1 without a selection.")
{
   // Needs no test of its own, because an empty selection is a cell whose y is -1, as
   // clearSelection sets it.
   return object->getSelectedCell().y;
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "() Selects nothing.")
{
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5,
              "(int id, string text, int row = end) Adds a row before the row; returns the row count before.")
{
   // Read before the insertion, so for an appended row it is also the new row's number. With five
   // rows, adding before row 2 still returns 5.
   const S32 before = S32(object->getNumEntries());
   if (argc == 5)
      object->insertEntry(idArg(argv[2]), argv[3], strToInt(argv[4]));
   else
      object->addEntry(idArg(argv[2]), argv[3]);
   return before;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4, "(int id, string text) Sets the text of the row with the id, or adds it.")
{
   object->setEntry(idArg(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4, "(int column, bool ascending = true) Sorts the rows by the column's text.")
{
   // With only the column passed argc is 3, and the short circuit keeps argv[3] from being read.
   object->sort(U32(strToInt(argv[2])), argc == 3 || strToBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "(int column, bool ascending = true) Sorts the rows by the column's leading number.")
{
   object->sortNumerical(U32(strToInt(argv[2])), argc == 3 || strToBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "() Removes every row.")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "() The number of rows.")
{
   return S32(object->getNumEntries());
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(int row) The row's id, -1 for a bad row.")
{
   const GuiTextListCtrl::Entry* entry = rowArg(object, argv[2]);
   // The cast back to signed lets an id given as -1 read as -1 again, so such a row looks the same
   // to the script as a bad row.
   return entry ? S32(entry->id) : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(int id) The text of the first row with the id.")
{
   const S32 row = object->findEntryById(idArg(argv[2]));
   // The -1 has to be caught before the cast, which would turn it into row 4294967295.
   return row == -1 ? "" : object->getEntry(U32(row)).text;
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(int id) The first row with the id, -1 when none.")
{
   return object->findEntryById(idArg(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(int row) The row's text, \"\" for a bad row.")
{
   const GuiTextListCtrl::Entry* entry = rowArg(object, argv[2]);
   return entry ? entry->text : "";
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(int id) Removes the first row with the id.")
{
   object->removeEntry(idArg(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(int row) Removes the row.")
{
   object->removeEntryByIndex(strToInt(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(int row) Scrolls the row into view.")
{
   object->scrollCellVisible(Point2I(0, strToInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3, "(string text) The first row with the text (any case), -1 when none.")
{
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(int id, bool active) Activates the first row with the id.")
{
   object->setEntryActive(idArg(argv[2]), strToBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(int id) Whether the first row with the id is active.")
{
   return object->isEntryActive(idArg(argv[2]));
}
