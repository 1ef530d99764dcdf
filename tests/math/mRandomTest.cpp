// The Park-Miller and R250 generators and the shared draws of the generator interface.
#include <gtest/gtest.h>

#include <vector>

#include "math/mRandom.h"

namespace
{
// A generator that returns one fixed value, to drive the shared draws.
class FixedGenerator : public MRandomGenerator
{
public:
   explicit FixedGenerator(S32 value) : mValue(value) {}
   void setSeed(S32 seed) override { mValue = seed; }
   S32 randI() override { return mValue; }
   using MRandomGenerator::randI;

private:
   S32 mValue;
};

// The default-seed sequence: ((value x 22695477 + 1) >> 16) & 0x7FFF, from 0x5208DD0D.
U32 nextSequenceValue(U32 value)
{
   return ((value * 22695477u + 1u) >> 16) & 0x7FFF;
}
} // namespace

TEST(MRandomLCG, MinimalStandardSequenceFromSeedOne)
{
   MRandomLCG generator(1);
   EXPECT_EQ(generator.randI(), 16807);
   EXPECT_EQ(generator.randI(), 282475249);
   EXPECT_EQ(generator.randI(), 1622650073);
   EXPECT_EQ(generator.randI(), 984943658);
   EXPECT_EQ(generator.getSeed(), 984943658);
}

TEST(MRandomLCG, TenThousandthValueOfTheMinimalStandard)
{
   // The published check value of the minimal standard generator.
   MRandomLCG generator(1);
   S32 value = 0;
   for (int i = 0; i < 10000; i++)
      value = generator.randI();
   EXPECT_EQ(value, 1043618065);
}

TEST(MRandomLCG, SetSeedRestartsTheSequence)
{
   MRandomLCG generator(5);
   generator.randI();
   generator.setSeed(42);
   EXPECT_EQ(generator.getSeed(), 42);
   EXPECT_EQ(generator.randI(), 42 * 16807);
}

TEST(MRandomLCG, SeedZeroStaysZero)
{
   MRandomLCG generator(0);
   for (int i = 0; i < 3; i++)
   {
      EXPECT_EQ(generator.randI(), 0);
      EXPECT_EQ(generator.randF(), 0.0f);
   }
}

TEST(MRandomLCG, NegativeSeedWrapsAndMapsAboveOne)
{
   MRandomLCG generator(-1);
   EXPECT_EQ(generator.randI(), -16807);
   generator.setSeed(-1);
   F32 value = generator.randF();
   EXPECT_GE(value, 1.0f);
   EXPECT_LE(value, 2.0f);
   generator.setSeed(S32_MIN);
   generator.randI(); // wraps as 32-bit arithmetic, without undefined behaviour
}

TEST(MRandomLCG, DefaultSeedsFollowTheProcessSequence)
{
   // Each generator built without a seed takes the next value of the sequence; the first
   // three from the start value are 29377, 15336 and 2525.
   EXPECT_EQ(nextSequenceValue(0x5208DD0D), 29377u);
   EXPECT_EQ(nextSequenceValue(29377), 15336u);
   EXPECT_EQ(nextSequenceValue(15336), 2525u);
   MRandomLCG first;
   MRandomLCG second;
   EXPECT_EQ(U32(second.getSeed()), nextSequenceValue(U32(first.getSeed())));
   EXPECT_LE(first.getSeed(), 0x7FFF);
}

TEST(MRandomGenerator, RangedIntegers)
{
   MRandomLCG generator(7);
   EXPECT_EQ(generator.randI(5, 5), 5);
   for (int i = 0; i < 200; i++)
   {
      S32 value = generator.randI(9, 3);
      EXPECT_GE(value, 3);
      EXPECT_LE(value, 9);
   }
   FixedGenerator fixed(17);
   EXPECT_EQ(fixed.randI(10, 14), 10 + 17 % 5);
   EXPECT_EQ(fixed.randI(-3, 3), -3 + 17 % 7);
}

TEST(MRandomGenerator, RangeOfAllIntegersDoesNotDivideByZero)
{
   FixedGenerator fixed(123);
   EXPECT_EQ(fixed.randI(S32_MIN, S32_MAX), S32_MIN + 123);
}

TEST(MRandomGenerator, FloatsStayBelowOne)
{
   FixedGenerator fixed(0);
   EXPECT_EQ(fixed.randF(), 0.0f);
   fixed.setSeed(0x40000000);
   EXPECT_EQ(fixed.randF(), 0.5f);
   // The largest draws round up to 2^31 as floats; they still give a value below 1.
   fixed.setSeed(0x7FFFFFFE);
   EXPECT_LT(fixed.randF(), 1.0f);
   EXPECT_GT(fixed.randF(), 0.99f);
   fixed.setSeed(0x40000000);
   EXPECT_FLOAT_EQ(fixed.randF(2.0f, 4.0f), 3.0f);
}

TEST(MRandomGenerator, FloatsOfARealSequenceLieInTheUnitInterval)
{
   MRandomLCG generator(2525);
   for (int i = 0; i < 1000; i++)
   {
      F32 value = generator.randF();
      ASSERT_GE(value, 0.0f);
      ASSERT_LT(value, 1.0f);
   }
}

namespace
{
// The first 250 words of an R250 state before the diagonal is set: Park-Miller draws of the
// seed, each with bit 31 set when a later draw exceeds 0x40000000.
std::vector<U32> r250Fill(S32 seed)
{
   MRandomLCG fill(seed);
   std::vector<U32> words(250);
   for (U32& word : words)
      word = U32(fill.randI());
   for (U32& word : words)
      if (fill.randI() > 0x40000000)
         word |= 0x80000000u;
   return words;
}
} // namespace

TEST(MRandomR250, FirstDrawsComeFromTheParkMillerFill)
{
   MRandomR250 generator(1234);
   EXPECT_EQ(generator.getSeed(), 1234);
   std::vector<U32> words = r250Fill(1234);
   // Words 0, 1 and 103, 104 are not on the diagonal (words 7j + 3).
   EXPECT_EQ(generator.randI(), S32((words[0] ^ words[103]) >> 1));
   EXPECT_EQ(generator.randI(), S32((words[1] ^ words[104]) >> 1));
   EXPECT_EQ(generator.randI(), S32((words[2] ^ words[105]) >> 1));
   // Word 3 carries the diagonal's top bit: bit 31 set.
   EXPECT_EQ(generator.randI(), S32(((words[3] | 0x80000000u) ^ words[106]) >> 1));
}

TEST(MRandomR250, FollowsItsFeedbackRecurrence)
{
   MRandomR250 generator(99);
   std::vector<S32> draws;
   for (int i = 0; i < 1000; i++)
   {
      draws.push_back(generator.randI());
      ASSERT_GE(draws.back(), 0);
   }
   // x[n] = x[n - 250] XOR x[n - 147] for every draw past the first 250.
   for (size_t n = 250; n < draws.size(); n++)
      ASSERT_EQ(draws[n], draws[n - 250] ^ draws[n - 147]) << n;
}

TEST(MRandomR250, SetSeedRestartsAndDefaultSeedsAdvanceTheSequence)
{
   MRandomR250 a(5);
   MRandomR250 b(5);
   for (int i = 0; i < 300; i++)
      ASSERT_EQ(a.randI(), b.randI());
   a.setSeed(5);
   MRandomR250 c(5);
   EXPECT_EQ(a.randI(), c.randI());

   MRandomLCG before;
   MRandomR250 unseeded;
   EXPECT_EQ(U32(unseeded.getSeed()), nextSequenceValue(U32(before.getSeed())));
}

TEST(MRandomR250, SeedZeroIsNotStuck)
{
   MRandomR250 generator(0);
   EXPECT_EQ(generator.getSeed(), 0);
   std::vector<U32> words = r250Fill(1);
   EXPECT_EQ(generator.randI(), S32((words[0] ^ words[103]) >> 1));
   bool anyNonZero = false;
   for (int i = 0; i < 500; i++)
      anyNonZero |= generator.randI() != 0;
   EXPECT_TRUE(anyNonZero);
}

TEST(MRandomR250, RangedDrawsStayInRange)
{
   MRandomR250 generator(31337);
   for (int i = 0; i < 500; i++)
   {
      S32 value = generator.randI(-10, 10);
      ASSERT_GE(value, -10);
      ASSERT_LE(value, 10);
      F32 f = generator.randF();
      ASSERT_GE(f, 0.0f);
      ASSERT_LT(f, 1.0f);
   }
}
