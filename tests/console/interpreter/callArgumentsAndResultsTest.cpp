// Script-to-script calls with every kind of argument (integers, floats, texts, object ids, and
// expressions of them, up to six at once) and every use of their results (as a number, as a
// text, dropped, kept in a variable): each parameter reads as its argument's text would, and a
// result that its caller reads as a number is the number its text reads as. By-name reads of
// the parameters (eval), traced calls and deep recursion see the same values. The values are
// those of the program before calls passed their arguments as values.
#include <string>
#include <vector>

#include "console/interpreter/interpreterTestSupport.h"

namespace
{
using Level = ConsoleLogEntry::Level;

class CallArgumentsAndResults : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      run("function argShow(%a, %b, %c, %d, %e, %f) {"
          "return \"<\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \"|\" @ %e @ \"|\" @ %f @ \">\"; }"
          "function argOne(%x) { return \"[\" @ %x @ \"]\"; }"
          "function argTwice(%x) { return %x * 2; }"
          "function argThird(%x) { return %x / 3; }"
          "function argHalf(%x) { return %x / 2; }"
          "function argText(%x) { return %x @ \"!\"; }"
          "function argPlus(%x) { return %x + 0; }"
          "function argWholeFloat(%x) { return %x * 1.0; }"
          "function argBig(%x) { return %x * 1000000; }"
          "function argByName(%n) { return eval(\"return %n;\"); }"
          "function argFib(%n) { if (%n < 2) return %n; return argFib(%n - 1) + argFib(%n - 2); }"
          "function argDeep(%n) { if (%n <= 0) return 0; return argDeep(%n - 1) + 1; }"
          "function argDeepText(%n, %s) { if (%n <= 0) return %s; return argDeepText(%n - 1, %s @ \".\"); }"
          "function argFloatDown(%x) { if (%x < 1) return %x; return argFloatDown(%x - 0.75); }"
          "function ArgTarget::twice(%this, %x) { return %this.getName() @ \":\" @ (%x * 2); }"
          "new ScriptObject(ArgNamed) { class = \"ArgTarget\"; };");
   }
   void TearDown() override
   {
      run("trace(false); ArgNamed.delete();");
      InterpreterTest::TearDown();
   }
};
} // namespace

TEST_F(CallArgumentsAndResults, ExpressionArgumentsReadAsTheirTexts)
{
   expectResults({
      {"%i = 7; %f = 2.5; return argOne(%i - 1) @ argOne(%i * 3) @ argOne(%i / 2) @ argOne(%f + 1) @ argOne(%f * 2);",
       "[6][21][3.5][3.5][5]"},
      {"%i = 7; return argOne(%i + 0.1) @ argOne(0.1 + 0.2) @ argOne(%i % 4) @ argOne(-%i) @ argOne(%i @ \"x\");",
       "[7.1][0.3][3][-7][7x]"},
      {"%i = 7; return argOne(%i - 8) @ argOne(2147483647 + 1) @ argOne(%i * 1e10);", "[-1][2147483648][70000000000]"},
   });
}

TEST_F(CallArgumentsAndResults, MixedArgumentsOfEveryKindBindInOrder)
{
   expectResults({
      {"%i = 7; %f = 2.5; %s = \"text\"; %o = ArgNamed.getId();"
       "return argShow(%i - 1, %f * 2, %s, %o, %i + %i, %s @ %i) $= "
       "(\"<6|5|text|\" @ %o @ \"|14|text7>\");",
       "1"},
      {"return argShow(1, 2, 3, 4, 5, 6);", "<1|2|3|4|5|6>"},
      {"%i = 7; %f = 2.5; %s = \"text\"; return argShow(%i, %f, %s, %s, %i, %f);", "<7|2.5|text|text|7|2.5>"},
      {"%i = 7; return argShow(%i - 1, %i - 2);", "<6|5||||>"},
   });
}

TEST_F(CallArgumentsAndResults, ExpressionArgumentsBesideOthersReadAsTheirTexts)
{
   run("function exTwo(%a, %b) { return \"<\" @ %a @ \"|\" @ %b @ \">\"; }"
       "function exCount(%n, %s) { if (%n <= 0) return %s; return exCount(%n - 1, %s); }"
       "function exSum(%n, %acc) { if (%n <= 0) return %acc; return exSum(%n - 1, %acc + %n); }"
       "function exByName(%a, %b) { return eval(\"return %a @ \\\":\\\" @ %b;\"); }");
   expectResults({
      {"%i = 7; %f = 2.5; %s = \"text\"; return exTwo(%i - 1, %s) @ exTwo(%s, %i * 2) @ exTwo(%f / 2, %i) @ "
       "exTwo(%i / 2, %f * 2);",
       "<6|text><text|14><1.25|7><3.5|5>"},
      {"%z = 0; %t = \"abc\"; return exTwo(%z * -1, %t - 1);", "<0|-1>"},
      {"%o7 = \"007\"; %big = 2147483647; return exTwo(%o7 + 1, %big + 1);", "<8|2147483648>"},
      {"%neg = -2147483648; return exTwo(%neg - 1, %neg + 0);", "<-2147483649|-2147483648>"},
      {"%i = 7; return exTwo(%i / 0, %i - 0.5) @ exTwo(%i * 1e10, %i * 100000000);",
       "<inf|6.5><70000000000|700000000>"},
      {"%s = \"text\"; %i = 7; return exCount(5, %s) @ \" \" @ exSum(100, 0) @ \" \" @ exCount(%i - 7, %s);",
       "text 5050 text"},
      {"return (exSum(10, 0) + 1) @ \" \" @ strlen(exTwo(6, 7));", "56 5"},
      {"%i = 7; return exByName(%i - 1, %i * 3);", "6:21"},
   });
}

TEST_F(CallArgumentsAndResults, AMissingVariableInAnExpressionArgumentWarnsOnce)
{
   run("function exWarned(%a, %b) { return \"<\" @ %a @ \"|\" @ %b @ \">\"; }");
   EXPECT_EQ(run("$Con::warnUndefinedVariables = true; %r = exWarned(%exUndefined - 1, 2);"
                 "$Con::warnUndefinedVariables = false; return %r;"),
             "<-1|2>");
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %exUndefined"), 1u);
}

TEST_F(CallArgumentsAndResults, MethodCallsTakeExpressionArguments)
{
   expectResults({
      {"%i = 7; return ArgNamed.twice(%i - 1) @ \" \" @ ArgNamed.twice(%i / 2);", "ArgNamed:12 ArgNamed:7"},
      {"%o = ArgNamed.getId(); %f = 2.5; return %o.twice(%f * 2);", "ArgNamed:10"},
      {"%i = 7; %o = ArgNamed.getId(); return %o.twice(%i - 2) @ \" \" @ ArgNamed.twice(%i + 0.5);",
       "ArgNamed:10 ArgNamed:15"},
   });
}

TEST_F(CallArgumentsAndResults, NumericResultsReadAsTheirTexts)
{
   expectResults({
      {"%i = 7; return argTwice(%i - 1) + 1;", "13"},
      {"return argThird(1) * 3;", "0.999999"},
      {"%i = 7; return (argHalf(%i) + 0.25) @ \" \" @ argHalf(%i - 2);", "3.75 2.5"},
      {"%i = 7; return argWholeFloat(%i) + 1;", "8"},
      {"%i = 7; return argBig(%i * 1000) @ \" \" @ (argBig(%i * 1000) + 1);", "7000000000 7000000001"},
      {"return argPlus(1e20 * 1) + 1;", "100000000000000000000"},
      {"%i = 7; return (argPlus(2147483647 + 1) + 0) @ \" \" @ (argPlus(%i - 8) * 2);", "2147483648 -2"},
      {"return (argTwice(-0.5) + 1) @ \" \" @ (argPlus(\"007\") + 1);", "0 8"},
      {"return (argTwice(1) + argTwice(2) * argTwice(3)) @ \" \" @ (argThird(2) + argThird(2));", "26 1.33333"},
   });
}

TEST_F(CallArgumentsAndResults, ResultsUsedAsTextsKeepTheirTexts)
{
   expectResults({
      {"%i = 7; return argText(%i - 1) @ argText(argTwice(%i));", "6!14!"},
      {"%f = 2.5; %i = 7; return (argTwice(%f - 0.5) @ \"s\") @ strlen(argTwice(%i * 10));", "4s3"},
      {"%i = 7; %r = argTwice(%i - 1); %t = argThird(%i - 6); return %r @ \" \" @ %t @ \" \" @ (%t * 3);",
       "12 0.333333 0.999999"},
      {"return argFib(10) $= \"55\";", "1"},
      {"%i = 7; argTwice(%i - 1); return argOne(%i - 2);", "[5]"},
   });
}

// A call site keeps how its call takes the result, also when it looks its function up again
// after the function or the method is declared anew.
TEST_F(CallArgumentsAndResults, ACallSiteLookedUpAgainTakesItsResultAsBefore)
{
   expectResults({
      {"function siteHalf(%x) { return %x / 4; }"
       "function siteUse(%i) { return (siteHalf(%i - 1) + 1) @ \"|\" @ siteHalf(%i - 1); }"
       "%r = siteUse(3);"
       "function siteHalf(%x) { return %x * 0.5; }"
       "return %r @ \" \" @ siteUse(3) @ \" \" @ (siteHalf(5) + 1) @ siteHalf(5);",
       "1.5|0.5 2|1 3.52.5"},
      {"function ArgTarget::siteHalf(%this, %x) { return %x / 4; }"
       "function siteMethodUse(%o, %i) { return (%o.siteHalf(%i - 1) + 1) @ \"|\" @ %o.siteHalf(%i - 1); }"
       "%o = ArgNamed.getId(); %r = siteMethodUse(%o, 3);"
       "function ArgTarget::siteHalf(%this, %x) { return %x * 0.5; }"
       "return %r @ \" \" @ siteMethodUse(%o, 3);",
       "1.5|0.5 2|1"},
   });
}

TEST_F(CallArgumentsAndResults, ParametersReadByNameSeeTheirArguments)
{
   expectResults({
      {"%i = 7; %f = 2.5; return argByName(%i - 1) @ \" \" @ argByName(%f * 3) @ \" \" @ argByName(%i / 4);",
       "6 7.5 1.75"},
   });
}

TEST_F(CallArgumentsAndResults, DeepRecursionReturnsEveryLevelsResult)
{
   expectResults({
      {"return argFib(20);", "6765"},
      {"return argDeep(400);", "400"},
      {"return strlen(argDeepText(300, \"\"));", "300"},
      {"return argFloatDown(10);", "0.25"},
   });
}

TEST_F(CallArgumentsAndResults, ATracedCallPrintsItsExpressionArguments)
{
   run("%i = 7; %f = 2.5; %s = \"text\"; trace(true); argOne(%i - 1); %q = argTwice(%f * 2) + 1;"
       "argShow(%i - 1, %f + 1, %s, 3, 1, 2); ArgNamed.twice(%i - 1); trace(false); $argTraced = %q;");
   EXPECT_TRUE(printed(Level::Normal, "Entering argOne(6)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving argOne() - return [6]"));
   EXPECT_TRUE(printed(Level::Normal, "Entering argTwice(5)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving argTwice() - return 10"));
   EXPECT_TRUE(printed(Level::Normal, "Entering argShow(6, 3.5, text, 3, 1, 2)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving argShow() - return <6|3.5|text|3|1|2>"));
   EXPECT_TRUE(printed(Level::Normal, "Entering ArgTarget::twice(ArgNamed, 6)"));
   EXPECT_EQ(run("return $argTraced;"), "11");
}

// A call's result passed on as another call's argument goes as a number only when its text is
// that number's: script results and native results alike keep their texts.
TEST_F(CallArgumentsAndResults, ResultsPassedOnAsArgumentsKeepTheirTexts)
{
   run("function interpShow(%a, %b) { return %a @ \"|\" @ %b @ \"|\" @ (%a + 0); }"
       "function interpSame(%x) { return %x; }"
       "function interpHalf() { %h = 2.5; return %h; }"
       "function interpBig() { %b = 3000000000; return %b; }"
       "function interpNegativeZero() { %z = 0 * -1; return %z; }"
       "function interpKept(%text) { %p = %text; return %p; }");
   std::vector<ScriptCase> cases = {
      {"return interpShow(interpSame(7), interpHalf());", "7|2.5|7"},
      {"return interpShow(interpBig(), interpSame(-4 * 2));", "3000000000|-8|3000000000"},
      {"return interpShow(interpSame(\"0012\"), interpNegativeZero());", "0012|0|12"},
      {"return interpShow(interpKept(\"+5\"), interpKept(\"2.50\"));", "+5|2.50|5"},
      {"return interpShow(interpKept(\"5 \"), interpKept(\"3000000000\"));", "5 |3000000000|5"},
      {"return interpShow(interpSame(interpSame(5)), interpSame(interpSame(1.5) * 2));", "5|3|5"},
      {"return interpShow(getWordCount(\"a b c\"), mSqrt(16)) @ \" \" @ interpShow(mSqrt(2), strlen(\"abcd\"));",
       "3|4|3 1.41421|4|1.41421"},
      {"%o = new ScriptObject() { v = 3; }; %s = new SimSet(); %s.add(%o);"
       "%r = %s.getObject(0).v @ \" \" @ interpShow(%s.getCount(), %s.getObject(0) - %o); %s.delete(); %o.delete();"
       "return %r;",
       "3 1|0|1"},
      {"return interpShow(1e7 * 1000, interpSame(1e10));", "10000000000|10000000000|10000000000"},
   };
   expectResults(cases);
}

// A function that returns a call's result hands it on as the call gave it: to a caller that
// takes it as a number, as that number when it is one, else as its text, through every level.
TEST_F(CallArgumentsAndResults, ResultsReturnedByTheCallerKeepTheirTexts)
{
   run("function tailSame(%x) { return %x; }"
       "function tailOn(%x) { return tailSame(%x); }"
       "function tailTwice(%n, %x) { if (%n <= 0) return tailSame(%x); return tailTwice(%n - 1, %x); }"
       "function tailThird(%x) { return argThird(%x); }"
       "function tailNative(%x) { return getWordCount(%x); }"
       "function ArgTarget::tailMethod(%this, %x) { return tailOn(%x * 2); }"
       "function tailShow(%a, %b) { return %a @ \"|\" @ %b @ \"|\" @ (%a + %b); }");
   expectResults({
      {"return tailShow(tailOn(7), tailOn(\"0012\"));", "7|0012|19"},
      {"return tailShow(tailTwice(20, -3), tailTwice(3, \"+5\"));", "-3|+5|2"},
      {"return tailShow(tailThird(1), tailOn(2.5));", "0.333333|2.5|2.83333"},
      {"return tailShow(tailNative(\"a b c\"), ArgNamed.tailMethod(4));", "3|8|11"},
      {"return tailOn(3000000000) + 1 @ \" \" @ tailOn(\"5 \") @ \"|\" @ (tailOn(6) * 2);", "3000000001 5 |12"},
      {"%r = tailTwice(5, 9); return %r @ \" \" @ (tailTwice(2, 4) - 1);", "9 3"},
   });
}

// A float result that is no whole number goes to a caller that takes a number as the number its
// text reads as, and passed on or returned again it writes that text: six digits, a number the
// string stack writes as an integer (within a millionth of one), tiny and large magnitudes, and
// variables' floats, whose texts have no such rule.
TEST_F(CallArgumentsAndResults, FloatResultsReadAsTheirTexts)
{
   run("function frThird(%x) { return %x / 3; }"
       "function frThirdKept(%x) { %v = %x / 3; return %v; }"
       "function frOn(%x) { return frThird(%x); }"
       "function frShow(%a) { return %a @ \"|\" @ (%a * 3); }"
       "function frNear(%x) { return %x + 0.0000001; }"
       "function frTiny() { return 0.0000010000004; }"
       "function frTinyKept() { %t = 0.0000010000004; return %t; }"
       "function frBig(%x) { return %x + 0.7; }"
       "function frBigKept(%x) { %b = %x + 0.7; return %b; }"
       "function frTimes(%x) { return %x * 1.1; }");
   expectResults({
      {"return frThird(1) + 0 SPC frShow(frThird(1)) SPC frShow(frThirdKept(2)) SPC frShow(frOn(4)) SPC "
       "(frOn(5) * 3);",
       "0.333333 0.333333|0.999999 0.666667|2 1.33333|3.99999 5.00001"},
      {"return frShow(frNear(2)) SPC (frNear(2) * 10000000) SPC frShow(frTiny()) SPC (frTiny() * 1000000) SPC "
       "frShow(frTinyKept());",
       "2|6 20000000 1e-06|3e-06 1 1e-06|3e-06"},
      {"return frShow(frBig(123456)) SPC frShow(frBig(1234567)) SPC frShow(frBigKept(99999.25)) SPC "
       "(frBig(1234567) - 1234567);",
       "123457|370371 1.23457e+06|3703710 99999.9|300000 3"},
      {"return frShow(frTimes(3)) SPC frShow(frTimes(-0.1)) SPC frShow(frThird(-1e-10)) SPC frShow(frThird(1e-20)) "
       "SPC frShow(frThird(99999.5));",
       "3.3|9.9 -0.11|-0.33 0|0 0|0 33333.2|99999.6"},
      {"%s = 0; for (%i = 1; %i < 50; %i++) %s += frThird(%i) + frTimes(%i) + frBig(%i * 1000.01); return %s;",
       "1.2268e+06"},
   });
}
