// Script functions of the script random generator: seeding (through the journal), reading the
// seed back, and drawing floats and ranged integers.
#include "console/consoleConstructor.h"
#include "math/mRandom.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

// The functions share one generator, gScriptRandom, so a draw by one script moves the sequence on
// for the others. Seeding goes through setRandomSeedJournaled instead of touching the generator
// directly, while reading the state and drawing numbers use it at once.
ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "( startSeed ) Use the setRandomSeed function to start the script random number generator "
                "from a known seed, so that the numbers that follow can be repeated.\n"
                "@param startSeed The seed; without it the system's millisecond tick count is used.\n"
                "@return No return value.")
{
   // The function's own name counts in argc, so a value above 1 means a seed was given. The clock
   // is read before the journaled call, which therefore receives a definite number in both cases.
   const S32 seed = argc > 1 ? strToInt(argv[1]) : S32(Platform::getRealMilliseconds());
   setRandomSeedJournaled(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1,
                "() Use the getRandomSeed function to read the state of the script random number generator.\n"
                "@return The current state; passing it to setRandomSeed continues the sequence from here.")
{
   return gScriptRandom.getSeed();
}

ConsoleFunction(getRandom, F64, 1, 3,
                "([ min ],[ max ]) Use the getRandom function to draw the next number of the script random "
                "number generator.\n"
                "@param min The smallest whole number to return (with max).\n"
                "@param max The largest whole number to return; alone, the range is 0 to max (0 for a "
                "negative max).\n"
                "@return Without arguments a fraction from 0 up to but not including 1; otherwise a whole "
                "number in the range, both ends included.")
{
   if (argc == 1)
      return gScriptRandom.randF();
   if (argc == 2)
   {
      // A lone negative maximum is raised to 0, so -5 draws from 0 to 0 and returns 0.
      const S32 max = strToInt(argv[1]);
      return F32(gScriptRandom.randI(0, max < 0 ? 0 : max));
   }
   // Both bounds go to randI in the order given, so a range such as -5 to 5 is possible here,
   // unlike in the form with one argument.
   return F32(gScriptRandom.randI(strToInt(argv[1]), strToInt(argv[2])));
}

ConsoleFunctionGroupEnd(RandomNumbers);
