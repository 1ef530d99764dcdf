// The steps of std::sort (an introspective sort) taken one by one on 32-bit entries ordered by
// their high halves. Each step compares and moves entries exactly as the standard library's
// does (the partitions, the heap sort past the depth limit, the final insertion pass), so the
// entries end in the same order, equal halves included; a test checks that
// against std::sort on many inputs. The partition's scans pass over runs of entries on the
// near side of the pivot, which is where the ghost section's sorts spend their time (long runs
// of records of equal rank), sixteen entries at a time: an entry's high half is below the
// pivot's exactly when the whole entry is below the pivot's half with zero low bits, and above
// it exactly when the entry is above that half with all low bits set.
#include "sim/net/rankSort.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Ranges this short are left to the final insertion pass.
constexpr long InsertionRange = 16;
// Entries a scan looks at in one step.
constexpr U32 ScanStride = 16;
static_assert(ScanStride - 1 <= RankSort::Margin, "a scan reads up to a stride less one entry past the entry it ends at");

bool byRank(U32 a, U32 b)
{
   return a >> 16 < b >> 16;
}

#if defined(__SSE2__)
// Four entries from `at` on, as signed numbers of the same order as the entries.
__m128i loadOrdered(const U32* at)
{
   return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi32(S32(0x80000000)));
}

__m128i orderedBound(U32 bound)
{
   return _mm_set1_epi32(S32(bound ^ 0x80000000));
}

// Whether each of the four entries from `at` on is below (or above) the bound, one bit each.
U32 belowBits(const U32* at, __m128i limit)
{
   return U32(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(loadOrdered(at), limit))));
}

U32 aboveBits(const U32* at, __m128i limit)
{
   return U32(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(loadOrdered(at), limit))));
}

// Whether all of the ScanStride entries from `at` on are below (or above) the bound.
bool allBelow(const U32* at, __m128i limit)
{
   const __m128i a = _mm_cmplt_epi32(loadOrdered(at), limit), b = _mm_cmplt_epi32(loadOrdered(at + 4), limit);
   const __m128i c = _mm_cmplt_epi32(loadOrdered(at + 8), limit), d = _mm_cmplt_epi32(loadOrdered(at + 12), limit);
   return _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)))) == 0xF;
}

bool allAbove(const U32* at, __m128i limit)
{
   const __m128i a = _mm_cmpgt_epi32(loadOrdered(at), limit), b = _mm_cmpgt_epi32(loadOrdered(at + 4), limit);
   const __m128i c = _mm_cmpgt_epi32(loadOrdered(at + 8), limit), d = _mm_cmpgt_epi32(loadOrdered(at + 12), limit);
   return _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)))) == 0xF;
}
#endif

// The first entry from `at` on that is not below `bound`; there is one ahead.
U32* firstNotBelow(U32* at, U32 bound)
{
#if defined(__SSE2__)
   // Scans mostly end at their first entry, inside runs of the pivot's rank.
   if (*at >= bound)
      return at;
   const __m128i limit = orderedBound(bound);
   for (++at; allBelow(at, limit); at += ScanStride)
      ;
   const U32 below = belowBits(at, limit) | belowBits(at + 4, limit) << 4 | belowBits(at + 8, limit) << 8 |
                     belowBits(at + 12, limit) << 12;
   return at + __builtin_ctz(~below);
#else
   while (*at < bound)
      ++at;
   return at;
#endif
}

// The last entry from `at` down that is not above `bound`; there is one behind.
U32* lastNotAbove(U32* at, U32 bound)
{
#if defined(__SSE2__)
   if (*at <= bound)
      return at;
   const __m128i limit = orderedBound(bound);
   U32* from = at - ScanStride; // the lowest of the entries looked at
   for (; allAbove(from, limit); from -= ScanStride)
      ;
   const U32 above = aboveBits(from, limit) | aboveBits(from + 4, limit) << 4 | aboveBits(from + 8, limit) << 8 |
                     aboveBits(from + 12, limit) << 12;
   return from + (31 - __builtin_clz(~above & 0xFFFF));
#else
   while (*at > bound)
      --at;
   return at;
#endif
}

// The partition's next steps while both scans end at their first entry, as they do inside runs
// of the pivot's rank: each swaps those two entries and moves both ends on. Four such steps at
// a time while the four entries at either end all end their scans and the ends stay seven or
// more entries apart (so that the steps neither cross nor see an entry another one moved);
// next is the entry the scan from the top looks at first.
void swapWhileBothScansEnd(U32*& first, U32*& next, U32 lowest, U32 highest)
{
#if defined(__SSE2__)
   const __m128i low = orderedBound(lowest), high = orderedBound(highest);
   while (next - first >= 7)
   {
      const __m128i ahead = loadOrdered(first), behind = loadOrdered(next - 3);
      if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(_mm_cmplt_epi32(ahead, low), _mm_cmpgt_epi32(behind, high)))))
         return;
      const __m128i flip = _mm_set1_epi32(S32(0x80000000));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(first), _mm_xor_si128(_mm_shuffle_epi32(behind, 0x1B), flip));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(next - 3), _mm_xor_si128(_mm_shuffle_epi32(ahead, 0x1B), flip));
      first += 4;
      next -= 4;
   }
#else
   (void)first, (void)next, (void)lowest, (void)highest;
#endif
}

// The pivot's high half lies in `pivot`; first is the entry after the pivot's place.
U32* unguardedPartition(U32* first, U32* last, U32 pivot)
{
   const U32 lowest = pivot & 0xFFFF0000; // the least entry of the pivot's rank
   const U32 highest = lowest | 0xFFFF;
   for (;;)
   {
      first = firstNotBelow(first, lowest);
      last = lastNotAbove(last - 1, highest);
      if (!(first < last))
         return first;
      std::swap(*first, *last);
      ++first;
      U32* next = last - 1;
      swapWhileBothScansEnd(first, next, lowest, highest);
      last = next + 1;
   }
}

void moveMedianToFirst(U32* result, U32* a, U32* b, U32* c)
{
   if (byRank(*a, *b))
   {
      if (byRank(*b, *c))
         std::swap(*result, *b);
      else if (byRank(*a, *c))
         std::swap(*result, *c);
      else
         std::swap(*result, *a);
   }
   else if (byRank(*a, *c))
      std::swap(*result, *a);
   else if (byRank(*b, *c))
      std::swap(*result, *c);
   else
      std::swap(*result, *b);
}

// The heap sort a range too deep for more partitions takes: std::sort's own heap steps, with
// the choice of the greater child made without a branch, since the children of runs of equal
// ranks come in no order the processor can foresee.

// The value sinks from the hole to a leaf along the greater children, then rises back to its
// place below the top.
void adjustHeap(U32* first, long hole, long count, U32 value)
{
   const long top = hole;
   long child = hole;
   while (child < (count - 1) / 2)
   {
      child = 2 * (child + 1);
      child -= long(byRank(first[child], first[child - 1]));
      first[hole] = first[child];
      hole = child;
   }
   if ((count & 1) == 0 && child == (count - 2) / 2)
   {
      child = 2 * (child + 1);
      first[hole] = first[child - 1];
      hole = child - 1;
   }
   long parent = (hole - 1) / 2;
   while (hole > top && byRank(first[parent], value))
   {
      first[hole] = first[parent];
      hole = parent;
      parent = (hole - 1) / 2;
   }
   first[hole] = value;
}

void heapSort(U32* first, U32* last)
{
   const long count = last - first;
   if (count >= 2)
      for (long parent = (count - 2) / 2;; parent--)
      {
         adjustHeap(first, parent, count, first[parent]);
         if (parent == 0)
            break;
      }
   while (last - first > 1)
   {
      --last;
      const U32 value = *last;
      *last = *first;
      adjustHeap(first, 0, last - first, value);
   }
}

void introsortLoop(U32* first, U32* last, long depthLimit)
{
   while (last - first > InsertionRange)
   {
      if (depthLimit == 0)
      {
         heapSort(first, last);
         return;
      }
      --depthLimit;
      moveMedianToFirst(first, first + 1, first + (last - first) / 2, last - 1);
      U32* cut = unguardedPartition(first + 1, last, *first);
      introsortLoop(cut, last, depthLimit);
      last = cut;
   }
}

void unguardedLinearInsert(U32* last)
{
   const U32 value = *last;
   U32* next = last - 1;
   while (byRank(value, *next))
   {
      *last = *next;
      last = next;
      --next;
   }
   *last = value;
}

void insertionSort(U32* first, U32* last)
{
   if (first == last)
      return;
   for (U32* i = first + 1; i != last; ++i)
   {
      if (byRank(*i, *first))
      {
         const U32 value = *i;
         std::move_backward(first, i, i + 1);
         *first = value;
      }
      else
         unguardedLinearInsert(i);
   }
}

// The first entry from `at` (which has one before it) on whose rank is below the rank of the
// entry before it, or last. An entry whose rank is below another's is below that entry's rank
// with zero low bits, and an entry of a rank not below is not.
U32* nextDescent(U32* at, U32* last)
{
#if defined(__SSE2__)
   const __m128i rankBits = _mm_set1_epi32(S32(0xFFFF0000));
   for (; last - at >= 4; at += 4)
   {
      const __m128i before = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1)), rankBits);
      const __m128i flip = _mm_set1_epi32(S32(0x80000000));
      if (const U32 below = U32(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(loadOrdered(at), _mm_xor_si128(before, flip)))));
          below)
         return at + __builtin_ctz(below);
   }
#endif
   while (at != last && !byRank(*at, at[-1]))
      ++at;
   return at;
}

// Each entry after the first range goes back past the entries of a higher rank before it; one
// of a rank not below the entry before it stays where it is, so only the others are visited.
void finalInsertionSort(U32* first, U32* last)
{
   if (last - first <= InsertionRange)
   {
      insertionSort(first, last);
      return;
   }
   insertionSort(first, first + InsertionRange);
   for (U32* i = nextDescent(first + InsertionRange, last); i != last; i = nextDescent(i + 1, last))
      unguardedLinearInsert(i);
}

// The depth past which a range is heap sorted: twice the floor of the count's logarithm.
long depthLimitOf(U32 count)
{
   return 2 * long(31 - __builtin_clz(count));
}
} // namespace

void RankSort::sort(U32* entries, U32 count)
{
   if (!count)
      return;
   introsortLoop(entries, entries + count, depthLimitOf(count));
   finalInsertionSort(entries, entries + count);
}
