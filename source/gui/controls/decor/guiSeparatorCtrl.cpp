// GuiSeparatorCtrl: its fields and the bevel, with the caption's gap in a horizontal line.
#include "gui/controls/decor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

// Rendering goes from back to front: the profile's fill and border, then the bevelled line, then
// the children. The line takes one of three shapes, chosen by mType and by whether there is a
// caption and a font to draw it with. A captioned line is built from left to right, each part
// starting where the one before it ended.
IMPLEMENT_CONSOLE_CLASS(GuiSeparatorCtrl);

namespace
{
const EnumTable::Enums SeparatorTypeEnums[] = {
   {GuiSeparatorCtrl::Vertical, "Vertical"},
   {GuiSeparatorCtrl::Horizontal, "Horizontal"},
};
// The 2 is the number of entries in SeparatorTypeEnums and has to change along with that array.
const EnumTable SeparatorTypeTable = {2, SeparatorTypeEnums};

// The line is two pixels thick.
constexpr S32 LineThickness = 2;
} // namespace

GuiSeparatorCtrl::GuiSeparatorCtrl()
{
   mCaption = StringTable::insert("");
   mBounds.extent = Point2I(12, 35);
}

void GuiSeparatorCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, FieldOffset(mCaption, GuiSeparatorCtrl));
   addField("Type", TypeEnum, FieldOffset(mType, GuiSeparatorCtrl), 1, &SeparatorTypeTable);
   addField("BorderMargin", TypeS32, FieldOffset(mBorderMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, FieldOffset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, FieldOffset(mLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The base draws the fill and border, then the children; the line goes between them.
   const RectI bounds(offset, getExtent());
   if (mProfile && mProfile->mOpaque)
      dgl::drawRectFill(bounds, mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      drawProfileBorder(bounds, mProfile);
   // The bevel is drawn from the profile, so without one only the children are rendered, just as
   // for an invisible line.
   if (mInvisible || !mProfile)
   {
      renderChildren(offset, updateRect);
      return;
   }
   const Point2I& extent = getExtent();
   // A vertical separator ignores its caption, and a horizontal one without a font falls back to
   // the plain line.
   const bool captioned = mType == Horizontal && mCaption && mCaption[0] && bool(mProfile->mFont);
   if (captioned)
   {
      GFont* font = mProfile->mFont;
      S32 x = offset.x + mBorderMargin;
      // Centres the line on the text's height: a font 16 high gives (16 - 2) / 2 = 7, so the line
      // covers pixel rows 7 and 8.
      const S32 y = offset.y + (S32(font->getHeight()) - 2) / 2;
      if (mLeftMargin > 0)
      {
         drawShallowSunkenBox(RectI(x, y, mLeftMargin, LineThickness), mProfile);
         x += mLeftMargin;
      }
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
      // The value drawText returns is used as the width of the caption, which places the second
      // piece of the line.
      const S32 advance = S32(dgl::drawText(font, Point2I(x, offset.y), mCaption, mProfile->mFontColors));
      // This piece ends at the control's right edge. With a width of 200, a border margin of 2, a
      // left margin of 10 and a caption of 50, it starts at 62 and is 200 - 12 - 50 = 138 wide.
      drawShallowSunkenBox(RectI(x + advance, y, offset.x + extent.x - x - advance, LineThickness), mProfile);
   }
   else if (mType == Horizontal)
      drawShallowSunkenBox(RectI(offset.x + mBorderMargin, offset.y + extent.y / 2, extent.x - 2 * mBorderMargin,
                                 LineThickness),
                           mProfile);
   else
      drawShallowSunkenBox(RectI(offset.x + extent.x / 2, offset.y + mBorderMargin, LineThickness,
                                 extent.y - 2 * mBorderMargin),
                           mProfile);
   renderChildren(offset, updateRect);
}
