// GuiWindowCtrl drawing: the client fill, the title bar and frame cells, the title text and the
// buttons, then the children unless the window is minimized.
#include "gui/containers/guiWindowCtrl.h"

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"

namespace
{
// A cell's source rectangle narrowed by one texel on each side, so that stretching it does not
// blend in the separator pixels around it.
RectI narrowed(const RectI& source)
{
   // A cell 10 wide at x 40 becomes 8 wide at x 41. The height is kept because both callers draw
   // the cell at its own height and stretch only its width.
   return RectI(source.point.x + 1, source.point.y, source.extent.x - 2, source.extent.y);
}
} // namespace

// Draws from back to front: frame, title, buttons, then children, so each step may cover the one
// before. Without frame cells the whole job, children included, goes to the parent class.
void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!hasFrameCells())
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   GuiCanvas* root = getRoot();
   GuiControl* focus = root ? root->getFirstResponder() : nullptr;
   // The window shows as selected when the focus is inside it, and also when no control has the
   // focus or there is no canvas.
   renderFrame(offset, !focus || containsControl(focus));
   renderTitle(offset);
   renderButtons(offset);
   if (!mMinimized)
      renderChildren(offset, updateRect);
}

// The four corner cells keep their own size and the pieces between them are stretched to fill what
// is left. With a width of 200 and title corners 20 and 30 wide, the title middle starts at 20 and
// is 150 wide.
void GuiWindowCtrl::renderFrame(const Point2I& offset, bool selected)
{
   const Point2I& extent = mBounds.extent;
   // Each title set is three cells in a row, in the order left, right, middle; the lookups below
   // depend on that order.
   const U32 title = selected ? CellTitleSelected : CellTitleUnselected;
   const RectI& titleLeft = cell(title);
   const RectI& titleRight = cell(title + 1);
   const RectI& titleMiddle = cell(title + 2);
   const RectI& leftEdge = cell(CellLeftEdge);
   const RectI& rightEdge = cell(CellRightEdge);
   const RectI& bottomLeft = cell(CellBottomLeft);
   const RectI& bottom = cell(CellBottom);
   const RectI& bottomRight = cell(CellBottomRight);

   // The fill covers only the area inside the frame. For a window of 200 by 100 with edges 4 wide,
   // a title 20 high and a bottom 6 high, it is 192 by 74 at (4, 20).
   dgl::drawRectFill(RectI(offset.x + leftEdge.extent.x, offset.y + titleMiddle.extent.y,
                           extent.x - rightEdge.extent.x - leftEdge.extent.x,
                           extent.y - bottom.extent.y - titleMiddle.extent.y),
                     mProfile->mFillColor);

   dgl::clearBitmapModulation();
   dgl::drawBitmapSR(mTextureHandle, offset, titleLeft);
   dgl::drawBitmapSR(mTextureHandle, Point2I(offset.x + extent.x - titleRight.extent.x, offset.y), titleRight);
   dgl::drawBitmapStretchSR(mTextureHandle,
                            RectI(offset.x + titleLeft.extent.x, offset.y,
                                  extent.x - titleRight.extent.x - titleLeft.extent.x, titleMiddle.extent.y),
                            narrowed(titleMiddle));

   // Each side edge runs from below its own title corner to the top of its own bottom corner, so
   // left and right corners may differ in height.
   dgl::drawBitmapStretchSR(mTextureHandle,
                            RectI(offset.x, offset.y + titleLeft.extent.y, leftEdge.extent.x,
                                  extent.y - bottomLeft.extent.y - titleLeft.extent.y),
                            leftEdge);
   dgl::drawBitmapStretchSR(mTextureHandle,
                            RectI(offset.x + extent.x - rightEdge.extent.x, offset.y + titleRight.extent.y,
                                  rightEdge.extent.x, extent.y - bottomRight.extent.y - titleRight.extent.y),
                            rightEdge);

   dgl::drawBitmapSR(mTextureHandle, Point2I(offset.x, offset.y + extent.y - bottomLeft.extent.y), bottomLeft);
   dgl::drawBitmapSR(mTextureHandle,
                     Point2I(offset.x + extent.x - bottomRight.extent.x, offset.y + extent.y - bottomRight.extent.y),
                     bottomRight);
   dgl::drawBitmapStretchSR(mTextureHandle,
                            RectI(offset.x + bottomLeft.extent.x, offset.y + extent.y - bottom.extent.y,
                                  extent.x - bottomRight.extent.x - bottomLeft.extent.x, bottom.extent.y),
                            narrowed(bottom));
}

void GuiWindowCtrl::renderTitle(const Point2I& offset)
{
   dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   const S32 textWidth = S32(mProfile->mFont->getStrWidth(mText));
   // Alignment uses the width left between the two side edges, not the full window width.
   const S32 clientWidth = mBounds.extent.x - cell(CellRightEdge).extent.x - cell(CellLeftEdge).extent.x;
   S32 along = 0;
   // With 192 pixels free and text 92 wide, right alignment moves the text by 100 and centring by
   // 50. Text that does not fit keeps 0, so its beginning stays in view.
   if (textWidth <= clientWidth)
   {
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         along = clientWidth - textWidth;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         along = (clientWidth - textWidth) / 2;
   }
   dgl::drawText(mFont, Point2I(offset.x + along + mProfile->mTextOffset.x, offset.y + mProfile->mTextOffset.y),
                 mText);
}

// A button looks pressed only while its flag is set and the cursor is over it, the same pair of
// conditions onMouseUp() asks for before acting, so the picture tells whether a release would
// count.
void GuiWindowCtrl::renderButtons(const Point2I& offset)
{
   GuiCanvas* root = getRoot();
   // Without a canvas there is no cursor to ask for; (-1, -1) lies outside a button placed within
   // the window, so none looks pressed.
   const Point2I cursor = root ? canvasToLocal(root->getCursorPos()) : Point2I(-1, -1);
   auto drawButton = [&](const RectI& button, U32 cellIndex) {
      // renderTitle() leaves the font colour set as modulation, which would otherwise tint the
      // button cells.
      dgl::clearBitmapModulation();
      dgl::drawBitmapSR(mTextureHandle, button.point + offset, cell(cellIndex));
   };
   if (mCanClose)
   {
      const bool pressed = mClosePressed && mCloseButton.pointInRect(cursor);
      drawButton(mCloseButton, pressed ? CellClosePressed : CellClose);
   }
   if (mCanMaximize)
   {
      const bool pressed = mMaximizePressed && mMaximizeButton.pointInRect(cursor);
      // The maximize and minimize buttons share the restore cells: each shows them while its own
      // state is in force, as a click then undoes that state.
      const U32 restoreCell = pressed ? CellRestorePressed : CellRestore;
      const U32 maximizeCell = pressed ? CellMaximizePressed : CellMaximize;
      drawButton(mMaximizeButton, mMaximized ? restoreCell : maximizeCell);
   }
   if (mCanMinimize)
   {
      const bool pressed = mMinimizePressed && mMinimizeButton.pointInRect(cursor);
      const U32 restoreCell = pressed ? CellRestorePressed : CellRestore;
      const U32 minimizeCell = pressed ? CellMinimizePressed : CellMinimize;
      drawButton(mMinimizeButton, mMinimized ? restoreCell : minimizeCell);
   }
}
