// GuiTreeViewCtrl: the selection (items marked on screen, and ids that outlive rebuilding) with
// its script callbacks, expansion, bringing items into view, and editing and reordering items.
#include <string>

#include "console/console.h"
#include "core/memory.h"
#include "core/stringTable.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// New entries go to the front, so the list runs from newest to oldest. A value already present
// keeps its place.
template <class T>
void pushFrontUnique(Vector<T>& list, const T& value)
{
   if (!list.contains(value))
      list.push_front(value);
}
} // namespace

void GuiTreeViewCtrl::callWithId(const char* method, S32 id)
{
   char text[16];
   strFormat(text, sizeof(text), "%d", id);
   // The count covers the method name and its arguments, so it is 2 here and 1 for callbacks
   // without an id.
   Con::executef(this, 2, method, text);
}

Item* GuiTreeViewCtrl::itemOrObjectItem(S32 id) const
{
   // Tree ids win: a number that is both a tree id and an object id means the tree item.
   if (Item* item = itemById(id))
      return item;
   return itemById(findItemByObjectId(id));
}

void GuiTreeViewCtrl::notifyItemSelected(Item* item)
{
   const S32 id = item->selectionId();
   callWithId("onSelect", id);
   // Leaves get onInspect as well as onSelect, while parents get onSelect alone.
   if (!item->isParent())
      callWithId("onInspect", id);
   // The id is stored after the callbacks, so a handler asking for the last selected item still
   // gets the previous one.
   mLastSelectedId = item->id;
}

void GuiTreeViewCtrl::markItem(Item* item)
{
   item->flags |= Item::Selected;
   // Marking an item also reveals it: scrollVisible expands its ancestors and, inside a scroll
   // control, rebuilds the rows. The unique insert below keeps the item from being listed twice.
   scrollVisible(item);
   pushFrontUnique(mSelectedItems, item);
   if (item->isInspector() && item->object)
      callWithId("onAddSelection", S32(item->object->getId()));
}

void GuiTreeViewCtrl::addSelection(S32 id)
{
   if (Item* item = itemById(id))
   {
      // Clearing has to come before the id is recorded, because clearSelection empties the id list
      // too.
      if (!mMultipleSelections)
         clearSelection();
      pushFrontUnique(mSelectedIds, id);
      markItem(item);
      return;
   }
   if (Item* item = itemById(findItemByObjectId(id)))
   {
      // An item that is already selected is left alone, so onAddSelection is not sent again.
      if (!mSelectedItems.contains(item))
         markItem(item);
      return;
   }
   if (!mMultipleSelections)
      clearSelection();
   // No item shows this id yet. Keeping it lets restoreSelectionMarks mark the row once an item
   // with that selection id becomes visible.
   pushFrontUnique(mSelectedIds, id);
}

void GuiTreeViewCtrl::removeSelection(S32 id)
{
   Item* byId = itemById(id);
   removeFirst(mSelectedIds, byId && byId->isInspector() && byId->object ? S32(byId->object->getId()) : id);
   Item* item = itemOrObjectItem(id);
   // The id list has been handled by now, so a remembered id can be dropped even when it has no
   // item.
   if (!item)
      return;
   item->flags &= ~Item::Selected;
   removeFirst(mSelectedItems, item);
   if (item->isInspector() && item->object)
      callWithId("onRemoveSelection", S32(item->object->getId()));
}

bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   // The id is recorded before the lookup, so it is remembered even when no item is found and the
   // answer is false.
   if (select)
      pushFrontUnique(mSelectedIds, id);
   Item* item = itemOrObjectItem(id);
   if (!item)
      return false;
   if (select)
   {
      addSelection(item->id);
      notifyItemSelected(item);
   }
   else
   {
      removeFirst(mSelectedIds, id);
      item->flags &= ~Item::Selected;
      // The handler runs after the flag is cleared but before the item leaves mSelectedItems, so a
      // count taken inside it still includes the item.
      callWithId("onUnSelect", item->selectionId());
      removeFirst(mSelectedItems, item);
   }
   markDirty();
   return true;
}

void GuiTreeViewCtrl::clearSelection()
{
   // Items leave from the back, oldest first. Each pass takes the last entry out even if
   // setItemSelected finds no item for its id, which is what ends the loop.
   while (!mSelectedItems.empty())
   {
      Item* last = mSelectedItems.last();
      setItemSelected(last->id, false);
      // An item whose id was recorded under its object id leaves through the same call.
      removeFirst(mSelectedItems, last);
   }
   mSelectedItems.clear();
   mSelectedIds.clear();
   // The callback goes out after both lists are emptied, and also when nothing was selected.
   Con::executef(this, 1, "onClearSelection");
}

void GuiTreeViewCtrl::deleteSelection()
{
   Con::executef(this, 1, "onDeleteSelection");
   if (!mSelectedItems.empty())
   {
      // The loop works from a copy because the member list is emptied before callbacks and
      // removals run.
      Vector<Item*> items = mSelectedItems;
      mSelectedItems.clear();
      // Ids, not pointers: removing one item may free another selected one below it.
      Vector<S32> ids;
      for (Item* item : items)
         ids.push_back(item->id);
      for (S32 id : ids)
      {
         Item* item = itemById(id);
         if (!item)
            continue;
         item->flags &= ~Item::Selected;
         callWithId("onUnSelect", item->selectionId());
         // Top-level items are deselected but neither they nor their objects are deleted.
         if (!item->parent)
            continue;
         // The object is held separately because removeItem takes away the item that refers to it.
         // It is tested again afterwards, since the removal may have ended the object as well.
         SimObjectPtr<SimObject> object = item->isInspector() ? item->object.getObject() : nullptr;
         removeItem(id);
         if (object && object->isProperlyAdded())
            object->deleteObject();
      }
   }
   else
   {
      // With no marked items the remembered ids are used as object ids. The list is copied since
      // deleting objects can change it, and the lookup skips objects that went away with an
      // earlier one.
      const Vector<S32> ids = mSelectedIds;
      for (S32 id : ids)
         if (SimObject* object = Sim::findObject(SimObjectId(id)))
            object->deleteObject();
   }
   mSelectedItems.clear();
   mSelectedIds.clear();
   Con::executef(this, 1, "onObjectDeleteCompleted");
}

void GuiTreeViewCtrl::restoreSelectionMarks()
{
   for (Item* item : mVisibleItems)
      if (mSelectedIds.contains(item->selectionId()) && !mSelectedItems.contains(item))
      {
         item->flags |= Item::Selected;
         mSelectedItems.push_front(item);
      }
}

void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (Item* item : mSelectedItems)
      if (item->isInspector() && item->object)
         item->object->setDataField(StringTable::insert("locked"), nullptr, lock ? "true" : "false");
}

// ---- Expansion and visibility ------------------------------------------------------------------

bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   Item* item = itemById(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   if (item->isExpanded() == expand)
      return true;
   if (expand)
   {
      // Expanding opens the whole chain up to the top, since an open item under a closed ancestor
      // would stay out of sight. Collapsing, further down, touches the item alone.
      for (Item* each = item; each; each = each->parent)
      {
         if (each->flags & Item::AlwaysParent)
            expandVirtualParent(each);
         each->setExpanded(true);
      }
      return true;
   }
   if (item->flags & Item::AlwaysParent)
      collapseVirtualParent(item);
   item->setExpanded(false);
   return true;
}

bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   auto expandPlainVirtual = [this](Item* each) {
      if ((each->flags & Item::AlwaysParent) && !each->isInspector())
         expandVirtualParent(each);
   };
   // The item's ancestors are opened, but its own expanded state is left as it was. Inspector
   // items are not filled in here, unlike in setItemExpanded.
   expandPlainVirtual(item);
   for (Item* ancestor = item->parent; ancestor; ancestor = ancestor->parent)
   {
      expandPlainVirtual(ancestor);
      ancestor->setExpanded(true);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   // Row numbers depend on what is expanded, so the rows must be rebuilt before the item's row is
   // looked up. Row 7 with a height of 20 then gives a top of 140.
   buildVisibleTree();
   const S32 row = rowOf(item);
   if (row < 0)
   {
      Con::errorf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   scroll->ensureRectVisible(0, row * mItemHeight, mMaxWidth, mItemHeight);
   return true;
}

bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
   Item* item = itemById(findItemByObjectId(objectId));
   if (!item)
   {
      SimObject* object = Sim::findObject(SimObjectId(objectId));
      if (!object || !object->getGroup())
         return false;
      // The search climbs through the owning groups until one has an item, and opens them on the
      // way back. If object 30 is in group 20 and just group 10 has an item, then 10 is opened to
      // get an item for 20, and 20 to get one for 30. An object without a group ends the climb.
      if (!scrollVisibleByObjectId(S32(object->getGroup()->getId())))
         return false;
      // setItemExpanded takes a tree id, so the group's object id is translated first.
      setItemExpanded(findItemByObjectId(S32(object->getGroup()->getId())), true);
      buildVisibleTree();
      item = itemById(findItemByObjectId(objectId));
      if (!item)
         return false;
   }
   scrollVisible(item);
   return true;
}

// ---- Editing -----------------------------------------------------------------------------------

bool GuiTreeViewCtrl::editItem(S32 id, const char* text, const char* value)
{
   Item* item = itemById(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::editItem: invalid item id!");
      return false;
   }
   // Refusing here gives one error for the edit instead of one each from setText and setValue.
   if (item->isInspector())
   {
      Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
      return false;
   }
   item->setText(text);
   item->setValue(value);
   buildVisibleTree();
   return true;
}

// Swaps the item with its previous sibling.
static void swapWithPrevious(Item* item, Item*& root)
{
   // The item must have a previous sibling. Both outer neighbors are read before links change: for
   // X A B C and item B, X and C are kept and the result is X B A C.
   Item* previous = item->previous;
   Item* before = previous->previous;
   Item* after = item->next;
   // Without an outer neighbor the item becomes the first of its list, so the parent's child link,
   // or the root for a top-level item, must point to it.
   if (before)
      before->next = item;
   else if (item->parent)
      item->parent->child = item;
   else
      root = item;
   item->previous = before;
   item->next = previous;
   previous->previous = item;
   previous->next = after;
   if (after)
      after->previous = previous;
}

void GuiTreeViewCtrl::moveItemUp(S32 id)
{
   Item* item = itemById(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return;
   }
   // The first child has nothing to trade places with, and swapWithPrevious uses the previous link
   // without a test.
   if (!item->previous || !item->parent)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return;
   }
   swapWithPrevious(item, mRoot);
   buildVisibleTree();
}

void GuiTreeViewCtrl::moveItemDown(S32 id)
{
   Item* item = itemById(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return;
   }
   if (!item->next)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return;
   }
   // Moving down is the same swap seen from the next sibling, which moves up past the item.
   swapWithPrevious(item->next, mRoot);
   if (item->isInspector() && item->object)
   {
      // Plain items may lie between, so the nearest inspector ancestor supplies the set whose
      // order has to follow the tree.
      Item* owner = item->parent;
      while (owner && !owner->isInspector())
         owner = owner->parent;
      SimSet* set = owner ? dynamic_cast<SimSet*>(owner->object.getObject()) : nullptr;
      // After the swap the former next sibling stands before the item. Plain siblings are skipped
      // because they have no object to order against.
      Item* sibling = item->previous;
      while (sibling && !sibling->isInspector())
         sibling = sibling->previous;
      if (set && sibling && sibling->object)
         set->reOrder(sibling->object, item->object);
   }
   buildVisibleTree();
}

const char* GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter)
{
   Item* item = itemById(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return "";
   }
   if (item->isInspector())
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return "";
   }
   // The path is built whole and interned, so its length has no fixed limit; an inspector
   // ancestor contributes its display text.
   std::string path = item->text ? item->text : "";
   char buffer[512];
   // Ancestors are added in front while walking up: c under b under a with delimiter "/" gives
   // a/b/c. The delimiter must not be null. Each text is copied at once, so the buffer can be
   // reused.
   for (Item* ancestor = item->parent; ancestor; ancestor = ancestor->parent)
      path = std::string(ancestor->displayText(buffer, sizeof(buffer))) + delimiter + path;
   return StringTable::insert(path.c_str(), true);
}
