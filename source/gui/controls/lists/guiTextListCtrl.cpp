// GuiTextListCtrl: fields, rows and their widths, selection by text and id, the cell size the
// font gives, drawing a row's tab-separated columns, and the keys that walk the rows.
#include "gui/controls/lists/guiTextListCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/memory.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

// Keeps rows of tab-separated text, owning a copy of each text, and fits a one-column grid to
// them. Adding, replacing or removing a row updates mList and then goes through setSize, which
// derives the cell size from the font and from the scroll parent or the widest row, then resizes
// the control. Measuring and drawing walk the tabs alongside mColumnOffsets in the same way, so
// they must be changed together. The selection is a cell whose y is the row index. Sorting
// reorders the entries in place, using file-wide settings that sortBy stores first.
IMPLEMENT_CONSOLE_CLASS(GuiTextListCtrl);

namespace
{
// The bytes of the column starting at text, up to the next tab or the end.
U32 columnLength(const char* text)
{
   // For "ab\tc" this gives 2, and for an empty text 0. The character at the returned length is a
   // tab or the terminator, which is how callers learn whether another column follows.
   const char* tab = strFindChar(text, '\t');
   return tab ? U32(tab - text) : strLength(text);
}
} // namespace

GuiTextListCtrl::GuiTextListCtrl()
{
   mActive = true;
   mSize.set(1, 0);
   // One column at 0 makes plain text visible by default; with no offsets the measuring and
   // drawing loops would not run at all.
   mColumnOffsets.push_back(0);
}

void GuiTextListCtrl::declareFields()
{
   Parent::declareFields();
   addField("enumerate", TypeBool, FieldOffset(mEnumerate, GuiTextListCtrl));
   addField("resizeCell", TypeBool, FieldOffset(mResizeCell, GuiTextListCtrl));
   addField("columns", TypeS32Vector, FieldOffset(mColumnOffsets, GuiTextListCtrl));
   addField("fitParentWidth", TypeBool, FieldOffset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, FieldOffset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::onRemove()
{
   // The list holds raw pointers to duplicated texts, so clear must free them; dropping the vector
   // would not.
   clear();
   Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The font may differ from the one the widths were measured with.
   mWidestRowStale = true;
   // The row count is unchanged; the call is made for its side effect of deriving the cell size
   // and bounds again.
   setSize(mSize);
   return true;
}

// ---- Cell size and row widths ------------------------------------------------------------------

void GuiTextListCtrl::setCellSize(const Point2I& size)
{
   // With a font loaded, the next setSize replaces the height, and also the width unless the list
   // fits its parent's width and that parent is no scroll control.
   mCellSize = size;
}

const Point2I& GuiTextListCtrl::getCellSize() const
{
   return mCellSize;
}

U32 GuiTextListCtrl::getRowWidth(const Entry& row)
{
   // The result is the furthest right end of any shown column, and at least 1. With starts 0 and
   // 100 and column texts 14 and 21 pixels wide, it is the larger of 14 and 121, so 121.
   U32 width = 1;
   if (mFont.isNull())
      return width;
   const char* text = row.text;
   for (U32 i = 0; i < mColumnOffsets.size(); i++)
   {
      const U32 length = columnLength(text);
      // A negative start hides a column, but its text must still be stepped over to reach the next
      // one.
      if (mColumnOffsets[i] >= 0)
         width = std::max(width, U32(mColumnOffsets[i]) + mFont->getStrNWidth(text, length));
      // Stops at the terminator, since stepping on would read past the string. Text beyond the
      // last configured column is not measured.
      if (text[length] != '\t')
         break;
      text += length + 1;
   }
   return width;
}

void GuiTextListCtrl::widenForRow(const Entry& row)
{
   // While the width is stale there is nothing to keep up, because the next full measurement
   // covers this row too.
   if (!mWidestRowStale)
      mWidestRow = std::max(mWidestRow, getRowWidth(row));
}

void GuiTextListCtrl::forgetWidestRow(const Entry& row)
{
   // Call this while the row's old text is still allocated, as it is measured here. With a widest
   // width of 120, losing a row of 80 changes nothing, while losing one of 120 forces a full
   // measurement, even if another row is just as wide.
   if (!mWidestRowStale && getRowWidth(row) >= mWidestRow)
      mWidestRowStale = true;
}

void GuiTextListCtrl::setSize(Point2I size)
{
   mSize = size;
   // Without a font the old cell size is kept, and only the grid extent follows the new row count.
   if (!mFont.isNull())
   {
      if (mSize.x == 1 && mFitParentWidth)
      {
         if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
            mCellSize.x = scroll->getContentExtent().x;
         // The widths are not kept up while the list takes its parent's width.
         mWidestRowStale = true;
      }
      else
      {
         // Scripts may set the columns at any time.
         const bool columnsChanged =
            mMeasuredColumns.size() != mColumnOffsets.size() ||
            !std::equal(mColumnOffsets.begin(), mColumnOffsets.end(), mMeasuredColumns.begin());
         if (mWidestRowStale || columnsChanged)
         {
            mWidestRow = 1;
            for (const Entry& row : mList)
               mWidestRow = std::max(mWidestRow, getRowWidth(row));
            // Remembers the starts behind this width, so a later change to them is noticed by the
            // comparison above.
            mMeasuredColumns = mColumnOffsets;
            mWidestRowStale = false;
         }
         // Text is drawn 4 pixels in from its column start, so 8 extra pixels leave 4 on each
         // side: a widest row of 120 gives a cell of 128.
         mCellSize.x = S32(mWidestRow) + 8;
      }
      mCellSize.y = S32(mFont->getHeight()) + 2;
   }
   resize(mBounds.point, gridExtent(mSize));
}

// ---- Rows --------------------------------------------------------------------------------------

void GuiTextListCtrl::addEntry(U32 id, const char* text)
{
   insertEntry(id, text, S32(mList.size()));
}

void GuiTextListCtrl::insertEntry(U32 id, const char* text, S32 index)
{
   const Entry row = {strDuplicate(text, __FILE__, __LINE__), id, true};
   // The index is clamped to the list: with three rows, 7 appends at 3 and -2 inserts at 0.
   mList.insert(U32(std::clamp(index, 0, S32(mList.size()))), row);
   // Must come before setSize, which uses the kept width without measuring again unless it is
   // stale.
   widenForRow(row);
   setSize(Point2I(1, S32(mList.size())));
}

void GuiTextListCtrl::removeEntryByIndex(S32 index)
{
   // Also takes the -1 that removeEntry passes on for an unknown id.
   if (!isValidRow(index))
      return;
   // Measured before the text is freed.
   forgetWidestRow(mList[U32(index)]);
   Memory::free(mList[U32(index)].text);
   mList.erase(U32(index));
   setSize(Point2I(1, S32(mList.size())));
   // The rows below have moved up, so the old index could now name another row; the selection is
   // dropped whichever row was removed.
   setSelectedCell(Point2I(-1, -1));
}

S32 GuiTextListCtrl::findEntryById(U32 id) const
{
   // With duplicate ids the first row wins, so the id-based methods act on that row only.
   for (U32 i = 0; i < mList.size(); i++)
      if (mList[i].id == id)
         return S32(i);
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   for (U32 i = 0; i < mList.size(); i++)
      if (strCompareNoCase(mList[i].text, text) == 0)
         return S32(i);
   return -1;
}

void GuiTextListCtrl::removeEntry(U32 id)
{
   removeEntryByIndex(findEntryById(id));
}

void GuiTextListCtrl::setEntry(U32 id, const char* text)
{
   const S32 index = findEntryById(id);
   if (index == -1)
      addEntry(id, text);
   else
   {
      // Only the text is replaced; the row keeps its place, id and active flag. The old text is
      // measured before it is freed, the new one after it is stored.
      Entry& row = mList[U32(index)];
      forgetWidestRow(row);
      Memory::free(row.text);
      row.text = strDuplicate(text, __FILE__, __LINE__);
      widenForRow(row);
      setSize(Point2I(1, S32(mList.size())));
   }
   // A new text can leave the size as it was, so the redraw is asked for explicitly.
   markDirty();
}

void GuiTextListCtrl::setEntryActive(U32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index == -1 || mList[U32(index)].active == active)
      return;
   mList[U32(index)].active = active;
   // A row that becomes inactive cannot stay selected; deactivating another row leaves the
   // selection alone.
   if (!active && index == mSelectedCell.y)
      setSelectedCell(Point2I(-1, -1));
   markDirty();
}

bool GuiTextListCtrl::isEntryActive(U32 id) const
{
   const S32 index = findEntryById(id);
   return index != -1 && mList[U32(index)].active;
}

void GuiTextListCtrl::clear()
{
   for (Entry& row : mList)
      Memory::free(row.text);
   mList.clear();
   // The widest row is gone with the others. Unless the list fits its parent's width, setSize then
   // measures 1 and makes the cell 9 pixels wide.
   mWidestRowStale = true;
   setSize(Point2I(1, 0));
   // The hovered and selected cells are reset because their rows no longer exist.
   mMouseOverCell.set(-1, -1);
   setSelectedCell(Point2I(-1, -1));
}

const char* GuiTextListCtrl::getSelectedText() const
{
   // The pointer is the row's own text, so it lasts only until that row is replaced or removed.
   return isValidRow(mSelectedCell.y) ? mList[U32(mSelectedCell.y)].text : nullptr;
}

S32 GuiTextListCtrl::getSelectedId() const
{
   return isValidRow(mSelectedCell.y) ? S32(mList[U32(mSelectedCell.y)].id) : -1;
}

const char* GuiTextListCtrl::getValue()
{
   return getSelectedText();
}

void GuiTextListCtrl::setValue(const char* value)
{
   // A null value is looked up as empty text, which selects a row with no text if there is one and
   // otherwise clears the selection.
   const S32 index = findEntryByText(value ? value : "");
   setSelectedCell(index == -1 ? Point2I(-1, -1) : Point2I(0, index));
}

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   // A cleared selection has row -1 and ends here, so neither the callback nor the command runs
   // for it.
   if (!isValidRow(cell.y))
      return;
   const Entry& row = mList[U32(cell.y)];
   char id[16];
   // The id is printed as a signed number, matching getSelectedId. Sixteen bytes hold the longest,
   // 11 characters and the terminator.
   strFormat(id, sizeof(id), "%d", S32(row.id));
   Con::executef(this, 3, "onSelect", id, row.text);
   if (mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

// ---- Keys --------------------------------------------------------------------------------------

bool GuiTextListCtrl::onKeyDown(const GuiEventRecord& event)
{
   // Returns true as for a handled key, so the parent class is not asked.
   if (!mVisible || !mActive || !mAwake)
      return true;
   const S32 count = S32(mList.size());
   const S32 previousRow = mSelectedCell.y;
   S32 row = previousRow;
   S32 step = 0;
   switch (event.keyCode)
   {
   case KEY_RETURN:
      if (mAltConsoleCommand[0])
         Con::evaluate(mAltConsoleCommand, false);
      break;
   case KEY_END:
      if (count)
      {
         row = count - 1;
         // One pixel more than the height of all rows, 161 for ten rows of 16, so the step spans
         // the list from any scroll position. It is set even when the last row is already
         // selected, so End still scrolls.
         step = count * mCellSize.y + 1;
      }
      break;
   case KEY_HOME:
      if (count)
      {
         row = 0;
         step = -(count * mCellSize.y) - 1;
      }
      break;
   case KEY_LEFT:
   case KEY_UP:
      // Neither the first row nor an absent selection, -1, can move up.
      if (row >= 1)
      {
         row--;
         step = -mCellSize.y;
      }
      break;
   case KEY_RIGHT:
   case KEY_DOWN:
      // From no selection, -1, this moves to row 0 when the list has rows; in an empty list -1 is
      // not below -1 and nothing moves.
      if (row < count - 1)
      {
         row++;
         step = mCellSize.y;
      }
      break;
   case KEY_DELETE:
      // The row is not removed here; the script is only told its id.
      if (isValidRow(row))
      {
         char id[16];
         strFormat(id, sizeof(id), "%d", S32(mList[U32(row)].id));
         Con::executef(this, 2, "onDeleteKey", id);
      }
      break;
   default:
      return Parent::onKeyDown(event);
   }
   // Key moves select the row directly, without the selection callbacks; the selection names
   // the row's one cell, so the row shows as selected.
   if (row != previousRow)
      mSelectedCell.set(0, row);
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
   {
      // Coming from no selection, the new row is brought into view rather than stepped to.
      if (previousRow == -1 && row != previousRow)
         scrollSelectionVisible();
      else
         scroll->scrollByDelta(0, step);
   }
   return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

void GuiTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!isValidRow(cell.y) || !mProfile || mFont.isNull())
      return;
   const Entry& row = mList[U32(cell.y)];
   ColorI color;
   // Inactive comes first, so such a row has neither the highlight box nor the hover colour, even
   // when selected.
   if (!row.active)
      color = mProfile->mFontColors[2];
   else if (selected || (mProfile->mMouseOverSelected && mouseOver))
   {
      // The box starts 1 pixel above the cell and is 2 taller, so it reaches one pixel into the
      // rows above and below.
      drawFramedFill(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), mProfile->mBorderColorHL,
                     mProfile->mFillColorHL);
      color = mProfile->mFontColors[1];
   }
   else
      color = mouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];
   dgl::setBitmapModulation(color.toColorF());

   const char* text = row.text;
   for (U32 i = 0; i < mColumnOffsets.size(); i++)
   {
      const U32 length = columnLength(text);
      const S32 start = mColumnOffsets[i];
      if (start >= 0)
      {
         const Point2I at(offset.x + start + 4, offset.y);
         const RectI saved = dgl::getClipRect();
         // The clip runs from the inset text start to the next column's start: starts 0 and 100
         // give a width of 96. The 0 used for the last column has no effect, because that column
         // is not clipped.
         RectI columnClip(at.x, offset.y, (i + 1 < mColumnOffsets.size() ? mColumnOffsets[i + 1] : 0) - start - 4,
                          mCellSize.y);
         // The column's clip is cut down to the one already in force, so it cannot let text out of
         // the list's visible area.
         const bool clipped = mClipColumnText && i + 1 < mColumnOffsets.size() && columnClip.intersect(saved);
         if (clipped)
            dgl::setClipRect(columnClip);
         dgl::drawTextN(mFont, at, text, length, mProfile->mFontColors);
         // Restored at once, or the next column would be cut to this one's space.
         if (clipped)
            dgl::setClipRect(saved);
      }
      // The same walk as in getRowWidth: hidden columns still use up their text, and surplus
      // columns are not drawn.
      if (text[length] != '\t')
         break;
      text += length + 1;
   }
}

// ---- Sorting -----------------------------------------------------------------------------------

namespace
{
// The column and direction of the sort running now, read by the comparisons the platform's
// quicksort calls.
U32 sSortColumn = 0;
bool sSortAscending = true;

// A row's sort key: its text after the column-th tab, to the end; empty with fewer tabs.
const char* sortKey(const GuiTextListCtrl::Entry& row)
{
   // For column 1 of "a\tb\tc" the key is "b\tc", so when the chosen column is equal the later
   // ones decide the order.
   const char* text = row.text;
   for (U32 i = 0; i < sSortColumn; i++)
   {
      const char* tab = strFindChar(text, '\t');
      if (!tab)
         return "";
      text = tab + 1;
   }
   return text;
}

S32 directed(S32 comparison)
{
   // Negating turns the order round and leaves a tie at 0.
   return sSortAscending ? comparison : -comparison;
}

int compareText(const void* a, const void* b)
{
   return directed(strCompareNoCase(sortKey(*static_cast<const GuiTextListCtrl::Entry*>(a)),
                                    sortKey(*static_cast<const GuiTextListCtrl::Entry*>(b))));
}

// The decimal number a key starts with (optional sign, digits, point, exponent), 0 when none.
// Only that syntax is read, so words such as "nan" or "inf" count as no number.
F32 leadingNumber(const char* key)
{
   char number[64];
   U32 length = 0;
   auto take = [&](auto accepts) {
      while (length + 1 < sizeof(number) && key[length] && accepts(U8(key[length])))
      {
         number[length] = key[length];
         length++;
      }
   };
   auto takeSign = [&] {
      if (length + 1 < sizeof(number) && (key[length] == '+' || key[length] == '-'))
         number[length] = key[length], length++;
   };
   // Copies the longest numeric start and ignores the rest: "12.5kg" is read as 12.5, "-3 items"
   // as -3.
   takeSign();
   take(isDigitChar);
   if (key[length] == '.')
   {
      number[length] = '.', length++;
      take(isDigitChar);
   }
   // An exponent counts only directly after a digit, so "5e3" is 5000 but a word starting with "e"
   // is no number.
   if ((key[length] == 'e' || key[length] == 'E') && length > 0 && isDigitChar(U8(number[length - 1])))
   {
      number[length] = key[length], length++;
      takeSign();
      take(isDigitChar);
   }
   number[length] = 0;
   return strToFloat(number);
}

int compareNumber(const void* a, const void* b)
{
   const F32 difference = leadingNumber(sortKey(*static_cast<const GuiTextListCtrl::Entry*>(a))) -
                          leadingNumber(sortKey(*static_cast<const GuiTextListCtrl::Entry*>(b)));
   // Only the sign is passed on; converting the difference itself to an integer would turn 0.4
   // into 0 and make different numbers tie.
   return directed(difference > 0 ? 1 : (difference < 0 ? -1 : 0));
}
} // namespace

void GuiTextListCtrl::sortBy(U32 column, bool ascending, bool numerical)
{
   if (mList.size() < 2)
      return;
   // The comparisons receive nothing but two rows, so column and direction must be stored before
   // the sort starts.
   sSortColumn = column;
   sSortAscending = ascending;
   // Whole entries move, each taking its text pointer, id and flag along. The set of rows is the
   // same afterwards, so the widest width still holds and no resize is needed.
   sortElements(mList.address(), mList.size(), sizeof(Entry), numerical ? compareNumber : compareText);
   markDirty();
}

void GuiTextListCtrl::sort(U32 column, bool ascending)
{
   sortBy(column, ascending, false);
}

void GuiTextListCtrl::sortNumerical(U32 column, bool ascending)
{
   // Numeric order puts 2 before 10, where the text comparison in sort puts "10" before "2".
   sortBy(column, ascending, true);
}
