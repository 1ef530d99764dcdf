// The memory manager's heaps across threads: threads at work together are bound to different
// heaps, a block freed on another thread goes back to the tree of the heap it came from and
// merges with its neighbours there, and one thread whose heap runs out of room goes on in the
// others.
#include <gtest/gtest.h>

#ifndef QUORREL_SYSTEM_ALLOCATOR

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/memory.h"
#include "core/memoryManager.h"
#include "platform/threads/thread.h"

namespace
{
using MemoryManager::BlockFree;
using MemoryManager::getBlockInfo;

constexpr std::size_t MB = 1024 * 1024;
// Over the sizes the threads' caches keep, so that every allocation and free reaches a tree.
constexpr std::size_t TreeSize = 40000;

std::string heapFailure()
{
   const char* failure = MemoryManager::checkHeap();
   return failure ? failure : "";
}

void waitFor(const std::atomic<U32>& value, U32 wanted)
{
   while (value.load(std::memory_order_acquire) < wanted)
      std::this_thread::yield();
}

// Each worker allocates a block, then waits until all of them have, so that all are alive and
// bound at once.
struct Gathering
{
   static constexpr U32 Workers = 4;
   std::atomic<U32> arrived{0};
   U32 heaps[Workers] = {};

   static void work(void* arg)
   {
      Gathering* g = static_cast<Gathering*>(arg);
      void* p = Memory::alloc(TreeSize);
      const U32 index = g->arrived.fetch_add(1, std::memory_order_acq_rel);
      g->heaps[index] = getBlockInfo(p).heap;
      waitFor(g->arrived, Workers);
      Memory::free(p);
   }
};
} // namespace

// Five rounds of four threads are more threads than heaps: each round is spread all the same,
// because a thread that ends leaves its heap's place to the next.
TEST(MemoryHeaps, ThreadsAtWorkTogetherAreBoundToDifferentHeaps)
{
   void* own = Memory::alloc(TreeSize);
   const U32 ownHeap = getBlockInfo(own).heap;
   Memory::free(own);
   ASSERT_LT(ownHeap, MemoryManager::HeapCount);

   for (int round = 0; round < 5; round++)
   {
      Gathering gathering;
      std::vector<Thread*> threads;
      for (U32 i = 0; i < Gathering::Workers; i++)
         threads.push_back(new Thread(Gathering::work, &gathering));
      for (Thread* thread : threads)
      {
         EXPECT_TRUE(thread->join());
         delete thread;
      }
      std::set<U32> heaps(gathering.heaps, gathering.heaps + Gathering::Workers);
      EXPECT_EQ(heaps.size(), Gathering::Workers) << "round " << round;
      EXPECT_EQ(heaps.count(ownHeap), 0u) << "round " << round;
      for (U32 heap : heaps)
         EXPECT_LT(heap, MemoryManager::HeapCount);
   }
   EXPECT_EQ(heapFailure(), "");
}

namespace
{
// The owner allocates three neighbouring blocks, and a fourth behind them that stays in use,
// and stays alive while the freer, bound to another heap and with its cache off, frees the
// three in the order first, third, second.
struct Crossing
{
   void* blocks[4] = {};
   U32 ownerHeap = 0;
   U32 freerHeap = 0;
   std::atomic<U32> stage{0};

   static void own(void* arg)
   {
      Crossing* c = static_cast<Crossing*>(arg);
      // Blocks taken from the front of free memory lie one after another; a run that landed in
      // old gaps of the heap is kept aside and a new one taken.
      std::vector<void*> aside;
      for (;;)
      {
         for (void*& p : c->blocks)
            p = Memory::alloc(TreeSize);
         bool neighbours = true;
         for (int i = 0; i < 3; i++)
            neighbours = neighbours && getBlockInfo(c->blocks[i]).nextPayload == c->blocks[i + 1];
         if (neighbours)
            break;
         aside.insert(aside.end(), c->blocks, c->blocks + 4);
      }
      c->ownerHeap = getBlockInfo(c->blocks[0]).heap;
      c->stage.store(1, std::memory_order_release);
      waitFor(c->stage, 2);
      for (void* p : aside)
         Memory::free(p);
      Memory::free(c->blocks[3]);
   }

   static void release(void* arg)
   {
      Crossing* c = static_cast<Crossing*>(arg);
      MemoryManager::setThreadCacheLimit(0);
      waitFor(c->stage, 1);
      void* probe = Memory::alloc(TreeSize);
      c->freerHeap = getBlockInfo(probe).heap;
      Memory::free(probe);
      for (int i : {0, 2, 1})
         Memory::free(c->blocks[i]);
   }
};
} // namespace

TEST(MemoryHeaps, ABlockFreedOnAnotherThreadGoesBackToItsOwnHeap)
{
   Crossing crossing;
   Thread owner(Crossing::own, &crossing);
   {
      Thread freer(Crossing::release, &crossing);
      EXPECT_TRUE(freer.join());
   }
   EXPECT_NE(crossing.ownerHeap, crossing.freerHeap);
   // The three blocks became one free block of the owner's heap while the owner still lives.
   const MemoryManager::BlockInfo merged = getBlockInfo(crossing.blocks[0]);
   EXPECT_EQ(merged.flags, U32(BlockFree));
   EXPECT_EQ(merged.heap, crossing.ownerHeap);
   EXPECT_EQ(merged.payloadSize, 3 * TreeSize + 2 * 16);
   EXPECT_EQ(merged.nextPayload, crossing.blocks[3]);
   EXPECT_EQ(heapFailure(), "");
   crossing.stage.store(2, std::memory_order_release);
   EXPECT_TRUE(owner.join());
   EXPECT_EQ(heapFailure(), "");
}

// More block pages than one heap's part of the address range holds: the thread's heap runs out
// of room and the next heaps serve it, so a single thread can still use the whole range.
TEST(MemoryHeapsDeathTest, OneThreadGoesOnInOtherHeapsWhenItsOwnIsFull)
{
   EXPECT_EXIT(
      {
         constexpr std::size_t PageBlock = 8 * MB - 16;
         std::set<U32> heaps;
         bool intact = true;
         // Blocks never touched beyond their headers; 4096 pages are more than any heap's part.
         for (int i = 0; i < 4096 && heaps.size() < 2; i++)
         {
            void* p = Memory::alloc(PageBlock);
            const MemoryManager::BlockInfo info = getBlockInfo(p);
            intact = intact && info.payloadSize == PageBlock && info.heap < MemoryManager::HeapCount;
            heaps.insert(info.heap);
         }
         const char* failure = MemoryManager::checkHeap();
         std::_Exit(intact && heaps.size() == 2 && !failure ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

#endif
