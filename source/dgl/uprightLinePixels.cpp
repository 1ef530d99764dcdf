// A row or column line between pixel centres as the pixels it lights.
#include "dgl/uprightLinePixels.h"

#include <cmath>

namespace
{
// The pixel whose centre the coordinate lies near, or false when it lies near none.
bool nearCentreOf(F32 coordinate, S32& pixel)
{
   if (!(std::fabs(coordinate) < F32(1 << 20)))
      return false;
   const F32 below = std::floor(coordinate);
   if (std::fabs(coordinate - (below + 0.5f)) > dglBatch::NearCentre)
      return false;
   pixel = S32(below);
   return true;
}

// Along the line's axis from start to end, the first and last pixel lit (first > last when none
// is). Rightwards and upwards the start's pixel and those before the end's; leftwards and
// downwards an end pixel is lit by the side of its centre that end lies on.
void litAlong(F32 start, F32 end, S32 startPixel, S32 endPixel, bool horizontal, S32& first, S32& last)
{
   const F32 startCentre = F32(startPixel) + 0.5f, endCentre = F32(endPixel) + 0.5f;
   if (horizontal && end > start)
   {
      first = startPixel;
      last = endPixel - 1;
   }
   else if (horizontal)
   {
      first = end > endCentre ? endPixel : endPixel + 1;
      last = start <= startCentre ? startPixel : startPixel - 1;
   }
   else if (end > start)
   {
      first = start >= startCentre ? startPixel : startPixel + 1;
      last = end < endCentre ? endPixel : endPixel - 1;
   }
   else
   {
      first = endPixel + 1;
      last = startPixel;
   }
}
} // namespace

namespace dglBatch
{
bool uprightLinePixels(F32 x0, F32 y0, F32 x1, F32 y1, PixelBox& pixels)
{
   S32 px0, py0, px1, py1;
   if (!nearCentreOf(x0, px0) || !nearCentreOf(y0, py0) || !nearCentreOf(x1, px1) || !nearCentreOf(y1, py1))
      return false;
   const bool horizontal = py0 == py1 && px0 != px1;
   if (!horizontal && !(px0 == px1 && py0 != py1))
      return false;
   S32 first, last;
   if (horizontal)
      litAlong(x0, x1, px0, px1, true, first, last);
   else
      litAlong(y0, y1, py0, py1, false, first, last);
   if (first > last)
      return false;
   pixels = horizontal ? PixelBox{first, py0, last + 1, py0 + 1} : PixelBox{px0, first, px0 + 1, last + 1};
   return true;
}
} // namespace dglBatch
