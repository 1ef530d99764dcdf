// The generator interface's shared draws, the Park-Miller generator (computed with Schrage's
// method so that no product leaves 32 bits), the R250 generator, and the long-lived generators
// with the journalled seeding of the script generator and the platform's draw.
#include "math/mRandom.h"

#include "platform/journalCalls.h"
#include "platform/platformTime.h"

namespace
{
// The default-seed sequence, advanced by every generator built without a seed.
U32 sDefaultSeedSequence = 0x5208DD0D;

// Park-Miller minimal standard: state = 16807 x state mod (2^31 - 1), with Schrage's
// factors q = m div a and r = m mod a.
constexpr S32 kMultiplier = 16807;
constexpr S32 kModulus = 0x7FFFFFFF;
constexpr S32 kSchrageQ = 127773;
constexpr S32 kSchrageR = 2836;

// 2^-31: maps a 31-bit draw into [0, 1).
constexpr F32 kDrawScale = 1.0f / 2147483648.0f;
// The largest float below 1.
constexpr F32 kBelowOne = 1.0f - 1.0f / 16777216.0f;

// R250's feedback tap: x[n] = x[n - 250] XOR x[n - 147].
constexpr U32 kR250Tap = 147;

// The seed last passed through setRandomSeedJournaled.
S32 sLastRandomSeed = S32(0x5208DD0D);

// A Park-Miller state of 0 stays 0 forever; seeding paths that must keep the generator moving
// take 1 instead.
S32 movingSeed(S32 seed)
{
   return seed ? seed : 1;
}
} // namespace

// In construction order: each takes the next default seed.
MRandomLCG gRandGen;
MRandomLCG gScriptRandom;
MRandomLCG gPlatformRandom;

S32 MRandomGenerator::nextDefaultSeed()
{
   sDefaultSeedSequence = ((sDefaultSeedSequence * 22695477u + 1u) >> 16) & 0x7FFF;
   return S32(sDefaultSeedSequence);
}

F32 MRandomGenerator::randF()
{
   S32 draw = randI();
   F32 value = F32(U32(draw)) * kDrawScale;
   // Draws just below 2^31 round up to 2^31 as floats; keep non-negative draws below 1.
   if (draw >= 0 && value >= 1.0f)
      return kBelowOne;
   return value;
}

S32 MRandomGenerator::randI(S32 min, S32 max)
{
   if (min == max)
      return min;
   if (max < min)
   {
      S32 swap = min;
      min = max;
      max = swap;
   }
   U32 range = U32(max) - U32(min) + 1;
   U32 draw = U32(randI());
   // A range of all 2^32 values wraps to 0: every draw is already inside it.
   return S32(U32(min) + (range ? draw % range : draw));
}

F32 MRandomGenerator::randF(F32 min, F32 max)
{
   return min + randF() * (max - min);
}

MRandomLCG::MRandomLCG() : mSeed(nextDefaultSeed())
{
}

MRandomLCG::MRandomLCG(S32 seed) : mSeed(seed)
{
}

void MRandomLCG::setSeed(S32 seed)
{
   mSeed = seed;
}

S32 MRandomLCG::randI()
{
   if (mSeed > kSchrageQ)
   {
      mSeed = (mSeed % kSchrageQ) * kMultiplier - (mSeed / kSchrageQ) * kSchrageR;
      if (mSeed <= 0)
         mSeed += kModulus;
   }
   else
   {
      // Small and negative states: the product wraps as 32-bit arithmetic does (seeds are
      // not validated; a positive state below q never overflows).
      mSeed = S32(U32(mSeed) * U32(kMultiplier)) % kModulus;
   }
   return mSeed;
}

MRandomR250::MRandomR250()
{
   setSeed(nextDefaultSeed());
}

MRandomR250::MRandomR250(S32 seed)
{
   setSeed(seed);
}

void MRandomR250::setSeed(S32 seed)
{
   mSeed = seed;
   MRandomLCG fill(movingSeed(seed));
   mIndex = 0;
   for (U32 i = 0; i < WordCount; i++)
      mBuffer[i] = U32(fill.randI());
   for (U32 i = 0; i < WordCount; i++)
      if (fill.randI() > 0x40000000)
         mBuffer[i] |= 0x80000000u;
   // Make 32 of the words linearly independent: word 7j + 3 gets bit 31 - j as its top bit.
   U32 mask = 0xFFFFFFFFu;
   U32 topBit = 0x80000000u;
   for (U32 j = 0; j < 32; j++)
   {
      U32& word = mBuffer[7 * j + 3];
      word = (word & mask) | topBit;
      mask >>= 1;
      topBit >>= 1;
   }
}

S32 MRandomR250::randI()
{
   const U32 i = mIndex;
   const U32 j = i >= kR250Tap ? i - kR250Tap : i + (WordCount - kR250Tap);
   mBuffer[i] ^= mBuffer[j];
   mIndex = i + 1 < WordCount ? i + 1 : 0;
   return S32(mBuffer[i] >> 1);
}

F32 mGetRandomF(F32 min, F32 max)
{
   return gRandGen.randF(min, max);
}

// Declared with the platform clocks; drawn from the platform generator here.
F32 Platform::getRandom()
{
   return gPlatformRandom.randF();
}

void setRandomSeedJournaled(S32 seed)
{
   U32 recorded;
   if (JournalCalls::isPlaying() && JournalCalls::read(recorded))
      seed = S32(recorded);
   else if (JournalCalls::isRecording())
      JournalCalls::write(U32(seed));
   sLastRandomSeed = movingSeed(seed);
   gScriptRandom.setSeed(sLastRandomSeed);
}

S32 getLastRandomSeed()
{
   return sLastRandomSeed;
}
