// The pixel boxes the draw batch's waiting draws cover, each with the bucket its draw went to.
// Whether a draw may join an earlier bucket turns on whether it overlaps a box of any bucket
// after that one; the boxes are filed by the cells of a grid over the window, so that question
// looks only at the boxes near the draw instead of at every box of the batch.
#pragma once

#include <vector>

#include "platform/types.h"

namespace dglBatch
{
// Window pixels from left to right and top to bottom, the right and bottom edges excluded.
struct PixelBox
{
   S32 left, top, right, bottom;

   bool overlaps(const PixelBox& other) const
   {
      return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
   }
   void unite(const PixelBox& other);
};

class CoveredBoxes
{
public:
   // Forgets every box; the grid spans a window of that size from now on (boxes past it are
   // filed in its edge cells).
   void clear(S32 windowWidth, S32 windowHeight);
   // Adds the bucket's box; a box of the same bucket as the one added last widens that one.
   void cover(U32 bucket, const PixelBox& box);
   // Whether a box of a bucket after the one given overlaps the box.
   bool laterBucketOverlaps(U32 bucket, const PixelBox& box) const;
   // The boxes held (a widened box counts once).
   U32 size() const { return U32(mBoxes.size()); }

private:
   struct Covered
   {
      PixelBox box;
      U32 bucket;
   };
   // The cells a box lies in, first to last column and row, each inclusive.
   struct CellSpan
   {
      S32 firstColumn, lastColumn, firstRow, lastRow;
   };
   CellSpan spanOf(const PixelBox& box) const;
   void file(U32 boxIndex, const CellSpan& span, const CellSpan* already);

   std::vector<Covered> mBoxes;
   // Each cell's boxes by their index, row by row.
   std::vector<std::vector<U32>> mCells;
   // The cells holding any box, so clearing touches only those.
   std::vector<U32> mFilledCells;
   S32 mColumns = 1;
   S32 mRows = 1;
};
} // namespace dglBatch
