// Introspection of the memory manager: block details, free-tree queries and the full
// consistency check of every heap's pages, blocks, free lists, tree and spare nodes.
#include "core/memoryManager.h"
#include "core/memoryManagerHeaps.h"
#include "core/memoryManagerThreadCache.h"
#include "platform/platformAssert.h"

using namespace MemoryHeap;

namespace
{
// A red-black tree over 2^32 sizes is never deeper than this.
constexpr U32 MaxTreeDepth = 2 * 32 + 2;

// FlagMoved is accepted only on top of FlagInUse or FlagArray, so a free or cached block that
// still carries it is reported as broken.
bool validFlags(U32 flags)
{
   return flags == FlagFree || flags == FlagCached || flags == FlagInUse || flags == FlagArray ||
          flags == (FlagInUse | FlagMoved) || flags == (FlagArray | FlagMoved);
}

// Adds up the list lengths of the subtree at ref by recursion. A node stands for one size and
// chains all its free blocks from head, so counting nodes alone would give too few. The caller
// must hold the locks, since the lists are followed unchecked.
U32 countListed(Ref ref)
{
   if (ref == 0)
      return 0;
   U32 count = 0;
   for (Ref b = node(ref)->head; b; b = freeLinks(block(b))->nextFree)
      count++;
   return count + countListed(node(ref)->left) + countListed(node(ref)->right);
}

// Counts the same things by two routes and compares them: free blocks by pages and by lists, nodes
// by tree and by node pages, cached blocks by flags and by the caches' counts. The page walk comes
// first in each heap because its totals bound the later walks, which lets those end even on a
// circular list.
class HeapChecker
{
public:
   const char* run()
   {
      // The arena is reserved when the first page is taken; before that node(0) has no memory
      // behind it.
      if (!gArenaBase)
         return nullptr;
      // All heaps share this node as their missing child, and checkSubtree reads a child's colour
      // without testing for 0.
      if (node(0)->colour != Black)
         return "the nil node is not black";
      for (const Heap& heap : gHeaps)
         if (const char* failure = checkHeap(heap))
            return failure;
      if (const char* failure = checkOwnCache())
         return failure;
      // Compared only after the loop over the heaps, because the total covers the cached blocks of
      // all of them.
      const U32 cached = countCachedBlocks();
      if (cached != mCachedBlocks)
         return formatToScratch("%u cached blocks in pages but %u in the thread caches", mCachedBlocks, cached);
      return checkMapped();
   }

private:
   // One heap: its pages and blocks, its tree, its size index and its spare nodes.
   const char* checkHeap(const Heap& heap)
   {
      // mCachedBlocks is left out on purpose: it keeps growing from heap to heap until run
      // compares it.
      mFreeBlocks = mListedBlocks = mTreeNodes = mIndexedNodes = mNodePages = 0;
      if (const char* failure = checkPages(heap))
         return failure;
      const Ref root = heap.root;
      if (root && (node(root)->colour != Black || node(root)->parent != 0))
         return "the root is not black or has a parent";
      // The bounds are exclusive, so 0 and 2^32 admit every nonzero U32 size. The upper one needs
      // U64, as U32_MAX + 1 would wrap to 0 in 32 bits.
      if (checkSubtree(root, 0, 0, U64(U32_MAX) + 1, 1) < 0)
         return mFailure;
      if (const char* failure = checkSizeIndex(heap.sizes))
         return failure;
      // checkList has already stopped at a surplus, so a difference here means that some free
      // block of a page is in no list.
      if (mListedBlocks != mFreeBlocks)
         return formatToScratch("%u free blocks in pages but %u in the free lists", mFreeBlocks, mListedBlocks);
      U32 spare = 0;
      // Spare nodes are chained through their parent field. The bound ends a circular chain at one
      // more than the node pages can hold, which the comparison below then rejects.
      for (Ref ref = heap.spareNodes; ref && spare <= mNodePages * NodesPerPage; ref = node(ref)->parent)
         spare++;
      if (spare + mTreeNodes != mNodePages * NodesPerPage)
         return formatToScratch("%u spare and %u tree nodes in %u node pages", spare, mTreeNodes, mNodePages);
      return nullptr;
   }

   const char* checkPages(const Heap& heap)
   {
      for (Page* page = heap.pages; page; page = page->next)
      {
         if (&heapOf(page) != &heap)
            return formatToScratch("page %p: outside its heap's part of the arena", static_cast<void*>(page));
         if (page->data != reinterpret_cast<U8*>(page) + PageHeaderSize)
            return formatToScratch("page %p: data pointer", static_cast<void*>(page));
         // A page without a first block holds tree nodes instead of blocks.
         if (!page->firstBlock)
         {
            if (page->totalSize != NodePageDataSize + PageHeaderSize)
               return formatToScratch("node page %p: size %u", static_cast<void*>(page), page->totalSize);
            mNodePages++;
            continue;
         }
         if (reinterpret_cast<U8*>(page->firstBlock) != page->data)
            return formatToScratch("page %p: first block", static_cast<void*>(page));
         if (const char* failure = checkBlocks(page))
            return failure;
      }
      return nullptr;
   }

   // Walks the page's blocks in address order. A size is checked before the block's end is relied
   // on, and the next link before it is followed, so each step moves forward and stays within the
   // page.
   const char* checkBlocks(const Page* page)
   {
      const U8* pageEnd = reinterpret_cast<const U8*>(page) + page->totalSize;
      Ref prev = 0;
      bool prevFree = false;
      for (BlockHeader* b = page->firstBlock;; b = block(b->next))
      {
         void* p = payloadOf(b);
         const U8* end = static_cast<U8*>(p) + b->size;
         if (loadPrev(b) != prev)
            return formatToScratch("block %p: previous link", p);
         if (b->size == 0 || b->size % Unit != 0 || end > pageEnd)
            return formatToScratch("block %p: payload size %u", p, b->size);
         const U32 flags = loadFlags(b);
         if (!validFlags(flags))
            return formatToScratch("block %p: flags %u", p, flags);
         const bool isFree = flags == FlagFree;
         mCachedBlocks += flags == FlagCached;
         // Only free blocks must have been merged with each other. A cached block may lie beside a
         // free or another cached one, since it merges only once it goes back to its tree.
         if (isFree && prevFree)
            return formatToScratch("block %p: free and next to a free block", p);
         if (isFree)
         {
            mFreeBlocks++;
            // This checks the way from block to node; checkList checks the way from node to block.
            if (node(freeLinks(b)->node)->size != b->size)
               return formatToScratch("free block %p: its node is not of its size", p);
         }
         if (end == pageEnd)
            return b->next == 0 ? nullptr : formatToScratch("block %p: next link past the page's end", p);
         // The next header must start exactly where this payload ends, which rules out both gaps
         // and overlaps.
         if (b->next != refOf(end))
            return formatToScratch("block %p: next link", p);
         prev = refOf(b);
         prevFree = isFree;
      }
   }

   // Every block of the calling thread's cache is marked cached and of its class's size (or 16
   // more, when the rest of a split was too small to leave), and each class's count and the
   // cache's bytes add up.
   const char* checkOwnCache()
   {
      const ThreadCache* cache = ownThreadCache();
      if (!cache)
         return nullptr;
      U64 bytes = 0;
      for (U32 c = 1; c < CacheClasses; c++)
      {
         U32 count = 0;
         // The link to the next cached block lies in the first bytes of the payload, one reference
         // past the header.
         for (Ref ref = cache->head[c]; ref; ref = *static_cast<const Ref*>(at(ref + 1)))
         {
            const BlockHeader* b = block(ref);
            // The count is tested first, so a circular list stops at one block more than the class
            // claims.
            if (++count > cache->count[c] || b->flags != FlagCached || b->size / Unit != c)
               return formatToScratch("thread cache class %u: block %p is wrong or over the count", c * Unit,
                                      at(ref + 1));
            bytes += b->size;
         }
         if (count != cache->count[c])
            return formatToScratch("thread cache class %u: %u blocks, count %u", c * Unit, count, cache->count[c]);
      }
      return bytes == cache->bytes ? nullptr : "thread cache bytes do not add up";
   }

   // Every indexed size with a node names that node, and no other size names one; the nearest
   // present size at or above each size is that size itself.
   const char* checkSizeIndex(const SizeIndex& sizes)
   {
      U32 indexed = 0;
      for (U32 size = Unit; size <= SizeIndex::Limit; size += Unit)
      {
         const Ref ref = sizes.nodeOf(size);
         if (!ref)
            continue;
         indexed++;
         // The second test exercises the index's search as well as its direct entry.
         if (node(ref)->size != size || sizes.atOrAbove(size) != ref)
            return formatToScratch("size index entry of size %u is wrong", size);
      }
      // checkSubtree has shown that each tree node of an indexed size is in the index, so equal
      // counts leave no room for a stale entry. With three sizes indexed and two such nodes, one
      // entry names a node outside the tree.
      return indexed == mIndexedNodes ? nullptr
                                      : formatToScratch("%u sizes indexed, %u tree nodes of indexed sizes", indexed,
                                                        mIndexedNodes);
   }

   // Follows one node's doubly linked list, checking each back link against the block just visited
   // and finally the tail. A node may not stay in the tree with an empty list.
   const char* checkList(Ref ref)
   {
      const TreeNode* n = node(ref);
      Ref prev = 0;
      Ref b = n->head;
      if (!b)
         return formatToScratch("tree node of size %u has no blocks", n->size);
      for (; b; b = freeLinks(block(b))->nextFree)
      {
         const BlockHeader* header = block(b);
         const FreeLinks* links = freeLinks(block(b));
         // The count runs on over all lists of the heap, so a cycle in any of them soon exceeds
         // the page total.
         if (++mListedBlocks > mFreeBlocks)
            return "more blocks in the free lists than free blocks in pages";
         if (header->flags != FlagFree || header->size != n->size || links->node != ref || links->prevFree != prev ||
             &heapOf(header) != &heapOf(n))
            return formatToScratch("listed block %p of size %u: not free, wrong size, broken links or another heap's",
                                   at(b + 1),
                                   n->size);
         prev = b;
      }
      return n->tail == prev ? nullptr : formatToScratch("tree node of size %u: tail", n->size);
   }

   // The black height of the subtree at ref (sizes strictly between low and high), or -1 with
   // mFailure set.
   S32 checkSubtree(Ref ref, Ref parent, U64 low, U64 high, U32 depth)
   {
      if (ref == 0)
         return 1;
      const TreeNode* n = node(ref);
      // Tested before going deeper, so that child links forming a loop cannot recurse without end.
      if (depth > MaxTreeDepth)
         return fail(formatToScratch("tree deeper than %u", MaxTreeDepth));
      mTreeNodes++;
      if (SizeIndex::covers(n->size))
      {
         mIndexedNodes++;
         if (heapOf(at(ref)).sizes.nodeOf(n->size) != ref)
            return fail(formatToScratch("tree node of size %u is not in the size index", n->size));
      }
      if (n->parent != parent)
         return fail(formatToScratch("tree node of size %u: parent link", n->size));
      // The bounds come from all ancestors, not just the parent. Under a root of 64 with left
      // child 32, a right child of 80 below the 32 is in order with its parent but fails against
      // the upper bound of 64.
      if (n->size <= low || n->size >= high)
         return fail(formatToScratch("tree node of size %u out of order", n->size));
      if (n->colour != Red && n->colour != Black)
         return fail(formatToScratch("tree node of size %u: colour %u", n->size, n->colour));
      if (n->colour == Red && (node(n->left)->colour != Black || node(n->right)->colour != Black))
         return fail(formatToScratch("red tree node of size %u has a red child", n->size));
      if (const char* failure = checkList(ref))
         return fail(failure);
      // On failure mFailure is already set, so -1 is passed up without replacing the first
      // description.
      const S32 left = checkSubtree(n->left, ref, low, n->size, depth + 1);
      if (left < 0)
         return -1;
      const S32 right = checkSubtree(n->right, ref, n->size, high, depth + 1);
      if (right < 0)
         return -1;
      if (left != right)
         return fail(formatToScratch("tree node of size %u: black heights %d and %d", n->size, left, right));
      // A missing child counts 1 and a red node adds nothing. A red leaf therefore returns 1, and
      // a black root over two red leaves returns 2.
      return left + (n->colour == Black ? 1 : 0);
   }

   S32 fail(const char* failure)
   {
      mFailure = failure;
      return -1;
   }

   U32 mFreeBlocks = 0;
   U32 mCachedBlocks = 0;
   U32 mListedBlocks = 0;
   U32 mTreeNodes = 0;
   U32 mIndexedNodes = 0;
   U32 mNodePages = 0;
   const char* mFailure = nullptr;
};
} // namespace

// Holds every heap's lock so that the neighbours cannot be split or merged while their links are
// read. A link of 0 marks the page's end and becomes null.
MemoryManager::BlockInfo MemoryManager::getBlockInfo(const void* p)
{
   EveryHeapLock lock;
   BlockHeader* b = headerOf(p);
   const Ref prev = loadPrev(b);
   return {b->size, loadFlags(b), isArenaPayload(p) ? U32(&heapOf(b) - gHeaps) : HeapCount, prev ? payloadOf(block(prev)) : nullptr,
           b->next ? payloadOf(block(b->next)) : nullptr};
}

// Sizes grow to the right, so the rightmost node of each tree holds that heap's largest size.
// Blocks in the thread caches are not considered.
U32 MemoryManager::getLargestFreeSize()
{
   EveryHeapLock lock;
   U32 largest = 0;
   for (const Heap& heap : gHeaps)
   {
      Ref ref = heap.root;
      while (ref && node(ref)->right)
         ref = node(ref)->right;
      if (ref && node(ref)->size > largest)
         largest = node(ref)->size;
   }
   return largest;
}

U32 MemoryManager::getFreeBlockCount()
{
   EveryHeapLock lock;
   U32 count = countCachedBlocks();
   if (gArenaBase)
      for (const Heap& heap : gHeaps)
         count += countListed(heap.root);
   return count;
}

U32 MemoryManager::getAllocationCount()
{
   RegistryLock lock;
   return countedAllocations();
}

void MemoryManager::setThreadCacheLimit(U32 bytes)
{
   limitOwnThreadCache(bytes);
}

// Each call uses a new HeapChecker, because the cached-block total must start from zero.
const char* MemoryManager::checkHeap()
{
   EveryHeapLock lock;
   return HeapChecker().run();
}
