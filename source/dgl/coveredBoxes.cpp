// The covered boxes' grid: cells of 32 x 32 window pixels, each listing the boxes that reach into
// it, so a question about a box reads the few boxes of the cells it lies in.
#include "dgl/coveredBoxes.h"

#include <algorithm>

namespace
{
constexpr S32 CellShift = 5;
// Bounds the grid for very large windows; their edge cells hold the rest.
constexpr S32 MaxCellsAcross = 256;

S32 cellsFor(S32 pixels)
{
   return std::clamp((pixels + (1 << CellShift) - 1) >> CellShift, 1, MaxCellsAcross);
}
} // namespace

namespace dglBatch
{
void PixelBox::unite(const PixelBox& other)
{
   left = std::min(left, other.left);
   top = std::min(top, other.top);
   right = std::max(right, other.right);
   bottom = std::max(bottom, other.bottom);
}

void CoveredBoxes::clear(S32 windowWidth, S32 windowHeight)
{
   for (U32 cell : mFilledCells)
      mCells[cell].clear();
   mFilledCells.clear();
   mBoxes.clear();
   mColumns = cellsFor(windowWidth);
   mRows = cellsFor(windowHeight);
   if (mCells.size() < size_t(mColumns * mRows))
      mCells.resize(size_t(mColumns * mRows));
}

CoveredBoxes::CellSpan CoveredBoxes::spanOf(const PixelBox& box) const
{
   // Shifting floors, so pixels left of or above the window fall in negative cells, clamped.
   return {std::clamp(box.left >> CellShift, 0, mColumns - 1), std::clamp((box.right - 1) >> CellShift, 0, mColumns - 1),
           std::clamp(box.top >> CellShift, 0, mRows - 1), std::clamp((box.bottom - 1) >> CellShift, 0, mRows - 1)};
}

void CoveredBoxes::file(U32 boxIndex, const CellSpan& span, const CellSpan* already)
{
   for (S32 row = span.firstRow; row <= span.lastRow; row++)
      for (S32 column = span.firstColumn; column <= span.lastColumn; column++)
      {
         if (already && row >= already->firstRow && row <= already->lastRow && column >= already->firstColumn &&
             column <= already->lastColumn)
            continue;
         const U32 cell = U32(row * mColumns + column);
         if (mCells[cell].empty())
            mFilledCells.push_back(cell);
         mCells[cell].push_back(boxIndex);
      }
}

void CoveredBoxes::cover(U32 bucket, const PixelBox& box)
{
   if (!mBoxes.empty() && mBoxes.back().bucket == bucket)
   {
      Covered& last = mBoxes.back();
      const CellSpan before = spanOf(last.box);
      last.box.unite(box);
      const CellSpan after = spanOf(last.box);
      // Most widenings stay in the cells the box already lay in.
      if (after.firstColumn != before.firstColumn || after.lastColumn != before.lastColumn ||
          after.firstRow != before.firstRow || after.lastRow != before.lastRow)
         file(U32(mBoxes.size() - 1), after, &before);
      return;
   }
   mBoxes.push_back({box, bucket});
   file(U32(mBoxes.size() - 1), spanOf(box), nullptr);
}

bool CoveredBoxes::laterBucketOverlaps(U32 bucket, const PixelBox& box) const
{
   const CellSpan span = spanOf(box);
   for (S32 row = span.firstRow; row <= span.lastRow; row++)
      for (S32 column = span.firstColumn; column <= span.lastColumn; column++)
         for (U32 index : mCells[U32(row * mColumns + column)])
         {
            const Covered& covered = mBoxes[index];
            if (covered.bucket > bucket && covered.box.overlaps(box))
               return true;
         }
   return false;
}
} // namespace dglBatch
