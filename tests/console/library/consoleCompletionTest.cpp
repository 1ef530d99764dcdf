// Tests of console input completion: the choice rule, cycling through global functions and
// variables forward and backward, methods of a named object, and lines that cannot complete.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/library/consoleCompletion.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "sim/simObject.h"
#include "support/simTestSupport.h"

namespace
{
const char* completionProbe(SimObject*, S32, const char**)
{
   return "";
}

// Global functions and variables with prefixes no other test uses.
void registerNames()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   Con::addCommand(nullptr, "zqComplBeta", completionProbe, "", 1, 1);
   Con::addCommand(nullptr, "zqcomplalpha", completionProbe, "", 1, 1);
   Con::addCommand(nullptr, "ZQCOMPLGAMMA", completionProbe, "", 1, 1);
   Con::addCommand(nullptr, "zqComplementaryLongName", completionProbe, "", 1, 1);
   Con::markCommandGroup(nullptr, "zqComplGroup", "a group marker is no callable name");
   Con::markCommandGroup(nullptr, "zqComplGroup");
   Con::addCommand("SimObject", "zqMethodOne", completionProbe, "", 2, 2);
   Con::addCommand("SimObject", "zqMethodTwo", completionProbe, "", 2, 2);
   Con::setVariable("$zqVarOne", "1");
   Con::setVariable("$zqVarTwo", "2");
}

class ConsoleCompletion : public ::testing::Test
{
protected:
   void SetUp() override
   {
      SimTest::startObjectModel();
      registerNames();
   }

   // Completes line with the cursor at its end and returns the resulting line.
   std::string complete(const std::string& line, bool forward = true, U32 maxLength = 511)
   {
      std::strncpy(mBuffer, line.c_str(), sizeof(mBuffer) - 1);
      mCursor = Con::tabComplete(mBuffer, U32(line.size()), maxLength, forward);
      return mBuffer;
   }
   // Asks again with the line the previous request returned.
   std::string again(bool forward = true, U32 maxLength = 511)
   {
      return complete(mBuffer, forward, maxLength);
   }

   char mBuffer[Con::MaxCompletionBufferSize] = {};
   U32 mCursor = 0;
};

TEST(ConsoleCompletionRule, ChoosesByPrefixAndOrder)
{
   struct Case
   {
      const char* prev;
      const char* best;
      const char* candidate;
      S32 base;
      bool forward;
      bool expected;
   };
   const Case cases[] = {
      {"ech", nullptr, "echo", 3, true, true},           // shares the typed prefix, sorts after
      {"ech", nullptr, "ECHOX", 3, true, true},          // letter case ignored
      {"ech", nullptr, "exec", 3, true, false},          // another prefix
      {"ech", "echo", "echoSeparator", 3, true, false},  // after the best so far
      {"ech", "echoSeparator", "echo", 3, true, true},   // before the best so far
      {"echo", nullptr, "echo", 3, true, false},         // the current word itself is not next
      {"ech", nullptr, "echo", 3, false, true},          // bare word backward: anything after it
      {"ech", "echoZ", "echoA", 3, false, false},        // ... keeping the last one
      {"echoM", nullptr, "echoA", 3, false, true},       // cycling backward: before the word
      {"echoM", "echoB", "echoA", 3, false, false},      // ... and after the best
      {"echoM", nullptr, "echoZ", 3, false, false},
      {"$zq", nullptr, "$zqVarOne", 3, true, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Con::canTabComplete(c.prev, c.best, c.candidate, c.base, c.forward), c.expected)
         << c.prev << " / " << (c.best ? c.best : "none") << " / " << c.candidate;
}

TEST_F(ConsoleCompletion, CyclesForwardThroughGlobalFunctions)
{
   EXPECT_EQ(complete("zqcompl"), "zqcomplalpha");
   EXPECT_EQ(mCursor, 12u);
   EXPECT_EQ(again(), "zqComplBeta");
   EXPECT_EQ(again(), "zqComplementaryLongName");
   EXPECT_EQ(again(), "ZQCOMPLGAMMA");
   // Past the last name nothing changes.
   EXPECT_EQ(again(), "ZQCOMPLGAMMA");
}

TEST_F(ConsoleCompletion, BackwardStartsAtTheLastName)
{
   EXPECT_EQ(complete("zqcompl", false), "ZQCOMPLGAMMA");
   EXPECT_EQ(again(false), "zqComplementaryLongName");
   EXPECT_EQ(again(false), "zqComplBeta");
   EXPECT_EQ(again(true), "zqComplementaryLongName");
}

TEST_F(ConsoleCompletion, SkipsGroupMarkers)
{
   std::string line = complete("zqComplG");
   EXPECT_EQ(line, "ZQCOMPLGAMMA");
   EXPECT_EQ(again(), "ZQCOMPLGAMMA");
}

TEST_F(ConsoleCompletion, CompletesTheWordAfterASeparator)
{
   EXPECT_EQ(complete("echo(zqcomplA"), "echo(zqcomplalpha");
   EXPECT_EQ(complete("x = 1; zqcomplB"), "x = 1; zqComplBeta");
}

TEST_F(ConsoleCompletion, CompletesGlobalVariables)
{
   EXPECT_EQ(complete("$zqv"), "$zqVarOne");
   EXPECT_EQ(again(), "$zqVarTwo");
   EXPECT_EQ(complete("echo($zqVarT"), "echo($zqVarTwo");
}

TEST_F(ConsoleCompletion, CompletesMethodsOfANamedObject)
{
   SimTest::Objects objects;
   objects.add(new SimObject, "zqComplObject");
   EXPECT_EQ(complete("zqComplObject.zqm"), "zqComplObject.zqMethodOne");
   EXPECT_EQ(again(), "zqComplObject.zqMethodTwo");
}

TEST_F(ConsoleCompletion, LeavesLinesItCannotComplete)
{
   struct Case
   {
      const char* line;
      const char* expected;
   };
   const Case cases[] = {
      {"noSuchObjectHere.zqm", "noSuchObjectHere.zqm"}, // no object of that name
      {".zqm", ".zqm"},                                 // no name before the dot
      {"x .zqm", "x .zqm"},                             // an empty name before the dot
      {"zqNothingStartsLikeThis", "zqNothingStartsLikeThis"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(complete(c.line), c.expected);
      EXPECT_EQ(mCursor, std::strlen(c.expected));
      // Asking again on the same line looks again rather than continuing a stale completion.
      EXPECT_EQ(again(), c.expected);
   }

   mBuffer[0] = 0;
   EXPECT_EQ(Con::tabComplete(mBuffer, 0, 511, true), 0u);
}

TEST_F(ConsoleCompletion, CutsTheCandidateAtTheMaximum)
{
   EXPECT_EQ(complete("zqComplem", true, 14), "zqComplementar");
   EXPECT_EQ(mCursor, 14u);
   // With no room after the word's start the typed text stays.
   EXPECT_EQ(complete("abcdef zqComplem", true, 5), "abcdef zqComplem");
}

TEST_F(ConsoleCompletion, CompletesAtACursorInsideTheLine)
{
   std::strcpy(mBuffer, "zqcomplA trailing");
   U32 cursor = Con::tabComplete(mBuffer, 8, 511, true);
   EXPECT_STREQ(mBuffer, "zqcomplalpha");
   EXPECT_EQ(cursor, 12u);
}
} // namespace
