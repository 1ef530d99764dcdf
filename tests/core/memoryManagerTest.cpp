// The engine's memory manager: payload sizes, splitting and merging, pages, realloc, aligned
// new, the allocation counter, the free-memory dump and the out-of-memory path. The tests of
// the tree's own behaviour turn the calling thread's cache off, so that every free reaches the
// tree at once.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory.h"

#ifndef QUORREL_SYSTEM_ALLOCATOR

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/memoryManager.h"
#include "support/consoleCapture.h"

namespace
{
using MemoryManager::getBlockInfo;

// Allocates, frees and resizes blocks and reads back through getBlockInfo what the manager
// recorded: payload size, flags and the neighbours in memory. The fixture first takes all free
// memory, so a test's blocks lie one after another in a new page and their sizes and places can be
// worked out exactly; after the test it gives that memory back and checks the heap. The dump tests
// do the same by hand around a console capture. Cases that end the program run as death tests in a
// child process. With the system allocator, only the last test is compiled.
constexpr std::size_t MB = 1024 * 1024;

// A macro rather than a function, so that a failure is reported at the line of the test that used
// it. checkHeap returns null for a sound heap and otherwise a text, which becomes the message.
#define EXPECT_HEAP_SOUND()                                      \
   do                                                            \
   {                                                             \
      const char* failure = MemoryManager::checkHeap();          \
      EXPECT_EQ(failure, nullptr) << (failure ? failure : "");   \
   } while (0)

// Turns the calling thread's cache off for a scope.
class ThreadCacheOff
{
public:
   ThreadCacheOff() { MemoryManager::setThreadCacheLimit(0); }
   // Sets the default limit, not the one found on entry, so scopes must not be nested: the end of
   // an inner one would turn the cache on for the rest of the outer one.
   ~ThreadCacheOff() { MemoryManager::setThreadCacheLimit(MemoryManager::DefaultThreadCacheLimit); }
   // A copy's destructor would turn the cache on again while the first object's scope still runs.
   ThreadCacheOff(const ThreadCacheOff&) = delete;
   ThreadCacheOff& operator=(const ThreadCacheOff&) = delete;
};

// Allocates every free block whole, so that the allocations made next come one after another
// from the front of a new page; frees them again on release.
class HeldFreeBlocks
{
public:
   void take()
   {
      // The vector's own storage comes from the heap being emptied. Reserving up front keeps
      // push_back from allocating and freeing blocks there during the loop; the factor and the 64
      // leave slack for free blocks that the reserve itself splits off or gives back.
      mHeld.reserve(mHeld.size() + MemoryManager::getFreeBlockCount() * 2 + 64);
      // Asking for exactly the largest free size uses that block up without a rest, so the loop
      // shrinks the free memory until the largest size is 0. The cache must be off, or freed
      // blocks kept in it would not be seen here.
      while (U32 largest = MemoryManager::getLargestFreeSize())
         mHeld.push_back(Memory::alloc(largest));
   }
   void release()
   {
      for (void* p : mHeld)
         Memory::free(p);
      // Emptying the list keeps a later release from freeing the same blocks twice. Calls of take
      // without a release between them add to the list.
      mHeld.clear();
   }

private:
   std::vector<void*> mHeld;
};

// Gives a test a heap without free blocks, so its first allocation has to open a new page. A test
// that frees its blocks lets that page merge back into one free block.
class MemoryManagerTest : public testing::Test
{
protected:
   void SetUp() override
   {
      mHeld.take();
      ASSERT_EQ(MemoryManager::getFreeBlockCount(), 0u);
   }
   void TearDown() override
   {
      mHeld.release();
      EXPECT_HEAP_SOUND();
   }

   // Declared before mHeld and so destroyed after it: the cache is off before the first block is
   // taken and still off when the vector's storage is freed.
   ThreadCacheOff mCacheOff;
   HeldFreeBlocks mHeld;
};

// Calls through a volatile pointer so that the compiler cannot pair or drop the calls.
void* (*volatile newBytes)(std::size_t) = ::operator new;
void* (*volatile newArrayBytes)(std::size_t) = ::operator new[];
} // namespace

TEST_F(MemoryManagerTest, PayloadsAreRaisedToMultiplesOfSixteen)
{
   // The payload is (request + 15) with the low four bits cleared: 17 gives 32, and 100 gives 115,
   // cut to 112. A request of 16 stays 16.
   const struct
   {
      std::size_t request;
      U32 payload;
   } cases[] = {{1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {100, 112}, {4095, 4096}};
   for (const auto& c : cases)
   {
      void* p = newBytes(c.request);
      EXPECT_EQ(getBlockInfo(p).payloadSize, c.payload) << "request " << c.request;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
      ::operator delete(p);
   }
}

TEST_F(MemoryManagerTest, ZeroBytesGiveUniqueValidPointers)
{
   // All three blocks stay alive together, so equal addresses would mean that two requests of zero
   // bytes share a block.
   void* a = newBytes(0);
   void* b = newBytes(0);
   void* c = Memory::alloc(0);
   ASSERT_NE(a, nullptr);
   ASSERT_NE(c, nullptr);
   EXPECT_NE(a, b);
   EXPECT_NE(b, c);
   EXPECT_EQ(getBlockInfo(a).payloadSize, 16u);
   // Zero bytes are served as a 16-byte payload, and all of it may be written. An overrun into the
   // next header would show in the check at the end of the test.
   std::memset(a, 0xAB, 16);
   ::operator delete(a);
   ::operator delete(b);
   Memory::free(c);
}

TEST_F(MemoryManagerTest, FlagsRecordWhereABlockCameFrom)
{
   void* single = newBytes(24);
   void* array = newArrayBytes(24);
   void* viaAlloc = Memory::alloc(24);
   void* aligned = ::operator new[](24, std::align_val_t(64));
   EXPECT_EQ(getBlockInfo(single).flags, U32(MemoryManager::BlockInUse));
   EXPECT_EQ(getBlockInfo(array).flags, U32(MemoryManager::BlockArray));
   EXPECT_EQ(getBlockInfo(viaAlloc).flags, U32(MemoryManager::BlockInUse));
   EXPECT_EQ(getBlockInfo(aligned).flags, U32(MemoryManager::BlockArray));
   ::operator delete(single);
   ::operator delete[](array);
   Memory::free(viaAlloc);
   ::operator delete[](aligned, std::align_val_t(64));
   // The block before this one was freed earlier, so this memory is now part of a larger free
   // block. Its old header can still be read and still says free.
   EXPECT_EQ(getBlockInfo(viaAlloc).flags, U32(MemoryManager::BlockFree));
}

TEST_F(MemoryManagerTest, SplitOnlyWhenTheRestHoldsAHeaderAndSixteenBytes)
{
   // A header takes 16 bytes, so a rest needs 32 to become a block. A hole of 48 with 16 taken
   // leaves 32: a header and 16 free bytes. A hole of 64 with 33 raised to 48 leaves 16, room for
   // a header alone, so the block keeps all 64.
   const struct
   {
      U32 hole;
      std::size_t request;
      U32 payload;
      U32 freeRest; // 0: no block split off
   } cases[] = {{48, 40, 48, 0}, {48, 16, 16, 16}, {32, 16, 32, 0}, {64, 16, 16, 32}, {64, 33, 64, 0}};
   for (const auto& c : cases)
   {
      void* hole = Memory::alloc(c.hole);
      // The guard stays in use and keeps the freed hole from merging with the free memory behind
      // it, which would change its size.
      void* guard = Memory::alloc(16);
      Memory::free(hole);
      void* p = Memory::alloc(c.request);
      // The page's large rest is free as well, so getting the hole back shows that the smaller
      // fitting block is preferred.
      EXPECT_EQ(p, hole) << "hole " << c.hole << ", request " << c.request;
      const MemoryManager::BlockInfo info = getBlockInfo(p);
      EXPECT_EQ(info.payloadSize, c.payload);
      if (c.freeRest)
      {
         ASSERT_NE(info.nextPayload, guard);
         EXPECT_EQ(getBlockInfo(info.nextPayload).payloadSize, c.freeRest);
         EXPECT_EQ(getBlockInfo(info.nextPayload).flags, U32(MemoryManager::BlockFree));
         EXPECT_EQ(getBlockInfo(info.nextPayload).nextPayload, guard);
      }
      else
         EXPECT_EQ(info.nextPayload, guard);
      EXPECT_HEAP_SOUND();
      // Freeing both blocks merges the page into one free block again, so the next case starts
      // from the same state.
      Memory::free(p);
      Memory::free(guard);
   }
}

TEST_F(MemoryManagerTest, FreeingThreeNeighboursInAnyOrderLeavesOneBlock)
{
   // The six orders cover a block freed beside no free neighbour, beside a free one before or
   // behind it, and, in {0, 2, 1} and {2, 0, 1}, between two free ones.
   const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
   for (const auto& order : orders)
   {
      // This block and the one named after stay in use and bound the merge, so the result is
      // exactly the three between them.
      void* before = Memory::alloc(64);
      void* blocks[3] = {Memory::alloc(64), Memory::alloc(64), Memory::alloc(64)};
      void* after = Memory::alloc(64);
      ASSERT_EQ(getBlockInfo(blocks[0]).nextPayload, blocks[1]);
      ASSERT_EQ(getBlockInfo(blocks[1]).nextPayload, blocks[2]);
      for (int i : order)
      {
         Memory::free(blocks[i]);
         EXPECT_HEAP_SOUND();
      }
      const MemoryManager::BlockInfo merged = getBlockInfo(blocks[0]);
      // Two of the three headers become payload: 3 * 64 + 2 * 16 = 224 bytes.
      EXPECT_EQ(merged.payloadSize, 3u * 64 + 32) << "order " << order[0] << order[1] << order[2];
      EXPECT_EQ(merged.flags, U32(MemoryManager::BlockFree));
      EXPECT_EQ(merged.prevPayload, before);
      EXPECT_EQ(merged.nextPayload, after);
      // The block behind must now name the merged block as its previous one, not blocks[2].
      EXPECT_EQ(getBlockInfo(after).prevPayload, blocks[0]);
      Memory::free(before);
      Memory::free(after);
   }
}

TEST_F(MemoryManagerTest, RequestsBeyondAPageGetAPageOfTheirOwn)
{
   // A block page is 8 MB and a block's header takes 16 bytes, so 8 MB - 16 is the largest payload
   // it holds. One byte over 8 MB is raised to 8 MB + 16 and needs a larger page.
   const struct
   {
      std::size_t request;
      U32 payload;
      bool restSplitOff;
   } cases[] = {
      {8 * MB + 1, U32(8 * MB + 16), false},
      {8 * MB - 16, U32(8 * MB - 16), false},
      {8 * MB - 32, U32(8 * MB - 16), false}, // a 0-byte rest: the block keeps it
      {8 * MB - 48, U32(8 * MB - 48), true},  // a 16-byte rest becomes a free block
      {20 * MB + 5, U32(20 * MB + 16), false},
   };
   std::vector<void*> pages;
   // Reserved before the loop, so that push_back does not allocate from the pages under test.
   pages.reserve(arrayLength(cases));
   for (const auto& c : cases)
   {
      void* p = Memory::alloc(c.request);
      pages.push_back(p);
      const MemoryManager::BlockInfo info = getBlockInfo(p);
      EXPECT_EQ(info.payloadSize, c.payload) << "request " << c.request;
      // No previous block means that this one stands at the front of its page. A next block exists
      // only where a rest was split off.
      EXPECT_EQ(info.prevPayload, nullptr);
      EXPECT_EQ(info.nextPayload != nullptr, c.restSplitOff);
      // Touches the last requested byte, which would fault if the page were mapped too short.
      static_cast<char*>(p)[c.request - 1] = 1;
      mHeld.take(); // keeps the page's rest, if any, from serving the next case
   }
   for (void* p : pages)
      Memory::free(p);
}

TEST_F(MemoryManagerTest, ReallocKeepsTheBlockWhenTheRoundedSizeIsUnchanged)
{
   char* p = static_cast<char*>(Memory::alloc(40));
   std::memcpy(p, "contents", 9);
   // The sizes 40, 33 and 48 all round to 48, so neither call has anything to change.
   EXPECT_EQ(Memory::realloc(p, 33), p);
   EXPECT_EQ(Memory::realloc(p, 48), p);
   EXPECT_EQ(getBlockInfo(p).payloadSize, 48u);
   EXPECT_STREQ(p, "contents");
   Memory::free(p);
}

TEST_F(MemoryManagerTest, ReallocGrowsIntoAFreeNextBlock)
{
   char* p = static_cast<char*>(Memory::alloc(64));
   void* next = Memory::alloc(64);
   void* guard = Memory::alloc(16);
   std::memset(p, 'x', 64);
   Memory::free(next);
   // 100 is raised to 112, which the 64 bytes of p cannot hold without the freed neighbour.
   EXPECT_EQ(Memory::realloc(p, 100), p);
   const MemoryManager::BlockInfo info = getBlockInfo(p);
   EXPECT_EQ(info.payloadSize, 112u);
   // BlockMoved is missing because the block grew where it stood; a realloc that has to copy sets
   // it.
   EXPECT_EQ(info.flags, U32(MemoryManager::BlockInUse));
   // 64 + 64 + 16 = 144 bytes, less the 112 taken and a header: a 16-byte free rest.
   ASSERT_NE(info.nextPayload, guard);
   EXPECT_EQ(getBlockInfo(info.nextPayload).payloadSize, 16u);
   EXPECT_EQ(std::string(p, 64), std::string(64, 'x'));
   EXPECT_HEAP_SOUND();
   Memory::free(p);
   Memory::free(guard);
}

TEST_F(MemoryManagerTest, ReallocMovesWhenTheNextBlockIsInUse)
{
   char* p = static_cast<char*>(Memory::alloc(64));
   // Right behind p and in use, so p cannot grow in place and its contents must be copied.
   void* guard = Memory::alloc(16);
   for (int i = 0; i < 64; i++)
      p[i] = char(i);
   char* moved = static_cast<char*>(Memory::realloc(p, 200));
   ASSERT_NE(moved, p);
   EXPECT_EQ(getBlockInfo(moved).flags, U32(MemoryManager::BlockInUse | MemoryManager::BlockMoved));
   EXPECT_EQ(getBlockInfo(moved).payloadSize, 208u);
   EXPECT_EQ(getBlockInfo(p).flags, U32(MemoryManager::BlockFree));
   for (int i = 0; i < 64; i++)
      ASSERT_EQ(moved[i], char(i));
   EXPECT_HEAP_SOUND();
   Memory::free(moved);
   Memory::free(guard);
}

TEST_F(MemoryManagerTest, ABlockThatMovesToGrowKeepsRoomBehindItToGrowAgainInPlace)
{
   char* p = static_cast<char*>(Memory::alloc(64));
   void* guard = Memory::alloc(16);
   void* hole = Memory::alloc(208);
   // Keeps the hole at exactly 208 bytes once it is freed, instead of letting it merge with the
   // page's rest.
   void* holeGuard = Memory::alloc(16);
   Memory::free(hole);
   std::memset(p, 'z', 64);
   // A 208-byte hole fits the new size exactly, but has no room behind it.
   char* moved = static_cast<char*>(Memory::realloc(p, 200));
   ASSERT_NE(moved, p);
   EXPECT_NE(moved, hole);
   EXPECT_EQ(getBlockInfo(moved).payloadSize, 208u);
   const MemoryManager::BlockInfo next = getBlockInfo(getBlockInfo(moved).nextPayload);
   EXPECT_EQ(next.flags, U32(MemoryManager::BlockFree));
   // Growing from 208 to 304 takes 96 more bytes, and the free block's header gives 16 of them, so
   // a payload of 112 is more than enough for the next step.
   EXPECT_GE(next.payloadSize, 112u);
   char* grown = static_cast<char*>(Memory::realloc(moved, 300));
   EXPECT_EQ(grown, moved);
   EXPECT_EQ(getBlockInfo(grown).payloadSize, 304u);
   EXPECT_EQ(std::string(grown, 64), std::string(64, 'z'));
   EXPECT_HEAP_SOUND();
   Memory::free(grown);
   Memory::free(guard);
   Memory::free(holeGuard);
}

TEST_F(MemoryManagerTest, ReallocShrinksInPlace)
{
   char* p = static_cast<char*>(Memory::alloc(256));
   // Without a block in use here, the tail cut off p would merge with the page's rest and its size
   // could not be foretold.
   void* guard = Memory::alloc(16);
   std::memset(p, 'y', 256);
   EXPECT_EQ(Memory::realloc(p, 64), p);
   const MemoryManager::BlockInfo info = getBlockInfo(p);
   EXPECT_EQ(info.payloadSize, 64u);
   // The tail pays for its own header: 256 - 64 - 16 = 176 bytes.
   EXPECT_EQ(getBlockInfo(info.nextPayload).payloadSize, 256u - 64 - 16);
   EXPECT_EQ(getBlockInfo(info.nextPayload).flags, U32(MemoryManager::BlockFree));
   EXPECT_EQ(std::string(p, 64), std::string(64, 'y'));
   Memory::free(p);
   Memory::free(guard);
}

TEST_F(MemoryManagerTest, ReallocOfNullAllocatesAndOfZeroFrees)
{
   void* p = Memory::realloc(nullptr, 24);
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(getBlockInfo(p).payloadSize, 32u);
   EXPECT_EQ(getBlockInfo(p).flags, U32(MemoryManager::BlockInUse));
   EXPECT_EQ(Memory::realloc(p, 0), nullptr);
   EXPECT_EQ(getBlockInfo(p).flags, U32(MemoryManager::BlockFree));
   // Null with size 0 gives null, unlike alloc(0), which returns a block.
   EXPECT_EQ(Memory::realloc(nullptr, 0), nullptr);
}

TEST_F(MemoryManagerTest, AlignedNewHonoursEveryAlignment)
{
   const std::size_t alignments[] = {32, 64, 128, 4096, 65536, 1 << 20};
   for (std::size_t alignment : alignments)
   {
      // The last request is larger than a block page, so the alignment must also hold in a page
      // made for one block.
      for (std::size_t request : {std::size_t(1), std::size_t(100), std::size_t(5000), 9 * MB})
      {
         void* p = ::operator new(request, std::align_val_t(alignment));
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << alignment << " " << request;
         const U32 rounded = U32((request + 15) & ~std::size_t(15));
         const U32 payload = getBlockInfo(p).payloadSize;
         // The payload may be 16 bytes over the rounded request when the rest was too small to
         // become a block of its own.
         EXPECT_TRUE(payload == rounded || payload == rounded + 16) << payload;
         std::memset(p, 0x5A, request);
         EXPECT_HEAP_SOUND();
         ::operator delete(p, std::align_val_t(alignment));
      }
   }
}

// The alignment raises the size of one record from 40 to 256 bytes and makes new expressions use
// the aligned operator new.
struct alignas(256) AlignedRecord
{
   U8 bytes[40];
};

TEST_F(MemoryManagerTest, OverAlignedObjectsAndArrays)
{
   AlignedRecord* one = new AlignedRecord;
   AlignedRecord* many = new AlignedRecord[7];
   EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 256, 0u);
   EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 256, 0u);
   std::memset(many, 1, sizeof(AlignedRecord) * 7);
   delete one;
   delete[] many;
   EXPECT_HEAP_SOUND();
}

TEST(MemoryManager, TheCounterAdvancesByTwoPerAllocation)
{
   // The first allocation of a size fills the thread's cache under the lock, the second comes
   // from the cache: both count.
   const U32 before = MemoryManager::getAllocationCount();
   void* p = Memory::alloc(1000);
   void* q = newBytes(1000);
   EXPECT_EQ(MemoryManager::getAllocationCount(), before + 4);
   Memory::free(p);
   ::operator delete(q);
   // Frees leave the counter alone; the two allocations account for the whole advance of 4.
   EXPECT_EQ(MemoryManager::getAllocationCount(), before + 4);
   EXPECT_EQ(MemoryManager::allocationBreak, U32_MAX);
}

TEST(MemoryManager, DumpOfOneWholeFreePage)
{
   startConsoleCapture();
   // Declared before held, so that held's storage is freed while the cache is still off.
   ThreadCacheOff cacheOff;
   HeldFreeBlocks held;
   held.take();
   // A new page whose only block is freed again: one free block of 8 MB - 16 bytes.
   Memory::free(Memory::alloc(16));
   // The dump's text below holds only if this one block is all the free memory there is, so the
   // test stops here otherwise.
   ASSERT_EQ(MemoryManager::getFreeBlockCount(), 1u);
   ASSERT_EQ(MemoryManager::getLargestFreeSize(), 8 * MB - 16);
   MemoryManager::freeMemoryDump();
   held.release();
   // A block this large is counted in the class printed as -1. As the tree's single node it has
   // depth 1, which is the maximum, the minimum and the average at once.
   EXPECT_EQ(takeConsoleCapture(),
             "Size: -1 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1\n"
             "Total free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1\n");
}

TEST(MemoryManager, DumpGroupsFreeBlocksBySizeClass)
{
   startConsoleCapture();
   ThreadCacheOff cacheOff;
   HeldFreeBlocks held;
   held.take();
   // Free blocks of 16, 16, 48 and 100000 bytes, each between blocks in use, and the page's rest.
   std::vector<void*> inUse;
   // Reserved first, so that the vector does not allocate between the blocks laid out below.
   inUse.reserve(8);
   void* freed[] = {Memory::alloc(16), nullptr, nullptr, nullptr};
   // The blocks in use alternate with those to be freed; two freed neighbours would merge and be
   // counted as one.
   inUse.push_back(Memory::alloc(16));
   freed[1] = Memory::alloc(16);
   inUse.push_back(Memory::alloc(16));
   freed[2] = Memory::alloc(48);
   inUse.push_back(Memory::alloc(16));
   freed[3] = Memory::alloc(100000);
   inUse.push_back(Memory::alloc(16));
   for (void* p : freed)
      Memory::free(p);
   MemoryManager::freeMemoryDump();
   for (void* p : inUse)
      Memory::free(p);
   held.release();
   const std::string dump = takeConsoleCapture();
   // A class is named by its upper bound, here a power of two: 48 is counted under 64 and 100000
   // under 131072. The page's rest falls into -1.
   EXPECT_NE(dump.find("Size: 16 - Free blocks: 2  "), std::string::npos) << dump;
   EXPECT_NE(dump.find("Size: 64 - Free blocks: 1  "), std::string::npos) << dump;
   EXPECT_NE(dump.find("Size: 131072 - Free blocks: 1  "), std::string::npos) << dump;
   EXPECT_NE(dump.find("Size: -1 - Free blocks: 1  "), std::string::npos) << dump;
   EXPECT_NE(dump.find("Total free blocks: 5  "), std::string::npos) << dump;
   // Four classes and the total make five lines, so a class without free blocks prints none.
   EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 5);
}

TEST(MemoryManagerDeathTest, RequestsNoPageCanDescribeEndTheProgram)
{
   // Sizes that 32-bit arithmetic would turn into small ones: 0xFFFFFFF8 + 15 wraps around, and 5
   // GB cut to 32 bits is 1 GB. The last one wraps even in std::size_t when 15 is added.
   const std::size_t requests[] = {0xFFFFFFF8u, std::size_t(0xFFFFFFC1u), std::size_t(5) << 30, ~std::size_t(0)};
   for (std::size_t request : requests)
   {
      EXPECT_EXIT(newBytes(request), testing::ExitedWithCode(255),
                  "Halvix Memory Error\nError allocating memory. Shutting down.")
         << request;
   }
   // Cut to 32 bits this size would be 0, and realloc would free the block instead of ending the
   // program.
   EXPECT_EXIT(Memory::realloc(Memory::alloc(16), std::size_t(1) << 33), testing::ExitedWithCode(255),
               "Halvix Memory Error");
   // Volatile, so that the compiler cannot work with the value while building.
   volatile std::size_t hugeAlignment = std::size_t(1) << 33;
   EXPECT_EXIT((void)::operator new(64, std::align_val_t(hugeAlignment)), testing::ExitedWithCode(255),
               "Halvix Memory Error");
}

TEST(MemoryManagerDeathTest, AnExhaustedHeapEndsTheProgram)
{
   // Blocks of almost 4 GB, each in a mapping of its own, never touched beyond their headers,
   // until the bound on mapped memory is reached; then whole block pages until the arena's
   // address range is used up.
   const std::size_t requests[] = {0xF0000000u, 8 * MB - 16};
   for (std::size_t request : requests)
   {
      // The child process takes the used-up address space with it when it ends. The loop is
      // bounded: if memory never ran out, the child would not exit with 255 and the test would
      // fail instead of hanging.
      EXPECT_EXIT(
         {
            for (int i = 0; i < 20000; i++)
               Memory::alloc(request);
         },
         testing::ExitedWithCode(255), "Halvix Memory Error\nError allocating memory. Shutting down.")
         << request;
   }
}

TEST(MemoryManagerDeathTest, FreeingWhatIsNotInUseIsFatal)
{
   // Misuse ends with exit code 1, running out of memory with 255. The text tells the two kinds of
   // misuse apart: a block already free, and an address the manager never gave out.
   EXPECT_EXIT(
      {
         void* p = Memory::alloc(32);
         Memory::free(p);
         Memory::free(p);
      },
      testing::ExitedWithCode(1), "is not in use");
   int local = 0;
   EXPECT_EXIT(Memory::free(&local), testing::ExitedWithCode(1), "was not allocated by the memory manager");
   EXPECT_EXIT(Memory::realloc(&local, 8), testing::ExitedWithCode(1), "was not allocated by the memory manager");
}

#endif

// Both allocators: the Memory interface's contract.
TEST(Memory, InterfaceContract)
{
   // Even a block of zero bytes must be a valid argument for realloc.
   char* p = static_cast<char*>(Memory::alloc(0));
   ASSERT_NE(p, nullptr);
   p = static_cast<char*>(Memory::realloc(p, 5));
   std::memcpy(p, "abcd", 5);
   p = static_cast<char*>(Memory::realloc(p, 5000));
   EXPECT_STREQ(p, "abcd");
   p = static_cast<char*>(Memory::realloc(p, 3));
   // Shrinking to 3 bytes cuts off the terminator, so the bytes are compared by count and not as a
   // string.
   EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
   EXPECT_EQ(Memory::realloc(p, 0), nullptr);
   // Freeing null must be accepted and do no harm.
   Memory::free(nullptr);
}
