// Shared helpers of the interpreter tests (see interpreterTestSupport.h).
#include "console/interpreter/interpreterTestSupport.h"

#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "console/stringStack.h"

// Starts the object model first and the capture last, so setup output stays out of a test's
// messages; TearDown releases the two in reverse order.
void InterpreterTest::SetUp()
{
   mSim = std::make_unique<SimStarted>();
   gEvalState.traceOn = false;
   gWarnUndefinedScriptVariables = false;
   Con::setVariable("$instantGroup", "");
   mCapture = std::make_unique<ConsoleTest::Capture>();
}

void InterpreterTest::TearDown()
{
   mCapture.reset();
   // Every run leaves the stacks as it found them.
   EXPECT_EQ(Interpreter::gState.intTop, 0u);
   EXPECT_EQ(Interpreter::gState.floatTop, 0u);
   EXPECT_EQ(STR.getFrameCount(), 0u);
   EXPECT_EQ(gEvalState.frames().size(), 0u);
   EXPECT_FALSE(Interpreter::isAborting());
   // EXPECT checks do not leave the function when they fail, so these resets still run and the
   // next test starts with both flags off.
   gEvalState.traceOn = false;
   gWarnUndefinedScriptVariables = false;
   mSim.reset();
}

std::string InterpreterTest::run(const std::string& script, const char* fileName)
{
   return Con::evaluate(script.c_str(), false, fileName);
}

// Counts messages, not occurrences: one message holding the text twice adds 1, and an empty text
// matches each message at that level. Clearing the captured messages restarts the count.
size_t InterpreterTest::countPrinted(U32 level, const std::string& text) const
{
   size_t count = 0;
   for (const ConsoleTest::Message& message : mCapture->messages)
      if (message.level == level && message.text.find(text) != std::string::npos)
         count++;
   return count;
}

bool InterpreterTest::printed(U32 level, const std::string& text) const
{
   return countPrinted(level, text) > 0;
}
