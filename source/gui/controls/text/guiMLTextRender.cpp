// GuiMLTextCtrl on screen: the placed bitmaps, highlighted lines, and each atom in up to three
// runs around the selection, with shadows, link colours and underlines, and "..." after a
// clipped run.
#include "gui/controls/text/guiMLTextCtrl.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiProfile.h"

namespace
{
// Drawing walks the two linked lists the layout left behind: the bitmaps first, so that text lies
// over them, then the lines with their atoms. Bitmaps and lines whose rectangles miss the update
// rectangle are skipped. An atom is cut into the text before, inside and after the selection, and
// the three runs go through the same drawing path, differing in colour and background. List
// positions are relative to the control, so the offset is added before drawing.
const UTF16 Ellipsis[] = {'.', '.', '.', 0};

// Whether the rectangles share at least one pixel.
bool meets(RectI a, const RectI& b)
{
   return a.intersect(b);
}

ColorI withAlpha(ColorI color, F32 alpha)
{
   // The product is cut to a whole number: alpha 255 at 0.5 gives 127.5, stored as 127. The factor
   // has to stay within 0 to 1 for the result to fit.
   color.alpha = U8(F32(color.alpha) * alpha);
   return color;
}
} // namespace

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   for (const BitmapPlacement* placement = mBitmapList; placement; placement = placement->next)
   {
      const RectI bounds(offset + placement->position, placement->extent);
      if (meets(bounds, updateRect))
      {
         dgl::clearBitmapModulation();
         dgl::drawBitmap(placement->bitmap->texture, bounds.point);
      }
   }
   const ColorI* colorTable = mAllowColorChars && mProfile ? mProfile->mFontColors : nullptr;
   const UTF16* text = mTextBuffer.getPtr();
   for (const LayoutLine* line = mLineList; line; line = line->next)
   {
      const RectI band(offset.x, offset.y + line->y, getExtent().x, line->height);
      if (!meets(band, updateRect))
         continue;
      if (line->divStyle && mProfile)
         dgl::drawRectFill(band, mProfile->mFillColorHL);
      for (const TextAtom* atom = line->atoms; atom; atom = atom->next)
      {
         GFont* font = atom->style->font->font;
         const U32 atomEnd = atom->textStart + atom->length;
         // The selection's end is inclusive, while atomEnd is one past the last character, hence
         // >= on one side and < on the other.
         const bool selected = mSelectionActive && mSelectionEnd >= S32(atom->textStart) && mSelectionStart < S32(atomEnd);
         // Without a selection runs 0 and 2 are empty and the whole atom is run 1, which is why
         // the highlight below tests selected as well as the run number.
         U32 cuts[4] = {atom->textStart, atom->textStart, atomEnd, atomEnd};
         if (selected)
         {
            cuts[1] = U32(std::max(mSelectionStart, S32(atom->textStart)));
            // Adding 1 makes the inclusive end exclusive. An atom at 10 of length 5 under the
            // selection 12 to 20 gets the cuts 10, 12, 15, 15: two plain characters, three
            // highlighted ones and an empty last run.
            cuts[2] = U32(std::min(mSelectionEnd + 1, S32(atomEnd)));
         }
         for (U32 run = 0; run < 3; run++)
         {
            const U32 start = cuts[run];
            const U32 end = cuts[run + 1];
            if (end <= start && !(run == 2 && atom->ellipsis))
               continue;
            // Measured from the atom's start rather than by adding up run widths, so rounding does
            // not build up from run to run.
            const S32 x = offset.x + atom->x + S32(font->getStrNWidthPrecise(text + atom->textStart, start - atom->textStart));
            const Point2I at(x, offset.y + atom->y);
            const S32 runWidth = S32(font->getStrNWidthPrecise(text + start, end - start));
            const TextStyle* style = atom->style;
            ColorI color = atom->link ? (atom->link->pressed ? style->linkColorHL : style->linkColor) : style->color;
            if (selected && run == 1 && mProfile)
            {
               // The fill must come before the text it lies under, and it covers the line's
               // height, not just the atom's. Selected text gets neither a shadow nor the
               // control's alpha.
               dgl::drawRectFill(RectI(x, offset.y + line->y, runWidth + 1, line->height + 1), mProfile->mFillColorHL);
               color = mProfile->mFontColors[1];
            }
            else
            {
               if (style->shadowOffset != Point2I(0, 0))
               {
                  dgl::setBitmapModulation(withAlpha(style->shadowColor, mAlpha).toColorF());
                  dgl::drawText16(font, at + style->shadowOffset, text + start, end - start, colorTable);
               }
               color = withAlpha(color, mAlpha);
            }
            // Set after the shadow, which leaves its own colour in the modulation.
            dgl::setBitmapModulation(color.toColorF());
            dgl::drawText16(font, at, text + start, end - start, colorTable);
            if (atom->ellipsis && end == atomEnd)
               dgl::drawText16(font, Point2I(x + runWidth, at.y), Ellipsis, 3, colorTable);
            if (atom->link && !atom->link->noUnderline)
            {
               const S32 lineY = at.y + atom->baseline + 2;
               dgl::drawLine(x, lineY, x + runWidth, lineY, color);
            }
         }
      }
   }
   // Keeps the last text colour from tinting bitmaps drawn later.
   dgl::clearBitmapModulation();
}
