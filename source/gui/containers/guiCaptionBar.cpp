// The caption bar forms and panes share.
#include "gui/containers/guiCaptionBar.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiProfile.h"

Point2I captionBarSize(GuiControlProfile* profile, GFont* font)
{
   if (!profile || profile->buildBitmapArray() < 2)
      return Point2I(20, 20);
   const RectI* cells = profile->mBitmapArrayRects.address();
   Point2I size(std::max(cells[0].extent.x, cells[1].extent.x), std::max(cells[0].extent.y, cells[1].extent.y));
   if (font)
      size.y = std::max(size.y, S32(font->getHeight()));
   return size;
}

void drawCaptionBar(GuiControlProfile* profile, S32 x0, const Point2I& offset, S32 width, S32 barHeight)
{
   const RectI* cells = profile->mBitmapArrayRects.address();
   const RectI& left = cells[2];
   const RectI& middle = cells[3];
   const RectI& right = cells[4];
   const S32 y = offset.y + barHeight / 2 - middle.extent.y / 2;
   dgl::drawBitmapSR(profile->mTextureHandle, Point2I(x0, y), left);
   const S32 middleStart = x0 + left.extent.x;
   const S32 middleEnd = offset.x + width - right.extent.x;
   // The middle's source is narrowed by a texel on each side so that stretching it does not
   // blend in the separator around it.
   if (middleEnd - middleStart > 0)
      dgl::drawBitmapStretchSR(profile->mTextureHandle, RectI(middleStart, y, middleEnd - middleStart, middle.extent.y),
                               RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
   dgl::drawBitmapSR(profile->mTextureHandle, Point2I(middleEnd, y), right);
}
