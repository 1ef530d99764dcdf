// GuiControl's text: a line aligned in a box by the profile's justify, and the tooltip box the
// canvas asks for when the cursor rests on a control. Nothing is drawn with a profile whose
// font did not load, since both layouts are measured with the font.
#include "gui/core/guiControl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformWindowState.h"

Point2I GuiControl::textInBoxStart(const Point2I& offset, const Point2I& extent, S32 textWidth, S32 fontHeight,
                                   S32 justify)
{
   S32 x = offset.x;
   if (textWidth <= extent.x)
   {
      if (justify == GuiControlProfile::RightJustify)
         x = offset.x + extent.x - textWidth;
      else if (justify == GuiControlProfile::CenterJustify)
         x = offset.x + (extent.x - textWidth) / 2;
   }
   return Point2I(x, offset.y + (extent.y - fontHeight) / 2);
}

RectI GuiControl::tooltipBox(const Point2I& cursorPoint, S32 textWidth, S32 fontHeight, const Point2I& screen)
{
   S32 x = cursorPoint.x;
   if (cursorPoint.x + textWidth + 13 > screen.x)
      x = screen.x - textWidth - 13;
   S32 y = cursorPoint.y + 22;
   if (cursorPoint.y + 22 + fontHeight + 4 + 5 > screen.y)
      y = cursorPoint.y - fontHeight - 9;
   return RectI(x, y, textWidth + 8, fontHeight + 4);
}

void GuiControl::drawTextInBox(const Point2I& offset, const Point2I& extent, const char* text)
{
   if (!mProfile || mProfile->mFont.isNull() || !text)
      return;
   GFont* font = mProfile->mFont;
   const Point2I start = textInBoxStart(offset, extent, S32(font->getStrWidth(text)), S32(font->getHeight()),
                                        mProfile->mAlignment);
   dgl::drawText(font, start, text, mProfile->mFontColors, 9);
}

bool GuiControl::drawTooltip(const Point2I& cursorPoint, const char* text)
{
   if (!mAwake || (!mTooltip[0] && (!text || !text[0])))
      return false;
   if (text)
      mTooltip = StringTable::insert(text, true);
   if (!getRoot())
      return false;
   if (!mTooltipProfile)
      mTooltipProfile = mProfile;
   GuiControlProfile* look = mTooltipProfile;
   if (!look || look->mFont.isNull() || !mProfile)
      return false;
   GFont* font = look->mFont;
   Point2I screen;
   Platform::getWindowSize(screen.x, screen.y);
   const S32 fontHeight = S32(font->getHeight());
   const RectI box = tooltipBox(cursorPoint, S32(font->getStrWidth(mTooltip)), fontHeight, screen);

   const RectI savedClip = dgl::getClipRect();
   dgl::setClipRect(box);
   drawFramedFill(box, look->mBorderColor, look->mFillColor);
   dgl::setBitmapModulation(look->mFontColors[0].toColorF());
   dgl::drawText(font, Point2I(box.point.x + 4, box.point.y + (box.extent.y - fontHeight) / 2), mTooltip,
                 mProfile->mFontColors, 9);
   dgl::setClipRect(savedClip);
   return true;
}
