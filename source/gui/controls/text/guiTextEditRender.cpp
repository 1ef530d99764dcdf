// GuiTextEditCtrl on screen: the blink and drag step each frame, the cursor from a point and the
// mouse, and the text drawn scrolled to keep the cursor in view with the selection highlighted.
#include "gui/controls/text/guiTextEditCtrl.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformTime.h"

// Draws the field and turns mouse positions into cursor positions. drawEditText leaves the text's
// canvas position, scrolling included, in mTextOffset, and cursorFromPoint measures from it, so a
// hit test matches the last drawing. Dragging past an edge only sets mDragHit; preRender then
// moves the cursor each frame and drawing scrolls after it. In password mode one mask character
// stands for each unit of the buffer, so cursor and selection indices fit the shown text
// unchanged.
WideStringBuffer GuiTextEditCtrl::displayText() const
{
   if (!mPasswordText)
      return mTextBuffer;
   const WideStringBuffer mask(mPasswordMask);
   const UTF16 maskChar = mask.length() > 0 ? mask.getChar(0) : UTF16('*');
   WideStringBuffer shown;
   for (U32 i = 0; i < mTextBuffer.length(); i++)
      shown.appendChar(maskChar);
   return shown;
}

S32 GuiTextEditCtrl::displayAdvance(UTF16 character)
{
   // Has to choose the same mask character as displayText, or clicks would land beside the drawn
   // characters. A character the font lacks counts as zero wide. The caller makes sure there is a
   // font.
   if (mPasswordText)
   {
      const WideStringBuffer mask(mPasswordMask);
      character = mask.length() > 0 ? mask.getChar(0) : UTF16('*');
   }
   if (!mFont->isValidChar(character))
      return 0;
   return mFont->getCharInfo(character).xAdvance;
}

S32 GuiTextEditCtrl::cursorFromPoint(const Point2I& canvasPoint)
{
   const S32 x = canvasPoint.x - localToCanvas(Point2I(0, 0)).x;
   markDirty();
   if (x < 0)
      return -1;
   // The results -1 and -2 come before the check for empty text, so a drag outside an empty field
   // is still reported as outside.
   if (x >= getExtent().x)
      return -2;
   const S32 length = S32(mTextBuffer.length());
   if (length == 0 || mFont.isNull())
      return 0;
   // Both values are canvas coordinates, so the difference is the distance into the text even when
   // it is scrolled.
   const S32 textX = canvasPoint.x - mTextOffset.x;
   S32 sum = 0;
   for (S32 i = 0; i < length; i++)
   {
      sum += displayAdvance(mTextBuffer.getChar(U32(i)));
      // The first character whose right edge lies past the point wins. With advances of 10 and a
      // distance of 25, the sums 10, 20, 30 give index 2; an exact 20 also gives 2.
      if (sum > textX)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::preRender()
{
   if (!isFirstResponder())
      return;
   mBlinkFrames++;
   const U32 now = Platform::getVirtualMilliseconds();
   // Both limits must pass. At 200 ms a frame the time is up on the third frame, but the switch
   // waits for the fourth. The unsigned difference stays right when the clock wraps around.
   if (now - mBlinkTime > BlinkMilliseconds && mBlinkFrames > 3)
   {
      mBlinkOn = !mBlinkOn;
      mBlinkFrames = 0;
      mBlinkTime = now;
      markDirty();
   }
   if (mMouseDown)
   {
      // Moves one unit per frame while the button is held outside the field. The selection takes
      // in the new cursor at the next onMouseDragged.
      if (mDragHit == -1 && mCursorPos > 0)
         mCursorPos--;
      else if (mDragHit == 1 && mCursorPos < S32(mTextBuffer.length()))
         mCursorPos++;
   }
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiTextEditCtrl::onMouseDown(const GuiEventRecord& event)
{
   mMouseDown = false;
   // A double click selects everything, yet the cursor still goes to the clicked place, and a drag
   // from there replaces that selection.
   if (event.mouseClickCount < 2)
      clearSelection();
   else
      selectAllText();
   S32 position = cursorFromPoint(event.mousePoint);
   if (position == -1)
      position = 0;
   else if (position == -2)
      position = S32(mTextBuffer.length());
   mCursorPos = position;
   // The fixed end for the drag; onMouseDragged spans the selection between it and the cursor.
   mMouseDragStart = position;
   lockMouse();
   mMouseDown = true;
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEventRecord& event)
{
   const S32 position = cursorFromPoint(event.mousePoint);
   if (position == -1)
      mDragHit = -1;
   else if (position == -2)
      mDragHit = 1;
   else
   {
      mDragHit = 0;
      mCursorPos = position;
   }
   // The drag may run either way: from 6 back to 2 gives 2 to 6.
   mBlockStart = std::max(std::min(mMouseDragStart, mCursorPos), 0);
   mBlockEnd = std::max(mMouseDragStart, mCursorPos);
   // An empty range with a nonzero end would still pass hasSelection.
   if (mBlockStart == mBlockEnd)
      clearSelection();
}

void GuiTextEditCtrl::onMouseUp(const GuiEventRecord&)
{
   mDragHit = 0;
   mMouseDown = false;
   unlockMouse();
}

// ---- Drawing -----------------------------------------------------------------------------------

void GuiTextEditCtrl::onRender(Point2I offset, const RectI&)
{
   const RectI bounds(offset, getExtent());
   const bool focused = isFirstResponder();
   if (mProfile && mProfile->mOpaque)
      dgl::drawRectFill(bounds, focused ? mProfile->mFillColorHL : mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      drawProfileBorder(bounds, mProfile);
   drawEditText(bounds, focused);
}

void GuiTextEditCtrl::drawEditText(const RectI& drawRect, bool focused)
{
   if (!mProfile || mFont.isNull())
      return;
   GFont* font = mFont;
   const S32 length = S32(mTextBuffer.length());
   // The cursor serves as a character count below, so it must not exceed the text.
   mCursorPos = std::min(mCursorPos, length);
   const WideStringBuffer shown = displayText();

   const S32 margin = mProfile->mTextOffset.x ? mProfile->mTextOffset.x : 3;
   const S32 fontHeight = S32(font->getHeight());
   // Centres the line in the height left inside the offsets: height 24, offset 2 and font height
   // 14 give 2 + 3, so 5 below the top.
   const S32 drawY =
      drawRect.point.y + mProfile->mTextOffset.y + (drawRect.extent.y - 2 * mProfile->mTextOffset.y - fontHeight) / 2;
   const S32 textWidth = S32(font->getStrNWidth16(shown.getPtr(), shown.length()));
   const S32 width = drawRect.extent.x;
   const bool narrow = textWidth < width - margin;
   S32 drawX = drawRect.point.x + margin;
   // Alignment places only text that fits. With width 200, margin 3 and text 50 wide, right
   // alignment starts at 147 and centred at 75; longer text starts at the margin and scrolls.
   if (narrow)
   {
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         drawX = drawRect.point.x + width - margin - textWidth;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         drawX = drawRect.point.x + (width - textWidth) / 2;
   }
   const ColorI textColor = mActive ? mProfile->mFontColors[0] : mProfile->mFontColors[2];

   mTextOffset.y = drawY;
   if (mTextOffsetReset)
   {
      mTextOffset.x = drawX;
      mTextOffsetReset = false;
   }
   const S32 rightEdge = drawRect.point.x + width - margin;
   // Text that fits is never scrolled. Longer text that is not left aligned is pulled back to the
   // right edge when a gap opens there: with the edge at 197, text 200 wide at -20 ends at 180 and
   // moves to -3.
   if (narrow)
      mTextOffset.x = drawX;
   else if (mProfile->mAlignment != GuiControlProfile::LeftJustify && mTextOffset.x + textWidth < rightEdge)
      mTextOffset.x = rightEdge - textWidth;

   S32 cursorX = 0;
   // Only a focused field scrolls to its cursor; an unfocused one loses its selection here.
   if (focused)
   {
      cursorX = mCursorPos > 0 ? S32(font->getStrNWidth16(shown.getPtr(), U32(mCursorPos))) : 0;
      const S32 charWidth =
         mCursorPos < length ? S32(font->getCharInfo(shown.getChar(U32(mCursorPos))).width) : margin;
      const S32 quarter = width / 4;
      // Scrolls by a quarter of the width, one step per draw, so the cursor does not stick to the
      // edge. When less than a quarter's width of text follows the cursor, the end of the text is
      // set against the right edge instead.
      if (mTextOffset.x + cursorX + charWidth >= rightEdge)
      {
         if (cursorX + quarter > textWidth)
            mTextOffset.x = rightEdge - textWidth;
         else
            mTextOffset.x -= quarter;
      }
      else if (mTextOffset.x + cursorX < drawRect.point.x + margin)
      {
         // Near the beginning the text returns to the left margin rather than moving past it.
         if (cursorX - quarter < 0)
            mTextOffset.x = drawRect.point.x + margin;
         else
            mTextOffset.x += quarter;
      }
   }
   else
      clearSelection();
   // The text may have changed since the selection was made. The runs below subtract unsigned
   // positions, so an unordered range would give a huge count.
   if (mBlockStart > length || mBlockEnd > length || mBlockStart > mBlockEnd)
      clearSelection();

   // Up to three runs: before the selection, the selection over its fill, after it.
   const U32 runEnds[3] = {U32(hasSelection() ? mBlockStart : length), U32(hasSelection() ? mBlockEnd : length),
                           U32(length)};
   Point2I pen = mTextOffset;
   U32 start = 0;
   // Ten units with 3 to 7 selected give runs ending at 3, 7 and 10. With no selection all three
   // end at 10, and the last two are skipped as empty.
   for (U32 run = 0; run < 3; run++)
   {
      const U32 count = runEnds[run] - start;
      if (count == 0)
         continue;
      const UTF16* text = shown.getPtr() + start;
      const S32 runWidth = S32(font->getStrNWidth16(text, count));
      ColorI color = textColor;
      if (run == 1)
      {
         // The fill goes first so that the selected text is drawn over it.
         dgl::drawRectFillPoints(Point2I(pen.x, drawRect.point.y),
                                 Point2I(pen.x + runWidth, drawRect.point.y + drawRect.extent.y - 1),
                                 mProfile->mFontColors[3]);
         color = mProfile->mFontColors[1];
      }
      dgl::setBitmapModulation(color.toColorF());
      dgl::drawText16(font, pen, text, count, mProfile->mFontColors);
      pen.x += runWidth;
      start = runEnds[run];
   }

   if (focused)
   {
      const S32 x = mTextOffset.x + cursorX;
      // When the font is as tall as the field or taller, the cursor line spans the field's height
      // instead of the font's.
      const bool fits = fontHeight < drawRect.extent.y;
      const S32 top = fits ? drawY : drawRect.point.y;
      const S32 bottom = fits ? drawY + fontHeight : drawRect.point.y + drawRect.extent.y;
      dgl::drawLine(x, top, x, bottom, mProfile->mCursorColor);
   }
}
