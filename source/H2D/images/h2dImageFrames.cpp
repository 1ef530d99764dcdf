// The FULL, KEY and CELL frame finders of the image map and the compile's error texts.
#include "H2D/images/h2dImageFrames.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "dgl/gBitmap.h"
#include "math/mColor.h"

namespace
{
const char* const ErrorTexts[] = {
   "OK",
   "Invalid Mode; must be FULL, KEY, CELL or LINK!",
   "Invalid Bitmap File!",
   "Frame Width Too Big; Unsupported by current hardware!",
   "Frame Height Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
   "Frame Width Too Big; Larger than selected limit!",
   "Frame Height Too Big; Larger than selected limit!",
   "Filter-Padded Frame Width Too Big; Larger than selected limit!",
   "Filter-Padded Frame Height Too Big; Larger than selected limit!",
   "Reported Maximum Hardware Texture Size is invalid!",
   "Selected Maximum Texture-Size is larger than the current hardware limit!",
   "Invalid CELL Offset X!",
   "Invalid CELL Offset Y!",
   "Invalid CELL Dimension!",
   "Invalid CELL Quantity!",
   "Invalid CELL Capture!",
   "Failed to get separator color!",
   "No frames have been acquired!",
   "Number of frames acquired differs from that specified!",
   "No LINK mode image-maps selected!",
   "Not enough LINK mode image-maps selected; Must be at least two!",
   "Invalid LINK mode image-map selected!",
   "Too many frames for an image-map!",
};

void addFrame(Vector<h2dSourceFrame>& frames, S32 x, S32 y, S32 width, S32 height)
{
   frames.push_back({frames.size(), x, y, width, height, x, y, width, height});
}

// KEY frames: pixels are compared byte for byte with the separator at (0, 0), so every format
// works alike. Bands are found from the top down, so the rows at which each column is asked for
// its next separator only grow: each column keeps the separator it found last, and a question
// about a row above it is answered from there. Every pixel is then compared a bounded number of
// times, and the scan is linear in the pixels however the frames lie.
class KeyScan
{
public:
   explicit KeyScan(const GBitmap& bitmap)
      : mBitmap(bitmap), mWidth(S32(bitmap.getWidth())), mHeight(S32(bitmap.getHeight())),
        mBytes(bitmap.getBytesPerPixel())
   {
      mBelow.setSize(U32(mWidth));
      for (S32& row : mBelow)
         row = -1;
   }

   bool isSeparator(S32 x, S32 y) const
   {
      return std::memcmp(mBitmap.getAddress(x, y), mBitmap.getAddress(0, 0), mBytes) == 0;
   }

   // The first separator along the row from x, or the bitmap's right edge.
   S32 separatorRight(S32 x, S32 y) const
   {
      while (x < mWidth && !isSeparator(x, y))
         x++;
      return x;
   }

   // The first separator down the column from y, or the bitmap's bottom edge. Rows asked of one
   // column never go up, and no separator lies between a row asked before and the answer given.
   S32 separatorBelow(S32 x, S32 y)
   {
      S32& below = mBelow[U32(x)];
      if (below >= y)
         return below;
      while (y < mHeight && !isSeparator(x, y))
         y++;
      below = y;
      return y;
   }

   // False when the frames would be more than an image map holds; the scan stops there.
   bool findFrames(Vector<h2dSourceFrame>& frames)
   {
      S32 y = 0;
      while (y < mHeight)
      {
         if (isSeparator(0, y))
         {
            y++;
            continue;
         }
         if (!findBand(y, frames))
            return false;
         // The band's frames reach down to the next row that starts with the separator.
         y = separatorBelow(0, y + 1);
      }
      return true;
   }

private:
   bool findBand(S32 y, Vector<h2dSourceFrame>& frames)
   {
      S32 x = 0;
      while (x < mWidth)
      {
         if (isSeparator(x, y))
         {
            x++;
            continue;
         }
         if (frames.size() == h2dMostImageMapFrames)
            return false;
         const S32 right = separatorRight(x, y);
         const S32 bottom = separatorBelow(x, y);
         addFrame(frames, x, y, right - x, bottom - y);
         x = right;
      }
      return true;
   }

   const GBitmap& mBitmap;
   S32 mWidth;
   S32 mHeight;
   U32 mBytes;
   // Per column, the separator row found last (-1 before the first question).
   Vector<S32> mBelow;
};

constexpr const char* CellMessage = "h2dImageMapDatablock::calculateCellImageMap() - ";

// The cell count that fits from the offset with that stride, when -1 asks for it.
S32 fittingCount(S32 count, S32 offset, S32 stride, S32 size)
{
   if (count != -1)
      return count;
   return stride > 0 ? (size - offset) / stride : offset / -stride + 1;
}

// Where the cells along one axis end: the stride-based far edge, and the outer sides of the
// first and last cells. Cells wider than their stride reach past the stride-based edge, so
// both are held to the bitmap, and no cell is ever read from outside it.
struct CellSpan
{
   S64 low;
   S64 high;
};

CellSpan cellSpan(S32 offset, S32 stride, S32 count, S32 size)
{
   const S64 edge = S64(offset) + S64(stride) * (stride < 0 ? count - 1 : count);
   const S64 last = S64(offset) + S64(stride) * (count - 1);
   return {std::min({edge, S64(offset), last}), std::max({edge, S64(offset) + size, last + size})};
}
} // namespace

const char* h2dImageMapErrorText(U32 code)
{
   if (code < sizeof(ErrorTexts) / sizeof(ErrorTexts[0]))
      return ErrorTexts[code];
   return "Undefined ImageMap Error; please report this problem!";
}

U32 h2dFindFullFrame(S32 width, S32 height, Vector<h2dSourceFrame>& frames)
{
   addFrame(frames, 0, 0, width, height);
   return h2dImageMapOk;
}

bool h2dImageMapFramesFit(const char* source, U64 count)
{
   if (count <= h2dMostImageMapFrames)
      return true;
   Con::errorf("h2dImageMapDatablock - '%s' gives at least %llu frames; an image map holds at most %u.", source,
               (unsigned long long)count, h2dMostImageMapFrames);
   return false;
}

U32 h2dFindKeyFrames(const GBitmap& bitmap, const char* imageName, Vector<h2dSourceFrame>& frames)
{
   ColorI separator;
   if (!bitmap.getColor(0, 0, separator))
      return h2dImageMapNoSeparatorColor;
   if (KeyScan(bitmap).findFrames(frames))
      return h2dImageMapOk;
   // The scan stopped at the most an image map holds, with more to come.
   h2dImageMapFramesFit(imageName, U64(frames.size()) + 1);
   frames.clear();
   return h2dImageMapTooManyFrames;
}

U32 h2dFindCellFrames(S32 bitmapWidth, S32 bitmapHeight, const h2dCellLayout& layout, const char* imageName,
                      Vector<h2dSourceFrame>& frames)
{
   if (layout.width <= 0 || layout.width > bitmapWidth)
   {
      Con::warnf("%sInvalid Cell Width of %d.", CellMessage, layout.width);
      return h2dImageMapInvalidCellDimension;
   }
   if (layout.height <= 0 || layout.height > bitmapHeight)
   {
      Con::warnf("%sInvalid Cell Height of %d.", CellMessage, layout.height);
      return h2dImageMapInvalidCellDimension;
   }
   if (layout.offsetX < 0 || layout.offsetX >= bitmapWidth)
   {
      Con::warnf("%sInvalid Cell OffsetX of %d.", CellMessage, layout.offsetX);
      return h2dImageMapInvalidCellOffsetX;
   }
   if (layout.offsetY < 0 || layout.offsetY >= bitmapHeight)
   {
      Con::warnf("%sInvalid Cell OffsetY of %d.", CellMessage, layout.offsetY);
      return h2dImageMapInvalidCellOffsetY;
   }
   const S32 strideX = layout.strideX ? layout.strideX : layout.width;
   const S32 strideY = layout.strideY ? layout.strideY : layout.height;
   const S32 countX = fittingCount(layout.countX, layout.offsetX, strideX, bitmapWidth);
   const S32 countY = fittingCount(layout.countY, layout.offsetY, strideY, bitmapHeight);
   if (countX <= 0 || countY <= 0)
   {
      Con::warnf("%sInvalid Cell CountX/Y of (%d,%d).", CellMessage, countX, countY);
      return h2dImageMapInvalidCellQuantity;
   }
   const CellSpan spanX = cellSpan(layout.offsetX, strideX, countX, layout.width);
   if (spanX.low < 0 || spanX.high > bitmapWidth)
   {
      Con::warnf("%sInvalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off bitmap %s.", CellMessage, layout.offsetX,
                 layout.width, countX, spanX.low < 0 ? "left-hand-side" : "right-hand-side");
      return h2dImageMapInvalidCellCapture;
   }
   const CellSpan spanY = cellSpan(layout.offsetY, strideY, countY, layout.height);
   if (spanY.low < 0 || spanY.high > bitmapHeight)
   {
      Con::warnf("%sInvalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off bitmap %s.", CellMessage, layout.offsetY,
                 layout.height, countY, spanY.low < 0 ? "top-side" : "bottom-side");
      return h2dImageMapInvalidCellCapture;
   }
   if (!h2dImageMapFramesFit(imageName, U64(countX) * U64(countY)))
      return h2dImageMapTooManyFrames;
   const S32 outer = layout.rowOrder ? countY : countX;
   const S32 inner = layout.rowOrder ? countX : countY;
   for (S32 o = 0; o < outer; o++)
      for (S32 i = 0; i < inner; i++)
      {
         const S32 column = layout.rowOrder ? i : o;
         const S32 row = layout.rowOrder ? o : i;
         addFrame(frames, layout.offsetX + column * strideX, layout.offsetY + row * strideY, layout.width,
                  layout.height);
      }
   return h2dImageMapOk;
}

U32 h2dCheckFrameTexels(const char* source, const Vector<h2dSourceFrame>& frames)
{
   U64 texels = 0;
   for (const h2dSourceFrame& frame : frames)
      texels += U64(frame.paddedWidth) * U64(frame.paddedHeight);
   if (texels <= h2dMostImageMapTexels)
      return h2dImageMapOk;
   Con::errorf("h2dImageMapDatablock - '%s' gives frames of %llu texels in all; an image map holds at most %llu.",
               source, (unsigned long long)texels, (unsigned long long)h2dMostImageMapTexels);
   return h2dImageMapTooManyFrames;
}

void h2dPadFrames(Vector<h2dSourceFrame>& frames, bool filterPad)
{
   const S32 border = filterPad ? 2 : 0;
   for (h2dSourceFrame& frame : frames)
   {
      frame.paddedX = frame.x;
      frame.paddedY = frame.y;
      frame.paddedWidth = frame.width + border;
      frame.paddedHeight = frame.height + border;
   }
}
