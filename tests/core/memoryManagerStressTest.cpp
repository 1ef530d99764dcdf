// The memory manager under a long randomised run against a shadow model of every live block,
// and under several threads at once. After each step the heap's tree and list invariants are
// checked (every step at first, then periodically), and every block's payload size, flags,
// alignment and contents are checked against the model.
#include <gtest/gtest.h>

#ifndef QUORREL_SYSTEM_ALLOCATOR

#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "core/memory.h"
#include "core/memoryManager.h"
#include "platform/threads/thread.h"

namespace
{
enum class Origin : U8
{
   None,
   New,
   NewArray,
   Alloc,
   Aligned,
};

// One live block of the model.
struct ShadowBlock
{
   U8* p = nullptr;
   std::size_t size = 0;
   std::size_t alignment = 16;
   U8 fill = 0;
   U32 flags = 0;
   Origin origin = Origin::None;
};

class ShadowHeap
{
public:
   ShadowHeap(U32 slots, U32 seed) : mSlots(slots), mRandom(seed) {}
   ~ShadowHeap() { clear(); }

   // One random step: allocate into an empty slot, or free or resize a live one. Returns a
   // description of the first mismatch, or an empty string.
   std::string step(U32 index, std::size_t bigRequest)
   {
      ShadowBlock& b = mSlots[mRandom() % mSlots.size()];
      const std::size_t size = bigRequest ? bigRequest : randomSize();
      if (!b.p)
         return allocate(b, size, index);
      if (std::string failure = verifyContents(b, b.size); !failure.empty())
         return failure;
      if (b.origin == Origin::Alloc && mRandom() % 2)
         return resize(b, mRandom() % 16 == 0 ? 0 : size, index);
      release(b);
      return "";
   }

   void clear()
   {
      for (ShadowBlock& b : mSlots)
         if (b.p)
            release(b);
   }

   U32 live() const
   {
      U32 count = 0;
      for (const ShadowBlock& b : mSlots)
         count += b.p != nullptr;
      return count;
   }

private:
   std::size_t randomSize()
   {
      const U32 pick = mRandom() % 1000;
      if (pick < 700)
         return mRandom() % 129;
      if (pick < 900)
         return 129 + mRandom() % 4000;
      if (pick < 995)
         return 4097 + mRandom() % 60000;
      return 65537 + mRandom() % 200000;
   }

   std::string allocate(ShadowBlock& b, std::size_t size, U32 index)
   {
      const U32 pick = mRandom() % 10;
      b.alignment = 16;
      if (pick < 3)
      {
         b.origin = Origin::New;
         b.flags = MemoryManager::BlockInUse;
         b.p = static_cast<U8*>(::operator new(size));
      }
      else if (pick < 5)
      {
         b.origin = Origin::NewArray;
         b.flags = MemoryManager::BlockArray;
         b.p = static_cast<U8*>(::operator new[](size));
      }
      else if (pick < 9)
      {
         b.origin = Origin::Alloc;
         b.flags = MemoryManager::BlockInUse;
         b.p = static_cast<U8*>(Memory::alloc(size));
      }
      else
      {
         b.origin = Origin::Aligned;
         b.flags = MemoryManager::BlockInUse;
         b.alignment = std::size_t(32) << (mRandom() % 8);
         b.p = static_cast<U8*>(::operator new(size, std::align_val_t(b.alignment)));
      }
      b.size = size;
      b.fill = U8(index * 131 + 7);
      std::memset(b.p, b.fill, size);
      return verifyBlock(b);
   }

   std::string resize(ShadowBlock& b, std::size_t size, U32 index)
   {
      U8* old = b.p;
      const U32 oldPayload = MemoryManager::getBlockInfo(old).payloadSize;
      U8* p = static_cast<U8*>(Memory::realloc(old, size));
      if (size == 0)
      {
         b = ShadowBlock();
         return p ? "realloc to 0 returned a block" : "";
      }
      b.p = p;
      if (std::string failure = verifyContents(b, std::min(size, b.size)); !failure.empty())
         return "after realloc: " + failure;
      const bool mustStay = ((size + 15) & ~std::size_t(15)) == oldPayload;
      if (mustStay && p != old)
         return "realloc to the same rounded size moved the block";
      if (p != old)
         b.flags = MemoryManager::BlockInUse | MemoryManager::BlockMoved;
      b.size = size;
      b.fill = U8(index * 131 + 7);
      std::memset(b.p, b.fill, size);
      return verifyBlock(b);
   }

   void release(ShadowBlock& b)
   {
      switch (b.origin)
      {
      case Origin::New:
         ::operator delete(b.p);
         break;
      case Origin::NewArray:
         ::operator delete[](b.p);
         break;
      case Origin::Aligned:
         ::operator delete(b.p, std::align_val_t(b.alignment));
         break;
      default:
         Memory::free(b.p);
         break;
      }
      b = ShadowBlock();
   }

   static std::string verifyContents(const ShadowBlock& b, std::size_t size)
   {
      for (std::size_t i = 0; i < size; i++)
         if (b.p[i] != b.fill)
            return "block " + std::to_string(reinterpret_cast<std::uintptr_t>(b.p)) + " changed at byte " +
                   std::to_string(i);
      return "";
   }

   // The block as the manager describes it must match the model: a payload of the request
   // raised to 16 (or 16 more, when a rest too small to split stayed inside), the flags of its
   // origin, and its alignment.
   static std::string verifyBlock(const ShadowBlock& b)
   {
      const MemoryManager::BlockInfo info = MemoryManager::getBlockInfo(b.p);
      const U32 rounded = U32(b.size == 0 ? 16 : (b.size + 15) & ~std::size_t(15));
      if (info.payloadSize != rounded && info.payloadSize != rounded + 16)
         return "request " + std::to_string(b.size) + " got payload " + std::to_string(info.payloadSize);
      if (info.flags != b.flags)
         return "flags " + std::to_string(info.flags) + ", expected " + std::to_string(b.flags);
      if (reinterpret_cast<std::uintptr_t>(b.p) % b.alignment != 0)
         return "payload not aligned to " + std::to_string(b.alignment);
      return "";
   }

   std::vector<ShadowBlock> mSlots;
   std::mt19937 mRandom;
};

std::string heapFailure()
{
   const char* failure = MemoryManager::checkHeap();
   return failure ? failure : "";
}
} // namespace

TEST(MemoryManagerStress, AMillionRandomOperationsAgainstAShadowModel)
{
   constexpr U32 Operations = 1000000;
   constexpr U32 CheckedEveryStep = 30000;
   constexpr U32 CheckInterval = 1000;
   const U32 seed = 20240611;
   ShadowHeap heap(2048, seed);
   for (U32 i = 0; i < Operations; i++)
   {
      // A few requests larger than a block page, which get pages of their own.
      const std::size_t big = (i % 250000 == 1000) ? 9 * 1024 * 1024 + i % 97 : 0;
      const std::string failure = heap.step(i, big);
      ASSERT_EQ(failure, "") << "operation " << i << ", seed " << seed;
      if (i < CheckedEveryStep || i % CheckInterval == 0)
      {
         ASSERT_EQ(heapFailure(), "") << "after operation " << i << ", seed " << seed;
      }
   }
   EXPECT_GT(heap.live(), 0u);
   heap.clear();
   EXPECT_EQ(heapFailure(), "");
}

namespace
{
struct WorkerRun
{
   U32 seed;
   U32 operations;
   std::string failure;
};

void runWorker(void* arg)
{
   WorkerRun* run = static_cast<WorkerRun*>(arg);
   ShadowHeap heap(512, run->seed);
   for (U32 i = 0; i < run->operations && run->failure.empty(); i++)
      run->failure = heap.step(i, 0);
}
} // namespace

TEST(MemoryManagerStress, FourThreadsShareTheHeap)
{
   WorkerRun runs[4] = {{1, 100000, ""}, {2, 100000, ""}, {3, 100000, ""}, {4, 100000, ""}};
   std::vector<Thread*> threads;
   for (WorkerRun& run : runs)
      threads.push_back(new Thread(runWorker, &run));
   for (Thread* thread : threads)
   {
      EXPECT_TRUE(thread->join());
      delete thread;
   }
   for (const WorkerRun& run : runs)
      EXPECT_EQ(run.failure, "") << "seed " << run.seed;
   EXPECT_EQ(heapFailure(), "");
}

#endif
