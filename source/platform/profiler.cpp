// The profiler's blocks, its call-path tree and the push and pop that build it.
#include "platform/profiler.h"

#include <cstdlib>
#include <cstring>
#include <x86intrin.h>

#include "core/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"

// Times nested regions into a tree with one node per block and call path. While profiling is on, a
// push goes through enter, which finds or makes the block's child under the current node and steps
// down to it; the matching pop goes through leave, which adds the elapsed ticks to node, parent
// and block and steps back up. Reports and the on/off switch wait for depth 0, while reset drops
// the tree at once. Pushes and pops must pair up, innermost first.
std::atomic<ProfilerBlock*> ProfilerBlock::smFirst{nullptr};
Profiler* gProfiler = nullptr;

namespace
{
// The global profiler, built during static construction on the main thread.
Profiler gProfilerInstance;

// Nodes come from the runtime heap, so profiling the memory manager never re-enters it.
ProfilerData* newNode()
{
   // Zeroed memory gives null links and zero counts, so callers set only what differs.
   ProfilerData* node = static_cast<ProfilerData*>(std::calloc(1, sizeof(ProfilerData)));
   AssertISV(node, "Profiler - out of memory for a node");
   return node;
}

void clearNode(ProfilerData* node)
{
   node->mFirstChild = nullptr;
   node->mNextSibling = nullptr;
   node->mLastSeenProfiler = nullptr;
   std::memset(node->mChildHash, 0, sizeof(node->mChildHash));
   node->mSubDepth = 0;
   node->mInvokeCount = 0;
   node->mTotalTime = 0;
   node->mSubTime = 0;
}
} // namespace

ProfilerBlock::ProfilerBlock(const char* name)
{
   for (ProfilerBlock* walk = getFirst(); walk; walk = walk->mNextBlock)
      if (std::strcmp(walk->mName, name) == 0)
         Platform::breakIntoDebugger();
   mName = name;
   mNameHash = StringTable::hashString(name);
   mFirstProfilerData = nullptr;
   mTotalTime = 0;
   mSubTime = 0;
   mInvokeCount = 0;
   mEnabled = true;
   // Blocks of different sites may be constructed on several threads at once.
   ProfilerBlock* head = smFirst.load(std::memory_order_relaxed);
   // A failed exchange reloads head, so the link is set again before each try. Release order lets
   // a thread that reads the head through getFirst see the fields filled in above.
   do
      mNextBlock = head;
   while (!smFirst.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

U64 Profiler::readTicks()
{
   return __rdtsc();
}

Profiler::Profiler()
   : mCurrentProfilerData(nullptr), mProfileList(nullptr), mRoot(newNode()), mStackDepth(0), mSwitches{},
     mDumpFileName{}
{
   mCurrentProfilerData = mRoot;
   mRoot->mStartTime = readTicks();
   gProfiler = this;
   tProfiler = this;
}

Profiler::~Profiler()
{
   reset();
   std::free(mRoot);
   if (gProfiler == this)
      gProfiler = nullptr;
   if (tProfiler == this)
      tProfiler = nullptr;
}

void Profiler::reset()
{
   // nextEnable stays as it is: if set, profiling resumes at the next return to depth 0. Until
   // then pops of regions still open only lower the depth and touch no freed node.
   mSwitches.enabled = false;
   while (mProfileList)
   {
      ProfilerData* next = mProfileList->mNextProfilerData;
      std::free(mProfileList);
      mProfileList = next;
   }
   for (ProfilerBlock* walk = ProfilerBlock::getFirst(); walk; walk = walk->mNextBlock)
   {
      walk->mFirstProfilerData = nullptr;
      walk->mTotalTime = 0;
      walk->mSubTime = 0;
      walk->mInvokeCount = 0;
   }
   clearNode(mRoot);
   mCurrentProfilerData = mRoot;
}

ProfilerData* Profiler::findOrAddChild(ProfilerBlock* block)
{
   ProfilerData* parent = mCurrentProfilerData;
   if (parent->mLastSeenProfiler && parent->mLastSeenProfiler->mRoot == block)
      return parent->mLastSeenProfiler;

   // The bucket count is a power of two, so the mask keeps the low five bits: hash 77 gives bucket
   // 13.
   const U32 bucket = block->mNameHash & (ProfilerData::HashBuckets - 1);
   for (ProfilerData* walk = parent->mChildHash[bucket]; walk; walk = walk->mNextHash)
      if (walk->mRoot == block)
         return walk;

   ProfilerData* node = newNode();
   node->mRoot = block;
   node->mHash = block->mNameHash;
   node->mParent = parent;
   node->mNextForRoot = block->mFirstProfilerData;
   block->mFirstProfilerData = node;
   node->mNextProfilerData = mProfileList;
   mProfileList = node;
   node->mNextHash = parent->mChildHash[bucket];
   parent->mChildHash[bucket] = node;
   node->mNextSibling = parent->mFirstChild;
   parent->mFirstChild = node;
   return node;
}

void Profiler::enter(ProfilerBlock* block)
{
   // Such a region gets no node; its time stays with the current one. A entered three times in a
   // row leaves mSubDepth at 2: two pops bring it to 0 and the third closes A.
   if (!block->mEnabled || mCurrentProfilerData->mRoot == block)
   {
      mCurrentProfilerData->mSubDepth++;
      return;
   }
   ProfilerData* node = findOrAddChild(block);
   block->mInvokeCount++;
   node->mInvokeCount++;
   // Read after the look-up, so the cost of finding or allocating the node falls to the parent.
   node->mStartTime = readTicks();
   mCurrentProfilerData->mLastSeenProfiler = node;
   mCurrentProfilerData = node;
}

void Profiler::leave()
{
   mStackDepth--;
   if (mSwitches.enabled)
   {
      ProfilerData* node = mCurrentProfilerData;
      if (node->mSubDepth > 0)
      {
         node->mSubDepth--;
         return;
      }
      // The whole 64-bit difference: a 32-bit one wraps within a second or two on current
      // processors.
      const F64 elapsed = F64(readTicks() - node->mStartTime);
      ProfilerData* parent = node->mParent;
      node->mTotalTime += elapsed;
      parent->mSubTime += elapsed;
      node->mRoot->mTotalTime += elapsed;
      // The root has no block. If A takes 100 ticks and its child B 30, A's own time is 70.
      if (parent->mRoot)
         parent->mRoot->mSubTime += elapsed;
      mCurrentProfilerData = parent;
   }
   if (mStackDepth == 0)
   {
      if (mSwitches.dumpToConsole || mSwitches.dumpToFile)
      {
         dump();
         mRoot->mStartTime = readTicks();
      }
      // Restarts the root's clock, so the time spent switched off stays out of the next report.
      if (!mSwitches.enabled && mSwitches.nextEnable)
         mRoot->mStartTime = readTicks();
      mSwitches.enabled = mSwitches.nextEnable;
   }
}

void Profiler::dumpToConsole()
{
   mSwitches.dumpToConsole = true;
   mSwitches.dumpToFile = false;
   mDumpFileName[0] = 0;
}

void Profiler::dumpToFile(const char* fileName)
{
   mSwitches.dumpToFile = true;
   mSwitches.dumpToConsole = false;
   strCopyN(mDumpFileName, fileName, MaxDumpFileNameLength);
   mDumpFileName[MaxDumpFileNameLength] = 0;
}

void Profiler::enableMarker(const char* marker, bool enabled)
{
   reset();
   const U32 length = strLength(marker);
   if (length == 0)
      return;
   const bool prefix = marker[length - 1] == '*';
   // "Net*" compares three characters; "*" alone compares none and so matches every block.
   const U32 compareLength = prefix ? length - 1 : length;
   for (ProfilerBlock* walk = ProfilerBlock::getFirst(); walk; walk = walk->mNextBlock)
   {
      const bool matches = prefix ? std::strncmp(walk->mName, marker, compareLength) == 0
                                  : std::strcmp(walk->mName, marker) == 0;
      if (matches)
         walk->mEnabled = enabled;
   }
}
