// GuiDynamicCtrlArrayControl: counting the columns that fit and filling the cells row by row.
#include "gui/containers/guiDynamicCtrlArrayControl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "platform/platformString.h"

// Fills equal cells from left to right and then downwards with the visible children. The width
// decides how many columns there are, and the number of children placed decides the height. Adding
// a child, a child's resize, a resize of a filled control, an inspector change and the script's
// refresh all end in refreshLayout. That method ignores calls made while it is already arranging.
IMPLEMENT_CONSOLE_CLASS(GuiDynamicCtrlArrayControl);

namespace
{
// The column count is the width divided by the column size: a size of 0 or less is refused,
// and the control keeps the size it has.
bool setColSizeField(ConsoleObject*, const char* data)
{
   // Returning true lets the field be stored. Since only values above 0 get through, refreshLayout
   // can divide by mColSize.
   if (strToInt(data) > 0)
      return true;
   Con::errorf("GuiDynamicCtrlArrayControl: colSize \"%s\" is not above 0; the column size is unchanged.", data);
   return false;
}
} // namespace

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
{
   mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, FieldOffset(mColCount, GuiDynamicCtrlArrayControl));
   addProtectedField("colSize", TypeS32, FieldOffset(mColSize, GuiDynamicCtrlArrayControl), setColSizeField,
                     defaultProtectedGetFn);
   addField("rowSize", TypeS32, FieldOffset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, FieldOffset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, FieldOffset(mColSpacing, GuiDynamicCtrlArrayControl));
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
   resize(getPosition(), getExtent());
   Parent::inspectPostApply();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // With no children the requested height is kept; the layout would replace it with the height of
   // one row.
   if (empty())
   {
      Parent::resize(newPosition, newExtent);
      return;
   }
   // The children are placed by the layout, not by their sizing rules.
   mBounds.point = newPosition;
   mBounds.extent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
   markDirty();
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::onChildResized(GuiControl*)
{
   refreshLayout();
}

void GuiDynamicCtrlArrayControl::refreshLayout()
{
   // Resizing a child below can come back through onChildResized, so the flag stops the layout
   // from restarting inside itself.
   if (mArranging)
      return;
   mArranging = true;
   // A width of 200 with cells of 64 gives 3 columns. A width of 50 gives 0, raised to 1 so that
   // the modulo and division below have a divisor.
   mColCount = std::max(mBounds.extent.x / mColSize, 1);
   S32 placed = 0;
   for (SimObject* object : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child || !child->isVisible())
         continue;
      const S32 column = placed % mColCount;
      const S32 row = placed / mColCount;
      // Hidden children are skipped before this count, so they leave no gap.
      ++placed;
      child->resize(Point2I(column * (mColSize + mColSpacing), row * (mRowSize + mRowSpacing)),
                    Point2I(mColSize, mRowSize));
   }
   // Seven children in 3 columns need (7 - 1) / 3 + 1 = 3 rows.
   const S32 rows = placed == 0 ? 1 : (placed - 1) / mColCount + 1;
   mBounds.extent.y = (mRowSpacing + mRowSize) * rows;
   mArranging = false;
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "() Forces the child controls to recalculate")
{
   object->refreshLayout();
}
