// The layers below the console read script variables through the platform's reader: the
// console's values and conversions before it starts, while it runs and after it stops, and
// unset without a reader. The reads run in a child process, whose reader can be taken away.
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
   // Every text reads through the reader as the console itself reads it.
   auto expectTheConsolesReads = [&expect](const std::string& when) {
      for (const char* text : Texts)
      {
         Con::setVariable(Name, text);
         const std::string what = when + ", \"" + text + "\"";
         expect(std::string(ScriptVariables::getVariable(Name)) == Con::getVariable(Name), what + ": the text");
         expect(std::string(ScriptVariables::getVariable(Name + 1)) == Con::getVariable(Name),
                what + ": without the '$'");
         for (bool fallback : {false, true})
            expect(ScriptVariables::getBoolVariable(Name, fallback) == Con::getBoolVariable(Name, fallback),
                   what + ": as a bool");
         expect(ScriptVariables::getIntVariable(Name, 7) == Con::getIntVariable(Name, 7), what + ": as an int");
      }
   };

   StringTable::create();
   // As before the console read its own table: a value set before it starts is read.
   Con::setVariable(Name, "5");
   expect(std::string(ScriptVariables::getVariable(Name)) == "5", "a value set before the console starts");
   expectTheConsolesReads("before the console starts");

   Con::init();
   expectTheConsolesReads("while the console runs");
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
          "the empty text reads the default");

   Con::shutdown();
   expectTheConsolesReads("after the console stops");

   // Without a reader every read is unset.
   ScriptVariables::setReader(nullptr);
   Con::setVariable(Name, "5");
   expect(std::string(ScriptVariables::getVariable(Name)).empty(), "without a reader: the text is empty");
   expect(ScriptVariables::getBoolVariable(Name, true) && !ScriptVariables::getBoolVariable(Name, false),
          "without a reader: a bool reads the default");
   expect(ScriptVariables::getIntVariable(Name, 7) == 7, "without a reader: an int reads the default");
   return failures;
}
} // namespace

TEST(ScriptVariables, AreReadAsTheConsoleReadsThem)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::exit(readAcrossTheConsolesLife() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
