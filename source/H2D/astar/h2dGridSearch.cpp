// The grid path finder's A* search and its open list.
#include "H2D/astar/h2dGridSearch.h"

#include "math/mMathFn.h"

// ---- Open list ----------------------------------------------------------------------------------

h2dGridOpenList::h2dGridOpenList()
{
   // Index 0 stays empty so that the children of index k are 2k and 2k + 1.
   mHeap.reserve(1025);
   // Size 1 therefore means an empty list, which is what empty() and clear() rely on.
   mHeap.setSize(1);
}

// Appends a slot, then moves larger parents down until the entry's place is found. Pushing f = 3
// under a parent of 5 moves the 5 down and puts the 3 in its place; an equal parent stays above.
void h2dGridOpenList::push(const Entry& entry)
{
   mHeap.push_back(entry);
   U32 index = mHeap.size() - 1;
   while (index > 1 && mHeap[index / 2].f > entry.f)
   {
      mHeap[index] = mHeap[index / 2];
      index /= 2;
   }
   mHeap[index] = entry;
}

// Takes the root, then sinks the last entry from the top into the gap. The list must not be empty;
// search checks that before each call.
h2dGridOpenList::Entry h2dGridOpenList::pop()
{
   const Entry top = mHeap[1];
   const Entry moving = mHeap.last();
   mHeap.pop_back();
   const U32 count = mHeap.size();
   // The count includes the unused slot, so 1 means the entry just removed was the only one.
   if (count <= 1)
      return top;
   U32 index = 1;
   for (;;)
   {
      U32 child = index * 2;
      if (child >= count)
         break;
      // Picks the smaller child, so that the one moved up is not larger than its sibling.
      if (child + 1 < count && mHeap[child + 1].f < mHeap[child].f)
         child += 1;
      if (!(mHeap[child].f < moving.f))
         break;
      mHeap[index] = mHeap[child];
      index = child;
   }
   mHeap[index] = moving;
   return top;
}

// ---- Cells --------------------------------------------------------------------------------------

void h2dGridSearch::resize(U32 width, U32 height)
{
   mWidth = width;
   mHeight = height;
   mCells.setSize(width * height);
}

void h2dGridSearch::resetCell(S32 x, S32 y, S32 customNumber)
{
   h2dGridCell& c = cell(x, y);
   c.open = true;
   c.g = c.h = c.f = 0.0f;
   // A negative parent also tells search that the cell has not been reached yet.
   c.parentX = c.parentY = -1.0f;
   c.passable = customNumber != BlockedNumber;
   c.weight = customNumber > 0 && customNumber < BlockedNumber ? U32(customNumber) : 0u;
}

void h2dGridSearch::setWeight(S32 x, S32 y, S32 weight)
{
   if (!contains(x, y))
      return;
   h2dGridCell& c = cell(x, y);
   // A weight outside 0 to 10 leaves the passage alone: 12 on a blocked cell keeps it blocked,
   // whereas resetCell would make it passable.
   if (weight >= 0 && weight <= BlockedNumber)
      c.passable = weight != BlockedNumber;
   c.weight = weight > 0 && weight < BlockedNumber ? U32(weight) : 0u;
}

// A cell without a parent answers (-1, -1), which is off the grid and must not be passed back in,
// since cell() does not check its range.
h2dGridTile h2dGridSearch::parentOf(const h2dGridTile& tile) const
{
   const h2dGridCell& c = cell(tile.x, tile.y);
   return h2dGridTile{S32(c.parentX), S32(c.parentY)};
}

// ---- Search -------------------------------------------------------------------------------------

namespace
{
struct Step
{
   S32 dx;
   S32 dy;
};
// The four straight steps first, then the diagonals.
constexpr Step Steps[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr F32 DiagonalCost = 1.414214f;
} // namespace

bool h2dGridSearch::search(const h2dGridTile& start, const h2dGridTile& destination, bool diagonals, bool cutCorners)
{
   // A successful search returns early and leaves entries behind.
   mOpen.clear();
   mOpen.push({F32(start.x), F32(start.y), 0.0f});
   const U32 stepCount = diagonals ? 8 : 4;
   while (!mOpen.empty())
   {
      const h2dGridOpenList::Entry entry = mOpen.pop();
      const S32 cx = S32(entry.x);
      const S32 cy = S32(entry.y);
      h2dGridCell& current = cell(cx, cy);
      // Once expanded, a cell is skipped as a neighbour, so its parent and costs stay fixed. This
      // also keeps the start without a parent.
      current.open = false;
      for (U32 i = 0; i < stepCount; ++i)
      {
         const S32 nx = cx + Steps[i].dx;
         const S32 ny = cy + Steps[i].dy;
         if (!contains(nx, ny))
            continue;
         const bool diagonal = i >= 4;
         // Without cut corners both cells beside a diagonal step must be passable.
         if (diagonal && !cutCorners && (!passableAt(cx + Steps[i].dx, cy) || !passableAt(cx, cy + Steps[i].dy)))
            continue;
         const F32 stepCost = diagonal ? DiagonalCost : 1.0f;
         h2dGridCell& next = cell(nx, ny);
         // The search ends as soon as the destination is next to an expanded cell. Its passage is
         // not tested here and its weight is not added to g.
         if (nx == destination.x && ny == destination.y)
         {
            next.parentX = F32(cx);
            next.parentY = F32(cy);
            next.g = current.g + stepCost;
            next.h = 0.0f;
            next.f = next.g;
            next.open = true;
            return true;
         }
         if (!next.passable || !next.open)
            continue;
         // For example, a diagonal step from the start onto a cell of weight 3, with the
         // destination 3 across and 4 down from it, gives g = 4.414, h = 5 and f = 9.414.
         const F32 g = current.g + stepCost + F32(next.weight);
         const F32 dx = F32(destination.x - nx);
         const F32 dy = F32(destination.y - ny);
         const F32 h = mSqrtF(dx * dx + dy * dy);
         const F32 f = g + h;
         // The parent test is needed because reset cells hold g = 0, which no new cost could beat.
         if (next.parentX < 0.0f || g < next.g)
         {
            mOpen.push({F32(nx), F32(ny), f});
            next.parentX = F32(cx);
            next.parentY = F32(cy);
            next.g = g;
            next.h = h;
            next.f = f;
            next.open = true;
         }
      }
   }
   // Every cell that can be reached was expanded without meeting the destination.
   return false;
}
