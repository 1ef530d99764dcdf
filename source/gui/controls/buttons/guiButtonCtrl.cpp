// GuiButtonCtrl and GuiBorderButtonCtrl: how the plain buttons draw.
#include "gui/controls/buttons/guiButtonCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

// Draws buttons from the state that GuiButtonBaseCtrl keeps. GuiButtonCtrl decides on waking
// whether its profile has enough cells for a bitmap frame, then draws frame, caption and children
// in that order. GuiBorderButtonCtrl draws outlines and children but no caption.
IMPLEMENT_CONSOLE_CLASS(GuiButtonCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiBorderButtonCtrl);

namespace
{
// Nine cells for each of the four states: normal, pressed, highlighted, inactive.
constexpr S32 FourFrameCells = 36;
} // namespace

GuiButtonCtrl::GuiButtonCtrl()
{
   mBounds.extent.set(140, 30);
   mButtonText = StringTable::insert("");
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // With fewer than 36 cells the button falls back to the profile's border and fill.
   mHasBitmapFrame = mProfile && mProfile->buildBitmapArray() >= FourFrameCells;
   return true;
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const ColorI& textColor = !mActive ? mProfile->mFontColors[2] : mMouseOver ? mProfile->mFontColors[1]
                                                                              : mProfile->mFontColors[0];
   const RectI bounds(offset, mBounds.extent);
   if (mHasBitmapFrame)
   {
      // States count from 1 in the order of the cell groups. A toggle that is on and under the
      // cursor gives 2, since pressed is tested before highlighted.
      const S32 state = !mActive ? 4 : isPressed() ? 2 : mMouseOver ? 3 : 1;
      drawNineCellFrame(bounds, state, mProfile);
   }
   else if (mProfile->mBorder)
   {
      if (isPressed())
         drawFramedFill(bounds, mProfile->mBorderColorHL, mProfile->mFillColorHL);
      else
         drawFramedFill(bounds, mProfile->mBorderColor, mProfile->mFillColor);
   }
   dgl::setBitmapModulation(textColor.toColorF());
   // Tests mDepressed and not isPressed(), so the caption shifts only while held and not for a
   // toggle that is merely on.
   const Point2I textOffset = mDepressed ? offset + Point2I(1, 1) : offset;
   drawTextInBox(textOffset, mBounds.extent, mButtonText);
   renderChildren(offset, updateRect);
}

void GuiButtonCtrl::drawCaptionOverBitmap(const Point2I& offset)
{
   dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   Point2I textOffset = offset + mProfile->mTextOffset;
   if (mDepressed)
      textOffset += Point2I(1, 1);
   drawTextInBox(textOffset, mBounds.extent, mButtonText);
}

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mActive && mProfile)
   {
      const ColorI& outline = mProfile->mFontColors[1];
      const RectI bounds(offset, mBounds.extent);
      // The outlines nest, so all can show at once: at 140 by 30, the hover one is 136 by 26 at
      // (2, 2), inside the two pressed ones at (0, 0) and (1, 1).
      if (mMouseOver)
         dgl::drawRect(RectI(bounds.point + Point2I(2, 2), bounds.extent - Point2I(4, 4)), outline);
      if (isPressed())
      {
         dgl::drawRect(bounds, outline);
         dgl::drawRect(RectI(bounds.point + Point2I(1, 1), bounds.extent - Point2I(2, 2)), outline);
      }
   }
   renderChildren(offset, updateRect);
}
