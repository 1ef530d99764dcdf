// GuiStackControl: stacking the visible children and sizing the stack around them.
#include "gui/containers/guiStackControl.h"

#include <algorithm>

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONSOLE_CLASS(GuiStackControl);

namespace
{
// The strings are the values the HorizStacking field uses for these enum members.
const EnumTable::Enums HorizStackEnums[] = {
   {GuiStackControl::horizStackLeft, "Left to Right"},
   {GuiStackControl::horizStackRight, "Right to Left"},
};
// The count must be kept equal to the number of entries in the array.
const EnumTable HorizStackTable = {2, HorizStackEnums};

const EnumTable::Enums VertStackEnums[] = {
   {GuiStackControl::vertStackTop, "Top to Bottom"},
   {GuiStackControl::vertStackBottom, "Bottom to Top"},
};
const EnumTable VertStackTable = {2, VertStackEnums};

const EnumTable::Enums StackTypeEnums[] = {
   {GuiStackControl::stackingTypeVert, "Vertical"},
   {GuiStackControl::stackingTypeHoriz, "Horizontal"},
   {GuiStackControl::stackingTypeDyn, "Dynamic"},
};
const EnumTable StackTypeTable = {3, StackTypeEnums};

// The visible child controls in child order.
Vector<GuiControl*> visibleChildren(GuiControl* parent)
{
   // Collecting pointers first means the stacking loops walk this list and not the live child list
   // while they resize children. Children that are not GuiControls are left out by the cast.
   Vector<GuiControl*> children;
   for (SimObject* object : *parent)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->isVisible())
         children.push_back(child);
   return children;
}
} // namespace

GuiStackControl::GuiStackControl()
{
   // This is also the smallest size resize will store, and the height of a vertical stack with no
   // visible children.
   mMinExtent.set(24, 24);
   mIsContainer = true;
}

void GuiStackControl::declareFields()
{
   addGroup("Stacking");
   addField("StackingType", TypeEnum, FieldOffset(mStackingType, GuiStackControl), 1, &StackTypeTable);
   addField("HorizStacking", TypeEnum, FieldOffset(mHorizStacking, GuiStackControl), 1, &HorizStackTable);
   addField("VertStacking", TypeEnum, FieldOffset(mVertStacking, GuiStackControl), 1, &VertStackTable);
   addField("Padding", TypeS32, FieldOffset(mPadding, GuiStackControl));
   endGroup("Stacking");
   Parent::declareFields();
}

bool GuiStackControl::reOrder(SimObject* object, SimObject* target)
{
   // Child order is stacking order, so positions are recomputed only once the parent class reports
   // that the order changed.
   if (!Parent::reOrder(object, target))
      return false;
   updateStack();
   return true;
}

void GuiStackControl::addObject(SimObject* object)
{
   // The object must be in the child list before stacking, or it would get no place.
   Parent::addObject(object);
   updateStack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   // Removal comes first so that the remaining children close the gap.
   Parent::removeObject(object);
   updateStack();
}

// The stack's own bounds are stored directly: its children are placed by the stack, not by
// their sizing rules.
void GuiStackControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Marked dirty before and after the change, so that both the old and the new bounds are
   // covered.
   markDirty();
   mBounds.point = newPosition;
   mBounds.extent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
   markDirty();
   // When this resize comes from within a stacking pass, the mStacking guard makes the call return
   // at once.
   updateStack();
}

void GuiStackControl::onChildResized(GuiControl*)
{
   // Resizing children during a pass can lead back here; the guard in updateStack ends that
   // recursion.
   updateStack();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateStack();
   return true;
}

// Picks the direction and runs one pass. A dynamic stack follows its longer side: 200 by 50 stacks
// horizontally, 50 by 200 vertically.
void GuiStackControl::updateStack()
{
   // Placing children and resizing the stack can both call back into this method, so a nested call
   // must do nothing.
   if (mStacking)
      return;
   mStacking = true;
   const Point2I extent = mBounds.extent;
   const bool dynamic = mStackingType == stackingTypeDyn;
   if (mStackingType == stackingTypeHoriz || (dynamic && extent.x > extent.y))
   {
      if (mHorizStacking == horizStackLeft)
         stackHorizontal();
   }
   else if (mStackingType == stackingTypeVert || (dynamic && extent.y > extent.x))
   {
      if (mVertStacking == vertStackTop)
         stackVertical();
      else if (mVertStacking == vertStackBottom)
         stackFromBottom();
   }
   mStacking = false;
}

// Children keep their width and take the stack's height. Widths 50 and 30 with padding 5 land at x
// 0 and 55, and total ends at 90 because padding is added after the last child too.
void GuiStackControl::stackHorizontal()
{
   S32 total = 0;
   for (GuiControl* child : visibleChildren(this))
   {
      const S32 width = child->getExtent().x;
      child->resize(Point2I(total, 0), Point2I(width, mBounds.extent.y));
      total += width + mPadding;
   }
   // The width only grows to fit; a stack wider than its children keeps its width.
   if (total > mBounds.extent.x)
      resize(mBounds.point, Point2I(total, mBounds.extent.y));
}

// Children keep their height and take the stack's width. Heights 20 and 30 with padding 4 land at
// y 0 and 24, and the stack becomes 58 high, shrinking as well as growing down to the minimum.
void GuiStackControl::stackVertical()
{
   S32 total = 0;
   for (GuiControl* child : visibleChildren(this))
   {
      const S32 height = child->getExtent().y;
      child->resize(Point2I(0, total), Point2I(mBounds.extent.x, height));
      total += height + mPadding;
   }
   // The guard is set, so this resize stores the bounds without stacking again.
   resize(mBounds.point, Point2I(mBounds.extent.x, std::max(total, mMinExtent.y)));
}

// The first child at the bottom of the children's total height and each next one above it, so
// the order reads upward; the stack keeps its extent.
void GuiStackControl::stackFromBottom()
{
   // One list serves both passes, so the total and the placement cover the same children.
   const Vector<GuiControl*> children = visibleChildren(this);
   S32 y = 0;
   for (GuiControl* child : children)
      y += child->getExtent().y + mPadding;
   // Takes off the padding after the last child; with no children none was added. Heights 20 and
   // 30 with padding 4 sum to 58, then 54, so the first child goes to y 34 and the second to y 0.
   y -= children.empty() ? 0 : mPadding;
   for (GuiControl* child : children)
   {
      const S32 height = child->getExtent().y;
      y -= height;
      child->resize(Point2I(0, y), Point2I(mBounds.extent.x, height));
      y -= mPadding;
   }
}

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->updateStack();
}
