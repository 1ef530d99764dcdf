// The guillotine packer behind the image map's page packer: a page's free space as rectangles in
// the order a guillotine tree's leaves take from left to right, each cell placed in the first free
// rectangle of that order that holds it. The rectangles sit in a balanced tree that keeps, per
// subtree, the widest and the lowest free rectangle, so a placement costs a logarithmic time
// instead of a walk over every rectangle made before it.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class h2dGuillotinePacker
{
public:
   // One free rectangle covering the whole page.
   void reset(U32 width, U32 height);

   // Places a cell of that size in the first free rectangle that holds it, splitting the
   // rectangle across its shorter leftover first; the cell's corner, or false when nothing has
   // room. Between resets the heights asked for never decrease: a free rectangle lower than one
   // cell is of no use to any later one, and leaves the search for good.
   bool insert(U32 width, U32 height, U32& x, U32& y);

private:
   static constexpr U32 None = ~0u;

   enum State : U8
   {
      Free,
      Used,
      // Free, but lower than a cell already asked for.
      TooLow,
   };

   struct Node
   {
      U32 x, y, width, height;
      State state;
      U32 priority;
      U32 left, right, parent;
      // Over the free rectangles of the subtree: the largest width (-1 for none) and the smallest
      // height (above every U32 for none).
      S64 widest;
      S64 lowest;
   };

   U32 addNode(U32 x, U32 y, U32 width, U32 height);
   // Puts a new rectangle right after `at` in the order.
   void insertAfter(U32 at, U32 x, U32 y, U32 width, U32 height);
   void rotateUp(U32 at);
   void update(U32 at);
   void updateToRoot(U32 at);
   void setState(U32 at, State state);
   // Takes the free rectangles lower than height out of the search.
   void dropLowerThan(U32 height);
   U32 firstAtLeastAsWide(U32 width) const;

   Vector<Node> mNodes;
   U32 mRoot = None;
   U32 mRandom = 0;
   U32 mLastHeight = 0;
};
