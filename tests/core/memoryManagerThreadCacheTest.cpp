// The memory manager's per-thread caches and its mapped large blocks: freed small blocks wait
// in the freeing thread's cache and serve the next allocations, a cached block still counts as
// free and cannot be freed twice, caches are bounded and go back to the tree when their thread
// ends, blocks cross threads, and large blocks are given back to the system.
#include <gtest/gtest.h>

#ifndef QUORREL_SYSTEM_ALLOCATOR

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/memory.h"
#include "core/memoryManager.h"
#include "core/memoryManagerThreadCache.h"
#include "platform/threads/thread.h"
#include "support/consoleCapture.h"

namespace
{
using MemoryManager::BlockCached;
using MemoryManager::BlockFree;
using MemoryManager::BlockInUse;
using MemoryManager::getBlockInfo;

constexpr std::size_t MB = 1024 * 1024;

std::string heapFailure()
{
   const char* failure = MemoryManager::checkHeap();
   return failure ? failure : "";
}

// Starts the test with the calling thread's cache empty and at its default bound.
void emptyOwnCache()
{
   MemoryManager::setThreadCacheLimit(0);
   MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit);
}

U8 patternByte(std::size_t index, U32 seed)
{
   return U8(index * 7 + seed * 13);
}
} // namespace

TEST(MemoryThreadCache, AFreedBlockWaitsInTheCacheAndServesTheNextAllocation)
{
   emptyOwnCache();
   void* p = Memory::alloc(40);
   const U32 freeBefore = MemoryManager::getFreeBlockCount();
   Memory::free(p);
   EXPECT_EQ(getBlockInfo(p).flags, U32(BlockCached));
   EXPECT_EQ(MemoryManager::getFreeBlockCount(), freeBefore + 1) << "a cached block counts as free";
   EXPECT_EQ(heapFailure(), "");
   void* again = Memory::alloc(33);
   EXPECT_EQ(again, p);
   EXPECT_EQ(getBlockInfo(again).flags, U32(BlockInUse));
   EXPECT_EQ(getBlockInfo(again).payloadSize, 48u);
   Memory::free(again);
}

TEST(MemoryThreadCache, ALargerCachedBlockIsCutDownAndItsRestStaysCached)
{
   emptyOwnCache();
   void* big = Memory::alloc(1024);
   Memory::free(big);
   void* p = Memory::alloc(100);
   ASSERT_EQ(p, big);
   const MemoryManager::BlockInfo info = getBlockInfo(p);
   EXPECT_EQ(info.payloadSize, 112u);
   ASSERT_NE(info.nextPayload, nullptr);
   EXPECT_EQ(getBlockInfo(info.nextPayload).flags, U32(BlockCached));
   EXPECT_EQ(getBlockInfo(info.nextPayload).payloadSize, 1024u - 112 - 16);
   EXPECT_EQ(heapFailure(), "");
   Memory::free(p);
}

// A cached block one unit larger than a request cannot be cut down to it: used whole, it would go
// back to its own class when freed, leaving the request's class empty again for every later
// allocation of that size. The request leaves it for its own size.
TEST(MemoryThreadCache, ABlockTooSmallToCutWaitsForItsOwnSize)
{
   emptyOwnCache();
   void* odd = Memory::alloc(176);
   Memory::free(odd);
   void* p = Memory::alloc(160);
   EXPECT_NE(p, odd);
   EXPECT_EQ(getBlockInfo(p).payloadSize, 160u);
   EXPECT_EQ(getBlockInfo(odd).flags, U32(BlockCached));
   Memory::free(p);
   void* again = Memory::alloc(160);
   EXPECT_EQ(again, p) << "the freed block serves the next allocation of its size";
   void* own = Memory::alloc(176);
   EXPECT_EQ(own, odd);
   Memory::free(again);
   Memory::free(own);
   EXPECT_EQ(heapFailure(), "");
}

namespace
{
// Takes every free block out of the trees into held (the thread's cache off meanwhile).
void takeEveryFreeBlock(std::vector<void*>& held)
{
   while (U32 largest = MemoryManager::getLargestFreeSize())
      held.push_back(Memory::alloc(largest));
}

// Eight neighbouring 4 KB blocks fill the only free space left, then wait in the cache; a 20 KB
// request finds the tree empty, and the cached blocks merge back into its fit. Returns what
// went otherwise, or "".
std::string cachedNeighboursMergeIntoAFit()
{
   MemoryManager::setThreadCacheLimit(0);
   std::vector<void*> held;
   held.reserve(MemoryManager::getFreeBlockCount() * 2 + 64);
   void* space = Memory::alloc(8 * (4096 + 16) - 16);
   takeEveryFreeBlock(held);
   Memory::free(space);
   void* neighbours[8];
   for (void*& p : neighbours)
      p = Memory::alloc(4096);
   takeEveryFreeBlock(held);
   if (neighbours[0] != space)
      return "the neighbours did not fill the space";
   MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit);
   for (void* p : neighbours)
      Memory::free(p);
   for (void* p : neighbours)
      if (getBlockInfo(p).flags != BlockCached)
         return "a freed neighbour is not cached";

   void* grown = Memory::alloc(20000);
   std::string failure;
   if (grown != space)
      failure = "the request did not take the merged space";
   else if (getBlockInfo(neighbours[7]).flags != BlockFree)
      failure = "the last neighbour did not merge";
   else
      failure = heapFailure();
   Memory::free(grown);
   MemoryManager::setThreadCacheLimit(0);
   for (void* p : held)
      Memory::free(p);
   MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit);
   return failure.empty() ? heapFailure() : failure;
}
} // namespace

// Run in a fresh process: emptying every heap's tree from one thread, after other threads left
// free blocks in their heaps, grows the calling thread's heap until it has no room (a block free
// in another heap is not taken while the own heap can grow), and a heap without room keeps its
// thread's cache. Earlier tests in the same process do exactly that.
TEST(MemoryThreadCache, ARequestTheTreeCannotFitTakesTheCachedBlocksBackBeforeTheHeapGrows)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         const std::string failure = cachedNeighboursMergeIntoAFit();
         std::fprintf(stderr, "%s\n", failure.c_str());
         std::exit(failure.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(MemoryThreadCacheDeathTest, FreeingACachedBlockAgainIsFatal)
{
   EXPECT_EXIT(
      {
         void* p = Memory::alloc(64);
         Memory::free(p);
         Memory::free(p);
      },
      testing::ExitedWithCode(1), "is not in use");
   EXPECT_EXIT(
      {
         void* p = Memory::alloc(64);
         Memory::free(p);
         Memory::realloc(p, 200);
      },
      testing::ExitedWithCode(1), "is not in use");
}

TEST(MemoryThreadCache, TheCacheStaysWithinItsBound)
{
   const struct
   {
      U32 limit;
      std::size_t size;
   } cases[] = {{4096, 64}, {0, 64}, {64 * 1024, 16}, {64 * 1024, 4000}};
   for (const auto& c : cases)
   {
      emptyOwnCache();
      MemoryManager::setThreadCacheLimit(c.limit);
      std::vector<void*> blocks;
      for (int i = 0; i < 400; i++)
         blocks.push_back(Memory::alloc(c.size));
      for (void* p : blocks)
         Memory::free(p);
      std::size_t cachedBytes = 0;
      U32 cachedOfSize = 0;
      for (void* p : blocks)
         if (getBlockInfo(p).flags == BlockCached)
         {
            cachedBytes += getBlockInfo(p).payloadSize;
            cachedOfSize++;
         }
      EXPECT_LE(cachedBytes, c.limit) << "limit " << c.limit << ", size " << c.size;
      EXPECT_LE(cachedOfSize, 256u) << "limit " << c.limit << ", size " << c.size;
      EXPECT_EQ(heapFailure(), "");
   }
   emptyOwnCache();
}

namespace
{
// Waves of blocks of one size, each made whole and then freed whole on the calling thread (a
// game's wave of objects); the blocks of the last wave its cache then holds.
constexpr std::size_t WaveBlockSize = 176;
U32 cachedAfterWaves(U32 waves, U32 blocksInWave)
{
   std::vector<void*> blocks(blocksInWave);
   U32 cached = 0;
   for (U32 wave = 0; wave < waves; wave++)
   {
      for (void*& p : blocks)
         p = Memory::alloc(WaveBlockSize);
      for (void* p : blocks)
         Memory::free(p);
   }
   for (void* p : blocks)
      cached += getBlockInfo(p).flags == BlockCached;
   return cached;
}

void allocateWave(void* arg)
{
   for (void*& p : *static_cast<std::vector<void*>*>(arg))
      p = Memory::alloc(WaveBlockSize);
}
} // namespace

TEST(MemoryThreadCache, AClassItsOwnThreadFillsAndEmptiesAgainHoldsMoreBlocks)
{
   constexpr U32 c = WaveBlockSize / MemoryHeap::Unit;
   const U32 first = MemoryHeap::ClassBounds[c];
   const U32 grown = MemoryHeap::GrownClassBounds[c];
   ASSERT_LT(first * 4, grown);
   emptyOwnCache();
   EXPECT_LE(cachedAfterWaves(1, grown), first) << "a first wave keeps the first bound";
   emptyOwnCache();
   const U32 cached = cachedAfterWaves(8, grown);
   EXPECT_GT(cached, first * 4) << "waves that empty the class grow its bound";
   EXPECT_LE(cached, grown);
   EXPECT_EQ(heapFailure(), "");
   emptyOwnCache();
   EXPECT_LE(cachedAfterWaves(1, grown), first) << "a new limit starts the classes over";
   emptyOwnCache();
}

// Waves larger than a class's cache can hold: what the cache gives back waits in the tree, and
// the next waves take it again, however many waves come, instead of growing the heap with new
// runs wave after wave. The memory the waves touch is counted in 64 KB stretches: after the first
// eight waves (in which the caches' bounds grow) it stays about what they touched. Each wave
// makes its blocks in turn from the sizes given, whose cached blocks the others' misses may cut.
TEST(MemoryThreadCache, WavesLargerThanTheCacheReuseTheBlocksItGaveBack)
{
   const std::vector<std::vector<std::size_t>> waves = {{176}, {512}, {3000}, {176, 512, 3000, 48}};
   for (const std::vector<std::size_t>& sizes : waves)
   {
      U32 blocksInWave = 0;
      for (std::size_t size : sizes)
         blocksInWave = std::max(blocksInWave, U32(MemoryHeap::GrownClassBounds[size / MemoryHeap::Unit] * 2));
      emptyOwnCache();
      std::vector<void*> blocks(blocksInWave);
      std::set<std::uintptr_t> stretches;
      std::size_t afterFirstWaves = 0;
      for (U32 wave = 0; wave < 48; wave++)
      {
         for (U32 i = 0; i < blocksInWave; i++)
         {
            blocks[i] = Memory::alloc(sizes[i % sizes.size()]);
            stretches.insert(reinterpret_cast<std::uintptr_t>(blocks[i]) >> 16);
         }
         for (void* p : blocks)
            Memory::free(p);
         if (wave == 7)
            afterFirstWaves = stretches.size();
      }
      EXPECT_LE(stretches.size(), afterFirstWaves + afterFirstWaves / 2) << "blocks of " << sizes[0] << " bytes first";
      EXPECT_EQ(heapFailure(), "");
   }
   emptyOwnCache();
}

TEST(MemoryThreadCache, BlocksHandedOverByAnotherThreadKeepTheFirstBound)
{
   // Each wave is made on a thread of its own and freed here, where the class is never
   // allocated from.
   constexpr U32 c = WaveBlockSize / MemoryHeap::Unit;
   emptyOwnCache();
   std::vector<void*> blocks(MemoryHeap::GrownClassBounds[c]);
   for (U32 wave = 0; wave < 8; wave++)
   {
      Thread thread(allocateWave, &blocks);
      ASSERT_TRUE(thread.join());
      for (void* p : blocks)
         Memory::free(p);
      U32 cached = 0;
      for (void* p : blocks)
         cached += getBlockInfo(p).flags == BlockCached;
      EXPECT_LE(cached, MemoryHeap::ClassBounds[c]) << "wave " << wave;
   }
   EXPECT_EQ(heapFailure(), "");
   emptyOwnCache();
}

TEST(MemoryThreadCache, TheDumpCountsCachedBlocksAsFree)
{
   // The tree holds nothing but what this test leaves in it: one new page, less the run that
   // the first allocation takes into the cache.
   startConsoleCapture();
   MemoryManager::setThreadCacheLimit(0);
   std::vector<void*> held;
   held.reserve(MemoryManager::getFreeBlockCount() * 2 + 64);
   while (U32 largest = MemoryManager::getLargestFreeSize())
      held.push_back(Memory::alloc(largest));
   MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit);
   Memory::free(Memory::alloc(48));
   MemoryManager::freeMemoryDump();
   MemoryManager::setThreadCacheLimit(0);
   for (void* p : held)
      Memory::free(p);
   MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit);
   EXPECT_EQ(takeConsoleCapture(), "Size: 64 - Free blocks: 1  Max Depth: 0  Min Depth: 0  Average Depth: 0\n"
                                   "Size: 16384 - Free blocks: 1  Max Depth: 0  Min Depth: 0  Average Depth: 0\n"
                                   "Size: -1 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1\n"
                                   "Total free blocks: 3  Max Depth: 1  Min Depth: 1  Average Depth: 1\n");
}

namespace
{
struct EndingThreadRun
{
   std::vector<void*> freed;
   bool cachedWhileRunning = true;
};

void allocateAndFree(void* arg)
{
   EndingThreadRun* run = static_cast<EndingThreadRun*>(arg);
   for (void*& p : run->freed)
      p = Memory::alloc(32);
   for (void* p : run->freed)
      Memory::free(p);
   for (void* p : run->freed)
      run->cachedWhileRunning = run->cachedWhileRunning && getBlockInfo(p).flags == BlockCached;
}
} // namespace

TEST(MemoryThreadCache, AThreadsCacheGoesBackToTheTreeWhenItEnds)
{
   EndingThreadRun run;
   run.freed.resize(20);
   Thread thread(allocateAndFree, &run);
   ASSERT_TRUE(thread.join());
   EXPECT_TRUE(run.cachedWhileRunning);
   for (void* p : run.freed)
      EXPECT_EQ(getBlockInfo(p).flags, U32(BlockFree));
   EXPECT_EQ(heapFailure(), "");
}

namespace
{
// One thread allocates and fills blocks, another checks and frees them, through a ring whose
// indices hand each block over (release on the producer's side, acquire on the consumer's).
class HandOver
{
public:
   static constexpr U32 Blocks = 60000;
   static constexpr U32 RingSize = 256;

   static void produce(void* arg)
   {
      HandOver* h = static_cast<HandOver*>(arg);
      for (U32 i = 0; i < Blocks; i++)
      {
         const std::size_t size = sizeFor(i);
         U8* p = static_cast<U8*>(i % 3 ? Memory::alloc(size) : ::operator new(size));
         for (std::size_t j = 0; j < size; j++)
            p[j] = patternByte(j, i);
         while (h->mTail.load(std::memory_order_relaxed) - h->mHead.load(std::memory_order_acquire) == RingSize)
            std::this_thread::yield();
         h->mRing[i % RingSize] = p;
         h->mTail.store(i + 1, std::memory_order_release);
      }
   }

   static void consume(void* arg)
   {
      HandOver* h = static_cast<HandOver*>(arg);
      for (U32 i = 0; i < Blocks; i++)
      {
         while (h->mTail.load(std::memory_order_acquire) == i)
            std::this_thread::yield();
         U8* p = h->mRing[i % RingSize];
         for (std::size_t j = 0, size = sizeFor(i); j < size; j++)
            if (p[j] != patternByte(j, i))
            {
               h->mCorrupted++;
               break;
            }
         if (getBlockInfo(p).flags & BlockCached)
            h->mCorrupted++;
         if (i % 3)
            Memory::free(p);
         else
            ::operator delete(p);
         h->mHead.store(i + 1, std::memory_order_release);
      }
   }

   U32 corrupted() const { return mCorrupted; }

private:
   static std::size_t sizeFor(U32 i)
   {
      return (i % 97 == 0) ? 20000 + i % 5000 : 1 + (i * 37) % 600;
   }

   U8* mRing[RingSize] = {};
   std::atomic<U32> mHead{0};
   std::atomic<U32> mTail{0};
   U32 mCorrupted = 0; // the consumer's alone
};
} // namespace

TEST(MemoryThreadCache, BlocksAllocatedOnOneThreadAreFreedOnAnother)
{
   HandOver handOver;
   Thread consumer(HandOver::consume, &handOver);
   Thread producer(HandOver::produce, &handOver);
   ASSERT_TRUE(producer.join());
   ASSERT_TRUE(consumer.join());
   EXPECT_EQ(handOver.corrupted(), 0u);
   EXPECT_EQ(heapFailure(), "");
}

namespace
{
bool isMapped(const void* p)
{
   const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095);
   return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}
} // namespace

TEST(MemoryLargeBlocks, AFreedLargeBlockGoesBackToTheSystem)
{
   const std::size_t sizes[] = {8 * MB + 1, 20 * MB + 5, 100 * MB};
   for (std::size_t size : sizes)
   {
      U8* p = static_cast<U8*>(Memory::alloc(size));
      p[0] = 1;
      p[size - 1] = 2;
      ASSERT_TRUE(isMapped(p));
      EXPECT_EQ(heapFailure(), "");
      Memory::free(p);
      EXPECT_FALSE(isMapped(p)) << size;
   }
}

TEST(MemoryLargeBlocks, GrowingStepByStepKeepsContentsAndOneMapping)
{
   std::size_t size = 9 * MB;
   U8* p = static_cast<U8*>(Memory::alloc(size));
   for (std::size_t i = 0; i < size; i += 4096)
      p[i] = patternByte(i / 4096, 1);
   for (; size < 64 * MB; size += MB)
   {
      U8* grown = static_cast<U8*>(Memory::realloc(p, size + MB));
      if (grown != p)
      {
         EXPECT_FALSE(isMapped(p)) << "the old mapping is left behind at " << size;
         EXPECT_EQ(getBlockInfo(grown).flags, U32(BlockInUse | MemoryManager::BlockMoved));
      }
      p = grown;
      EXPECT_EQ(getBlockInfo(p).payloadSize, U32(size + MB));
   }
   for (std::size_t i = 0; i < 9 * MB; i += 4096)
      ASSERT_EQ(p[i], patternByte(i / 4096, 1)) << i;
   EXPECT_EQ(heapFailure(), "");
   // Back below a page's size it moves into a block page.
   p = static_cast<U8*>(Memory::realloc(p, 1000));
   EXPECT_EQ(p[0], patternByte(0, 1));
   EXPECT_EQ(getBlockInfo(p).payloadSize, 1008u);
   Memory::free(p);
   EXPECT_EQ(heapFailure(), "");
}

#endif
