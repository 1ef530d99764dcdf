// The bitmap-array scanner.
#include "gui/core/guiBitmapArray.h"

#include "dgl/gBitmap.h"
#include "math/mColor.h"

namespace
{
// Finds the cells of a bitmap by walking down column 0 for the start of each band, then along that
// band's first row. A cell's width is measured on that row and its height down its own left
// column, so cells in one band may differ in height.
class SeparatorTest
{
public:
   SeparatorTest(const GBitmap& bitmap, const ColorI& separator) : mBitmap(bitmap), mSeparator(separator) {}

   // A pixel that cannot be read counts as a separator, so every scan ends at the edges.
   bool operator()(U32 x, U32 y) const
   {
      ColorI color;
      return !mBitmap.getColor(x, y, color) || color == mSeparator;
   }

private:
   const GBitmap& mBitmap;
   ColorI mSeparator;
};
} // namespace

bool scanBitmapArray(const GBitmap& bitmap, Vector<RectI>& cells)
{
   ColorI separator;
   if (!bitmap.getColor(0, 0, separator))
      return false;
   const SeparatorTest isSeparator(bitmap, separator);
   const U32 width = bitmap.getWidth();
   const U32 height = bitmap.getHeight() > 0 ? bitmap.getHeight() : 1;
   U32 y = 0;
   while (y < height)
   {
      // Column 0 alone decides where bands begin: a row whose first pixel is a separator starts no
      // cells.
      if (isSeparator(0, y))
      {
         y++;
         continue;
      }
      U32 x = 0;
      while (x < width)
      {
         if (isSeparator(x, y))
         {
            x++;
            continue;
         }
         const U32 left = x;
         while (x < width && !isSeparator(x, y))
            x++;
         U32 bottom = y;
         while (bottom < height && !isSeparator(left, bottom))
            bottom++;
         cells.push_back(RectI(S32(left), S32(y), S32(x - left), S32(bottom - y)));
      }
      // The next band starts only after column 0 has met a separator again, so the rows of this
      // band are not scanned twice.
      while (y < height && !isSeparator(0, y))
         y++;
   }
   return true;
}
