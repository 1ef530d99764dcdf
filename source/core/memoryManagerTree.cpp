// The memory manager's free trees, one per heap: a red-black tree with one node per distinct
// free size, each node holding the list of free blocks of its size, and the heap's pool of
// spare nodes. Every tree ends in the same nil node, which is only ever read: the delete keeps
// track of the removed position's parent itself rather than parking it in the nil node, so
// that heaps working at once under their own locks share nothing.
//
// Sizes up to 64 KB also have a direct index (memoryManagerSizeIndex.h) that shortcuts the
// walks: the tree stays complete, and every node found, and every place a new node is hung,
// is the one a walk from the root would reach.
#include "core/memoryManagerHeaps.h"

using namespace MemoryHeap;

namespace
{
// Reference 0 is the nil node; the root starts there.
constexpr Ref Nil = 0;

Ref takeNode(Heap& heap)
{
   if (heap.spareNodes == Nil)
   {
      // A node page threads all its nodes onto the spare list at once.
      Page* page = takePage(heap, NodePageDataSize);
      if (!page)
         outOfMemory();
      const Ref first = refOf(page->data);
      constexpr U32 step = sizeof(TreeNode) / Unit;
      for (U32 i = 0; i < NodesPerPage; i++)
         node(first + i * step)->parent = (i + 1 < NodesPerPage) ? first + (i + 1) * step : Nil;
      heap.spareNodes = first;
   }
   const Ref ref = heap.spareNodes;
   heap.spareNodes = node(ref)->parent;
   return ref;
}

void releaseNode(Heap& heap, Ref ref)
{
   if (SizeIndex::covers(node(ref)->size))
      heap.sizes.set(node(ref)->size, Nil);
   node(ref)->parent = heap.spareNodes;
   heap.spareNodes = ref;
}

bool isBlack(Ref ref)
{
   return node(ref)->colour == Black;
}

// Puts child where the parent's link to old pointed (or at the root).
void replaceChild(Heap& heap, Ref parent, Ref old, Ref child)
{
   if (parent == Nil)
      heap.root = child;
   else if (node(parent)->left == old)
      node(parent)->left = child;
   else
      node(parent)->right = child;
}

// Rotates x down to the left (toLeft) or the right, lifting its other child into its place.
void rotate(Heap& heap, Ref x, bool toLeft)
{
   TreeNode* xn = node(x);
   const Ref y = toLeft ? xn->right : xn->left;
   TreeNode* yn = node(y);
   const Ref inner = toLeft ? yn->left : yn->right;
   (toLeft ? xn->right : xn->left) = inner;
   if (inner != Nil)
      node(inner)->parent = x;
   yn->parent = xn->parent;
   replaceChild(heap, xn->parent, x, y);
   (toLeft ? yn->left : yn->right) = x;
   xn->parent = y;
}

void insertFixup(Heap& heap, Ref z)
{
   while (!isBlack(node(z)->parent))
   {
      const Ref parent = node(z)->parent;
      const Ref grandparent = node(parent)->parent;
      const bool parentIsLeft = parent == node(grandparent)->left;
      const Ref uncle = parentIsLeft ? node(grandparent)->right : node(grandparent)->left;
      if (!isBlack(uncle))
      {
         node(parent)->colour = Black;
         node(uncle)->colour = Black;
         node(grandparent)->colour = Red;
         z = grandparent;
         continue;
      }
      if (z == (parentIsLeft ? node(parent)->right : node(parent)->left))
      {
         z = parent;
         rotate(heap, z, parentIsLeft);
      }
      const Ref top = node(z)->parent;
      node(top)->colour = Black;
      node(node(top)->parent)->colour = Red;
      rotate(heap, node(top)->parent, !parentIsLeft);
   }
   node(heap.root)->colour = Black;
}

// x (possibly the nil node) has taken a removed black node's place under parent.
void deleteFixup(Heap& heap, Ref x, Ref parent)
{
   while (x != heap.root && isBlack(x))
   {
      const bool isLeft = x == node(parent)->left;
      Ref sibling = isLeft ? node(parent)->right : node(parent)->left;
      if (!isBlack(sibling))
      {
         node(sibling)->colour = Black;
         node(parent)->colour = Red;
         rotate(heap, parent, isLeft);
         sibling = isLeft ? node(parent)->right : node(parent)->left;
      }
      const Ref nearNephew = isLeft ? node(sibling)->left : node(sibling)->right;
      const Ref farNephew = isLeft ? node(sibling)->right : node(sibling)->left;
      if (isBlack(nearNephew) && isBlack(farNephew))
      {
         node(sibling)->colour = Red;
         x = parent;
         parent = node(x)->parent;
         continue;
      }
      if (isBlack(farNephew))
      {
         node(nearNephew)->colour = Black;
         node(sibling)->colour = Red;
         rotate(heap, sibling, !isLeft);
         sibling = isLeft ? node(parent)->right : node(parent)->left;
      }
      node(sibling)->colour = node(parent)->colour;
      node(parent)->colour = Black;
      node(isLeft ? node(sibling)->right : node(sibling)->left)->colour = Black;
      rotate(heap, parent, isLeft);
      x = heap.root;
   }
   if (x != Nil)
      node(x)->colour = Black;
}

// Links child (possibly the nil node) under parent.
void setParent(Ref child, Ref parent)
{
   if (child != Nil)
      node(child)->parent = parent;
}

// Takes z out of the tree. Nodes are moved, never copied, because free blocks point to them.
void deleteNode(Heap& heap, Ref z)
{
   TreeNode* zn = node(z);
   Ref x;
   Ref xParent;
   U32 removedColour = zn->colour;
   if (zn->left == Nil || zn->right == Nil)
   {
      x = (zn->left == Nil) ? zn->right : zn->left;
      xParent = zn->parent;
      setParent(x, xParent);
      replaceChild(heap, zn->parent, z, x);
   }
   else
   {
      Ref y = zn->right;
      while (node(y)->left != Nil)
         y = node(y)->left;
      TreeNode* yn = node(y);
      removedColour = yn->colour;
      x = yn->right;
      if (yn->parent == z)
         xParent = y;
      else
      {
         xParent = yn->parent;
         setParent(x, xParent);
         replaceChild(heap, yn->parent, y, x);
         yn->right = zn->right;
         node(yn->right)->parent = y;
      }
      yn->parent = zn->parent;
      replaceChild(heap, zn->parent, z, y);
      yn->left = zn->left;
      node(yn->left)->parent = y;
      yn->colour = zn->colour;
   }
   if (removedColour == Black)
      deleteFixup(heap, x, xParent);
   releaseNode(heap, z);
}

// Puts b at the tail of the list of the node of its size.
void appendToList(BlockHeader* b, Ref ref)
{
   TreeNode* n = node(ref);
   FreeLinks* links = freeLinks(b);
   links->nextFree = 0;
   links->prevFree = n->tail;
   links->node = ref;
   freeLinks(block(n->tail))->nextFree = refOf(b);
   n->tail = refOf(b);
}

// Where a new node of the size hangs (its parent and side), or the node of that size when the
// tree has one already. An indexed size takes its place from its neighbours in size: the
// largest smaller size when that node has no right child, else the smallest larger one, whose
// left child is then free. Only when a neighbour is unknown to the index does it walk.
Ref findPlace(const Heap& heap, U32 size, Ref& parent, bool& left)
{
   if (SizeIndex::covers(size))
   {
      if (const Ref existing = heap.sizes.nodeOf(size))
         return existing;
      const Ref smaller = heap.sizes.below(size);
      if (smaller != Nil && node(smaller)->right == Nil)
      {
         parent = smaller;
         left = false;
         return Nil;
      }
      const Ref larger = size < SizeIndex::Limit ? heap.sizes.atOrAbove(size + Unit) : Nil;
      if (larger != Nil)
      {
         parent = larger;
         left = true;
         return Nil;
      }
   }
   parent = Nil;
   left = false;
   for (Ref walk = heap.root; walk != Nil;)
   {
      const TreeNode* wn = node(walk);
      if (size == wn->size)
         return walk;
      parent = walk;
      left = size < wn->size;
      walk = left ? wn->left : wn->right;
   }
   return Nil;
}
} // namespace

void MemoryHeap::insertFree(Heap& heap, BlockHeader* b)
{
   Ref parent;
   bool left;
   if (const Ref existing = findPlace(heap, b->size, parent, left))
   {
      appendToList(b, existing);
      return;
   }
   const Ref blockRef = refOf(b);
   FreeLinks* links = freeLinks(b);
   links->nextFree = 0;
   links->prevFree = 0;
   const Ref z = takeNode(heap);
   links->node = z;
   TreeNode* zn = node(z);
   zn->size = b->size;
   zn->parent = parent;
   zn->left = Nil;
   zn->right = Nil;
   zn->colour = Red;
   zn->head = blockRef;
   zn->tail = blockRef;
   if (parent == Nil)
      heap.root = z;
   else if (left)
      node(parent)->left = z;
   else
      node(parent)->right = z;
   if (SizeIndex::covers(b->size))
      heap.sizes.set(b->size, z);
   insertFixup(heap, z);
}

void MemoryHeap::removeFree(Heap& heap, BlockHeader* b)
{
   const FreeLinks* links = freeLinks(b);
   TreeNode* n = node(links->node);
   if (links->prevFree)
      freeLinks(block(links->prevFree))->nextFree = links->nextFree;
   else
      n->head = links->nextFree;
   if (links->nextFree)
      freeLinks(block(links->nextFree))->prevFree = links->prevFree;
   else
      n->tail = links->prevFree;
   if (n->head == 0)
      deleteNode(heap, links->node);
}

BlockHeader* MemoryHeap::findBestFit(Heap& heap, U32 size)
{
   if (SizeIndex::covers(size))
   {
      if (const Ref ref = heap.sizes.atOrAbove(size))
         return block(node(ref)->head);
   }
   Ref candidate = Nil;
   Ref walk = heap.root;
   while (walk != Nil)
   {
      const TreeNode* wn = node(walk);
      if (wn->size == size)
         return block(wn->head);
      if (wn->size < size)
         walk = wn->right;
      else
      {
         candidate = walk;
         walk = wn->left;
      }
   }
   return candidate == Nil ? nullptr : block(node(candidate)->head);
}
