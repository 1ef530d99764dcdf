// h2dRenderSort: orders a layer's render entries the way std::sort with the layer's comparison
// orders them, faster for the large layers. When no two keys compare equal, every sort leaves
// the one order there is, so a radix sort over the keys' bits is taken and its result checked
// to be strictly ordered by the comparison; otherwise (equal keys, or values such as NaN that
// the bits order differently) std::sort runs on the entries as they came, leaving what it
// always left.
#pragma once

#include <algorithm>
#include <cstring>

#include "core/vector.h"
#include "platform/types.h"

namespace h2dRenderSort
{
// Below this many entries std::sort alone is as quick.
constexpr U32 RadixThreshold = 64;

// Sorts the entries of *work by the 32-bit keys radixKey gives, least significant byte first,
// each pass stable and moving them between *work and *spare; a byte all keys share takes no
// pass. The sorted entries end in *work.
template <class Entry, class RadixKey>
void radixSort(Vector<Entry>*& work, Vector<Entry>*& spare, RadixKey radixKey)
{
   const U32 count = work->size();
   U32 counts[4][256] = {};
   for (const Entry& entry : *work)
   {
      const U32 key = radixKey(entry);
      for (U32 pass = 0; pass < 4; pass++)
         counts[pass][(key >> (pass * 8)) & 0xFF]++;
   }
   spare->setSize(count);
   for (U32 pass = 0; pass < 4; pass++)
   {
      U32* bucket = counts[pass];
      if (bucket[(radixKey((*work)[0]) >> (pass * 8)) & 0xFF] == count)
         continue;
      U32 start = 0;
      for (U32 b = 0; b < 256; b++)
      {
         const U32 size = bucket[b];
         bucket[b] = start;
         start += size;
      }
      Vector<Entry>& to = *spare;
      for (const Entry& entry : *work)
         to[bucket[(radixKey(entry) >> (pass * 8)) & 0xFF]++] = entry;
      std::swap(work, spare);
   }
}

// The entries in the order std::sort(entries, before) leaves them: entries itself, sorted, or
// one of the scratch lists first and second that the caller keeps. radixKey must give keys whose
// unsigned order agrees with before wherever before holds between two entries.
template <class Entry, class Before, class RadixKey>
const Vector<Entry>& sort(Vector<Entry>& entries, Vector<Entry>& first, Vector<Entry>& second, Before before,
                          RadixKey radixKey)
{
   if (entries.size() >= RadixThreshold)
   {
      first = entries;
      Vector<Entry>* work = &first;
      Vector<Entry>* spare = &second;
      radixSort(work, spare, radixKey);
      bool strict = true;
      for (U32 i = 1; i < work->size() && strict; i++)
         strict = before((*work)[i - 1], (*work)[i]);
      if (strict)
         return *work;
   }
   std::sort(entries.begin(), entries.end(), before);
   return entries;
}

// Keys whose unsigned order is the numeric order: of a signed integer, and of a float (NaN and
// the two zeros aside, which the check after the radix sort catches).
inline U32 orderedKey(S32 value)
{
   return U32(value) ^ 0x80000000u;
}
inline U32 orderedKey(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   return (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
}
} // namespace h2dRenderSort
