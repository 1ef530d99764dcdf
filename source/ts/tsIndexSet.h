// TSIndexSet: a fixed set of indices 0 .. 191 (nodes, objects, decals or IFL materials a sequence
// animates), six 32-bit words with bit n of word n / 32 standing for index n.
#pragma once

#include "platform/types.h"

class Stream;

class TSIndexSet
{
public:
   static constexpr U32 WordCount = 6;
   static constexpr U32 MaxIndex = WordCount * 32;

   TSIndexSet() { clearAll(); }

   void clearAll();
   // Sets the first count indices (all of them when count is above the capacity).
   void setAll(U32 count = MaxIndex);
   // True when any of the first count indices is set.
   bool testAll(U32 count = MaxIndex) const;
   void overlap(const TSIndexSet& other);
   void takeAway(const TSIndexSet& other);
   // The lowest member, or MaxIndex when empty.
   U32 start() const;
   // One past the highest member, or 0 when empty.
   U32 end() const;
   // The next member after index, or MaxIndex when none.
   void next(U32& index) const;
   bool test(U32 index) const { return index < MaxIndex && (mBits[index >> 5] & (1u << (index & 31))) != 0; }
   void set(U32 index);
   void clear(U32 index);
   U32 count() const;

   // The stored form: a word count that is ignored, the number of words that follow (at most
   // six), then the words. False when the stream fails or holds more than six words.
   bool read(Stream& stream);
   void write(Stream& stream) const;

   const U32* words() const { return mBits; }

private:
   U32 mBits[WordCount];
};
