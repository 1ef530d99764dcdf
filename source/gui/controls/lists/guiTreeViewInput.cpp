// GuiTreeViewCtrl input: hit-testing rows into zones, hover marks, selection by click, expanding
// by the button, dragging the selection above, onto or below another item (moving the objects
// between sets to match), and keyboard navigation.
#include "console/console.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// Turns mouse and key events into selection, expansion and moves of items, keeping the sets of the
// objects in step with the tree. Mouse handlers find the row and its zone through locateItem. A
// press selects, dragging records in mDragMidPoint whether the drop goes above, onto or below a
// row, and the release first tests the whole selection and then moves it item by item. Alt with an
// arrow key restructures a single selected item. Both ways of moving note the old parent and its
// set, unlink the item, link it elsewhere and finish with moveSetMembership.
constexpr U8 ShiftKeys = SI_LSHIFT | SI_RSHIFT;
constexpr U8 CtrlKeys = SI_LCTRL | SI_RCTRL;
constexpr U8 AltKeys = SI_LALT | SI_RALT;

// The set of the nearest inspector item among the item and its ancestors.
SimSet* owningSet(Item* item)
{
   // The search ends at the first inspector item even if its object is gone or is no set; the
   // answer is then null and sets further up are not considered.
   for (; item; item = item->parent)
      if (item->isInspector())
         return dynamic_cast<SimSet*>(item->object.getObject());
   return nullptr;
}

bool isAncestorOrSelf(const Item* ancestor, const Item* item)
{
   for (; item; item = item->parent)
      if (item == ancestor)
         return true;
   return false;
}

// Takes the object out of the set, keeping the set's former last member at the end.
void leaveSet(SimSet* set, SimObject* object)
{
   if (!set || !set->isMember(object))
      return;
   SimObject* last = set->size() ? set->at(set->size() - 1) : nullptr;
   set->removeObject(object);
   // With A, B, C in the set, taking out B puts C at the end again. Taking out C leaves nothing to
   // restore, because the last member is the object itself.
   if (last && last != object && set->isMember(last))
      set->reOrder(last, nullptr);
}

// Moves the objects of every inspector item below the item from one set to another.
void moveDescendantObjects(Item* item, SimSet* from, SimSet* to)
{
   for (Item* child = item->child; child; child = child->next)
   {
      // The walk stops at an item with an object: whatever that object contains travels with it.
      // Only items without an object are searched further down.
      if (child->isInspector() && child->object)
      {
         leaveSet(from, child->object);
         if (to)
            to->addObject(child->object);
      }
      else
         moveDescendantObjects(child, from, to);
   }
}

// Expects an unlinked item. The anchor's old next is read into the item before it is overwritten,
// otherwise the rest of the chain would be lost. No parent or root needs changing, since the item
// never becomes the first sibling.
void linkAfter(Item* item, Item* anchor)
{
   item->parent = anchor->parent;
   item->previous = anchor;
   item->next = anchor->next;
   if (anchor->next)
      anchor->next->previous = item;
   anchor->next = item;
}

// Expects an unlinked item. When the anchor was the first sibling, the item takes over as the
// parent's first child or, at the top level, as the root, which is why the root is passed by
// reference.
void linkBefore(Item* item, Item* anchor, Item*& root)
{
   item->parent = anchor->parent;
   item->next = anchor;
   item->previous = anchor->previous;
   if (anchor->previous)
      anchor->previous->next = item;
   else if (anchor->parent)
      anchor->parent->child = item;
   else
      root = item;
   anchor->previous = item;
}

void linkFirstChild(Item* item, Item* parent)
{
   item->parent = parent;
   item->previous = nullptr;
   item->next = parent->child;
   if (parent->child)
      parent->child->previous = item;
   parent->child = item;
}

// An empty parent has no last child to link after, so that case is left to linkFirstChild.
void linkLastChild(Item* item, Item* parent)
{
   if (!parent->child)
      return linkFirstChild(item, parent);
   Item* last = parent->child;
   while (last->next)
      last = last->next;
   linkAfter(item, last);
}
} // namespace

// ---- Hit testing and hover ---------------------------------------------------------------------

bool GuiTreeViewCtrl::locateItem(const Point2I& canvasPoint, Item*& item, U32& zone)
{
   // Both results are set before any return. A valid cell without an item leaves zone at HitRow
   // although the answer is false.
   item = nullptr;
   zone = 0;
   const Point2I local = canvasToLocal(canvasPoint);
   // Negative points are sorted out before dividing, because integer division rounds toward zero:
   // -5 / 20 would give row 0.
   const S32 row = local.y < 0 || mCellSize.y <= 0 ? -1 : local.y / mCellSize.y;
   const S32 column = local.x < 0 || mCellSize.x <= 0 ? -1 : local.x / mCellSize.x;
   if (!isValidCell(Point2I(column, row)))
      return false;
   zone = HitRow;
   if (row >= S32(mVisibleItems.size()))
      return false;
   item = mVisibleItems[U32(row)];
   // The edge moves right zone by zone. For level 2, a tab of 16, a bitmap 16 wide, a text offset
   // of 2 and text 60 wide, x below 32 is the indent, below 48 the button and below 110 the label;
   // farther right only HitRow remains.
   S32 edge = item->level * mTabSize;
   if (local.x < edge)
   {
      zone |= HitIndent;
      return true;
   }
   S32 cell = item->isInspector() ? (item->isExpanded() ? 3 : 7)
                                   : (item->isExpanded() ? item->expandedImage : item->normalImage);
   // A bitmap number outside the profile's array adds no width, so the item then has no button
   // zone.
   if (mProfile && cell >= 0 && cell < S32(mProfile->mBitmapArrayRects.size()))
      edge += mProfile->mBitmapArrayRects[U32(cell)].extent.x;
   if (local.x < edge)
   {
      zone |= HitButton;
      return true;
   }
   char buffer[512];
   GFont* font = mProfile ? static_cast<GFont*>(mProfile->mFont) : nullptr;
   const S32 textWidth = font ? S32(font->getStrWidth(reinterpret_cast<const UTF8*>(item->displayText(buffer, sizeof(buffer))))) : 0;
   if (local.x < edge + mTextOffset + textWidth)
      zone |= HitLabel;
   return true;
}

void GuiTreeViewCtrl::clearHover(const Point2I& cell)
{
   // The cell may be -1 when the mouse is over no row, or may lie past the end after a rebuild
   // with fewer rows.
   if (cell.y >= 0 && cell.y < S32(mVisibleItems.size()))
      mVisibleItems[U32(cell.y)]->flags &= ~(Item::HoverButton | Item::HoverText);
}

void GuiTreeViewCtrl::hoverFromHit(const Point2I& canvasPoint, const Point2I& cell)
{
   Item* item;
   U32 zone;
   // Items past this test are known to be under the mouse, so the flags set below go to the row
   // actually hit.
   if (cell.y < 0 || cell.y >= S32(mVisibleItems.size()) || !locateItem(canvasPoint, item, zone) || !item)
      return;
   if (zone & HitButton)
      item->flags |= Item::HoverButton;
   if (zone & HitLabel)
      item->flags |= Item::HoverText;
   markDirtyRect(cellRect(cell));
}

void GuiTreeViewCtrl::onMouseMove(const GuiEventRecord& event)
{
   // Clears the marks of the old cell before the parent handles the move, and sets the new ones
   // afterwards from the current mMouseOverCell.
   clearHover(mMouseOverCell);
   Parent::onMouseMove(event);
   hoverFromHit(event.mousePoint, mMouseOverCell);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEventRecord& event)
{
   Parent::onMouseEnter(event);
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEventRecord&)
{
   clearHover(mMouseOverCell);
   // The old cell is redrawn before mMouseOverCell is reset, because the reset loses its position.
   if (mMouseOverCell.y >= 0)
      markDirtyRect(cellRect(mMouseOverCell));
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

// ---- Mouse presses -----------------------------------------------------------------------------

void GuiTreeViewCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   // Forgets the drop row and place of an earlier drag, so a new one starts from a known state.
   mOldDropRow = 0;
   mDragMidPoint = DropOnto;
   Item* item;
   U32 zone;
   if (!locateItem(event.mousePoint, item, zone) || !item)
      return;
   const S32 objectId = item->isInspector() && item->object ? S32(item->object->getId()) : -1;
   if (event.modifier & CtrlKeys)
   {
      // Remembered because the calls below change the flag, while the script has to be told which
      // way the item went.
      const bool wasSelected = item->isSelected();
      if (wasSelected)
         removeSelection(item->id);
      else
         addSelection(item->id);
      if (objectId != -1)
         callWithId(wasSelected ? "onRemoveSelection" : "onAddSelection", objectId);
   }
   else if ((event.modifier & ShiftKeys) && !mSelectedItems.empty())
   {
      // The range starts at the first selected item, or at row 0 when that item has no visible
      // row.
      S32 anchor = rowOf(mSelectedItems[0]);
      anchor = anchor < 0 ? 0 : anchor;
      const S32 clicked = rowOf(item);
      const S32 step = clicked >= anchor ? 1 : -1;
      // Walks from the row beside the anchor to the clicked row, in either direction: anchor 2 and
      // click 5 visit 3, 4, 5, while anchor 4 and click 1 visit 3, 2, 1. A click on the anchor
      // itself visits nothing.
      for (S32 row = anchor + step; clicked >= 0 && row != clicked + step; row += step)
      {
         Item* each = mVisibleItems[U32(row)];
         if (each->isSelected())
            continue;
         addSelection(each->id);
         if (each->isInspector() && each->object)
            callWithId("onAddSelection", S32(each->object->getId()));
      }
   }
   else if ((event.modifier & AltKeys) && objectId != -1)
   {
      // Only groups become the instant group that scripts read from the global variable.
      if (dynamic_cast<SimGroup*>(item->object.getObject()))
      {
         char text[16];
         strFormat(text, sizeof(text), "%d", objectId);
         Con::setVariable("instantGroup", text);
         Con::executef(this, 2, "onInstantGroupSelected", text);
      }
      mInstantGroupItem = item;
   }
   else if (!(zone & HitButton) && !item->isSelected())
   {
      clearSelection();
      setItemSelected(item->id, true);
   }
   if ((zone & HitLabel) && event.mouseClickCount >= 2)
      runAltCommand();
   // Separate from the selection branches above, so a press with a modifier key can expand or
   // collapse the item as well.
   if (item->isParent() && (mFullRowSelect || (zone & HitButton)))
   {
      item->setExpanded(!item->isExpanded());
      if ((item->flags & Item::AlwaysParent) && !item->isInspector())
         expandVirtualParent(item);
      scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEventRecord& event)
{
   if (!mActive)
      return Parent::onRightMouseDown(event);
   Item* item;
   U32 zone;
   if (!locateItem(event.mousePoint, item, zone) || !item)
      return;
   // Two numbers of up to 11 characters, a space and the terminator need 24 bytes, which fits the
   // 32 of point.
   char id[16], point[32], object[16];
   strFormat(id, sizeof(id), "%d", item->id);
   strFormat(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   // The script gets the object's id as an extra last argument only when there is an object, so
   // its handler must cope with two or three values.
   if (item->isInspector() && item->object)
   {
      strFormat(object, sizeof(object), "%d", S32(item->object->getId()));
      Con::executef(this, 4, "onRightMouseDown", id, point, object);
   }
   else
      Con::executef(this, 3, "onRightMouseDown", id, point);
}

// ---- Dragging ----------------------------------------------------------------------------------

void GuiTreeViewCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (!mMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
      return;
   trackMouseOver(event);
   lockMouse();
   mCurrentDragCell = mMouseOverCell.y;
   clearHover(Point2I(0, mPreviousDragCell));
   mDragging = true;
   // Measured from the middle of the row. With a height of 20, row 3 has its middle at 70 and a
   // band of 20 / 5 = 4 pixels to each side: 66 to 74 drops onto the row, 65 above it and 75 below
   // it.
   const S32 distance = canvasToLocal(event.mousePoint).y - (mItemHeight * mCurrentDragCell + mItemHeight / 2);
   if ((distance < 0 ? -distance : distance) > mItemHeight / 5)
   {
      mDragMidPoint = distance < 0 ? DropAbove : DropBelow;
      return;
   }
   mDragMidPoint = DropOnto;
   // Remembered only for drops onto a row, since only these set hover marks that the next drag
   // event has to clear.
   mPreviousDragCell = mCurrentDragCell;
   hoverFromHit(event.mousePoint, mMouseOverCell);
}

void GuiTreeViewCtrl::onMouseUp(const GuiEventRecord& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // Done before the test for a drag, so that a plain click releases the mouse too.
   unlockMouse();
   if (mSelectedItems.empty())
      mDragMidPoint = DropOnto;
   if (!mDragging)
      return;
   mDragging = false;
   if (mTreeFlags & EditAllowed)
   {
      trackMouseOver(event);
      Item* target;
      U32 zone;
      if (mMouseOverCell.y != mOldDropRow && locateItem(event.mousePoint, target, zone) && target)
      {
         mOldDropRow = mMouseOverCell.y;
         target->flags &= ~(Item::HoverButton | Item::HoverText);
         // A drop is checked whole before anything moves, so it never leaves half the
         // selection moved.
         Item* resolved = target;
         bool allowed = true;
         // When items may not be dropped onto leaves, such a drop goes to the leaf's parent
         // instead, and is refused if there is none.
         if (mDragMidPoint == DropOnto && !mDragToItemAllowed && !target->isParent())
         {
            resolved = target->parent && target->parent->isParent() ? target->parent : nullptr;
            allowed = resolved != nullptr;
         }
         // Dropping an item into its own subtree would tie the tree into a loop. The short circuit
         // also keeps a null resolved from reaching moveSelectedItem, which reads the target.
         for (Item* item : mSelectedItems)
            allowed = allowed && !isAncestorOrSelf(item, target) && moveSelectedItem(nullptr, resolved);
         if (allowed)
         {
            // A copy is walked, so changes to the selection during the moves cannot disturb the
            // loop.
            const Vector<Item*> moving = mSelectedItems;
            for (Item* item : moving)
               moveSelectedItem(item, resolved);
            scrollVisible(target);
         }
      }
   }
   mDragMidPoint = DropOnto;
}

// With no item, answers whether a drop at the target is one the moves handle: every place needs
// a parent to go under, so a drop above or below a top-level item is refused.
bool GuiTreeViewCtrl::moveSelectedItem(Item* item, Item* target)
{
   Item* newParent = nullptr;
   if (mDragMidPoint == DropOnto)
      newParent = target;
   else if (mDragMidPoint == DropAbove)
      newParent = target->parent;
   else if (target->isParent() && target->isExpanded())
      newParent = target;
   else if (!target->next && target->parent && target->parent->parent)
      newParent = target->parent->parent;
   else
      newParent = target->parent;
   if (!item)
      return newParent != nullptr;

   // Read before linking, which overwrites item->parent and with it the way to the old set.
   Item* oldParent = item->parent;
   SimSet* oldSet = owningSet(oldParent);
   unlinkItem(item);
   if (mDragMidPoint == DropOnto)
      linkFirstChild(item, target);
   else if (mDragMidPoint == DropAbove)
      linkBefore(item, target, mRoot);
   else if (target->isParent() && target->isExpanded())
      linkFirstChild(item, target);
   else if (!target->next && target->parent && target->parent->parent)
      linkAfter(item, target->parent);
   else
      linkAfter(item, target);
   // A collapsed parent is opened, otherwise the moved item would have no row to be seen in.
   if (!item->parent->isExpanded())
      setItemExpanded(item->parent->id, true);
   moveSetMembership(item, oldParent, oldSet, item->parent != oldParent);
   return true;
}

void GuiTreeViewCtrl::moveSetMembership(Item* item, Item*, SimSet* oldSet, bool parentChanged)
{
   SimSet* newSet = owningSet(item->parent);
   // An item without an object belongs to no set itself, but objects below it may have been held
   // by the old set and have to follow it to the new one.
   if (!item->isInspector() || !item->object)
   {
      moveDescendantObjects(item, oldSet, newSet);
      return;
   }
   // A move among the same siblings changes no membership. Without a new set the object stays in
   // its old one instead of ending up in none.
   if (!parentChanged || !newSet)
      return;
   leaveSet(oldSet, item->object);
   newSet->addObject(item->object);
   // The object is placed beside the object of its neighbour in the tree; an only child simply
   // stays at the end of the set.
   Item* neighbour = item->next ? item->next : item->previous;
   // The neighbour can be a plain item or stand for an object of some other set, and then gives no
   // position in this one.
   if (neighbour && neighbour->isInspector() && neighbour->object && newSet->isMember(neighbour->object))
      newSet->reOrder(item->object, neighbour->object);
}

// ---- Keys --------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::onKeyDown(const GuiEventRecord& event)
{
   // Answering true marks the key as handled, even though nothing is done with it.
   if (!mVisible || !mActive || !mAwake)
      return true;
   if (!event.modifier)
   {
      if (event.keyCode == KEY_RETURN)
      {
         runAltCommand();
         return true;
      }
      // The key is used up even with an empty selection, so the script's onKeyDown does not hear
      // of it while deleting is allowed.
      if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
            deleteSelection();
         return true;
      }
   }
   char modifier[16], key[16];
   strFormat(modifier, sizeof(modifier), "%d", event.modifier);
   strFormat(key, sizeof(key), "%d", event.keyCode);
   Con::executef(this, 3, "onKeyDown", modifier, key);
   // Moving and navigating start from one item, so with none or several selected only the script
   // call above takes place.
   if (mSelectedItems.size() != 1)
      return true;
   Item* item = mSelectedItems[0];
   // When editing is off, or the key is no arrow, control falls through to the switch, so Alt with
   // an arrow then navigates as without it.
   if ((mTreeFlags & EditAllowed) && (event.modifier & AltKeys) && restructureKey(item, event.keyCode))
   {
      scrollVisible(item);
      return true;
   }
   switch (event.keyCode)
   {
   case KEY_LEFT:
   case KEY_UP:
   case KEY_RIGHT:
   case KEY_DOWN:
      return navigateKey(item, event.keyCode);
   default:
      return Parent::onKeyDown(event);
   }
}

bool GuiTreeViewCtrl::restructureKey(Item* item, U8 keyCode)
{
   if (keyCode == KEY_UP)
   {
      if (item->previous)
         moveItemUp(item->id);
      return true;
   }
   if (keyCode == KEY_DOWN)
   {
      // Moving down is done by moving the next sibling up: for B in A, B, C, raising C gives A, C,
      // B.
      if (item->next)
         moveItemUp(item->next->id);
      return true;
   }
   if (keyCode == KEY_LEFT)
   {
      Item* oldParent = item->parent;
      // Needs a grandparent, because the item becomes a sibling of its parent. A child of a
      // top-level item therefore stays where it is and does not become top-level.
      if (!oldParent || !oldParent->parent)
         return true;
      SimSet* oldSet = owningSet(oldParent);
      unlinkItem(item);
      linkAfter(item, oldParent);
      moveSetMembership(item, oldParent, oldSet, true);
      buildVisibleTree();
      return true;
   }
   if (keyCode == KEY_RIGHT)
   {
      // The item becomes the last child of the sibling before it, so a first sibling has nowhere
      // to go. Here oldParent may be null, which owningSet answers with no set.
      Item* newParent = item->previous;
      if (!newParent)
         return true;
      Item* oldParent = item->parent;
      SimSet* oldSet = owningSet(oldParent);
      unlinkItem(item);
      linkLastChild(item, newParent);
      if (!newParent->isExpanded())
         setItemExpanded(newParent->id, true);
      moveSetMembership(item, oldParent, oldSet, true);
      buildVisibleTree();
      return true;
   }
   return false;
}

bool GuiTreeViewCtrl::navigateKey(Item* item, U8 keyCode)
{
   Item* next = nullptr;
   if (keyCode == KEY_LEFT)
   {
      // The first press collapses an expanded parent; only a press on a collapsed item or a leaf
      // goes up to its parent.
      if (item->isParent() && item->isExpanded())
      {
         setItemExpanded(item->id, false);
         buildVisibleTree();
         return true;
      }
      next = item->parent;
   }
   else if (keyCode == KEY_UP)
   {
      next = item->previous;
      // The row above is the deepest last item that is open below the previous sibling. If that
      // sibling is expanded and holds X and Y, and Y is expanded and holds Z, the selection goes
      // to Z. The test of next->child protects the inner loop, which reads it without asking.
      while (next && next->isParent() && next->isExpanded() && next->child)
      {
         next = next->child;
         while (next->next)
            next = next->next;
      }
      if (!next)
         next = item->parent;
   }
   else if (keyCode == KEY_RIGHT)
   {
      if (!item->isParent())
         return false;
      if (!item->isExpanded())
      {
         setItemExpanded(item->id, true);
         scrollVisible(item);
         return true;
      }
      next = item->child;
   }
   else
   {
      if (item->isParent() && item->isExpanded())
         next = item->child;
      // Without an open child the next row is the next sibling of the item, or else of its nearest
      // ancestor that has one. From the last child of G this leads to the item after G. At the end
      // of the tree next stays null.
      for (Item* each = item; !next && each; each = each->parent)
         next = each->next;
   }
   if (!next)
      return false;
   // The old item is deselected first, so the selection holds a single item again and the next key
   // press can start from it.
   setItemSelected(item->id, false);
   setItemSelected(next->id, true);
   scrollVisible(next);
   return true;
}
