// Pseudo-random number generators: the common generator interface, the Park-Miller minimal
// standard linear congruential generator MRandomLCG, the R250 shift-register generator, and the
// long-lived generators of the engine.
#pragma once

#include "platform/types.h"

class MRandomGenerator
{
public:
   virtual void setSeed(S32 seed) = 0;
   // The next value: 31 bits for a positive seed.
   virtual S32 randI() = 0;
   // The next value as a float in [0, 1) (from 1 up to 2 when randI is negative).
   virtual F32 randF();
   virtual ~MRandomGenerator() = default;

   // A value from min to max inclusive (the two are swapped when max < min).
   S32 randI(S32 min, S32 max);
   // min + randF() x (max - min).
   F32 randF(F32 min, F32 max);

protected:
   // The next seed of the process-wide default-seed sequence, for generators built without
   // a seed: each such generator gets a different 15-bit seed.
   static S32 nextDefaultSeed();
};

class MRandomLCG : public MRandomGenerator
{
public:
   MRandomLCG();
   explicit MRandomLCG(S32 seed);

   void setSeed(S32 seed) override;
   S32 randI() override;
   using MRandomGenerator::randI;

   // The current state; seeding with it continues the sequence from here.
   S32 getSeed() const { return mSeed; }

private:
   S32 mSeed;
};

// R250: a generalised feedback shift register over 250 words (x[n] = x[n-250] XOR x[n-147]),
// filled from a Park-Miller generator of the seed.
class MRandomR250 : public MRandomGenerator
{
public:
   MRandomR250();
   explicit MRandomR250(S32 seed);

   void setSeed(S32 seed) override;
   S32 randI() override;
   using MRandomGenerator::randI;

   // The seed last given to setSeed.
   S32 getSeed() const { return mSeed; }

private:
   static constexpr U32 WordCount = 250;

   S32 mSeed;
   U32 mBuffer[WordCount];
   U32 mIndex;
};

// The long-lived generators, built before the entry point runs in this order, so that they
// take the first three seeds of the default-seed sequence (29377, 15336, 2525).
extern MRandomLCG gRandGen;        // the 2D engine's particles and effects (mGetRandomF)
extern MRandomLCG gScriptRandom;   // behind the script functions setRandomSeed and getRandom
extern MRandomLCG gPlatformRandom; // behind Platform::getRandom

// randF(min, max) of the 2D engine's generator.
F32 mGetRandomF(F32 min, F32 max);

// Seeds the script generator. While a journal plays back, the recorded seed replaces the given
// one; while one records, the seed is written to it. A seed of 0 (which would hold the
// generator at 0 forever) is taken as 1.
void setRandomSeedJournaled(S32 seed);
// The seed last passed through setRandomSeedJournaled (0x5208DD0D before the first).
S32 getLastRandomSeed();
