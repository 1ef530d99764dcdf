// Tests of the compilation session: each compilation's scanner, parser, arena and tables are
// its own, and a compilation made while another is under way leaves the outer one as it was.
#include <gtest/gtest.h>

#include "console/compiler/compileSession.h"
#include "console/console.h"
#include "support/consoleTestSupport.h"

namespace
{
class CompileSessions : public ::testing::Test
{
public:
   void SetUp() override { ConsoleTest::startConsole(); }
};

TEST_F(CompileSessions, TheNewestSessionIsCurrentUntilItEnds)
{
   CompileSession outer;
   EXPECT_EQ(&CompileSession::current(), &outer);
   {
      CompileSession inner;
      EXPECT_EQ(&CompileSession::current(), &inner);
   }
   EXPECT_EQ(&CompileSession::current(), &outer);
}

TEST_F(CompileSessions, ACompilationInsideAnotherLeavesItsStateAlone)
{
   CompileSession outer;
   Scanner::setScanBuffer("first\nsecond third", "outer.cs");
   Scanner::restart();
   TokenValue value;
   ASSERT_EQ(Scanner::nextToken(value), TokName);
   ASSERT_EQ(Scanner::nextToken(value), TokName);
   U32 outerConstant = Compiler::getGlobalStringTable().add("outerConstant");
   char* outerPiece = Compiler::arenaCopy("kept", 4);

   // A whole compilation, with a syntax error of its own, runs in a session of its own.
   ConsoleTest::Capture capture;
   Con::evaluate("$SessionProbe = 7;");
   Con::evaluate("$SessionProbe = (;", false, "inner.cs");
   EXPECT_EQ(Con::getIntVariable("$SessionProbe"), 7);

   EXPECT_EQ(&CompileSession::current(), &outer);
   EXPECT_FALSE(Scanner::hadSyntaxError());
   EXPECT_STREQ(Scanner::getCurrentFile(), "outer.cs");
   EXPECT_EQ(Scanner::getCurrentLine(), 2);
   ASSERT_EQ(Scanner::nextToken(value), TokName);
   EXPECT_STREQ(value.str, "third");
   EXPECT_EQ(Compiler::getGlobalStringTable().add("outerConstant"), outerConstant);
   EXPECT_STREQ(outerPiece, "kept");
}
} // namespace
