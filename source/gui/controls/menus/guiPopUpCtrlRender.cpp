// Drawing of the pop-up control (its box, bitmap, colour box, text and arrow) and of the rows of
// its open list. Texts split at tabs draw their first part at the left and their second part
// right-aligned.
#include <string>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

namespace
{
const ColorI White(255, 255, 255, 255);
const ColorI Black(0, 0, 0, 255);
const ColorI Grey(128, 128, 128, 255);
// Width and height of an entry's colour box.
constexpr S32 ColorBoxWidth = 15;
constexpr S32 ColorBoxHeight = 10;
// How far the rows under a category are indented.
constexpr S32 CategoryIndent = 8;

// The number of tab-separated parts: one per tab, and one more when the text does not end with
// a tab; none for an empty text.
U32 tabPartCount(const char* text)
{
   // "a\tb" gives 2, "a\t" gives 1 because nothing follows the last tab, and "" gives 0.
   U32 tabs = 0;
   U32 length = 0;
   for (; text[length]; length++)
      if (text[length] == '\t')
         tabs++;
   return length == 0 ? 0 : tabs + (text[length - 1] != '\t' ? 1 : 0);
}

// Part n: the characters after the n-th tab up to the next tab or the end of the text.
std::string tabPart(const char* text, U32 n)
{
   // Each pass moves just beyond the next tab, so part 1 of "a\tb\tc" is "b". When the tabs run
   // out the pointer becomes null, which ends the loop and yields an empty string.
   for (; n > 0 && text; n--)
   {
      text = strFindChar(text, '\t');
      if (text)
         text++;
   }
   if (!text)
      return std::string();
   const char* end = strFindChar(text, '\t');
   return end ? std::string(text, size_t(end - text)) : std::string(text);
}

S32 textWidth(GFont* font, const std::string& text)
{
   // Without a font the width is 0, so callers can do their layout arithmetic before they check
   // for one.
   return font ? S32(font->getStrWidth(text.c_str())) : 0;
}

void drawColorBox(const RectI& box, const ColorI& color)
{
   // The outline is drawn after the fill, which would otherwise cover it.
   dgl::drawRectFill(box, color);
   dgl::drawRect(box, Black);
}

// Draws the text at (x, y), or with two or more parts the first there and the second ending at
// the right edge.
void drawTabbedText(GFont* font, const char* text, const Point2I& at, S32 right, const ColorI* colorTable)
{
   // Parts after the second are not drawn. A text with a single trailing tab counts as one part
   // and is drawn whole, tab included.
   if (tabPartCount(text) >= 2)
   {
      dgl::drawText(font, at, tabPart(text, 0).c_str(), colorTable);
      const std::string second = tabPart(text, 1);
      dgl::drawText(font, Point2I(right - textWidth(font, second), at.y), second.c_str(), colorTable);
   }
   else
      dgl::drawText(font, at, text, colorTable);
}
} // namespace

bool GuiPopUpMenuBase::hasBitmapArray() const
{
   return mProfile && mProfile->mProfileForChildren && !mProfile->mBitmapArrayRects.empty();
}

S32 GuiPopUpMenuBase::arrowCellWidth(S32 fallback) const
{
   // The fallback applies only without a bitmap array. An array of fewer than three cells gives 0,
   // as there is no third cell to measure.
   if (!hasBitmapArray())
      return fallback;
   return mProfile->mBitmapArrayRects.size() > 2 ? mProfile->mBitmapArrayRects[2].extent.x : 0;
}

void GuiPopUpMenuBase::onRender(Point2I offset, const RectI&)
{
   if (!mProfile)
      return;
   const RectI bounds(offset, mBounds.extent);
   // Right and bottom are the last pixels inside the control: an offset of 10 and a width of 100
   // give 109.
   const S32 right = offset.x + mBounds.extent.x - 1;
   const S32 bottom = offset.y + mBounds.extent.y - 1;
   const bool bitmapArray = hasBitmapArray();

   // Open takes precedence over hovered, here and in the fill colour below.
   const S32 state = mInAction ? 3 : mMouseOver ? 2 : 1;
   if (bitmapArray)
      drawThreeCellBar(bounds, state, mProfile);
   else
      dgl::drawRectFill(bounds, mInAction ? mProfile->mFillColor : mMouseOver ? mProfile->mFillColorHL
                                                                              : mProfile->mFillColorNA);
   // The depressed picture is used only while the list is open and only if it was loaded;
   // otherwise the normal one stays.
   const TextureHandle& bitmap = mInAction && !mTextureDepressed.isNull() ? mTextureDepressed : mTextureNormal;
   if (!bitmap.isNull())
   {
      // Modulation persists between draw calls, so a colour left by earlier text would tint the
      // picture.
      dgl::clearBitmapModulation();
      dgl::drawBitmapStretch(bitmap, RectI(offset, mBitmapBounds));
   }

   if (!bitmapArray)
   {
      if (mInAction || mMouseOver)
      {
         // A raised edge: white on the left and top, border colour on the bottom and right. The
         // darker lines start one pixel in, so they leave the white corners intact.
         dgl::drawLine(offset.x, offset.y, offset.x, bottom, White);
         dgl::drawLine(offset.x, offset.y, right, offset.y, White);
         dgl::drawLine(offset.x + 1, bottom, right, bottom, mProfile->mBorderColor);
         dgl::drawLine(right, offset.y + 1, right, bottom - 1, mProfile->mBorderColor);
      }
      else
         dgl::drawRect(bounds, mProfile->mBorderColorNA);
   }

   GFont* font = mFont;
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   const S32 width = mBounds.extent.x;
   const S32 y = (mBounds.extent.y - fontHeight) / 2;
   const S32 shownWidth = textWidth(font, mText);
   const S32 cellWidth = bitmapArray ? arrowCellWidth(0) : 0;
   S32 x = 0;
   // In the last case a text wider than the control is placed by its end, which cuts off its
   // beginning: width 100, text 130 and no bitmap array give x = 100 - 130 - 12 = -42.
   if (mProfile->mAlignment == GuiControlProfile::RightJustify)
      x = width - shownWidth - cellWidth;
   else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
      x = (width - cellWidth - shownWidth) / 2;
   else
      x = shownWidth <= width ? mProfile->mTextOffset.x : width - shownWidth - arrowCellWidth(12);

   ColorI box;
   // getSelected gives 0 when nothing is selected, which could match a real entry of id 0, so the
   // index check keeps that entry's box from showing.
   if (getColoredBox(box, getSelected()) && mSelIndex >= 0)
   {
      drawColorBox(RectI(offset.x + mProfile->mTextOffset.x, offset.y + (mBounds.extent.y - ColorBoxHeight) / 2,
                         ColorBoxWidth, ColorBoxHeight),
                   box);
      // Added to whatever x the alignment gave: a text offset of 4 moves the text by 19.
      x += mProfile->mTextOffset.x + ColorBoxWidth;
   }

   if (font)
   {
      dgl::setBitmapModulation((mActive && mInAction ? mProfile->mFontColors[0] : mProfile->mFontColors[2]).toColorF());
      drawTabbedText(font, mText, offset + Point2I(x, y), offset.x + width - arrowCellWidth(12), mProfile->mFontColors);
   }

   if (!bitmapArray)
   {
      // The triangle points down and ends 4 pixels short of the right edge. At 100 by 20 it spans
      // x 88 to 96 and y 6 to 14.
      const S32 arrowX = offset.x + width - 12;
      const S32 arrowY = offset.y + mBounds.extent.y / 2 - 4;
      dgl::drawTriangleFill(Point2I(arrowX, arrowY), Point2I(arrowX + 8, arrowY), Point2I(arrowX + 4, arrowY + 8),
                            mProfile->mFontColors[0]);
   }
}

void GuiPopupTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!popUp || !mProfile || !isValidRow(cell.y))
      return;
   const Entry& row = mList[U32(cell.y)];
   const S32 id = S32(row.id);
   const bool category = popUp->hasCategoryRows() && id == -1;
   const RectI cellBounds(offset, mCellSize);
   // A hovered heading gets no highlight, since it cannot be chosen; for other rows hovering wins
   // over selection.
   if (mouseOver && !category)
      dgl::drawRectFill(cellBounds, Black);
   else if (selected)
      dgl::drawRectFill(cellBounds, Grey);

   S32 x = offset.x + mProfile->mTextOffset.x;
   ColorI box;
   if (popUp->getColoredBox(box, id))
   {
      drawColorBox(RectI(x, offset.y + 2, ColorBoxWidth, ColorBoxHeight), box);
      x += mProfile->mTextOffset.x + ColorBoxWidth;
   }
   // Painted after the selection fill, so a selected heading still looks like a heading, and
   // before the text, which it would otherwise hide.
   if (category)
      dgl::drawRectFill(cellBounds, mProfile->mFillColorHL);

   // Set beforehand because the result of getFontColor is ignored, and it returns false when no
   // entry has this id.
   ColorI color = mProfile->mFontColors[0];
   popUp->getFontColor(color, id, selected, mouseOver);
   dgl::setBitmapModulation(color.toColorF());
   // Rows with two tab parts keep the full width. The indent depends on the list holding a heading
   // anywhere, so rows above the first heading are indented too.
   if (!category && tabPartCount(row.text) < 2 && hasCategory())
      x += CategoryIndent;
   drawTabbedText(mFont, row.text, Point2I(x, offset.y), offset.x + mCellSize.x - mProfile->mTextOffset.x, nullptr);
}

bool GuiPopupTextListCtrl::hasCategory() const
{
   // In a pop-up without category rows an id of -1 is an ordinary id, so the rows are not
   // searched.
   if (!popUp || !popUp->hasCategoryRows())
      return false;
   // Searched again for each row that reaches this test while drawing; the loop stops at the first
   // heading, so a list without any is walked to its end each time.
   for (const Entry& row : mList)
      if (S32(row.id) == -1)
         return true;
   return false;
}
