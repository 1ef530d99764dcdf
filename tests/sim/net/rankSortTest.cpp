// RankSort must leave entries in exactly the order std::sort leaves them when comparing their
// high halves: the low halves (unique here, as the positions of ghost records are) show the
// order of equal high halves too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sim/net/rankSort.h"

namespace
{
// Sorts a copy both ways, with junk around the range, and compares the whole orders.
void expectSameOrderAsStdSort(const std::vector<U32>& ranks, std::mt19937& random)
{
   const U32 count = U32(ranks.size());
   std::vector<U32> expected(count);
   for (U32 i = 0; i < count; i++)
      expected[i] = ranks[i] << 16 | i;
   std::vector<U32> buffer(count + 2 * RankSort::Margin);
   for (U32& entry : buffer)
      entry = U32(random());
   std::copy(expected.begin(), expected.end(), buffer.begin() + RankSort::Margin);

   std::sort(expected.begin(), expected.end(), [](U32 a, U32 b) { return a >> 16 < b >> 16; });
   RankSort::sort(buffer.data() + RankSort::Margin, count);
   ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin() + RankSort::Margin))
      << "entries " << count;
}

std::vector<U32> randomRanks(std::mt19937& random, U32 count, U32 distinct, U32 base)
{
   std::vector<U32> ranks(count);
   std::uniform_int_distribution<U32> pick(0, distinct - 1);
   for (U32& rank : ranks)
      rank = std::min(base + pick(random), 0xFFFFu);
   return ranks;
}

// Ranks rising in runs, then a run of the lowest: the shape of a ghost section whose records
// with updates were sorted by the last section and new ones joined at the end.
std::vector<U32> risingRunsThenLowest(std::mt19937& random, U32 runs, U32 runLength, U32 tail)
{
   std::vector<U32> ranks;
   std::uniform_int_distribution<U32> length(1, 2 * runLength);
   for (U32 run = 0; run < runs; run++)
      ranks.insert(ranks.end(), length(random), 2 + run + (run > runs / 2 ? 9 : 0));
   ranks.insert(ranks.end(), tail, 1);
   return ranks;
}
} // namespace

TEST(RankSort, OrdersAsStdSortDoesFewDistinctRanks)
{
   std::mt19937 random(7);
   for (U32 round = 0; round < 20000; round++)
   {
      std::uniform_int_distribution<U32> count(0, round % 10 == 0 ? 4096 : 300);
      const U32 distinct = 1 + round % 40;
      expectSameOrderAsStdSort(randomRanks(random, count(random), distinct, round % 3 == 0 ? 0xFFFF - distinct : 0), random);
   }
}

TEST(RankSort, OrdersAsStdSortDistinctRanks)
{
   std::mt19937 random(11);
   for (U32 round = 0; round < 2000; round++)
   {
      std::uniform_int_distribution<U32> count(0, 2000);
      expectSameOrderAsStdSort(randomRanks(random, count(random), 0x10000, 0), random);
   }
}

TEST(RankSort, OrdersAsStdSortRisingRunsThenTheLowest)
{
   std::mt19937 random(13);
   for (U32 round = 0; round < 5000; round++)
   {
      std::uniform_int_distribution<U32> runs(1, 25), runLength(1, 150), tail(0, 150);
      expectSameOrderAsStdSort(risingRunsThenLowest(random, runs(random), runLength(random), tail(random)), random);
   }
}

TEST(RankSort, OrdersAsStdSortShapedRanks)
{
   std::mt19937 random(17);
   for (U32 count = 0; count <= 600; count++)
   {
      std::vector<U32> rising(count), falling(count), equal(count, 5), sawtooth(count), organPipe(count);
      for (U32 i = 0; i < count; i++)
      {
         rising[i] = i;
         falling[i] = count - i;
         sawtooth[i] = i % 17;
         organPipe[i] = std::min(i, count - i);
      }
      for (const std::vector<U32>* ranks : {&rising, &falling, &equal, &sawtooth, &organPipe})
         expectSameOrderAsStdSort(*ranks, random);
   }
}
