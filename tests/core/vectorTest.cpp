// Vector: growth in steps of 16 while small and geometric beyond, insertion and erasure,
// copying and the storage routine.
#include <gtest/gtest.h>

#include "core/vector.h"

namespace
{
// Builds the vector by appending, so its capacity comes from append growth: three values give 16.
Vector<S32> makeVector(std::initializer_list<S32> values)
{
   Vector<S32> v;
   for (S32 value : values)
      v.push_back(value);
   return v;
}

// Copies the elements into a std::vector, so that one comparison covers both count and values and
// a failure prints them.
std::vector<S32> contents(const Vector<S32>& v)
{
   return std::vector<S32>(v.begin(), v.end());
}
} // namespace

TEST(Vector, StartsEmptyWithoutStorage)
{
   Vector<S32> v;
   EXPECT_EQ(v.size(), 0u);
   EXPECT_TRUE(v.empty());
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);
}

TEST(Vector, SeventeenthPushRaisesCapacityFrom16To32)
{
   Vector<S32> v;
   // Sixteen elements fill the first block exactly, so the next push must reallocate and carry
   // them over.
   for (S32 i = 0; i < 16; i++)
      v.push_back(i);
   EXPECT_EQ(v.capacity(), 16u);
   v.push_back(16);
   EXPECT_EQ(v.size(), 17u);
   EXPECT_EQ(v.capacity(), 32u);
   for (S32 i = 0; i < 17; i++)
      EXPECT_EQ(v[i], i);
}

TEST(Vector, CapacityIsAlwaysAMultipleOf16)
{
   Vector<U8> v;
   for (U32 i = 1; i <= 100; i++)
   {
      v.push_back(U8(i));
      EXPECT_EQ(v.capacity() % 16, 0u);
      EXPECT_GE(v.capacity(), v.size());
      // This bound holds only while growth is linear, which 100 elements do not outgrow. Beyond
      // the limit the slack can be far larger: the 257th append raises 256 to 384 and leaves 127
      // free.
      EXPECT_LT(v.capacity() - v.size(), 16u);
   }
}

TEST(Vector, AppendsGrowBy16UpToTheLinearLimitThenByHalfTheCapacity)
{
   // The capacity after each reallocation caused by one append at a time.
   Vector<U32> v;
   std::vector<U32> steps;
   for (U32 i = 0; i < 2000; i++)
   {
      // A changed capacity is the sign that the append reallocated.
      U32 before = v.capacity();
      v.push_back(i);
      if (v.capacity() != before)
         steps.push_back(v.capacity());
   }
   std::vector<U32> expected;
   for (U32 capacity = 16; capacity <= VectorLinearGrowthLimit; capacity += 16)
      expected.push_back(capacity);
   // Each step is half again the last, rounded up to a multiple of 16: 256 gives 384, and 1296
   // gives 1944, which becomes 1952. These figures assume a linear limit of 256, so changing
   // VectorLinearGrowthLimit means changing them too, while the loop above follows the constant.
   for (U32 capacity : {384u, 576u, 864u, 1296u, 1952u, 2928u})
      expected.push_back(capacity);
   EXPECT_EQ(steps, expected);
   for (U32 i = 0; i < 2000; i++)
      ASSERT_EQ(v[i], i);
}

TEST(Vector, GrowthCountTable)
{
   struct Case
   {
      U32 capacity;
      U32 needed;
      U32 count;
   };
   // The function gives a count that is not yet rounded: 17 here becomes a capacity of 32 only
   // when storage is sized. The present capacity decides the kind of growth, so a capacity 16
   // below the limit still gets just what it needs even if that passes the limit. In the last row
   // the result is U32_MAX - 15, the largest multiple of 16 that a U32 holds.
   const Case cases[] = {
      {0, 1, 1},
      {16, 17, 17},
      {VectorLinearGrowthLimit - 16, VectorLinearGrowthLimit + 1, VectorLinearGrowthLimit + 1},
      {VectorLinearGrowthLimit, VectorLinearGrowthLimit + 1, VectorLinearGrowthLimit * 3 / 2},
      {1024, 1025, 1536},
      {1024, 5000, 5000},                         // a large jump is met exactly
      {U32_MAX / 4 * 3, U32_MAX / 4 * 3 + 1, U32_MAX - 15}, // half again would pass the limit
   };
   for (const Case& c : cases)
      EXPECT_EQ(vectorGrowthCount(c.capacity, c.needed), c.count) << c.capacity << " " << c.needed;
}

TEST(Vector, IncrementAndSetSizeGrowLikeAppends)
{
   Vector<U8> byIncrement;
   byIncrement.resize(1024);
   // One element past a full 1024 takes the geometric path, giving 1536, where exact sizing would
   // give 1040.
   byIncrement.increment(1);
   EXPECT_EQ(byIncrement.capacity(), 1536u);
   Vector<U8> bySetSize;
   bySetSize.resize(1024);
   bySetSize.setSize(1025);
   EXPECT_EQ(bySetSize.size(), 1025u);
   EXPECT_EQ(bySetSize.capacity(), 1536u);
   // An explicit resize or reserve still sizes the storage exactly.
   bySetSize.resize(1025);
   // 1025 rounds up to 65 * 16 = 1040, so this call also shrinks the 1536 left by setSize.
   EXPECT_EQ(bySetSize.capacity(), 1040u);
   bySetSize.reserve(2000);
   EXPECT_EQ(bySetSize.capacity(), 2000u);
}

TEST(Vector, ResizeSetsCountAndShrinksOrFreesStorage)
{
   Vector<S32> v;
   v.resize(40);
   EXPECT_EQ(v.size(), 40u);
   EXPECT_EQ(v.capacity(), 48u);
   // Unlike setSize, resize gives storage back when the count falls, so pointers to elements must
   // not be kept across it.
   v.resize(3);
   EXPECT_EQ(v.size(), 3u);
   EXPECT_EQ(v.capacity(), 16u);
   v.resize(0);
   EXPECT_EQ(v.size(), 0u);
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);
}

TEST(Vector, SetSizeGrowsOnlyPastTheCapacity)
{
   Vector<S32> v;
   v.resize(20);
   // Lowering the count leaves the storage as it is. Only 33, one more than the 32 slots held,
   // makes it grow.
   v.setSize(5);
   EXPECT_EQ(v.size(), 5u);
   EXPECT_EQ(v.capacity(), 32u);
   v.setSize(33);
   EXPECT_EQ(v.size(), 33u);
   EXPECT_EQ(v.capacity(), 48u);
}

TEST(Vector, ReserveKeepsTheCount)
{
   Vector<S32> v = makeVector({1, 2, 3});
   v.reserve(100);
   EXPECT_EQ(v.size(), 3u);
   EXPECT_EQ(v.capacity(), 112u);
   EXPECT_EQ(contents(v), (std::vector<S32>{1, 2, 3}));
   v.reserve(10); // never shrinks
   EXPECT_EQ(v.capacity(), 112u);

   // The constructor's argument is a capacity to reserve and not a number of elements, unlike that
   // of std::vector.
   Vector<S32> reserved(20);
   EXPECT_EQ(reserved.size(), 0u);
   EXPECT_EQ(reserved.capacity(), 32u);
}

TEST(Vector, InsertAndEraseMoveTheTail)
{
   struct Case
   {
      const char* name;
      // A lambda without captures converts to a plain function pointer, so each row can carry its
      // own edit.
      void (*edit)(Vector<S32>&);
      std::vector<S32> expected;
   };
   // Each edit starts from {1, 2, 3}. Inserting by position only opens a slot and returns where it
   // is, leaving the caller to write the value. eraseUnordered fills the gap with the last
   // element, so removing the first gives {3, 2}. decrement stops at zero when asked for more than
   // there is.
   const Case cases[] = {
      {"push_front", [](Vector<S32>& v) { v.push_front(9); }, {9, 1, 2, 3}},
      {"insert middle", [](Vector<S32>& v) { v.insert(1, 9); }, {1, 9, 2, 3}},
      {"insert at end", [](Vector<S32>& v) { v.insert(3, 9); }, {1, 2, 3, 9}},
      {"insert by position", [](Vector<S32>& v) { *v.insert(v.begin() + 2) = 9; }, {1, 2, 9, 3}},
      {"erase first", [](Vector<S32>& v) { v.erase(0); }, {2, 3}},
      {"erase middle", [](Vector<S32>& v) { v.erase(1u); }, {1, 3}},
      {"erase last", [](Vector<S32>& v) { v.erase(2u); }, {1, 2}},
      {"erase by position", [](Vector<S32>& v) { v.erase(v.begin()); }, {2, 3}},
      {"eraseUnordered first", [](Vector<S32>& v) { v.eraseUnordered(0); }, {3, 2}},
      {"eraseUnordered last", [](Vector<S32>& v) { v.eraseUnordered(2); }, {1, 2}},
      {"pop_front", [](Vector<S32>& v) { v.pop_front(); }, {2, 3}},
      {"pop_back", [](Vector<S32>& v) { v.pop_back(); }, {1, 2}},
      {"decrement past zero", [](Vector<S32>& v) { v.decrement(5); }, {}},
   };
   for (const Case& c : cases)
   {
      Vector<S32> v = makeVector({1, 2, 3});
      c.edit(v);
      EXPECT_EQ(contents(v), c.expected) << c.name;
   }
}

TEST(Vector, InsertGrowsAcrossACapacityStep)
{
   Vector<S32> v;
   for (S32 i = 0; i < 16; i++)
      v.push_back(i);
   // The storage is full, so the insertion must grow it and also shift all 16 elements up by one.
   v.insert(0, -1);
   EXPECT_EQ(v.capacity(), 32u);
   EXPECT_EQ(v.size(), 17u);
   EXPECT_EQ(v.first(), -1);
   EXPECT_EQ(v.last(), 15);
}

TEST(Vector, PushingItsOwnElementWhileGrowingCopiesTheValue)
{
   Vector<S32> v;
   for (S32 i = 0; i < 16; i++)
      v.push_back(i + 100);
   v.push_back(v[3]); // the source moves when the storage is reallocated
   EXPECT_EQ(v.last(), 103);
   // No reallocation happens here, but the shift moves the source: slot 16 held 103 and then holds
   // 115. The value must therefore be taken before the elements move.
   v.push_front(v.last());
   EXPECT_EQ(v.first(), 103);
}

TEST(Vector, EraseUnorderedOnOneOrNoElements)
{
   Vector<S32> one = makeVector({7});
   one.eraseUnordered(0);
   EXPECT_TRUE(one.empty());
   // On an empty vector this does nothing, whereas erase with an index out of range ends the
   // program.
   one.eraseUnordered(0);
   EXPECT_EQ(one.size(), 0u);
}

TEST(Vector, CopiesAreIndependent)
{
   Vector<S32> a = makeVector({1, 2, 3});
   Vector<S32> b(a);
   Vector<S32> c;
   c = a;
   // If either copy shared storage with a, the 42 would show up in it.
   a[0] = 42;
   EXPECT_EQ(contents(b), (std::vector<S32>{1, 2, 3}));
   EXPECT_EQ(contents(c), (std::vector<S32>{1, 2, 3}));
   EXPECT_EQ(b.capacity(), 16u);

   Vector<S32>& alias = c;
   // An assignment that released the old storage before copying would lose the elements here.
   c = alias; // assigning a vector to itself keeps it
   EXPECT_EQ(contents(c), (std::vector<S32>{1, 2, 3}));
   c = Vector<S32>();
   EXPECT_TRUE(c.empty());
   EXPECT_EQ(c.capacity(), 0u);
}

TEST(Vector, AtGivesNullOutOfRange)
{
   S32 x = 1, y = 2;
   Vector<S32*> v;
   v.push_back(&x);
   v.push_back(&y);
   EXPECT_EQ(v.at(1), &y);
   EXPECT_EQ(v.at(2), nullptr);
   // U32_MAX is what an index of -1 becomes as a U32, and it too gives null where operator[] would
   // be fatal.
   EXPECT_EQ(v.at(U32_MAX), nullptr);
}

TEST(Vector, FindAndContains)
{
   Vector<S32> v = makeVector({4, 5, 4, 6});
   EXPECT_EQ(v.find_next(4), 0);
   // The second argument is the index where the search begins, so the 4 at index 0 is passed over.
   EXPECT_EQ(v.find_next(4, 1), 2);
   EXPECT_EQ(v.find_next(7), -1);
   EXPECT_TRUE(v.contains(6));
   EXPECT_FALSE(v.contains(8));
   EXPECT_EQ(findPointer(v.begin(), v.end(), 5), v.begin() + 1);
   EXPECT_EQ(findPointer(v.begin(), v.end(), 9), v.end());
   // The end is exclusive and is also what a miss returns. The range holds just the 5, so the
   // result is begin() + 2 as a miss, even though a 4 happens to stand there.
   EXPECT_EQ(findPointer(v.begin() + 1, v.begin() + 2, 4), v.begin() + 2);
}

TEST(Vector, IncrementAddsUninitialisedSlots)
{
   Vector<F64> v;
   v.increment(20);
   EXPECT_EQ(v.size(), 20u);
   EXPECT_EQ(v.capacity(), 32u);
   // The new slots hold no defined values, so one is written before it is read.
   v.last() = 2.5;
   EXPECT_EQ(v[19], 2.5);
   // 20 elements already need 32 slots, so there is nothing to release. After setSize(1), which
   // keeps the storage, compact brings it down to 16.
   v.compact();
   EXPECT_EQ(v.capacity(), 32u);
   v.setSize(1);
   v.compact();
   EXPECT_EQ(v.capacity(), 16u);
}

TEST(ResizeVectorStorage, RoundsUpToMultiplesOf16)
{
   struct Case
   {
      U32 newCount;
      U32 capacity;
   };
   const Case cases[] = {{1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {1000, 1008}};
   for (const Case& c : cases)
   {
      U32 capacity = 0, count = 0;
      void* array = nullptr;
      // The routine works on the caller's three variables and updates them together. The last
      // argument is the element size in bytes.
      resizeVectorStorage(capacity, count, array, c.newCount, 8);
      EXPECT_EQ(capacity, c.capacity) << c.newCount;
      EXPECT_EQ(count, c.newCount);
      ASSERT_NE(array, nullptr);
      std::memset(array, 0xab, std::size_t(capacity) * 8); // the whole capacity is usable
      // A count of 0 frees the array and resets all three variables, so no case leaks its storage.
      resizeVectorStorage(capacity, count, array, 0, 8);
      EXPECT_EQ(array, nullptr);
      EXPECT_EQ(capacity, 0u);
      EXPECT_EQ(count, 0u);
   }
}

TEST(VectorDeathTest, IndexOutOfRangeIsFatal)
{
   // With one element, index 1 is the first out of range for access. Insertion also accepts an
   // index equal to the size, as an append, so 2 is the first it refuses.
   Vector<S32> v = makeVector({1});
   EXPECT_EXIT(v[1] = 0, testing::ExitedWithCode(1), "index out of range");
   EXPECT_EXIT(v.erase(5u), testing::ExitedWithCode(1), "index out of range");
   EXPECT_EXIT(v.insert(2, 0), testing::ExitedWithCode(1), "index out of range");
}

// The access for indexes the caller keeps in bounds reads the elements, and checks the index
// in debug builds only.
TEST(VectorDeathTest, InRangeAccessChecksInDebugBuilds)
{
   Vector<S32> v = makeVector({1, 2});
   v.inRange(0) = 5;
   EXPECT_EQ(v[0], 5);
   EXPECT_EQ(v.lastInRange(), 2);
   // Access through a const reference selects the const overloads.
   const Vector<S32>& constant = v;
   EXPECT_EQ(constant.inRange(1), 2);
   EXPECT_EQ(constant.lastInRange(), 2);
#ifdef QUORREL_DEBUG_CHECKS
   // These checks are compiled only where the index is tested, since elsewhere the write would
   // land outside the elements.
   EXPECT_EXIT(v.inRange(2) = 0, testing::ExitedWithCode(1), "index out of range");
   Vector<S32> empty;
   EXPECT_EXIT(empty.lastInRange() = 0, testing::ExitedWithCode(1), "index out of range");
#endif
}

TEST(VectorDeathTest, OverflowingCountIsFatal)
{
   Vector<S32> v = makeVector({1});
   // 1 + U32_MAX wraps to 0 in 32 bits, so unchecked growth would pass for an empty vector.
   EXPECT_EXIT(v.increment(U32_MAX), testing::ExitedWithCode(1), "overflows");
   // The count itself fits in a U32, but rounding it up to a multiple of 16 does not.
   EXPECT_EXIT(v.resize(U32_MAX - 3), testing::ExitedWithCode(1), "overflows");
}
