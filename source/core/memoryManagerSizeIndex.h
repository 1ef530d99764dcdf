// The memory manager's direct index of small free sizes: for every size up to 64 KB, the free
// tree's node of that size, with a two-level bitmap of the sizes present. It finds a size's
// node, the nearest present size above or below, and so the best fit and a new node's place
// in the tree, without walking the tree.
#pragma once

#include "core/memoryManagerHeap.h"

namespace MemoryHeap
{
class SizeIndex
{
public:
   static constexpr U32 Limit = 64 * 1024;
   static constexpr U32 None = U32_MAX;

   static bool covers(U32 size) { return size <= Limit; }

   // The node of the size, or 0.
   Ref nodeOf(U32 size) const { return mNodes[size / Unit]; }

   // Records the node of a size (0 when the size has no node any more).
   void set(U32 size, Ref ref)
   {
      const U32 slot = size / Unit;
      const U32 word = slot / 64;
      mNodes[slot] = ref;
      if (ref)
         mPresent[word] |= U64(1) << (slot % 64);
      else
         mPresent[word] &= ~(U64(1) << (slot % 64));
      if (mPresent[word])
         mWordsPresent[word / 64] |= U64(1) << (word % 64);
      else
         mWordsPresent[word / 64] &= ~(U64(1) << (word % 64));
   }

   // The node of the smallest present size at least size, or 0.
   Ref atOrAbove(U32 size) const
   {
      const U32 slot = size / Unit;
      const U32 word = slot / 64;
      if (const U64 bits = mPresent[word] & (~U64(0) << (slot % 64)))
         return mNodes[word * 64 + U32(__builtin_ctzll(bits))];
      const U32 next = firstSetFrom(mWordsPresent, SummaryWords, word + 1);
      return next == None ? 0 : mNodes[next * 64 + U32(__builtin_ctzll(mPresent[next]))];
   }

   // The node of the largest present size below size, or 0.
   Ref below(U32 size) const
   {
      const U32 slot = size / Unit;
      const U32 word = slot / 64;
      if (const U64 bits = mPresent[word] & ((U64(1) << (slot % 64)) - 1))
         return mNodes[word * 64 + 63 - U32(__builtin_clzll(bits))];
      const U32 previous = lastSetBelow(mWordsPresent, word);
      return previous == None ? 0 : mNodes[previous * 64 + 63 - U32(__builtin_clzll(mPresent[previous]))];
   }

private:
   static constexpr U32 Slots = Limit / Unit + 1; // by size / 16; slot 0 unused
   static constexpr U32 PresentWords = (Slots + 63) / 64;
   static constexpr U32 SummaryWords = (PresentWords + 63) / 64;

   // The lowest set bit at or after from, or None.
   static U32 firstSetFrom(const U64* bits, U32 words, U32 from)
   {
      for (U32 word = from / 64; word < words; word++)
      {
         const U64 value = bits[word] & (word == from / 64 ? ~U64(0) << (from % 64) : ~U64(0));
         if (value)
            return word * 64 + U32(__builtin_ctzll(value));
      }
      return None;
   }

   // The highest set bit before position end, or None.
   static U32 lastSetBelow(const U64* bits, U32 end)
   {
      while (end > 0)
      {
         const U32 word = (end - 1) / 64;
         const U64 value = bits[word] & (~U64(0) >> (63 - (end - 1) % 64));
         if (value)
            return word * 64 + 63 - U32(__builtin_clzll(value));
         end = word * 64;
      }
      return None;
   }

   Ref mNodes[Slots] = {};
   U64 mPresent[PresentWords] = {};
   U64 mWordsPresent[SummaryWords] = {}; // one bit per non-zero word of mPresent
};
} // namespace MemoryHeap
