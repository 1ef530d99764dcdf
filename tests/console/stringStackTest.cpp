// The string stack: building strings, argument frames, the float rule and the buffers it lends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/consoleTestSupport.h"
#include "support/engineStart.h"
#include "console/stringStack.h"

namespace
{
// A string stack of the test's own, so that the interpreter's stays untouched.
class StringStackTest : public ::testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
   StringStack stack;
};

// Pushes each text as an argument of the open frame.
void pushArguments(StringStack& stack, U32 count)
{
   for (U32 i = 0; i < count; i++)
   {
      stack.setStringValue(std::to_string(i).c_str());
      stack.push();
   }
}
} // namespace

TEST_F(StringStackTest, NumbersAsText)
{
   struct Case
   {
      F64 value;
      const char* text;
   };
   const Case cases[] = {
      {2.0000001, "2"}, {1.9999999, "2"}, {2.5, "2.5"}, {-3.0, "-3"}, {0.1, "0.1"},
      {1e20, "100000000000000000000"}, {1.0 / 3.0, "0.333333"}, {1e-7, "0"}, {123456.7, "123457"},
      {-5.0000001, "-5"}, {-1e-7, "0"}, {123456789012.0, "123456789012"}, {-999999999999999.0, "-999999999999999"},
      {1e15, "1000000000000000"}, {4503599627370497.0, "4503599627370497"}, {-0.0, "0"}, {7.0, "7"},
   };
   for (const Case& c : cases)
   {
      stack.setFloatValue(c.value);
      EXPECT_STREQ(stack.getStringValue(), c.text) << c.value;
      EXPECT_EQ(stack.getStringLength(), strlen(c.text));
   }
   stack.setIntValue(-2147483647 - 1);
   EXPECT_STREQ(stack.getStringValue(), "-2147483648");
}

TEST_F(StringStackTest, ConcatenationAndComparison)
{
   stack.setStringValue("left");
   stack.advanceChar(' ');
   stack.setStringValue("right");
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "left right");
   EXPECT_EQ(stack.getStringLength(), 10u);

   stack.advance();
   stack.setStringValue("!");
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "left right!");

   stack.setStringValue("Same");
   stack.push();
   stack.setStringValue("sAME");
   EXPECT_TRUE(stack.compare());
   // A comparison leaves an empty current string.
   EXPECT_STREQ(stack.getStringValue(), "");
   stack.setStringValue("a");
   stack.push();
   stack.setStringValue("b");
   EXPECT_FALSE(stack.compare());
}

TEST_F(StringStackTest, FramesCollectArguments)
{
   stack.setStringValue("enclosing");
   stack.pushFrame();
   pushArguments(stack, 3);
   U32 argc;
   const char** argv;
   stack.getArgcArgv("fn", &argc, &argv);
   ASSERT_EQ(argc, 4u);
   EXPECT_STREQ(argv[0], "fn");
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[3], "2");

   // A nested call's arguments never overwrite the outer vector.
   stack.pushFrame();
   pushArguments(stack, 1);
   U32 innerArgc;
   const char** innerArgv;
   stack.getArgcArgv("inner", &innerArgc, &innerArgv, true);
   EXPECT_EQ(innerArgc, 2u);
   EXPECT_STREQ(argv[0], "fn");
   EXPECT_STREQ(argv[1], "0");

   stack.popFrame();
   EXPECT_STREQ(stack.getStringValue(), "enclosing");
   EXPECT_EQ(stack.getFrameCount(), 0u);
}

TEST_F(StringStackTest, IntegerArgumentsWriteTheirTextWhenAsked)
{
   stack.pushFrame();
   stack.setStringValue("a");
   stack.push();
   stack.pushInteger(-42);
   stack.pushInteger(7);
   U32 argc;
   const char** argv;
   StringStack::IntegerArguments integers;
   stack.getArgcArgv("fn", &argc, &argv, integers);
   ASSERT_EQ(argc, 4u);
   EXPECT_EQ(integers.pending, (U64(1) << 2) | (U64(1) << 3));
   EXPECT_EQ(integers.values[2], -42);
   EXPECT_STREQ(argv[1], "a");
   // Unwritten, an integer argument reads as nothing.
   EXPECT_STREQ(argv[2], "");
   StringStack::writeIntegerArgument(argv, integers, 2);
   EXPECT_STREQ(argv[2], "-42");
   EXPECT_STREQ(argv[3], "");
   StringStack::writeIntegerArguments(argv, integers);
   EXPECT_STREQ(argv[3], "7");
   EXPECT_EQ(integers.pending, 0u);
   stack.popFrame();

   // A plain argument vector, and a string joined onto an integer, read the integers' texts.
   stack.pushFrame();
   stack.pushInteger(2147483647);
   stack.pushInteger(0);
   stack.getArgcArgv("plain", &argc, &argv, true);
   EXPECT_STREQ(argv[1], "2147483647");
   EXPECT_STREQ(argv[2], "0");
   stack.pushFrame();
   stack.pushInteger(12);
   stack.setStringValue("x");
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "12");
   stack.popFrame();
   EXPECT_EQ(stack.getFrameCount(), 0u);
}

// An integer made the current string keeps its value, readable without any text, and its text
// is written by whatever reads the string, builds on it or keeps it below a frame, a run or a
// lent buffer; a text set over it replaces it.
TEST_F(StringStackTest, AnIntegerWritesItsTextWhenRead)
{
   S32 value = 0;
   stack.setIntValue(-305);
   ASSERT_TRUE(stack.getPendingInteger(value));
   EXPECT_EQ(value, -305);
   EXPECT_EQ(stack.getStringLength(), 4u);
   EXPECT_STREQ(stack.getStringValue(), "-305");
   EXPECT_FALSE(stack.getPendingInteger(value));

   // A whole float of 32 bits is an integer too; any other number is its text at once.
   stack.setFloatValue(-0.0);
   EXPECT_TRUE(stack.getPendingInteger(value));
   EXPECT_EQ(value, 0);
   stack.setFloatValue(4294967296.0);
   EXPECT_FALSE(stack.getPendingInteger(value));
   EXPECT_STREQ(stack.getStringValue(), "4294967296");
   stack.setIntValue(5);
   stack.setStringValue("text");
   EXPECT_FALSE(stack.getPendingInteger(value));
   EXPECT_STREQ(stack.getStringValue(), "text");

   // Joined, set aside, pushed and compared, the integer reads as its text.
   stack.setIntValue(12);
   stack.advanceChar('_');
   stack.setIntValue(34);
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "12_34");
   stack.setIntValue(7);
   stack.advance();
   stack.setStringValue("x");
   stack.rewind();
   EXPECT_STREQ(stack.getStringValue(), "7x");
   stack.setStringValue("8");
   stack.push();
   stack.setIntValue(8);
   EXPECT_TRUE(stack.compare());
   stack.setIntValue(9);
   stack.advanceChar(0);
   stack.setStringValue("-9");
   EXPECT_FALSE(stack.compare());

   // A frame or a run above it, and a buffer lent at its place, find the text written.
   stack.setIntValue(99);
   stack.pushFrame();
   stack.setIntValue(1);
   stack.popFrame();
   EXPECT_FALSE(stack.getPendingInteger(value));
   EXPECT_STREQ(stack.getStringValue(), "99");
   stack.setIntValue(77);
   StringStack::Mark mark = stack.getMark();
   stack.setIntValue(3);
   stack.restoreMark(mark);
   EXPECT_FALSE(stack.getPendingInteger(value));
   EXPECT_STREQ(stack.getStringValue(), "77");
   stack.setIntValue(123456);
   char* lent = stack.getReturnBuffer(8);
   EXPECT_STREQ(lent, "123456");
   std::strcpy(lent, "result");
   EXPECT_STREQ(stack.getStringValue(), "result");
   stack.clearFunctionOffset();

   // An argument pushed over it replaces it.
   stack.pushFrame();
   stack.setIntValue(4);
   stack.pushInteger(5);
   EXPECT_FALSE(stack.getPendingInteger(value));
   U32 argc;
   const char** argv;
   stack.getArgcArgv("fn", &argc, &argv, true);
   ASSERT_EQ(argc, 2u);
   EXPECT_STREQ(argv[1], "5");
}

// An integer set aside while the strings above it are built and dropped comes back as the
// integer; one joined to, compared or dropped with a frame does not.
TEST_F(StringStackTest, AnIntegerSetAsideComesBackAsTheInteger)
{
   S32 value = 0;
   stack.setIntValue(4096);
   stack.advance();
   stack.setStringValue("field");
   stack.rewindTerminate();
   ASSERT_TRUE(stack.getPendingInteger(value));
   EXPECT_EQ(value, 4096);
   EXPECT_STREQ(stack.getStringValue(), "4096");
   EXPECT_EQ(stack.getStringLength(), 4u);

   // Strings set aside and taken back above it leave it there.
   stack.setIntValue(-8);
   stack.advance();
   stack.setStringValue("a");
   stack.advance();
   stack.setStringValue("b");
   stack.rewind();
   stack.rewindTerminate();
   EXPECT_TRUE(stack.getPendingInteger(value));
   EXPECT_EQ(value, -8);

   stack.setIntValue(5);
   stack.advance();
   stack.setStringValue("x");
   stack.rewind();
   EXPECT_FALSE(stack.getPendingInteger(value));
   EXPECT_STREQ(stack.getStringValue(), "5x");
   stack.advance();
   stack.setStringValue("");
   stack.rewindTerminate();
   EXPECT_FALSE(stack.getPendingInteger(value)) << "the joined text is no integer";
   EXPECT_STREQ(stack.getStringValue(), "5x");

   stack.pushFrame();
   stack.setIntValue(6);
   stack.advance();
   stack.popFrame();
   stack.advance();
   stack.rewindTerminate();
   EXPECT_FALSE(stack.getPendingInteger(value)) << "the frame took the integer set aside with it";
}

TEST_F(StringStackTest, ManyArgumentsUpToTheRegistrationLimit)
{
   ConsoleTest::Capture capture;
   for (U32 count : {25u, 62u, 70u})
   {
      stack.pushFrame();
      pushArguments(stack, count);
      U32 argc;
      const char** argv;
      stack.getArgcArgv("many", &argc, &argv, true);
      U32 kept = count < StringStack::MaxArgs ? count : StringStack::MaxArgs - 1;
      EXPECT_EQ(argc, kept + 1) << count;
      EXPECT_STREQ(argv[kept], std::to_string(kept - 1).c_str());
   }
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "many: called with 70 arguments; only the first 62 are passed."));
}

// Integer arguments collected for a script call: none, a few beside texts, and more than a call
// passes (the excess left out, the kept ones marked and valued).
TEST_F(StringStackTest, IntegerArgumentsCollectedAtEveryCount)
{
   ConsoleTest::Capture capture;
   for (U32 count : {0u, 1u, 3u, 62u, 70u})
   {
      stack.pushFrame();
      for (U32 i = 0; i < count; i++)
         if (i % 2)
         {
            stack.setStringValue(std::to_string(i).c_str());
            stack.push();
         }
         else
            stack.pushInteger(S32(i) * 10);
      U32 argc;
      const char** argv;
      StringStack::IntegerArguments integers;
      stack.getArgcArgv("ints", &argc, &argv, integers);
      U32 kept = count < StringStack::MaxArgs ? count : StringStack::MaxArgs - 1;
      ASSERT_EQ(argc, kept + 1) << count;
      EXPECT_STREQ(argv[0], "ints");
      for (U32 i = 0; i < kept; i++)
      {
         bool pending = (integers.pending >> (i + 1)) & 1;
         EXPECT_EQ(pending, i % 2 == 0) << count << " " << i;
         if (pending)
            EXPECT_EQ(integers.values[i + 1], S32(i) * 10);
         else
            EXPECT_STREQ(argv[i + 1], std::to_string(i).c_str());
      }
      EXPECT_EQ(integers.pending >> (kept + 1), 0u) << count;
      StringStack::writeIntegerArguments(argv, integers);
      for (U32 i = 0; i < kept; i += 2)
         EXPECT_STREQ(argv[i + 1], std::to_string(i * 10).c_str());
      stack.popFrame();
      EXPECT_EQ(stack.getFrameCount(), 0u);
   }
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "ints: called with 70 arguments; only the first 62 are passed."));
}

TEST_F(StringStackTest, GrowthKeepsLentTextsReadable)
{
   U32 initial = stack.getBufferSize();
   EXPECT_EQ(initial, StringStack::InitialSize);
   stack.pushFrame();
   pushArguments(stack, 2);
   U32 argc;
   const char** argv;
   stack.getArgcArgv("fn", &argc, &argv);
   char* scratch = stack.getArgBuffer(16);
   std::strcpy(scratch, "scratch");

   std::string big(20000, 'x');
   stack.setStringValue(big.c_str());
   EXPECT_GE(stack.getBufferSize(), 20000u + StringStack::GrowthMargin);
   EXPECT_EQ(std::string(stack.getStringValue()), big);
   // Texts handed out before the growth still read as they did.
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[2], "1");
   EXPECT_STREQ(scratch, "scratch");
   stack.popFrame();
   stack.releaseRetiredBuffers();
}

// A buffer grown past a megabyte moves once more, into room it then grows in without moving:
// what was lent before each growth still reads as it did, and the current string stays where
// it is however much larger the buffer becomes.
TEST_F(StringStackTest, ALargeBufferGrowsInPlace)
{
   stack.pushFrame();
   pushArguments(stack, 2);
   U32 argc;
   const char** argv;
   stack.getArgcArgv("fn", &argc, &argv);

   std::string large(2 * 1024 * 1024, 'x');
   stack.setStringValue(large.c_str());
   const char* place = stack.getStringValue();
   EXPECT_EQ(std::string(place), large);
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[2], "1");

   std::string larger(24 * 1024 * 1024, 'y');
   const U32 sizeBefore = stack.getBufferSize();
   stack.setStringValue(larger.c_str());
   EXPECT_GT(stack.getBufferSize(), sizeBefore);
   EXPECT_EQ(stack.getStringValue(), place);
   EXPECT_EQ(stack.getStringLength(), larger.size());
   EXPECT_EQ(std::string(stack.getStringValue()), larger);
   EXPECT_STREQ(argv[1], "0");
   EXPECT_STREQ(argv[2], "1");
   stack.popFrame();
   stack.releaseRetiredBuffers();
}

// The buffer's sizes are 32-bit: a string the buffer cannot hold ends the program with a report,
// where the size used to wrap round to a small one and the text was written past the buffer.
// No memory of that size is needed: the bound is checked before anything grows or is copied.
TEST_F(StringStackTest, AStringTooLargeForTheBufferEndsTheProgramWithAReport)
{
   const char* text = "x";
   EXPECT_DEATH(stack.setStringValue(text, 0xFFFFFFFFu), "a string of 4294967296 bytes is more than the console can hold");
   EXPECT_DEATH(
      {
         stack.setStringValue("below");
         stack.advance();
         stack.setStringValue(text, 0xFFFFFFF0u);
      },
      "is more than the console can hold");
   EXPECT_DEATH(stack.getArgBuffer(0xFFFFFFF0u), "is more than the console can hold");
   EXPECT_DEATH(stack.getReturnBuffer(0xFFFFFFF0u), "a result of 4294967280 bytes is more than the console can hold");
}

TEST_F(StringStackTest, ReturnAndArgumentBuffers)
{
   stack.setStringValue("current");
   // Small results lie at the current string's place, above the scratch lent so far.
   char* arg = stack.getArgBuffer(8);
   EXPECT_EQ(arg, stack.getStringValue());
   char* small = stack.getReturnBuffer(100);
   EXPECT_EQ(small, arg + 8);
   char* next = stack.getArgBuffer(4);
   EXPECT_EQ(next, arg + 8);
   // Large results come from a buffer of their own.
   char* large = stack.getReturnBuffer(600);
   EXPECT_TRUE(large < stack.getStringValue() || large > stack.getStringValue() + stack.getBufferSize());
   std::memset(large, 'y', 599);
   large[599] = 0;
   stack.setStringValue(large);
   EXPECT_EQ(stack.getStringLength(), 599u);
   stack.clearFunctionOffset();
   EXPECT_EQ(stack.getArgBuffer(1), stack.getStringValue());
}

TEST_F(StringStackTest, ConsoleArgumentHelpers)
{
   STR.clearFunctionOffset();
   char* number = Con::getIntArg(-12);
   char* fraction = Con::getFloatArg(0.25);
   EXPECT_STREQ(number, "-12");
   EXPECT_STREQ(fraction, "0.25");
   EXPECT_EQ(fraction, number + StringStack::NumberTextSize);
   EXPECT_STREQ(Con::getReturnCopy("copied"), "copied");
   STR.clearFunctionOffset();
}

TEST_F(StringStackTest, ReturnCopiesOfWholeAndCutTexts)
{
   STR.clearFunctionOffset();
   EXPECT_STREQ(Con::getReturnCopy("abcdef", 3), "abc");
   EXPECT_STREQ(Con::getReturnCopy("abc", 0), "");
   EXPECT_STREQ(Con::getReturnCopy(nullptr), "");
   // A text that already lies where the return buffer goes is cut in place.
   STR.setStringValue("in place");
   const char* current = STR.getStringValue();
   char* cut = Con::getReturnCopy(current, 2);
   EXPECT_EQ(cut, current);
   EXPECT_STREQ(cut, "in");
   // A result too large for the string stack is copied whole into the large buffer.
   std::string longText(700, 'z');
   EXPECT_EQ(Con::getReturnCopy(longText.c_str()), longText);
   STR.clearFunctionOffset();
}

namespace
{
// The innermost frame's arguments as the parameters of a script call read them: "=<value>"
// for an integer whose text is not written, the text otherwise.
std::string frameArguments(const StringStack& stack)
{
   std::string read;
   stack.visitFrameArguments(stack.getFrameArgumentCount(), [&](U32 index, const char* text, S32 integer) {
      read += index ? "," : "";
      read += text ? std::string(text) : "=" + std::to_string(integer);
   });
   return read;
}
} // namespace

// Integer arguments belong to the frame they were pushed in: an inner frame's call, a run that
// ends leaving its strings and frames behind, and a run cut back inside the frame (whose
// arguments' places later texts take) leave the frame's other arguments as they were.
TEST_F(StringStackTest, IntegerArgumentsStayWithTheirFrame)
{
   enum Leftover
   {
      InnerFrameCall,
      RunWithFrameAborted,
      RunInsideFrameAborted,
   };
   struct Case
   {
      Leftover leftover;
      const char* outerAfter;
   };
   const Case cases[] = {
      {InnerFrameCall, "=5,t,=-8"},
      {RunWithFrameAborted, "=5,t,=-8"},
      {RunInsideFrameAborted, "=5,t,=-8,later"},
   };
   for (const Case& c : cases)
   {
      stack.pushFrame();
      stack.pushInteger(5);
      stack.setStringValue("t");
      stack.push();
      stack.pushInteger(-8);
      StringStack::Mark mark = stack.getMark();
      switch (c.leftover)
      {
      case InnerFrameCall:
         stack.pushFrame();
         stack.pushInteger(9);
         stack.setStringValue("u");
         stack.push();
         EXPECT_EQ(frameArguments(stack), "=9,u");
         stack.popFrame();
         break;
      case RunWithFrameAborted:
         stack.pushFrame();
         stack.pushInteger(9);
         stack.restoreMark(mark);
         break;
      case RunInsideFrameAborted:
         stack.pushInteger(9);
         stack.pushInteger(10);
         stack.restoreMark(mark);
         stack.setStringValue("later");
         stack.push();
         break;
      }
      EXPECT_EQ(frameArguments(stack), c.outerAfter) << c.leftover;
      U32 argc;
      const char** argv;
      stack.getArgcArgv("outer", &argc, &argv, true);
      EXPECT_STREQ(argv[1], "5") << c.leftover;
      EXPECT_STREQ(argv[3], "-8") << c.leftover;
      EXPECT_EQ(stack.getFrameCount(), 0u) << c.leftover;
   }
}

// Frames and integer arguments pushed far beyond a new stack's room grow its frame stack, its
// start stack and its buffer as they go: every frame still reads its own arguments after the
// frames above it have come and gone.
TEST_F(StringStackTest, DeepFramesOfIntegerArgumentsGrowTheStacks)
{
   const S32 depth = 600;
   const U32 sizeBefore = stack.getBufferSize();
   for (S32 level = 0; level < depth; level++)
   {
      stack.pushFrame();
      stack.pushInteger(level);
      stack.pushInteger(-level);
   }
   EXPECT_GT(stack.getBufferSize(), sizeBefore);
   for (S32 level = depth - 1; level >= 0; level--)
   {
      ASSERT_EQ(frameArguments(stack), "=" + std::to_string(level) + ",=" + std::to_string(-level)) << level;
      stack.popFrame();
   }
   EXPECT_EQ(stack.getFrameCount(), 0u);
}
