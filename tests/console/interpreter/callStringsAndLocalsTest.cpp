// Calls whose arguments pass as values, seen from their strings and their locals: the texts a
// call's caller keeps around it (a result read as a number, a bare return after one, texts
// joined around calls, natives that lend buffers inside the callee, an aborted run in the middle
// of a join), and the callee's locals read and written by name (eval, built names), changing
// kind, missing or extra, holding object ids, 400 calls deep and traced. The values are those of
// the program before these calls kept their strings' start alone.
#include <string>
#include <vector>

#include "console/consoleDictionary.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "console/stringStack.h"

namespace
{
using Level = ConsoleLogEntry::Level;

// Fixture for scripts that call small helper functions with arguments computed at the call, such
// as %i - 1, and compare the final text. Most helpers recurse or call another one, so a result is
// taken sometimes as a number (under +) and sometimes as a text (under @) while the caller still
// holds half of a join. A text lost or overwritten by a call therefore shows up as a wrong
// character in the expected string.
class CallStringsAndLocals : public InterpreterTest
{
protected:
   // Runs before each test, so the helpers and SlNamed exist afresh even when an earlier test
   // aborted a run.
   void SetUp() override
   {
      InterpreterTest::SetUp();
      // The quotes inside eval are escaped twice, once for C++ and once for the script string.
      // slBare and slFallOff set a text and then end on arithmetic over a call, while slLastCall
      // assigns the call's result directly; that difference decides what their callers receive, so
      // the order of these statements matters.
      run("function slNum(%n) { if (%n < 2) return %n; return slNum(%n - 1) + slNum(%n - 2); }"
          "function slText(%n) { if (%n <= 0) return \"x\"; return \"<\" @ slText(%n - 1) @ \">\"; }"
          "function slBare(%n) { %s = \"stale\" @ %n; %u = %s; %t = slNum(%n - 1) + 1; return; }"
          "function slFallOff(%n) { %u = \"loaded\"; %v = slNum(%n - 1) + 1; }"
          "function slLastCall(%n) { %k = slNum(%n - 1); }"
          "function slEmpty(%n) { }"
          "function slLend(%n) { %w = strupr(\"abc\" @ %n); %v = getWord(\"one two three\", %n);"
          "return %w @ \"/\" @ %v @ \"/\" @ slNum(%n + 1); }"
          "function slEval(%n) { %local = %n * 2; return eval(\"return %local @ \\\":\\\" @ %n;\"); }"
          "function slEvalWrite(%n) { eval(\"%n = %n * 10; %made = 7;\"); return %n + %made; }"
          "function slKinds(%n) { %n = %n + 0.5; %a = %n; %n = \"text\" @ %n; %b = %n; %n = 3;"
          "return %a @ \"|\" @ %b @ \"|\" @ (%n + 1); }"
          "function slMissing(%a, %b, %c) { return \"[\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"]\"; }"
          "function slDeep(%n) { if (%n <= 0) return 0; return slDeep(%n - 1) + 1; }"
          "function slDeepText(%n) { if (%n <= 0) return \".\"; return \"a\" @ slDeepText(%n - 1); }"
          "function slObj(%o) { return %o.getName() @ \"#\" @ (%o $= %o.getId()); }"
          "function slSub(%n) { return getSubStr(\"abcdefgh\", %n, 3) @ strlen(getSubStr(\"abcdefgh\", %n - 1, 4)); }"
          "function slBuilt(%n) { %a[%n] = %n * 3; %a[%n + 1] = \"t\" @ %n; return %a[%n] @ %a[%n + 1] @ %a[%n - 1]; }"
          "function slByBuiltName(%n) { %p = %n; return %p[\"\"] @ \"/\" @ %n[\"\"]; }"
          "function slPass(%n) { return slEcho(%n - 1); }"
          "function slEcho(%n) { return %n; }"
          "new ScriptObject(SlNamed);");
   }
   void TearDown() override
   {
      // Tracing is switched off here too, since a run that aborts never reaches its own
      // trace(false). The object is deleted while the interpreter can still run scripts, before
      // the base class tears down.
      run("trace(false); SlNamed.delete();");
      InterpreterTest::TearDown();
   }
};
} // namespace

TEST_F(CallStringsAndLocals, ResultsReadAsNumbersOrTextsKeepTheTextsAroundTheCall)
{
   // In the third case slNum(5) * 2 gives 10, slNum(2) joined to x gives 1x and -slNum(3) gives
   // -2, all while "mix " waits. The last result is a join of 1 and 5, not the number fifteen.
   expectResults({
      {"return slNum(10);", "55"},
      {"return slText(5);", "<<<<<x>>>>>"},
      {"%i = 3; return \"mix \" @ (slNum(%i + 2) * 2) @ \",\" @ (slNum(%i - 1) @ \"x\") @ \",\" @ -slNum(%i);",
       "mix 10,1x,-2"},
      {"%x = 5; %y = slNum(%x - 1) + slNum(%x - 2); return \"sum \" @ %y;", "sum 5"},
      {"%i = 3; return slPass(%i - 1) @ slPass(%i * 2);", "15"},
   });
}

// slBare(5) sets stale5, then computes slNum(4) + 1 = 4 as a number, so stale5 is still the
// current string at the bare return. slLastCall(4) stores slNum(3) without arithmetic, which makes
// its text, 2, the current string instead.
TEST_F(CallStringsAndLocals, ABareReturnAfterANumberResultGivesTheTextBeforeIt)
{
   // A function that ends without a value returns the current string, which a call read as a
   // number leaves as it was.
   expectResults({
      {"return \"[\" @ slBare(5) @ \"]\";", "[stale5]"},
      {"return \"[\" @ slFallOff(4) @ \"]\";", "[loaded]"},
      {"return \"[\" @ slLastCall(4) @ \"]\";", "[2]"},
      {"%q = \"before\"; %r = slEmpty(%q - 1); return \"[\" @ %r @ \"]\";", "[]"},
   });
}

TEST_F(CallStringsAndLocals, NativesThatLendBuffersInsideTheCalleeKeepTheCallersTexts)
{
   // slLend(1) holds ABC1 from strupr and "two" from getWord across the call slNum(2) = 1, giving
   // ABC1/two/1. slSub(2) joins cde to the length of a second getSubStr, 4, so the first substring
   // must survive the second.
   expectResults({
      {"return slLend(1) @ \" \" @ slLend(2 - 1);", "ABC1/two/1 ABC1/two/1"},
      {"%i = 3; return slSub(%i - 1) @ slSub(%i);", "cde4def4"},
      {"%i = 3; return \"<\" @ slLend(%i - 2) @ \">\" @ strupr(slText(%i - 2)) @ slNum(%i - 1);",
       "<ABC1/two/1><X>1"},
   });
}

TEST_F(CallStringsAndLocals, LocalsAreReadAndWrittenByNameInsideTheCall)
{
   // slEvalWrite(2) has eval change %n to 20 and create %made = 7, and the compiled sum after it
   // must see both: 27. slBuilt(2) stores 6 in %a[2] and t2 in %a[3]; %a[1] was never set and adds
   // nothing, even in the second call.
   expectResults({
      {"%i = 3; return slEval(%i - 1) @ \" \" @ slEval(%i);", "4:2 6:3"},
      {"%i = 3; return slEvalWrite(%i - 1) @ \" \" @ slEvalWrite(%i);", "27 37"},
      {"%i = 3; return slBuilt(%i - 1) @ slBuilt(%i);", "6t29t3"},
      {"%i = 3; return slByBuiltName(%i - 1) @ \" \" @ slByBuiltName(%i);", "2/2 3/3"},
      // The caller's own locals are untouched by the callee's, by name or not.
      {"%n = 9; %i = 3; %r = slEval(%i - 1); return %r @ \" \" @ %n @ \" \" @ eval(\"return %n + %i;\");",
       "4:2 9 12"},
   });
}

TEST_F(CallStringsAndLocals, ALocalChangesKindAndParametersMayBeMissingOrExtra)
{
   // slKinds(2) takes one parameter from number to text and back: 2.5, then text2.5, then 3, read
   // as 3 + 1 = 4. Missing parameters read as empty, and the fourth argument of slMissing(1, 2, 3,
   // 4) is dropped.
   expectResults({
      {"%i = 3; return slKinds(%i - 1) @ \" \" @ slKinds(2);", "2.5|text2.5|4 2.5|text2.5|4"},
      {"%i = 4; return slMissing(%i - 1) @ slMissing(%i, %i - 2) @ slMissing(1, 2, 3, 4) @ slMissing();",
       "[3||][4|2|][1|2|3][||]"},
   });
}

TEST_F(CallStringsAndLocals, ObjectIdsAndDeepRecursionPassAsTheirValues)
{
   // An object passed by id equals its getId() as text, giving 1; passed by name it stays the
   // name, giving 0. With %i - 1 = 400, slDeepText makes 400 letters and a final dot, hence length
   // 401.
   expectResults({
      {"%o = SlNamed.getId(); return slObj(%o) @ \" \" @ slObj(SlNamed) @ \" \" @ slObj(\"SlNamed\");",
       "SlNamed#1 SlNamed#0 SlNamed#0"},
      {"%i = 401; return slDeep(%i - 1) @ \" \" @ strlen(slDeepText(%i - 1));", "400 401"},
   });
}

TEST_F(CallStringsAndLocals, ATracedCallPrintsItsValueAndResult)
{
   // The trace must show the computed argument, 2, rather than the expression; slNum(2) is
   // slNum(1) + slNum(0) = 1.
   EXPECT_EQ(run("trace(true); %i = 3; %r = slNum(%i - 1); trace(false); return %r;"), "1");
   EXPECT_TRUE(printed(Level::Normal, "Entering slNum(2)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving slNum() - return 1"));
}

TEST_F(CallStringsAndLocals, AnAbortedRunInTheMiddleOfAJoinLeavesTheStringsAsTheyWere)
{
   U32 frames = STR.getFrameCount();
   // The recursion would need more than 1000 nested calls, so it is cut off while "[" and one "a"
   // per level are still waiting to be joined. The whole run then yields an empty result, not a
   // partial text.
   EXPECT_EQ(run("%i = 1000; return \"[\" @ slDeepText(%i + 10) @ \"]\";"), "");
   EXPECT_TRUE(printed(Level::Error, "script calls nested more deeply than the interpreter allows"));
   EXPECT_EQ(STR.getFrameCount(), frames);
   expectResults({
      {"%i = 1000; return slText(2) @ \" \" @ slNum(%i - 990);", "<<x>> 55"},
      {"return \"a\" @ slText(1) @ \"b\";", "a<x>b"},
   });
}

TEST_F(CallStringsAndLocals, CreationsAndStringSwitchesInsideTheCalleeLeaveTheStringsAsTheyWere)
{
   // slFail names a class that does not exist, so %o reads 0 and slFail(1) gives f1[0]. slMake
   // calls it from a field of its own open creation, nesting a failed creation in a good one.
   // slSwitch and slLoop return from inside a switch and a loop, where unfinished state could be
   // left behind: slLoop(4) stops at %k == 2, after three entries.
   run("function slFail(%n) { %o = new NoSuchClassAtAll(SlNamed @ %n, %n) { a = %n; };"
       "return \"f\" @ %n @ \"[\" @ %o @ \"]\"; }"
       "function slMake(%n) { %o = new ScriptObject(SlMade @ %n) { a = %n; b = slFail(%n - 1); };"
       "%r = %o.a @ %o.b; %o.delete(); return %r; }"
       "function slSwitch(%t) { switch$ (%t) { case \"a\": return \"isA\" @ slEcho(%t @ \"\"); case \"b\": return \"isB\"; }"
       "return \"none\"; }"
       "function slLoop(%n) { for (%k = 0; %k < %n; %k++) { %s = %s @ slFail(%k - 0) @ \",\"; if (%k == 2) return %s; }"
       "return %s; }");
   U32 frames = STR.getFrameCount();
   expectResults({
      {"%i = 3; return strupr(slFail(%i - 2)) @ \"|\" @ slMake(%i - 1) @ \"|\" @ getWord(\"a b c\", slEcho(%i - 2));",
       "F1[0]|2f1[0]|b"},
      {"return strlen(slFail(2)) @ slFail(3 - 1);", "5f2[0]"},
      {"%i = 5; return slLoop(%i - 1);", "f0[0],f1[0],f2[0],"},
      {"%i = 1; return slSwitch(\"a\") @ slSwitch(\"b\") @ slSwitch(%i - 1);", "isAaisBnone"},
   });
   EXPECT_TRUE(printed(Level::Error, "Unable to instantiate non-conobject class NoSuchClassAtAll"));
   EXPECT_EQ(STR.getFrameCount(), frames);
}

TEST_F(CallStringsAndLocals, RunsAbortedDeepInsideCallsLeaveNothingOpenBehind)
{
   // Each case aborts 1000 calls deep: inside open creations, with frames pushed for eval, with
   // numbers pending on the float stack, and with texts joined around the calls.
   run("function abMake(%n) { %o = new ScriptObject() { v = abMake(%n + 1); w = %n; }; return %o; }"
       "function abEval(%n) { eval(\"%x = \" @ %n @ \";\"); return abEval(%n + 1) @ \"a\" @ %x; }"
       "function abFloat(%n) { return 1.5 * (abFloat(%n + 1) + %n); }"
       "function abMix(%n) { %s = \"s\" @ %n; return getWord(%s @ \" \" @ abMix(%n + 1), 0) @ strlen(%s); }");
   // String and eval frames are compared with their counts before the runs, whereas the
   // interpreter's own stacks and depth must be back at zero.
   U32 strFrames = STR.getFrameCount();
   U32 frames = gEvalState.pushedFrames().size();
   for (const char* script : {"return \"A [\" @ abMake(0) @ \"]\";", "return \"B [\" @ abEval(0) @ \"]\";",
                              "return \"C [\" @ abFloat(0) @ \"]\";", "return \"D [\" @ abMix(0) @ \"]\";"})
   {
      EXPECT_EQ(run(script), "") << script;
      EXPECT_EQ(STR.getFrameCount(), strFrames) << script;
      EXPECT_EQ(gEvalState.pushedFrames().size(), frames) << script;
      EXPECT_EQ(Interpreter::currentNewObject(), nullptr) << script;
      EXPECT_EQ(Interpreter::gState.intTop, 0u) << script;
      EXPECT_EQ(Interpreter::gState.floatTop, 0u) << script;
      EXPECT_EQ(Interpreter::gState.runDepth, 0u) << script;
   }
   // One report per script: the unwinding of a thousand calls must not repeat the error at each
   // level.
   EXPECT_EQ(countPrinted(Level::Error, "script calls nested more deeply than the interpreter allows"), 4u);
   // A creation, a text join and a numeric call follow, to prove that the interpreter still works
   // after four aborts.
   expectResults({
      {"%o = new ScriptObject(SlAfter) { q = slEcho(3); }; %r = SlAfter.q @ slText(1) @ slNum(6 - 1); SlAfter.delete();"
       "return %r;",
       "3<x>5"},
   });
}

TEST_F(CallStringsAndLocals, CallsTracedFromInsideAnAbortedRunLeaveWithEmptyResults)
{
   // Tracing starts inside call 995, so calls 0 to 995 are entered silently and the later ones are
   // printed on entry.
   run("function abTrace(%n) { if (%n == 995) trace(true); return abTrace(%n + 1) @ \"x\"; }");
   EXPECT_EQ(run("return abTrace(0);"), "");
   // This needs a run of its own, because the aborted one never returns to a statement that could
   // end the trace.
   run("trace(false);");
   EXPECT_TRUE(printed(Level::Normal, "Entering abTrace(998)"));
   // Numbering starts at 0, so calls 0 to 998 make the 999 leaving lines counted below. These
   // numbers and the 995 above depend on the nesting limit and must change with it.
   EXPECT_FALSE(printed(Level::Normal, "Entering abTrace(999)"));
   // The calls entered before the trace began leave as the traced ones do, with no result.
   EXPECT_EQ(countPrinted(Level::Normal, "Leaving abTrace() - return "), 999u);
   // No call got as far as joining its "x", so a result here would mean that an aborted call had
   // carried on.
   EXPECT_FALSE(printed(Level::Normal, "Leaving abTrace() - return x"));
}
