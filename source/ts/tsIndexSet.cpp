// TSIndexSet: set operations over six words and the stored form sequences carry.
#include "ts/tsIndexSet.h"

#include <bit>

#include "core/stream.h"

// Keeps set membership as single bits and does whole-set work a word at a time. Operations on one
// index pick the word with index >> 5 and the bit with index & 31, and ignore indices of 192 and
// above.
void TSIndexSet::clearAll()
{
   for (U32& word : mBits)
      word = 0;
}

void TSIndexSet::setAll(U32 count)
{
   clearAll();
   for (U32 i = 0; i < count && i < MaxIndex; i++)
      set(i);
}

bool TSIndexSet::testAll(U32 count) const
{
   for (U32 i = 0; i < count && i < MaxIndex; i++)
      if (test(i))
         return true;
   return false;
}

void TSIndexSet::overlap(const TSIndexSet& other)
{
   for (U32 i = 0; i < WordCount; i++)
      mBits[i] |= other.mBits[i];
}

void TSIndexSet::takeAway(const TSIndexSet& other)
{
   for (U32 i = 0; i < WordCount; i++)
      mBits[i] &= ~other.mBits[i];
}

U32 TSIndexSet::start() const
{
   for (U32 i = 0; i < WordCount; i++)
      if (mBits[i])
         return i * 32 + U32(std::countr_zero(mBits[i]));
   return MaxIndex;
}

// With only index 70 set, word 2 holds bit 6: start() gives 64 + 6 = 70, and this gives 64 + 32 -
// 25 = 71.
U32 TSIndexSet::end() const
{
   for (U32 i = WordCount; i-- > 0;)
      if (mBits[i])
         return i * 32 + 32 - U32(std::countl_zero(mBits[i]));
   return 0;
}

void TSIndexSet::next(U32& index) const
{
   // The step comes before the test, so a walk begins at start() and calls next() until it yields
   // MaxIndex.
   for (index++; index < MaxIndex; index++)
      if (test(index))
         return;
   index = MaxIndex;
}

void TSIndexSet::set(U32 index)
{
   if (index < MaxIndex)
      mBits[index >> 5] |= 1u << (index & 31);
}

void TSIndexSet::clear(U32 index)
{
   if (index < MaxIndex)
      mBits[index >> 5] &= ~(1u << (index & 31));
}

U32 TSIndexSet::count() const
{
   U32 total = 0;
   for (U32 word : mBits)
      total += U32(std::popcount(word));
   return total;
}

bool TSIndexSet::read(Stream& stream)
{
   clearAll();
   U32 ignored = 0, words = 0;
   stream.read(&ignored);
   // The word count is checked before the loop so that it cannot run past mBits. Fewer than six
   // words is valid, and the rest stay cleared.
   if (!stream.read(&words) || words > WordCount)
      return false;
   for (U32 i = 0; i < words; i++)
      if (!stream.read(&mBits[i]))
         return false;
   return true;
}

void TSIndexSet::write(Stream& stream) const
{
   stream.write(WordCount);
   stream.write(WordCount);
   for (U32 word : mBits)
      stream.write(word);
}
