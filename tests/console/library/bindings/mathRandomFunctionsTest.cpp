// The script random functions, the journalled seeding behind them, and the long-lived
// generators' default seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "math/mRandom.h"
#include "console/library/bindings/mathScriptTestSupport.h"
#include "platform/gameInterface.h"
#include "support/tempFolder.h"

using MathScriptTest::call;

namespace
{
// The generator keeps its state between calls and tests, so each test here sets a seed before it
// checks a draw.
class RandomScript : public ::testing::Test
{
};
} // namespace

TEST_F(RandomScript, SeedIsReadBackAndContinuesTheSequence)
{
   call({"setRandomSeed", "42"});
   EXPECT_EQ(call({"getRandomSeed"}), "42");
   EXPECT_EQ(getLastRandomSeed(), 42);
   std::string first = call({"getRandom"});
   // A draw multiplies the state by 16807, here 42 * 16807 = 705894, and returns the new state
   // divided by 2^31, about 0.000329.
   EXPECT_EQ(call({"getRandomSeed"}), std::to_string(42 * 16807));
   EXPECT_NEAR(std::atof(first.c_str()), 42.0 * 16807 / 2147483648.0, 1e-6);

   // Re-seeding with the current state continues from there.
   std::string state = call({"getRandomSeed"});
   std::string next = call({"getRandom"});
   call({"setRandomSeed", state.c_str()});
   EXPECT_EQ(call({"getRandom"}), next);
}

TEST_F(RandomScript, RangedDraws)
{
   call({"setRandomSeed", "7"});
   EXPECT_EQ(call({"getRandom", "5", "5"}), "5");
   // A single negative bound gives 0 rather than a number between -4 and 0.
   EXPECT_EQ(call({"getRandom", "-4"}), "0");
   for (int i = 0; i < 100; i++)
   {
      // Bounds given in the wrong order still draw from 3 to 9.
      const int reversed = std::atoi(call({"getRandom", "9", "3"}).c_str());
      EXPECT_GE(reversed, 3);
      EXPECT_LE(reversed, 9);
      const int single = std::atoi(call({"getRandom", "2"}).c_str());
      EXPECT_GE(single, 0);
      EXPECT_LE(single, 2);
      const double fraction = std::atof(call({"getRandom"}).c_str());
      EXPECT_GE(fraction, 0.0);
      EXPECT_LT(fraction, 1.0);
   }
   // Three arguments are one too many, so the call yields the empty string and no number.
   EXPECT_EQ(call({"getRandom", "1", "2", "3"}), "");
}

TEST_F(RandomScript, SeedZeroNeverHoldsTheGeneratorAtZero)
{
   // A state of 0 would stay 0 under multiplication, so seed 0 is taken as 1 and the next state is
   // 16807.
   call({"setRandomSeed", "0"});
   EXPECT_EQ(call({"getRandomSeed"}), "1");
   EXPECT_NE(call({"getRandom"}), "0");
   EXPECT_EQ(call({"getRandomSeed"}), "16807");
}

TEST_F(RandomScript, NegativeSeedsAreDefined)
{
   call({"setRandomSeed", "-1"});
   EXPECT_EQ(call({"getRandomSeed"}), "-1");
   call({"getRandom"});
   // The sign survives the step: -1 * 16807 = -16807.
   EXPECT_EQ(call({"getRandomSeed"}), "-16807");
}

TEST_F(RandomScript, SeedWithoutArgumentComesFromTheClock)
{
   call({"setRandomSeed", "5"});
   call({"setRandomSeed"});
   EXPECT_NE(call({"getRandomSeed"}), "5");
}

TEST_F(RandomScript, RecordingWritesTheSeedAndPlaybackReplacesIt)
{
   TempFolder folder;
   const std::string journal = folder / "seed.jrn";
   {
      // The inner scope destroys the recording GameInterface before the replaying one is built.
      GameInterface recording;
      ASSERT_TRUE(recording.journalRecord(journal.c_str()));
      call({"setRandomSeed", "1234"});
      // The stream is closed before the file is read back, so that the seed's bytes are in it.
      GameInterface::getJournalStream()->close();
   }
   const U32 seed = 1234;
   // The journal holds the seed's four raw bytes in the machine's byte order, with no header or
   // marker around them.
   EXPECT_EQ(TempFolder::readFile(journal), std::string(reinterpret_cast<const char*>(&seed), sizeof(seed)));

   GameInterface replay;
   ASSERT_TRUE(replay.journalPlay(journal.c_str(), false));
   // The argument 99 loses to the journalled 1234, which is what lets a replay repeat the recorded
   // random sequence.
   call({"setRandomSeed", "99"});
   EXPECT_EQ(call({"getRandomSeed"}), "1234");
   // At the end of the journal the given seed is used.
   call({"setRandomSeed", "99"});
   EXPECT_EQ(call({"getRandomSeed"}), "99");
   GameInterface::getJournalStream()->close();
}

TEST(LongLivedGenerators, TakeTheFirstThreeDefaultSeedsInOrder)
{
   // Built before main in this order; nothing in the test program draws from them before.
   EXPECT_EQ(gRandGen.getSeed(), 29377);
   EXPECT_EQ(gPlatformRandom.getSeed(), 2525);
   // A fresh generator with the same seed predicts the value, which ties mGetRandomF to the
   // sequence of gRandGen. The seeds are checked first because a draw moves the state on.
   MRandomLCG expected(29377);
   const F32 value = expected.randF(2.0f, 4.0f);
   EXPECT_FLOAT_EQ(mGetRandomF(2.0f, 4.0f), value);
}
