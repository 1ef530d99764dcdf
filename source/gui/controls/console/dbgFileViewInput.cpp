// DbgFileView: the variable under the mouse, clicks in the margin and the text, dragged ranges,
// and drawing one line.
#include "gui/controls/console/dbgFileView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

namespace
{
// Turns mouse positions into characters and script variables, and draws rows from the same state.
// A canvas point becomes a row by cell size and a character by measuring text, and the variable
// found there is kept with its range. preRender refreshes that variable each frame, and
// onMouseDown uses it for a repeated click; other presses in the text may start a drag that sets
// the highlighted range. renderCell reads that range along with the break flags and execution
// point.
bool isIdentifierChar(char c)
{
   // The cast is needed because isalnum is undefined for negative values, which a plain char may
   // hold. Colons count so that a name such as $a::b stays whole.
   return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
}

S32 DbgFileView::charAtX(const std::string& text, S32 x)
{
   if (mFont.isNull())
      return -1;
   const U32 length = U32(std::min<size_t>(text.size(), MeasuredTextLength));
   // The first prefix wider than x ends in the character under it: with 8 pixel characters and x =
   // 20, the third prefix (24) gives index 2. An x left of the text gives index 0.
   for (U32 k = 1; k <= length; k++)
      if (S32(mFont->getStrNWidth(text.c_str(), k)) > x)
         return S32(k) - 1;
   return -1;
}

S32 DbgFileView::charAtPoint(const Point2I& canvasPoint)
{
   if (!isValidCell(mSelectedCell))
      return -1;
   const Point2I local = canvasToLocal(canvasPoint);
   return charAtX(mLines[U32(mSelectedCell.y)].text, local.x - TextOffset);
}

void DbgFileView::findMouseOverVariable(const Point2I& localPoint)
{
   mMouseOverVariable.clear();
   // Negative points must go before the division, which rounds toward zero and would place -5 in
   // cell 0.
   if (localPoint.x < 0 || localPoint.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return;
   const Point2I cell(localPoint.x / mCellSize.x, localPoint.y / mCellSize.y);
   if (!isValidCell(cell))
      return;
   const std::string text = mLines[U32(cell.y)].text.substr(0, WorkingTextLength);
   S32 start = charAtX(text, localPoint.x - TextOffset);
   if (start < 0)
      return;
   // Left over the name to its sign; anything else before a sign means no variable.
   while (start >= 0 && text[U32(start)] != '%' && text[U32(start)] != '$')
   {
      // In "%obj.name", a point on "name" stops at the dot and finds nothing, while one on "obj"
      // reaches the sign and gives "%obj".
      if (!isIdentifierChar(text[U32(start)]))
         return;
      start--;
   }
   if (start < 0)
      return;
   S32 end = start + 1;
   while (end < S32(text.size()) && isIdentifierChar(text[U32(end)]))
      end++;
   mMouseOverVariable = text.substr(U32(start), U32(end - start));
   // The range excludes its end, matching the highlighted range that onMouseDown copies it into.
   mVariableStart = start;
   mVariableEnd = end;
}

void DbgFileView::preRender()
{
   markDirty();
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   // Copied first because the search below clears the member. A name is sent only when it changes,
   // but the empty watch goes out every frame that has no variable or no execution point.
   const std::string previous = mMouseOverVariable;
   findMouseOverVariable(canvasToLocal(root->getCursorPos()));
   if (mMouseOverVariable.empty() || mPCCurrentLine < 0)
      Con::executef(2, "DbgSetCursorWatch", "");
   else if (strCompareNoCase(mMouseOverVariable.c_str(), previous.c_str()) != 0)
      Con::executef(2, "DbgSetCursorWatch", mMouseOverVariable.c_str());
}

void DbgFileView::callScript(const char* callback, S32 line)
{
   // Enough for any 32-bit value: at most 11 characters and the terminator.
   char number[16];
   std::snprintf(number, sizeof(number), "%d", line);
   Con::executef(this, 2, callback, number);
}

void DbgFileView::onMouseDown(const GuiEventRecord& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!mActive || !isValidCell(cell))
   {
      Parent::onMouseDown(event);
      return;
   }
   if (canvasToLocal(event.mousePoint).x <= MarginWidth)
   {
      const FileLine& line = mLines[U32(cell.y)];
      // Only a line marked as a possible break point responds. The flag is not changed here; the
      // callback leaves that to script through setBreak and removeBreak.
      if (line.breakPosition)
         callScript(line.breakOnLine ? "onRemoveBreakPoint" : "onSetBreakPoint", cell.y + 1);
      return;
   }
   // Taken before the parent handles the press and may move the selection, so a repeated click
   // counts only on the row that was already selected.
   const Point2I previous = mSelectedCell;
   Parent::onMouseDown(event);
   mBlockStart = mBlockEnd = -1;
   if (mSelectedCell == previous && event.mouseClickCount > 1 && !mMouseOverVariable.empty())
   {
      Con::executef(this, 2, "onSetWatch", mMouseOverVariable.c_str());
      mBlockStart = mVariableStart;
      mBlockEnd = mVariableEnd;
      return;
   }
   const S32 at = charAtPoint(event.mousePoint);
   // A press beyond the end of the text selects the row but starts no drag.
   if (at < 0)
      return;
   lockMouse();
   setFirstResponder();
   mDragging = true;
   mDragAnchor = at;
}

void DbgFileView::onMouseDragged(const GuiEventRecord& event)
{
   if (!mDragging || !isValidCell(mSelectedCell))
      return;
   const S32 at = charAtPoint(event.mousePoint);
   if (at < 0)
   {
      mBlockStart = mDragAnchor;
      // Past the end of the text, the range runs one beyond its length, which renderCell allows
      // for.
      mBlockEnd = S32(mLines[U32(mSelectedCell.y)].text.size()) + 1;
   }
   else if (at < mDragAnchor)
   {
      // The anchor character stays in the range in both directions: from anchor 5, dragging to 2
      // gives 2 up to 6, and dragging to 8 gives 5 up to 9, ends excluded.
      mBlockStart = at;
      mBlockEnd = mDragAnchor + 1;
   }
   else
   {
      mBlockStart = mDragAnchor;
      mBlockEnd = at + 1;
   }
}

void DbgFileView::onMouseUp(const GuiEventRecord&)
{
   unlockMouse();
   mDragging = false;
}

void DbgFileView::renderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   if (!mProfile || mFont.isNull() || !isValidCell(cell))
      return;
   const FileLine& line = mLines[U32(cell.y)];
   const ColorI* colors = mProfile->mFontColors;
   Point2I at = offset + Point2I(BreakMarkX, 0);
   if (line.breakOnLine || line.breakPosition)
   {
      dgl::setBitmapModulation(colors[line.breakOnLine ? 1 : 0].toColorF());
      dgl::drawText(mFont, at, line.breakOnLine ? "#" : "-", colors);
   }
   at.x += ArrowX - BreakMarkX;
   if (mPCFileName == mFileName && cell.y + 1 == mPCCurrentLine)
   {
      dgl::setBitmapModulation(colors[1].toColorF());
      dgl::drawText(mFont, at, "=>", colors);
   }
   const S32 textX = offset.x + TextOffset;
   if (selected)
   {
      const std::string text = line.text.substr(0, WorkingTextLength);
      // No range means the whole row is filled. Here at.x is already the arrow's position, so the
      // fill starts 2 pixels left of the text.
      if (mBlockStart < 0)
         dgl::drawRectFill(RectI(at.x + 30, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6), mProfile->mFillColorHL);
      else if (mBlockStart < mBlockEnd && S32(text.size()) + 1 >= mBlockEnd)
      {
         // A dragged range may end one past the text; it is measured to the end.
         const auto widthTo = [&](S32 end) {
            return S32(mFont->getStrNWidth(text.c_str(), U32(std::min(end, S32(text.size())))));
         };
         const S32 left = textX + widthTo(mBlockStart);
         const S32 right = textX + widthTo(mBlockEnd) + 2;
         dgl::drawRectFill(RectI(left, offset.y - 3, right - left, mCellSize.y + 6), mProfile->mFillColorHL);
      }
   }
   // Drawn after the fill, which would otherwise cover the text.
   dgl::setBitmapModulation(colors[line.breakOnLine ? 1 : 0].toColorF());
   dgl::drawText(mFont, Point2I(textX, offset.y), line.text.c_str(), colors);
}
