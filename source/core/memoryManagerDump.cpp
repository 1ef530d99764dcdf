// The 'memory free' statistics of the script function FreeMemoryDump: free blocks and their
// depths in the free trees of every heap, by size class. Blocks waiting in the threads' caches are free too:
// they count in their class's blocks, and add no depth since they are in no tree.
#include <cstdio>

#include "core/memoryManager.h"
#include "core/memoryManagerHeaps.h"
#include "core/memoryManagerThreadCache.h"
#include "platform/log.h"

using namespace MemoryHeap;

namespace
{
// Size classes bounded by 16 << i for the first 19; the last has no bound.
constexpr U32 SizeClassCount = 20;

struct SizeClass
{
   S32 bound = -1;
   U32 blocks = 0;     // in the tree
   U32 cached = 0;     // in the threads' caches
   U32 depthSum = 0;
   U32 maxDepth = 0;
   U32 minDepth = 1000;

   // One line: the label, the free blocks, and the depths, which describe the tree's blocks only.
   void print(const char* label) const
   {
      Log::printf("%s%d  Max Depth: %d  Min Depth: %d  Average Depth: %g", label, S32(blocks + cached), S32(maxDepth),
                  S32(blocks ? minDepth : 0), blocks ? F64(depthSum) / blocks : 0.0);
   }
};

// The first class whose bound is at least size.
SizeClass& classOf(U32 size, SizeClass* classes)
{
   U32 c = 0;
   while (c + 1 < SizeClassCount && U32(classes[c].bound) < size)
      c++;
   return classes[c];
}

void tallyNode(Ref ref, U32 depth, SizeClass* classes)
{
   if (ref == 0)
      return;
   const TreeNode* n = node(ref);
   U32 blocks = 0;
   for (Ref b = n->head; b; b = freeLinks(block(b))->nextFree)
      blocks++;
   SizeClass& sizeClass = classOf(n->size, classes);
   sizeClass.blocks += blocks;
   sizeClass.depthSum += blocks * depth;
   if (depth > sizeClass.maxDepth)
      sizeClass.maxDepth = depth;
   if (depth < sizeClass.minDepth)
      sizeClass.minDepth = depth;
   tallyNode(n->left, depth + 1, classes);
   tallyNode(n->right, depth + 1, classes);
}

} // namespace

void MemoryManager::freeMemoryDump()
{
   SizeClass classes[SizeClassCount];
   for (U32 i = 0; i < SizeClassCount; i++)
      classes[i].bound = (i + 1 < SizeClassCount) ? S32(16u << i) : -1;
   {
      // The trees are walked under their locks, and printed after they are released: printing
      // may allocate, which must not change a tree while it is being walked.
      EveryHeapLock lock;
      if (gArenaBase)
         for (const Heap& heap : gHeaps)
            tallyNode(heap.root, 1, classes);
      for (const ThreadCache* cache = threadCacheList(); cache; cache = cache->next)
         for (U32 c = 1; c < CacheClasses; c++)
            classOf(c * Unit, classes).cached += cachedCount(cache, c);
   }

   SizeClass total;
   for (const SizeClass& c : classes)
   {
      if (c.blocks + c.cached == 0)
         continue;
      char label[48];
      std::snprintf(label, sizeof(label), "Size: %d - Free blocks: ", c.bound);
      c.print(label);
      total.blocks += c.blocks;
      total.cached += c.cached;
      total.depthSum += c.depthSum;
      if (c.maxDepth > total.maxDepth)
         total.maxDepth = c.maxDepth;
      if (c.minDepth < total.minDepth)
         total.minDepth = c.minDepth;
   }
   total.print("Total free blocks: ");
}
