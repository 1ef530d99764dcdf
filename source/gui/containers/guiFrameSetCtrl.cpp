// GuiFrameSetCtrl: fields, the frame records that follow the children, the layout of the
// offsets and frames, drawing, and the script methods.
#include "gui/containers/guiFrameSetCtrl.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Divides its area into a grid described by two ascending lists, the left offsets of the columns
// and the top offsets of the rows, and gives the cells to the children in order, row by row.
// mFrames runs parallel to the child list and holds the minimum extent of each frame. Waking,
// resizing, adding a child while awake and the script methods that change the offsets all lead to
// layoutFrames. Its flag chooses between spreading the lines evenly and keeping the offsets,
// pulled in where minimum extents require it.
IMPLEMENT_CONSOLE_CLASS(GuiFrameSetCtrl);

namespace
{
const EnumTable::Enums BorderStateEnums[] = {
   {GuiFrameSetCtrl::BorderAlwaysOn, "alwaysOn"},
   {GuiFrameSetCtrl::BorderAlwaysOff, "alwaysOff"},
   {GuiFrameSetCtrl::BorderDynamic, "dynamic"},
};
// The count must match the entries above. The table serves both border fields, while borderStateOf
// walks the same entries for the script methods.
const EnumTable BorderStateTable = {3, BorderStateEnums};

// The state of a label, compared exactly; false for an unknown label.
bool borderStateOf(const char* label, S32& state)
{
   // An unknown label leaves the state as it was, so frameBorder and frameMovable change nothing
   // when given one.
   for (const EnumTable::Enums& entry : BorderStateEnums)
      if (strcmp(entry.label, label) == 0)
      {
         state = entry.index;
         return true;
      }
   return false;
}
} // namespace

GuiFrameSetCtrl::GuiFrameSetCtrl()
{
   // One column and one row, both at 0, make a single frame that covers the whole area.
   mColumns.push_back(0);
   mRows.push_back(0);
   mIsContainer = true;
}

void GuiFrameSetCtrl::declareFields()
{
   Parent::declareFields();
   addField("columns", TypeS32Vector, FieldOffset(mColumns, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, FieldOffset(mRows, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, FieldOffset(mBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, FieldOffset(mBorderColor, GuiFrameSetCtrl));
   addField("borderEnable", TypeEnum, FieldOffset(mBorderEnable, GuiFrameSetCtrl), 1, &BorderStateTable);
   addField("borderMovable", TypeEnum, FieldOffset(mBorderMovable, GuiFrameSetCtrl), 1, &BorderStateTable);
   addField("autoBalance", TypeBool, FieldOffset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, FieldOffset(mFudgeFactor, GuiFrameSetCtrl));
}

void GuiFrameSetCtrl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   SimObjectPtr<GuiControl> alive = child;
   Parent::addObject(object);
   // A child that did not join (or whose wake failed and deleted it) gets no frame.
   if (alive.isNull() || alive->getGroup() != this || mFrames.size() >= size())
      return;
   // The size test above also keeps a child that was already in the set from getting a second
   // record. The minimum is copied once, at this point; frameMinExtent changes the copy and not
   // the child.
   FrameInfo frame;
   frame.minExtent = child->getMinExtent();
   mFrames.push_back(frame);
   // Children added while asleep are placed by the layout in onWake.
   if (mAwake)
      layoutFrames(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
   // The record is looked up by the child's index, so this must happen before the parent class
   // takes the child out of the list. Erasing at the same index keeps the later records matched to
   // their children.
   for (U32 i = 0; i < size() && i < mFrames.size(); i++)
      if (at(i) == object)
      {
         mFrames.erase(i);
         break;
      }
   Parent::removeObject(object);
}

// Gives null for an index outside the children or the records. The pointer leads into mFrames, so
// it must not be kept across adding or removing a child.
GuiFrameSetCtrl::FrameInfo* GuiFrameSetCtrl::frameAt(S32 index)
{
   if (index < 0 || index >= S32(size()) || index >= S32(mFrames.size()))
      return nullptr;
   return &mFrames[U32(index)];
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   layoutFrames(false);
   return true;
}

void GuiFrameSetCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Must come before Parent::resize, because scaleOffsets reads the old size from mBounds.
   if (mAutoBalance)
      scaleOffsets(newExtent);
   Parent::resize(newPosition, newExtent);
   // With mAutoBalance the offsets have just been scaled, so they are kept. Without it the lines
   // are spread evenly, which replaces offsets set earlier.
   layoutFrames(!mAutoBalance);
}

// Keeps the proportions of the grid: an offset of 100 becomes 150 when the width goes from 400 to
// 600. Fractions are cut off.
void GuiFrameSetCtrl::scaleOffsets(const Point2I& newExtent)
{
   const Point2I& extent = mBounds.extent;
   // An empty area has no proportions to keep.
   if (extent.x > 0)
      for (S32& offset : mColumns)
         offset = S32(F32(offset) * (F32(newExtent.x) / F32(extent.x)));
   if (extent.y > 0)
      for (S32& offset : mRows)
         offset = S32(F32(offset) * (F32(newExtent.y) / F32(extent.y)));
}

// Moves lines left or up, starting from the last, until each has its minimum before the next line
// or the far edge. The caller makes sure the grid is exactly full, so each record read here
// exists. A single line is left where it is.
void GuiFrameSetCtrl::pullInForMinimums(Vector<S32>& offsets, bool columnAxis) const
{
   const U32 count = offsets.size();
   if (count < 2)
      return;
   // Columns are measured by the frames of the first row, and rows by the first frame of each row.
   // With 3 columns, row 2 reads record 6.
   const U32 stride = columnAxis ? 1 : mColumns.size();
   auto minimum = [&](U32 line) {
      const Point2I& extent = mFrames[line * stride].minExtent;
      return columnAxis ? extent.x : extent.y;
   };
   const S32 length = columnAxis ? mBounds.extent.x : mBounds.extent.y;
   U32 line = count - 1;
   // With offsets 0, 100, 200, a width of 250 and minimums of 80, the last line exceeds by 30 and
   // moves to 170. The middle one then exceeds by 80 + 100 - 170 = 10 and moves to 90. The first
   // has room to spare, so the loop ends.
   S32 excess = minimum(line) + offsets[line] - length;
   while (excess > 0)
   {
      offsets[line] -= excess;
      // No line comes before the first, and the unsigned index would wrap.
      if (line == 0)
         break;
      excess = minimum(line - 1) + offsets[line - 1] - offsets[line];
      line--;
   }
}

void GuiFrameSetCtrl::layoutFrames(bool balance)
{
   // A frame set keeps at least one column and one row, whatever its fields were set to.
   if (mColumns.empty())
      mColumns.push_back(0);
   if (mRows.empty())
      mRows.push_back(0);
   // Counted after the repair above, so neither count is 0 when the balancing divides by it.
   const U32 columns = mColumns.size();
   const U32 rows = mRows.size();
   const Point2I& extent = mBounds.extent;

   // pullInForMinimums looks records up by grid position, so it runs only when there is one record
   // for each cell. In a partly filled grid the offsets stay as they are.
   if (!balance && mFrames.size() == columns * rows)
   {
      pullInForMinimums(mColumns, true);
      pullInForMinimums(mRows, false);
   }
   if (balance)
   {
      // The borders are taken off before the width is shared out. A width of 308 with 3 columns
      // and a border of 4 gives frames of 100 and offsets 0, 104 and 208.
      const F32 frameWidth = F32(extent.x - mBorderWidth * S32(columns - 1)) / F32(columns);
      for (U32 i = 0; i < columns; i++)
         mColumns[i] = S32(F32(i) * (frameWidth + F32(mBorderWidth)));
      const F32 frameHeight = F32(extent.y - mBorderWidth * S32(rows - 1)) / F32(rows);
      for (U32 i = 0; i < rows; i++)
         mRows[i] = S32(F32(i) * (frameHeight + F32(mBorderWidth)));
   }

   U32 column = 0;
   U32 row = 0;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (column >= columns)
         column = 0, row++;
      if (row >= rows)
      {
         // Beyond the grid: just outside the set's area.
         child->resize(extent, Point2I(64, 64));
         continue;
      }
      const S32 x = mColumns[column];
      // A frame ends one border width before the next offset, which leaves the gap that onRender
      // paints. The last column runs to the edge of the set and so takes up any rounding
      // remainder.
      const S32 right = column + 1 == columns ? extent.x : mColumns[column + 1] - mBorderWidth;
      const S32 y = mRows[row];
      const S32 bottom = row + 1 == rows ? extent.y : mRows[row + 1] - mBorderWidth;
      child->resize(Point2I(x, y), Point2I(right - x, bottom - y));
      column++;
   }
}

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const Point2I& extent = mBounds.extent;
   if (mProfile && mProfile->mOpaque)
      dgl::drawRectFill(RectI(offset, extent), mProfile->mFillColor);
   // Only BorderAlwaysOff hides the strips; the dynamic state draws them just as BorderAlwaysOn
   // does.
   if (mBorderEnable != BorderAlwaysOff)
   {
      // Starts at 1 because the first column has no border before it. Each strip lies just left of
      // its column's offset, and mFudgeFactor shortens it at both ends.
      for (U32 i = 1; i < mColumns.size(); i++)
         dgl::drawRectFill(RectI(offset.x + mColumns[i] - mBorderWidth, offset.y + mFudgeFactor, mBorderWidth,
                                 extent.y - 2 * mFudgeFactor),
                           mBorderColor);
      for (U32 i = 1; i < mRows.size(); i++)
         dgl::drawRectFill(RectI(offset.x + mFudgeFactor, offset.y + mRows[i] - mBorderWidth,
                                 extent.x - 2 * mFudgeFactor, mBorderWidth),
                           mBorderColor);
   }
   if (mProfile && mProfile->mBorder)
      dgl::drawRect(RectI(offset, extent), mProfile->mBorderColor);
   renderChildren(offset, updateRect);
}

namespace
{
// The frame of the argument's child index, or none (the methods then do nothing).
GuiFrameSetCtrl::FrameInfo* frameOfArgument(GuiFrameSetCtrl* object, const char* index)
{
   return object->frameAt(strToInt(index));
}

// The offset list entry of the argument's index, or none after the range message.
S32* offsetOfArgument(Vector<S32>& offsets, const char* index, const char* rangeMessage)
{
   const S32 i = strToInt(index);
   if (i < 0 || i >= S32(offsets.size()))
   {
      Con::errorf("%s", rangeMessage);
      return nullptr;
   }
   // Points into the list itself, so it holds only until the list grows or shrinks.
   return &offsets[U32(i)];
}

void setOffset(GuiFrameSetCtrl* object, Vector<S32>& offsets, const char* const* argv, const char* rangeMessage,
               const char* invalidMessage)
{
   S32* slot = offsetOfArgument(offsets, argv[2], rangeMessage);
   if (!slot)
      return;
   // Recovers the index from the entry's distance to the start of the list, for the comparison
   // with its neighbours.
   const U32 index = U32(slot - offsets.address());
   const S32 value = strToInt(argv[3]);
   // The list must stay ascending, though equal offsets are allowed. With 0, 100, 200, column 1
   // accepts 0 to 200, and 250 is refused with the message.
   if ((index > 0 && value < offsets[index - 1]) || (index + 1 < offsets.size() && value > offsets[index + 1]))
   {
      Con::errorf("%s", invalidMessage);
      return;
   }
   *slot = value;
   // Does not balance, as that would overwrite the offset just set. In a full grid the minimum
   // extents may still pull it in.
   object->layoutFrames(false);
}

// Removes the last offset unless it is the only one: a frame set keeps one column and one row.
void removeLast(GuiFrameSetCtrl* object, Vector<S32>& offsets, const char* noneMessage)
{
   if (offsets.size() <= 1)
   {
      Con::errorf("%s", noneMessage);
      return;
   }
   offsets.pop_back();
   // Spreads the remaining lines over the whole area. Children left without a cell are moved
   // outside: six children in 3 columns and 2 rows keep four cells after a column is removed.
   object->layoutFrames(true);
}
} // namespace

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(index, [state]) Sets a frame's border state.")
{
   // An index without a frame is ignored silently, and a state left out means "dynamic".
   GuiFrameSetCtrl::FrameInfo* frame = frameOfArgument(object, argv[2]);
   if (frame)
      borderStateOf(argc > 3 ? argv[3] : "dynamic", frame->borderEnable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(index, [state]) Sets whether a frame's borders move.")
{
   GuiFrameSetCtrl::FrameInfo* frame = frameOfArgument(object, argv[2]);
   if (frame)
      borderStateOf(argc > 3 ? argv[3] : "dynamic", frame->borderMovable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(index, w, h) Sets a frame's minimum extent.")
{
   // Negative sizes are stored as 0. The new minimum takes effect at the next layout that keeps
   // the offsets, as nothing is laid out here.
   if (GuiFrameSetCtrl::FrameInfo* frame = frameOfArgument(object, argv[2]))
      frame->minExtent = Point2I(std::max(strToInt(argv[3]), 0), std::max(strToInt(argv[4]), 0));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "() Adds a column and balances the frames.")
{
   // The 0 is only a placeholder that breaks the ascending order for a moment; the balancing
   // layout that follows rewrites each offset.
   object->columnOffsets().push_back(0);
   object->layoutFrames(true);
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "() Adds a row and balances the frames.")
{
   object->rowOffsets().push_back(0);
   object->layoutFrames(true);
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "() Removes the last column.")
{
   removeLast(object, object->columnOffsets(), "No columns exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "() Removes the last row.")
{
   removeLast(object, object->rowOffsets(), "No rows exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "() The number of columns.")
{
   return S32(object->columnOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "() The number of rows.")
{
   return S32(object->rowOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(column) The column's left offset.")
{
   const S32* offset = offsetOfArgument(object->columnOffsets(), argv[2], "Column index out of range");
   // A bad index returns 0 after the error message, the same value as a column that really starts
   // at 0.
   return offset ? *offset : 0;
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(row) The row's top offset.")
{
   const S32* offset = offsetOfArgument(object->rowOffsets(), argv[2], "Row index out of range");
   return offset ? *offset : 0;
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(column, offset) Moves a column.")
{
   setOffset(object, object->columnOffsets(), argv, "Column index out of range", "Invalid column offset");
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(row, offset) Moves a row.")
{
   setOffset(object, object->rowOffsets(), argv, "Row index out of range", "Invalid row offset");
}
