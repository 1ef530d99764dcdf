// GuiBitmapBorderCtrl: the eight cells taken from the profile on waking, and the frame.
#include "gui/controls/images/guiBitmapBorderCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

// Waking copies the profile's texture and its first eight bitmap rectangles into the control, and
// onRender builds the frame from those copies. Changes to the profile's rectangles therefore show
// only after another wake.
IMPLEMENT_CONSOLE_CLASS(GuiBitmapBorderCtrl);

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mProfile)
      return false;
   mTextureHandle = mProfile->mTextureHandle;
   // The count is checked before the copy below, which reads CellCount entries of the array.
   if (mProfile->buildBitmapArray() < S32(CellCount))
      return false;
   for (U32 cell = 0; cell < CellCount; cell++)
      mCells[cell] = mProfile->mBitmapArrayRects[cell];
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mTextureHandle.release();
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildren(offset, updateRect);
   // Set after the children, so that the fill and the frame keep to updateRect whatever clip their
   // drawing left.
   dgl::setClipRect(updateRect);
   if (!mProfile)
      return;
   const Point2I& extent = mBounds.extent;
   // With side cells 8 wide, a control 100 wide is filled from 8 for 84 pixels.
   if (mProfile->mOpaque)
      dgl::drawRectFill(RectI(offset.x + mCells[BorderLeft].extent.x, offset.y + mCells[BorderTop].extent.y,
                              extent.x - mCells[BorderRight].extent.x - mCells[BorderLeft].extent.x,
                              extent.y - mCells[BorderBottom].extent.y - mCells[BorderTop].extent.y),
                        mProfile->mFillColor);
   dgl::clearBitmapModulation();
   // This order differs from the Cell enum, where the top right corner comes before the top edge.
   const RectI* frame[8] = {&mCells[BorderTopLeft], &mCells[BorderTop],        &mCells[BorderTopRight],
                            &mCells[BorderLeft],    &mCells[BorderRight],      &mCells[BorderBottomLeft],
                            &mCells[BorderBottom],  &mCells[BorderBottomRight]};
   drawCellFrame(RectI(offset, extent), frame, mTextureHandle);
}
