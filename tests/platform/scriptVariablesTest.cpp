// The layers below the console read script variables through the platform's reader: unset
// before the console starts, the console's values and conversions while it runs, unset again
// once it stops. The reads run in a child process, in which no console has started before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/scriptVariables.h"

namespace
{
const char* const Name = "$ScriptVariablesTest::value";

// Texts of a variable, each read as a bool and an int by the console and by the reader.
const char* const Texts[] = {"1", "0", "true", "TRUE", "false", "2.5", "0.0", "abc", "42", "-3", " 7", "12abc",
                             "99999999999", "-99999999999"};

// The child's checks; their failures are printed and make its exit status 1.
int readAcrossTheConsolesLife()
{
   int failures = 0;
   auto expect = [&failures](bool condition, const std::string& what) {
      if (!condition)
      {
         std::fprintf(stderr, "FAILED: %s\n", what.c_str());
         failures++;
      }
   };
   auto expectUnset = [&expect](const std::string& when) {
      expect(std::string(ScriptVariables::getVariable(Name)).empty(), when + ": the text is empty");
      expect(ScriptVariables::getBoolVariable(Name, true) && !ScriptVariables::getBoolVariable(Name, false),
             when + ": a bool reads the default");
      expect(ScriptVariables::getIntVariable(Name, 7) == 7, when + ": an int reads the default");
   };

   StringTable::create();
   expectUnset("before the console starts");
   // A variable the console holds before it starts is not read either.
   Con::setVariable(Name, "5");
   expectUnset("before the console starts, with the variable set");

   Con::init();
   expect(std::string(ScriptVariables::getVariable(Name)) == "5", "a value set before the start is read once it runs");
   for (const char* text : Texts)
   {
      Con::setVariable(Name, text);
      const std::string what = std::string("while the console runs, \"") + text + "\"";
      expect(std::string(ScriptVariables::getVariable(Name)) == text, what + ": the text");
      expect(std::string(ScriptVariables::getVariable(Name + 1)) == text, what + ": without the '$'");
      for (bool fallback : {false, true})
         expect(ScriptVariables::getBoolVariable(Name, fallback) == Con::getBoolVariable(Name, fallback),
                what + ": as a bool, as the console reads it");
      expect(ScriptVariables::getIntVariable(Name, 7) == Con::getIntVariable(Name, 7),
             what + ": as an int, as the console reads it");
   }
   Con::setVariable(Name, "true");
   expect(ScriptVariables::getBoolVariable(Name, false), "\"true\" is true");
   Con::setVariable(Name, "0");
   expect(!ScriptVariables::getBoolVariable(Name, true), "\"0\" is false");
   Con::setVariable(Name, "-3");
   expect(ScriptVariables::getIntVariable(Name, 7) == -3, "\"-3\" is -3");
   Con::setVariable(Name, "99999999999");
   expect(ScriptVariables::getIntVariable(Name, 7) == S32_MAX, "a number past the range is held at its end");
   Con::setVariable(Name, "");
   expect(ScriptVariables::getBoolVariable(Name, true) && ScriptVariables::getIntVariable(Name, 7) == 7,
          "the empty text reads the default while the console runs");

   Con::setVariable(Name, "5");
   Con::shutdown();
   expectUnset("after the console stops");
   Con::setVariable(Name, "5");
   expectUnset("after the console stops, with the variable set again");
   return failures;
}
} // namespace

TEST(ScriptVariables, AreReadWhileTheConsoleRuns)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::exit(readAcrossTheConsolesLife() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
