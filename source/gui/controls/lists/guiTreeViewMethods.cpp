// The script methods of GuiTreeViewCtrl. Item ids are read as integers and flags as booleans;
// unknown ids print the method's error and answer 0, -1, false or "".
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// The item with the id read from the text, printing the method's error when there is none.
Item* itemArg(GuiTreeViewCtrl* tree, const char* text, const char* method)
{
   // Callers must handle the null that comes back for an unknown id; the method name serves just
   // to tell the script author which call failed.
   Item* item = tree->itemById(strToInt(text));
   if (!item)
      Con::errorf("GuiTreeViewCtrl::%s: invalid item id!", method);
   return item;
}

// Tree links are null at the ends of a list, and scripts see that as id 0.
S32 idOf(const Item* item)
{
   return item ? item->id : 0;
}
} // namespace

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(string text) The first plain item with the text, 0 when none.")
{
   return object->findItemByName(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(int parent, string text, string value, string icon, int normalImage, int expandedImage) The new item's id, 0 when refused.")
{
   // The first script argument is argv[2], so argc is two more than the number of arguments given.
   // A call with parent and text alone has argc 4 and passes an empty value, a null icon and image
   // indexes of 0.
   return object->insertItem(strToInt(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : nullptr,
                             argc > 6 ? strToInt(argv[6]) : 0, argc > 7 ? strToInt(argv[7]) : 0);
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "(bool lock = true) Locks or unlocks the selected objects.")
{
   // A call without the argument has argc 2 and locks; argv[2] is not read then, because the test
   // on argc comes first.
   object->lockSelection(argc == 2 || strToBool(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "() Deselects every item.")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "() Removes the selected items and deletes their objects.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(int id) Adds the item or object to the selection.")
{
   // The number is tried as a tree id first and as an object id second. If neither matches,
   // addSelection still remembers it.
   object->addSelection(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(int parent, string value) Selects the parent's child with the value.")
{
   // An unknown parent or a value that no child has ends the call without an error message. On
   // success the child's tree id is passed on, so addSelection takes its tree item branch.
   if (Item* parent = object->itemById(strToInt(argv[2])))
      if (Item* child = object->findChildByValue(parent, argv[3]))
         object->addSelection(child->id);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(int id) Takes the item or object out of the selection.")
{
   object->removeSelection(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4, "(int parent, string value) Deselects the parent's child with the value.")
{
   // The lookup mirrors addChildSelectionByValue, including the silent return when the parent or
   // the child is not found.
   if (Item* parent = object->itemById(strToInt(argv[2])))
      if (Item* child = object->findChildByValue(parent, argv[3]))
         object->removeSelection(child->id);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(int id, bool select = true) Selects or deselects the item.")
{
   // Without the flag argc is 3 and the item is selected. False means that the number matched
   // neither a tree item nor an object shown in the tree.
   return object->setItemSelected(strToInt(argv[2]), argc == 3 || strToBool(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(int id, bool expand = true) Expands or collapses the item.")
{
   // Unlike selectItem, this accepts tree ids and not object ids, since setItemExpanded looks the
   // item up by tree id alone.
   return object->setItemExpanded(strToInt(argv[2]), argc == 3 || strToBool(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(int id) Brings the item into view.")
{
   // An unknown id is ignored silently. The result of scrollVisible is dropped, so the script
   // learns of a failure through the console messages.
   if (Item* item = object->itemById(strToInt(argv[2])))
      object->scrollVisible(item);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(string icons) Loads the colon-separated icon list.")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4, "(SimSet set, bool editable = true) Shows the set as a tree of objects.")
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::findObject(argv[2]));
   // The fallback covers both a name that finds nothing and an object that is not a set. If
   // RootGroup cannot be found either, the tree keeps what it shows.
   if (!set)
      set = dynamic_cast<SimSet*>(Sim::findObject("RootGroup"));
   if (set)
      object->open(set, argc == 3 || strToBool(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(int id) The item's text.")
{
   Item* item = itemArg(object, argv[2], "getItemText");
   // For an inspector item getText prints an error and gives null, and the line below turns that
   // into an empty string, as it does for an unknown id.
   const char* text = item ? item->getText() : nullptr;
   return text ? text : "";
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(int id) The item's value, or its object's id.")
{
   Item* item = itemArg(object, argv[2], "getItemValue");
   if (!item)
      return "";
   if (item->isInspector())
   {
      // The digits need a buffer that outlives this call, so a local array would not do. Sixteen
      // bytes are enough for the longest value, -2147483648, which takes 11 characters and the
      // terminator. An item without an object answers 0.
      char* buffer = Con::getReturnBuffer(16);
      strFormat(buffer, 16, "%d", item->object ? S32(item->object->getId()) : 0);
      return buffer;
   }
   // The field is read directly, since inspector items have already been answered above and
   // getValue would repeat that test.
   return item->value ? item->value : "";
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(int id, string text, string value) Replaces a plain item's text and value.")
{
   return object->editItem(strToInt(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(int id) Removes the item and its children; 0 empties the tree.")
{
   return object->removeItem(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "(int parent) Removes the item's children.")
{
   if (Item* item = object->itemById(strToInt(argv[2])))
      object->removeChildren(item);
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() Empties the tree.")
{
   object->removeItem(0);
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "() The first top-level item, 0 when empty.")
{
   return idOf(object->getRoot());
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(int id) The item's first child, 0 when none.")
{
   Item* item = itemArg(object, argv[2], "getChild");
   // An item can count as a parent and still answer 0 here: isParent also accepts a set whose
   // child items are not linked yet.
   return item ? idOf(item->child) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 3, 3, "(bool force) Rebuilds the rows; force shows every item.")
{
   object->buildVisibleTree(strToBool(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(int id) The item's parent, 0 when none.")
{
   Item* item = itemArg(object, argv[2], "getParent");
   // Both an unknown id and a top-level item give 0, but the unknown id also prints an error.
   return item ? idOf(item->parent) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(int id) The item's next sibling, 0 when none.")
{
   Item* item = itemArg(object, argv[2], "getNextSibling");
   return item ? idOf(item->next) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(int id) The item's previous sibling, 0 when none.")
{
   Item* item = itemArg(object, argv[2], "getPrevSibling");
   return item ? idOf(item->previous) : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() The number of items.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() The item last selected, 0 when none.")
{
   // The id comes from notifyItemSelected, which selectItem reaches through setItemSelected.
   // addSelection does not call it, so that method alone leaves this answer unchanged.
   return object->getLastSelectedId();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2, "() The object of the item last selected, -1 when none.")
{
   // The stored id is looked up again, so an id without an item gives -1, and so do a plain item
   // and an inspector item without an object.
   Item* item = object->itemById(object->getLastSelectedId());
   return item && item->isInspector() && item->object ? S32(item->object->getId()) : -1;
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(int id) Moves the item before its previous sibling.")
{
   object->moveItemUp(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "() The number of selected items.")
{
   // This counts marked items. An id remembered for an object that has no item yet is missing from
   // the count, though getSelectedItemList prints it.
   return S32(object->getSelectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(int id) Moves the item after its next sibling.")
{
   object->moveItemDown(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 4, 4, "(int id, string delimiter) The texts from the top to the item.")
{
   return object->getTextToRoot(strToInt(argv[2]), argv[3]);
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2, "() The selected ids, each followed by a space.")
{
   constexpr U32 Size = 1024;
   char* buffer = Con::getReturnBuffer(Size);
   buffer[0] = 0;
   U32 length = 0;
   for (S32 id : object->getSelectedIds())
   {
      char text[16];
      const U32 add = U32(strFormat(text, sizeof(text), "%d ", id));
      // Stopping before an id that does not fit keeps the list free of half-written numbers.
      // Four-digit ids take 5 characters each: 204 of them reach 1020, and the next would reach
      // 1025, past the limit of 1023. The script then gets the ids gathered so far.
      if (length + add >= Size - 1)
      {
         Con::errorf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      strCopy(buffer + length, text);
      length += add;
   }
   return buffer;
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(int objectId) The item of the object, -1 when none.")
{
   return object->findItemByObjectId(strToInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, 3, 3, "(int objectId) Brings the object's item into view; 1 when done.")
{
   return object->scrollVisibleByObjectId(strToInt(argv[2])) ? 1 : 0;
}
