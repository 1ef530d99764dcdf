// Tests of the layer sort: whatever the keys (distinct, tied, NaN, both zeros, few or many), it
// leaves the order std::sort leaves from the same entries.
#include "H2D/scene/h2dRenderSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Sorts the same entries with h2dRenderSort and with std::sort and compares the results id by id.
// Each id is the entry's place in the input, which tells entries with equal keys apart. The key
// lists are run in both directions, and signed integer keys have a test of their own.
struct Entry
{
   F32 key;
   U32 id;
};

const auto Ascending = [](const Entry& a, const Entry& b) { return a.key < b.key; };
const auto Descending = [](const Entry& a, const Entry& b) { return a.key > b.key; };

// The ids in the order h2dRenderSort leaves them beside those std::sort leaves.
template <class Before, class RadixKey>
void expectStdSortOrder(const std::vector<F32>& keys, Before before, RadixKey radixKey)
{
   Vector<Entry> entries, first, second;
   std::vector<Entry> expected;
   for (U32 i = 0; i < keys.size(); i++)
   {
      entries.push_back({keys[i], i});
      expected.push_back({keys[i], i});
   }
   // std::sort promises no order for ties, so the expected order is whatever it leaves from this
   // input; both sorts must start from the same sequence.
   std::sort(expected.begin(), expected.end(), before);
   const Vector<Entry>& sorted = h2dRenderSort::sort(entries, first, second, before, radixKey);
   ASSERT_EQ(sorted.size(), expected.size());
   for (U32 i = 0; i < expected.size(); i++)
      EXPECT_EQ(sorted[i].id, expected[i].id) << "at " << i;
}

void expectBothDirections(const std::vector<F32>& keys)
{
   expectStdSortOrder(keys, Ascending, [](const Entry& e) { return h2dRenderSort::orderedKey(e.key); });
   // Inverting all bits of an unsigned key reverses its order, which makes an ascending radix pass
   // agree with the descending comparison.
   expectStdSortOrder(keys, Descending, [](const Entry& e) { return ~h2dRenderSort::orderedKey(e.key); });
}

std::vector<F32> scrambled(U32 count, F32 step)
{
   std::vector<F32> keys;
   U32 seed = 7;
   for (U32 i = 0; i < count; i++)
   {
      seed = seed * 1664525u + 1013904223u;
      // The top 20 bits give 0 to 1048575, shifted to -524288 to 524287 before scaling. The fixed
      // seed makes every run use the same keys.
      keys.push_back(F32(S32(seed >> 12) - (1 << 19)) * step);
   }
   return keys;
}
} // namespace

TEST(RenderSort, DistinctKeysFewAndMany)
{
   expectBothDirections(scrambled(10, 0.25f));
   expectBothDirections(scrambled(2000, 0.25f));
   expectBothDirections(scrambled(2000, 1e30f));
}

TEST(RenderSort, TiedKeysKeepTheOrderStdSortLeaves)
{
   std::vector<F32> keys = scrambled(1500, 1.0f);
   // Dividing and rounding down leaves at most twelve values, -6 to 5, among 1500 keys, so long
   // runs of ties are certain.
   for (F32& key : keys)
      key = std::floor(key / 100000.0f);
   expectBothDirections(keys);
   expectBothDirections(std::vector<F32>(300, 5.0f));
}

TEST(RenderSort, NaNAndBothZerosFallBackToStdSort)
{
   std::vector<F32> keys = scrambled(500, 1.0f);
   keys[17] = -0.0f;
   // The two zeros compare equal but differ in their bits, so a sort by bits alone would separate
   // what the comparison ties.
   keys[300] = 0.0f;
   expectBothDirections(keys);
   keys[300] = 1.5f;
   keys[40] = std::numeric_limits<F32>::quiet_NaN();
   expectBothDirections(keys);
}

TEST(RenderSort, SignedIntegerKeys)
{
   std::vector<S32> keys;
   // 601 is prime, so the 300 keys are distinct. They start at -300 and -194 and cover both signs.
   for (S32 i = 0; i < 300; i++)
      keys.push_back((i * 7919) % 601 - 300);
   struct IntEntry
   {
      S32 key;
      U32 id;
   };
   Vector<IntEntry> ints, a, b;
   std::vector<IntEntry> expected;
   for (U32 i = 0; i < keys.size(); i++)
   {
      ints.push_back({keys[i], i});
      expected.push_back({keys[i], i});
   }
   const auto before = [](const IntEntry& x, const IntEntry& y) { return x.key < y.key; };
   std::sort(expected.begin(), expected.end(), before);
   const Vector<IntEntry>& sorted = h2dRenderSort::sort(
      ints, a, b, before, [](const IntEntry& e) { return h2dRenderSort::orderedKey(e.key); });
   for (U32 i = 0; i < expected.size(); i++)
      EXPECT_EQ(sorted[i].id, expected[i].id) << "at " << i;
}
