// h2dGridSearch: the A* search of the grid path finder over a grid of cells, each passable or
// blocked and with an extra cost of entering it. The open list is a binary min-heap on the
// estimated total cost; a cell may sit in it more than once, and an older entry only expands the
// cell again. A found route is read back through the cells' parents, destination first.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

struct h2dGridTile
{
   S32 x;
   S32 y;
   bool operator==(const h2dGridTile& other) const { return x == other.x && y == other.y; }
};

struct h2dGridCell
{
   bool open; // not yet expanded
   F32 g; // cost from the start
   F32 h; // estimate to the destination
   F32 f; // g + h
   F32 parentX; // -1: no parent
   F32 parentY;
   bool passable;
   U32 weight; // extra cost of entering, 0 to 9
};

// The search's open list: a binary min-heap on f stored from index 1.
class h2dGridOpenList
{
public:
   struct Entry
   {
      F32 x;
      F32 y;
      F32 f;
   };

   h2dGridOpenList();
   bool empty() const { return mHeap.size() <= 1; }
   void clear() { mHeap.setSize(1); }
   void push(const Entry& entry);
   // Removes and answers the entry with the smallest f (ties keep the left child's).
   Entry pop();

private:
   Vector<Entry> mHeap;
};

class h2dGridSearch
{
public:
   // Tile custom numbers: 0 passable, 1 to 9 passable at that extra cost, 10 blocked.
   static constexpr S32 BlockedNumber = 10;

   void resize(U32 width, U32 height);
   U32 getWidth() const { return mWidth; }
   U32 getHeight() const { return mHeight; }
   bool contains(S32 x, S32 y) const { return x >= 0 && y >= 0 && U32(x) < mWidth && U32(y) < mHeight; }
   h2dGridCell& cell(S32 x, S32 y) { return mCells[U32(x) + U32(y) * mWidth]; }
   const h2dGridCell& cell(S32 x, S32 y) const { return mCells[U32(x) + U32(y) * mWidth]; }

   // Opens the cell with no parent and no costs, and sets its passage from the tile's number
   // (any number outside 0 to 10 gives a passable cell without extra cost).
   void resetCell(S32 x, S32 y, S32 customNumber);
   // The passage of one cell from a weight, as the script's setWeight: 0 passable, 10 blocked,
   // 1 to 9 passable at that cost; any other weight only clears the cost.
   void setWeight(S32 x, S32 y, S32 weight);

   // Searches from start to destination over cells reset beforehand; true when the destination
   // was reached, its parents then leading back to the start. Start and destination must be
   // on the grid.
   bool search(const h2dGridTile& start, const h2dGridTile& destination, bool diagonals, bool cutCorners);
   h2dGridTile parentOf(const h2dGridTile& tile) const;

private:
   // The passage of a cell beside a diagonal step; outside the grid counts as blocked.
   bool passableAt(S32 x, S32 y) const { return contains(x, y) && cell(x, y).passable; }

   U32 mWidth = 0;
   U32 mHeight = 0;
   Vector<h2dGridCell> mCells;
   h2dGridOpenList mOpen;
};
