// The 'memory free' statistics of the script function FreeMemoryDump: free blocks and their
// depths in the free tree, by size class.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/memoryManager.h"
#include "core/memoryManagerHeap.h"

using namespace MemoryHeap;

namespace
{
// Size classes bounded by 16 << i for the first 19; the last has no bound.
constexpr U32 SizeClassCount = 20;

struct SizeClass
{
   S32 bound = -1;
   U32 blocks = 0;
   U32 depthSum = 0;
   U32 maxDepth = 0;
   U32 minDepth = 1000;
};

void tallyNode(Ref ref, U32 depth, SizeClass* classes)
{
   if (ref == 0)
      return;
   const TreeNode* n = node(ref);
   U32 blocks = 0;
   for (Ref b = n->head; b; b = freeLinks(block(b))->nextFree)
      blocks++;
   U32 c = 0;
   while (c + 1 < SizeClassCount && U32(classes[c].bound) < n->size)
      c++;
   classes[c].blocks += blocks;
   classes[c].depthSum += blocks * depth;
   if (depth > classes[c].maxDepth)
      classes[c].maxDepth = depth;
   if (depth < classes[c].minDepth)
      classes[c].minDepth = depth;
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
      // The tree is walked under the lock, and printed after it is released: printing may
      // allocate, which must not change the tree while it is being walked.
      HeapLock lock;
      if (gArenaBase)
         tallyNode(treeRoot(), 1, classes);
   }

   SizeClass total;
   for (const SizeClass& c : classes)
   {
      if (c.blocks == 0)
         continue;
      Con::printf("Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", c.bound, S32(c.blocks),
               S32(c.maxDepth), S32(c.minDepth), F64(c.depthSum) / c.blocks);
      total.blocks += c.blocks;
      total.depthSum += c.depthSum;
      if (c.maxDepth > total.maxDepth)
         total.maxDepth = c.maxDepth;
      if (c.minDepth < total.minDepth)
         total.minDepth = c.minDepth;
   }
   Con::printf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", S32(total.blocks),
            S32(total.maxDepth), S32(total.minDepth), total.blocks ? F64(total.depthSum) / total.blocks : 0.0);
}

ConsoleFunctionGroupBegin(Memory, "Memory manager utility functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1,
                "() Use the freeMemoryDump function to dump the current 'memory free' statistics to the "
                "console.\nThis does not print how much memory is free, but rather an analysis of 'free "
                "chunks' of memory\n@return No return value.")
{
   MemoryManager::freeMemoryDump();
}

ConsoleFunctionGroupEnd(Memory);
