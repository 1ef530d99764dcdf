// GuiControlArrayControl: the column offsets and widths, and each child placed in its cell.
#include "gui/containers/guiControlArrayControl.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONSOLE_CLASS(GuiControlArrayControl);

GuiControlArrayControl::GuiControlArrayControl()
{
   mIsContainer = true;
}

void GuiControlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, FieldOffset(mColCount, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, FieldOffset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, FieldOffset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, FieldOffset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, FieldOffset(mColSpacing, GuiControlArrayControl));
}

// Resizing to the control's own bounds lays the children out with the new field values.
void GuiControlArrayControl::inspectPostApply()
{
   resize(getPosition(), getExtent());
}

void GuiControlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   if (empty() || mColCount <= 0)
      return;

   // Only columns up to the first -1 (and no further than the list) have a width; a child in
   // a column without one stays where it is.
   Vector<S32> offsets;
   Vector<S32> widths;
   S32 x = 0;
   for (S32 i = 0; i < mColCount && i < S32(mColumnSizes.size()); ++i)
   {
      const S32 width = mColumnSizes[i];
      offsets.push_back(x);
      if (width == -1)
      {
         widths.push_back(getExtent().x - x);
         break;
      }
      widths.push_back(width);
      x += width + mColSpacing;
   }

   S32 index = 0;
   for (SimObject* object : *this)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(object);
      if (!child)
         continue;
      const S32 column = index % mColCount;
      const S32 row = index / mColCount;
      ++index;
      if (column < S32(widths.size()))
         child->resize(Point2I(offsets[column], row * (mRowSize + mRowSpacing)), Point2I(widths[column], mRowSize));
   }
}
