// The result of a method whose last statement stores a number in a field: the store's text,
// however the method is called, whether its caller reads the result, drops it, calls it again or
// calls it through a native, and while the calls are traced.
#include <string>

#include "console/interpreter/interpreterTestSupport.h"

namespace
{
using Level = ConsoleLogEntry::Level;

class MethodResults : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      run("function MethodResultTest::bump(%this, %n) { %this.count = %this.count + %n; }"
          "function MethodResultTest::twice(%this, %n) { %this.bump(%n); %this.count = %this.bump(%n) * 1; }"
          "function MethodResultTest::traced(%this) { trace(true); %this.count = %this.count + 1; }"
          "function methodResultBump(%o, %n) { %o.count = %o.count + %n; }"
          "$methodResult = new ScriptObject() { class = \"MethodResultTest\"; count = 0; };");
   }
   void TearDown() override
   {
      run("trace(false); $methodResult.delete();");
      InterpreterTest::TearDown();
   }
};
} // namespace

TEST_F(MethodResults, AFieldStoreLastInAMethodIsItsResult)
{
   expectResults({
      {"$methodResult.count = 0; $methodResult.bump(2); return $methodResult.count;", "2"},
      {"$methodResult.count = 1; return $methodResult.bump(2);", "3"},
      {"$methodResult.count = 1; %r = $methodResult.bump(2); return %r;", "3"},
      {"$methodResult.count = 1; return $methodResult.bump(0.5);", "1.5"},
      {"$methodResult.count = 1; return $methodResult.bump(2) + 1;", "4"},
      {"$methodResult.count = 0; $methodResult.bump(4); return $methodResult.bump(1) @ \"\";", "5"},
      {"$methodResult.count = 0; return $methodResult.twice(3);", "6"},
      {"$methodResult.count = 0; methodResultBump($methodResult, 7); return methodResultBump($methodResult, 1);",
       "8"},
      {"$methodResult.count = 2; return call(\"methodResultBump\", $methodResult, 3);", "5"},
      {"$methodResult.count = 2; return eval(\"return $methodResult.bump(3);\");", "5"},
      {"$methodResult.count = 2; for (%i = 0; %i < 5; %i++) $methodResult.bump(%i); return $methodResult.count;",
       "12"},
   });
}

TEST_F(MethodResults, ATracedMethodShowsItsResult)
{
   run("$methodResult.count = 6; $methodResult.traced();");
   EXPECT_TRUE(printed(Level::Normal, ") - return 7"));
   run("$methodResult.count = 1; $methodResult.bump(2);");
   EXPECT_TRUE(printed(Level::Normal, ") - return 3"));
}
