// FrameAllocator and FrameTemp: aligned bump allocation, water marks and scoped release.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/frameAllocator.h"

namespace
{
// The allocator is one static buffer shared by the whole process, so the fixture sets it up before
// each test and destroys it afterwards. An allocation rounds the water mark up to a multiple of
// eight, starts there and leaves the mark at its exact end. Memory is given back by lowering the
// mark, either by hand or when a FrameTemp leaves its scope. Tests that need a small buffer or
// none do without the fixture and call init themselves.
class FrameAllocatorTest : public testing::Test
{
protected:
   void SetUp() override { FrameAllocator::init(FrameAllocator::DefaultSize); }
   void TearDown() override { FrameAllocator::destroy(); }
};

bool isAligned(const void* p)
{
   return reinterpret_cast<std::uintptr_t>(p) % FrameAllocator::Alignment == 0;
}
} // namespace

TEST_F(FrameAllocatorTest, InitTakesThreeMegabytes)
{
   EXPECT_TRUE(FrameAllocator::isInitialized());
   EXPECT_EQ(FrameAllocator::getSize(), 3145728u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
   EXPECT_EQ(FrameAllocator::getFreeSpace(), 3145728u);
}

TEST_F(FrameAllocatorTest, AllocationsStartOnEightByteBoundaries)
{
   void* a = FrameAllocator::alloc(3);
   // The mark is not rounded after an allocation; the next one does the rounding.
   EXPECT_EQ(FrameAllocator::getWaterMark(), 3u);
   void* b = FrameAllocator::alloc(1);
   EXPECT_EQ(static_cast<U8*>(b) - static_cast<U8*>(a), 8);
   // The start moves from 3 up to 8, and one byte more makes 9.
   EXPECT_EQ(FrameAllocator::getWaterMark(), 9u);
   F64* d = static_cast<F64*>(FrameAllocator::alloc(sizeof(F64)));
   EXPECT_TRUE(isAligned(a));
   EXPECT_TRUE(isAligned(d));
   *d = 1.5; // a misaligned double would trip the sanitizers here
   // From 9 the start moves up to 16, and the eight bytes of the F64 end at 24.
   EXPECT_EQ(FrameAllocator::getWaterMark(), 24u);
   EXPECT_EQ(FrameAllocator::getFreeSpace(), 3145728u - 24u);
}

TEST_F(FrameAllocatorTest, WaterMarkCanBeRestored)
{
   U32 mark = FrameAllocator::getWaterMark();
   void* first = FrameAllocator::alloc(100);
   // Lowering the mark releases everything above it at once, so the next request gets the same
   // address.
   FrameAllocator::setWaterMark(mark);
   EXPECT_EQ(FrameAllocator::alloc(100), first);
}

TEST_F(FrameAllocatorTest, WholeBufferCanBeTaken)
{
   FrameAllocator::alloc(5);
   // The five bytes push the next start to 8, so this is exactly what is left.
   U32 rest = FrameAllocator::getSize() - 8;
   EXPECT_NE(FrameAllocator::alloc(rest), nullptr);
   EXPECT_EQ(FrameAllocator::getFreeSpace(), 0u);
   // Even a full buffer answers a request for zero bytes with a pointer.
   EXPECT_NE(FrameAllocator::alloc(0), nullptr);
}

TEST_F(FrameAllocatorTest, TempsThreeAndOneBytesLieEightBytesApartAndRestoreTheMark)
{
   FrameAllocator::alloc(12); // start from a mark that is not on a boundary
   U32 start = FrameAllocator::getWaterMark();
   {
      // The mark 12 rounds up to 16, so these three bytes end at 19.
      FrameTemp<char> three(3);
      {
         // From 19 the start moves up to 24, eight bytes after the first temp.
         FrameTemp<char> one(1);
         EXPECT_EQ(static_cast<char*>(one) - static_cast<char*>(three), 8);
         EXPECT_EQ(one.size(), 1u);
      }
      EXPECT_EQ(FrameAllocator::getWaterMark(), 16u + 3u);
   }
   // The mark returns to 12 as it was, not to the rounded 16.
   EXPECT_EQ(FrameAllocator::getWaterMark(), start);
}

TEST_F(FrameAllocatorTest, TempsTakeCountTimesElementSize)
{
   // The null pointer only carries the element type into the lambda and is never dereferenced.
   auto measure = [](auto* typeTag, U32 count) {
      U32 before = FrameAllocator::getWaterMark();
      FrameTemp<std::remove_pointer_t<decltype(typeTag)>> temp(count);
      EXPECT_TRUE(isAligned(temp.address()));
      // The result is computed before temp is destroyed, so it still includes the allocation. The
      // mark is 0 before each call, so no padding is counted.
      return FrameAllocator::getWaterMark() - before;
   };
   EXPECT_EQ(measure(static_cast<char*>(nullptr), 10), 10u);
   EXPECT_EQ(measure(static_cast<UTF16*>(nullptr), 10), 20u);
   EXPECT_EQ(measure(static_cast<U32*>(nullptr), 10), 40u);
   EXPECT_EQ(measure(static_cast<F64*>(nullptr), 10), 80u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
}

TEST_F(FrameAllocatorTest, TempElementsAreWritable)
{
   FrameTemp<U32> temp(4);
   for (U32 i = 0; i < 4; i++)
      temp[i] = i * 3;
   EXPECT_EQ(temp.address()[3], 9u);
}

TEST(FrameAllocator, DestroyClearsSizeAndMark)
{
   FrameAllocator::init(64);
   FrameAllocator::alloc(10);
   FrameAllocator::destroy();
   EXPECT_FALSE(FrameAllocator::isInitialized());
   EXPECT_EQ(FrameAllocator::getSize(), 0u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
}

TEST(FrameAllocatorDeathTest, ExceedingTheBufferIsFatal)
{
   // EXPECT_EXIT runs its statement in a child process, so the init and the fatal exit leave this
   // process's allocator untouched.
   EXPECT_EXIT(
      {
         FrameAllocator::init(64);
         FrameAllocator::alloc(60);
         FrameAllocator::alloc(1); // starts at 64: no room
      },
      testing::ExitedWithCode(1), "out of frame memory");
   // 0x40000000 elements of 4 bytes are 2^32 bytes, which is 0 in 32 bits. Without a check of the
   // multiplication the request would look empty and succeed.
   EXPECT_EXIT(
      {
         FrameAllocator::init(64);
         FrameTemp<U32> huge(0x40000000u);
      },
      testing::ExitedWithCode(1), "overflows");
   EXPECT_EXIT(
      {
         FrameAllocator::init(64);
         FrameAllocator::alloc(U32_MAX);
      },
      testing::ExitedWithCode(1), "out of frame memory");
}

TEST(FrameAllocatorDeathTest, UseBeforeInitIsFatal)
{
   // Relies on no allocator being left initialised in this process, which is why the other tests
   // end with destroy.
   EXPECT_EXIT(FrameAllocator::alloc(1), testing::ExitedWithCode(1), "not initialised");
}
