// The guillotine packer's free rectangles in a tree kept balanced by random priorities (a treap),
// ordered as the guillotine tree's leaves, with the subtree summaries its searches follow.
#include "H2D/images/h2dGuillotinePacker.h"

#include <algorithm>
#include <limits>

#include "platform/platformAssert.h"

namespace
{
constexpr S64 NoWidth = -1;
constexpr S64 NoHeight = std::numeric_limits<S64>::max();
} // namespace

void h2dGuillotinePacker::reset(U32 width, U32 height)
{
   mNodes.setSize(0);
   // The same priorities for every page: the tree's shape then never depends on what came before.
   mRandom = 0x9E3779B9u;
   mLastHeight = 0;
   mRoot = addNode(0, 0, width, height);
}

U32 h2dGuillotinePacker::addNode(U32 x, U32 y, U32 width, U32 height)
{
   // xorshift32: any spread of priorities keeps the tree's expected depth logarithmic.
   mRandom ^= mRandom << 13;
   mRandom ^= mRandom >> 17;
   mRandom ^= mRandom << 5;
   const U32 at = mNodes.size();
   mNodes.push_back({x, y, width, height, Free, mRandom, None, None, None, S64(width), S64(height)});
   return at;
}

void h2dGuillotinePacker::update(U32 at)
{
   Node& node = mNodes[at];
   node.widest = node.state == Free ? S64(node.width) : NoWidth;
   node.lowest = node.state == Free ? S64(node.height) : NoHeight;
   for (const U32 child : {node.left, node.right})
      if (child != None)
      {
         node.widest = std::max(node.widest, mNodes[child].widest);
         node.lowest = std::min(node.lowest, mNodes[child].lowest);
      }
}

void h2dGuillotinePacker::updateToRoot(U32 at)
{
   for (; at != None; at = mNodes[at].parent)
      update(at);
}

void h2dGuillotinePacker::setState(U32 at, State state)
{
   mNodes[at].state = state;
   updateToRoot(at);
}

void h2dGuillotinePacker::rotateUp(U32 at)
{
   const U32 parent = mNodes[at].parent;
   const U32 grand = mNodes[parent].parent;
   if (mNodes[parent].left == at)
   {
      const U32 moved = mNodes[at].right;
      mNodes[parent].left = moved;
      if (moved != None)
         mNodes[moved].parent = parent;
      mNodes[at].right = parent;
   }
   else
   {
      const U32 moved = mNodes[at].left;
      mNodes[parent].right = moved;
      if (moved != None)
         mNodes[moved].parent = parent;
      mNodes[at].left = parent;
   }
   mNodes[parent].parent = at;
   mNodes[at].parent = grand;
   if (grand == None)
      mRoot = at;
   else if (mNodes[grand].left == parent)
      mNodes[grand].left = at;
   else
      mNodes[grand].right = at;
   update(parent);
   update(at);
}

void h2dGuillotinePacker::insertAfter(U32 at, U32 x, U32 y, U32 width, U32 height)
{
   const U32 added = addNode(x, y, width, height);
   // The next place in the order: the right child, or the leftmost place under it.
   U32 parent = at;
   if (mNodes[parent].right == None)
      mNodes[parent].right = added;
   else
   {
      parent = mNodes[parent].right;
      while (mNodes[parent].left != None)
         parent = mNodes[parent].left;
      mNodes[parent].left = added;
   }
   mNodes[added].parent = parent;
   while (mNodes[added].parent != None && mNodes[mNodes[added].parent].priority < mNodes[added].priority)
      rotateUp(added);
   updateToRoot(added);
}

void h2dGuillotinePacker::dropLowerThan(U32 height)
{
   while (mNodes[mRoot].lowest < S64(height))
   {
      U32 at = mRoot;
      for (;;)
      {
         const Node& node = mNodes[at];
         if (node.left != None && mNodes[node.left].lowest < S64(height))
            at = node.left;
         else if (node.state == Free && node.height < height)
            break;
         else
            at = node.right;
      }
      setState(at, TooLow);
   }
}

U32 h2dGuillotinePacker::firstAtLeastAsWide(U32 width) const
{
   if (mNodes[mRoot].widest < S64(width))
      return None;
   U32 at = mRoot;
   for (;;)
   {
      const Node& node = mNodes[at];
      if (node.left != None && mNodes[node.left].widest >= S64(width))
         at = node.left;
      else if (node.state == Free && node.width >= width)
         return at;
      else
         at = node.right;
   }
}

bool h2dGuillotinePacker::insert(U32 width, U32 height, U32& x, U32& y)
{
   AssertFatal(height >= mLastHeight, "h2dGuillotinePacker::insert - heights must not decrease between resets");
   mLastHeight = height;
   dropLowerThan(height);
   const U32 at = firstAtLeastAsWide(width);
   if (at == None)
      return false;
   // Split until the rectangle is the cell: its first part keeps its place in the order (and the
   // corner), the rest follows it.
   for (;;)
   {
      const Node node = mNodes[at];
      if (width == node.width && height == node.height)
      {
         setState(at, Used);
         x = node.x;
         y = node.y;
         return true;
      }
      Node& first = mNodes[at];
      if (node.height - height < node.width - width)
      {
         first.width = width;
         insertAfter(at, node.x + width, node.y, node.width - width, node.height);
      }
      else
      {
         first.height = height;
         insertAfter(at, node.x, node.y + height, node.width, node.height - height);
      }
      updateToRoot(at);
   }
}
