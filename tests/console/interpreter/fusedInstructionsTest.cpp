// Instructions the interpreter fuses from common sequences of compiled code: each keeps the
// results the sequence it stands for gives, in every case it meets (missing variables, texts
// that read as numbers, globals, elements, calls that cannot take the fused path).
#include <string>
#include <vector>

#include "console/interpreter/interpreterTestSupport.h"

namespace
{
using Level = ConsoleLogEntry::Level;
} // namespace

class FusedInstructions : public InterpreterTest
{
};

TEST_F(FusedInstructions, ComparisonsOfTwoVariablesKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%c = 0; %two = 2; for (%i = 0; %i < 4; %i++) { if (%i == %two) %c += 1; if (%i != %two) %c += 10; "
       "if (%i > %two) %c += 100; if (%i >= %two) %c += 1000; if (%two <= %i) %c += 10000; if (%i < %two) "
       "%c += 100000; } return %c;",
       "222131"},
      {"%n = 0; %end = 9; for (%i = 0; %i <= %end; %i += 3) %n++; return %n;", "4"},
      {"%n = 0; %end = 0; for (%i = 9; %i >= %end; %i -= 3) %n++; return %n;", "4"},
      {"%n = 0; %end = 0; for (%i = 10; %i > %end; %i -= 3) %n++; return %n;", "4"},
      {"%n = 0; %end = 8; for (%i = 0; %i != %end; %i += 2) %n++; return %n;", "4"},
      {"%n = 0; %end = 4; while (%n < %end) %n++; do { %n += 10; } while (%n <= %end) return %n;", "14"},
      {"%n = 0; %five = 5; for (%i = 5; %i == %five; %n++) if (%n == 3) %i = 6; return %n;", "4"},
      {"%x = \"nan\"; %one = 1; %c = 0; for (%i = 0; %i < 3; %i++) { if (%x == %x) %c += 1; if (%x != %x) "
       "%c += 10; if (%x < %one) %c += 100; if (%x >= %one) %c += 1000; } return %c;",
       "30"},
      {"%c = 0; for (%i = 0; %i < 3; %i++) { if (%missing < %i) %c++; if (%i <= %missing) %c += 10; } return %c;",
       "12"},
      {"$interp::limit = 3; %n = 0; for (%i = 0; %i < $interp::limit; %i++) %n++; return %n;", "3"},
      {"%a[2] = 5; %n = 0; for (%i = 0; %i < %a2; %i++) %n++; return %n;", "5"},
      {"%t = \"3 pears\"; %n = 0; for (%i = 0; %i < %t; %i++) %n++; return %n @ \" \" @ %i;", "3 3"},
   };
   expectResults(cases);
}

TEST_F(FusedInstructions, VariablesAddedToVariablesKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%s = 0; for (%i = 0; %i < 5; %i++) %s += %i; return %s;", "10"},
      {"%s = 100; for (%i = 0; %i < 5; %i++) %s -= %i; return %s;", "90"},
      {"for (%i = 0; %i < 3; %i++) %fresh += %missing; return %fresh;", "0"},
      {"%t = \"2 apples\"; %s = \"x\"; for (%i = 0; %i < 3; %i++) %s += %t; return %s;", "6"},
      {"%d = 0.5; %s = 1; for (%i = 0; %i < 3; %i++) { %s -= %d; %d += %s; } return %s @ \" \" @ %d;", "-1 -0.5"},
      {"$interp::step = 4; %s = 0; for (%i = 0; %i < 3; %i++) %s += $interp::step; return %s;", "12"},
   };
   expectResults(cases);
}
// A call whose one argument is a variable's float with a constant passes a whole number to a
// script function without a frame of arguments; every other case goes as any call does.
TEST_F(FusedInstructions, CallsWithAVariableAndConstantArgumentKeepTheirResults)
{
   run("function interpArgTwice(%x) { return %x * 2; }"
       "function interpArgText(%x) { return \"<\" @ %x @ \">\"; }"
       "function interpArgNone() { return \"none\"; }"
       "function interpArgPair(%a, %b) { return %a @ \",\" @ %b; }"
       "function interpArgDepth(%n) { if (%n <= 0) return 0; return interpArgDepth(%n - 1) + 1; }");
   std::vector<ScriptCase> cases = {
      {"%n = 5; return interpArgTwice(%n - 1);", "8"},
      {"%n = 5; return \"a\" @ interpArgText(%n - 1) @ \"b\" @ interpArgText(%n * 3) @ interpArgText(%n / 2);",
       "a<4>b<15><2.5>"},
      {"%n = 5; %r = interpArgTwice(%n + 0.5); return %r;", "11"},
      {"%n = 5; return mAbs(%n - 9) @ \" \" @ strlen(%n * 100);", "4 3"},
      {"%n = 5; return interpArgNone(%n - 1);", "none"},
      {"%n = 5; return interpArgPair(%n - 1);", "4,"},
      {"%s = 0; for (%i = 0; %i < 4; %i++) %s = %s @ interpArgText(%i + 1); return %s;", "0<1><2><3><4>"},
      {"%n = 3; %x = interpArgTwice(%n - 1) + interpArgTwice(%n * 2); %y = interpArgText(%n - 1); "
       "return %x SPC %y SPC (interpArgTwice(%n - 10) | 0);",
       "16 <2> -14"},
      {"%n = 3000000000; return interpArgText(%n - 1) @ interpArgText(%n - 3000000001) @ "
       "interpArgText(%missing - 1);",
       "<2999999999><-1><-1>"},
      {"return interpArgDepth(50);", "50"},
      // Integer variables at the edges of 32 bits, whose results leave them or stay inside.
      {"%n = 2147483647; %m = -2147483648; return interpArgText(%n + 1) @ interpArgText(%n - 1) @ "
       "interpArgText(%m - 1) @ interpArgText(%m + 0) @ interpArgText(%n * 2) @ interpArgText(%m * -1);",
       "<2147483648><2147483646><-2147483649><-2147483648><4294967294><2147483648>"},
      {"%z = 0; %n = 7; return interpArgText(%z * -1) @ interpArgText(%n * 0.5) @ interpArgText(%n + 0.25) @ "
       "interpArgText(%n - -3) @ interpArgText(%n / 7) @ interpArgText(%n * -3);",
       "<0><3.5><7.25><10><1><-21>"},
      {"%s = \"12\"; %f = 2.5; return interpArgText(%s + 1) @ interpArgText(%f * 2) @ interpArgText(%f + 1);",
       "<13><5><3.5>"},
      // Constants beyond the 24 bits an opcode word carries, and 0, go as floats.
      {"%n = 5; return interpArgText(%n + 8388608) @ interpArgText(%n - 8388607) @ interpArgText(%n * 4194304) @ "
       "interpArgText(%n - 0) @ interpArgText(%n * 0) @ interpArgText(%n + 4194303);",
       "<8388613><-8388602><20971520><5><0><4194308>"},
      {"%n = 4; interpArgText(%n - 1); return \"done\";", "done"},
   };
   expectResults(cases);
   EXPECT_EQ(run("%n = 5; return interpArgMissing(%n - 1) @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "Unable to find function interpArgMissing"));
}

// A call with one value binds the first parameter its function declares now: one named as an
// array element's lives in the frame, and a function redefined between calls through the same
// site with other parameters, none or an element's name binds those. The results are the ones
// the program gave before call sites kept their callee's first parameter.
TEST_F(FusedInstructions, CallsWithAValueBindTheParametersTheFunctionDeclaresNow)
{
   run("function interpArgElement(%v1, %b) { return %v1 @ \",\" @ %v[1] @ \",\" @ %b; }"
       "function interpArgSwap(%x) { return \"<\" @ %x @ \">\"; }");
   EXPECT_EQ(run("%n = 5; return interpArgElement(%n - 1);"), "4,4,");
   EXPECT_EQ(run("%s = \"\"; for (%i = 0; %i < 4; %i++) { %s = %s @ interpArgSwap(%i + 1);"
                 "if (%i == 0) eval(\"function interpArgSwap(%first, %second) { return \\\"[\\\" @ %first @ %second @ "
                 "\\\"]\\\"; }\");"
                 "if (%i == 1) eval(\"function interpArgSwap() { return \\\"none\\\" @ %first; }\");"
                 "if (%i == 2) eval(\"function interpArgSwap(%y1) { return \\\"{\\\" @ %y1 @ %y[1] @ \\\"}\\\"; }\"); }"
                 "return %s;"),
             "<1>[2]none{44}");
}

// A call the loop runs itself, fused or not, written in other letters than the function's
// declaration, names its frame as the function it runs.
TEST_F(FusedInstructions, DirectCallsNameTheirFramesAsTheFunctionTheyRun)
{
   EXPECT_EQ(run("function interpTraceCase(%n) { if (%n) return INTERPTRACECASE(%n - 1) + 1; backtrace(); return 0; }"
                 "function InterpTraceObject::interpTraceCaseMethod(%this) { return interpTRACEcase(1); }"
                 "%o = new ScriptObject() { class = \"InterpTraceObject\"; }; %r = %o.INTERPTRACECASEMETHOD();"
                 "%o.delete(); return %r;"),
             "1");
   EXPECT_TRUE(printed(Level::Normal, "->InterpTraceObject::interpTraceCaseMethod->interpTraceCase->interpTraceCase"));
}


// A constant argument whose text is an integer's of 24 bits goes as the integer its opcode word
// carries; every other constant goes as its text, and each reads as before.
TEST_F(FusedInstructions, ConstantIntegerArgumentsKeepTheirTexts)
{
   run("function interpConstText(%a, %b) { return \"<\" @ %a @ \"|\" @ %b @ \">\"; }"
       "function interpConstSum(%a, %b) { return %a + %b; }"
       "function InterpConstObject::twice(%this, %n) { return %n * 2; }"
       "function interpConstInner() { return interpConstText(12, \"x\") @ interpConstText('12', 12); }");
   std::vector<ScriptCase> cases = {
      {"return interpConstText(2, -3);", "<2|-3>"},
      {"return interpConstText(8388607, -8388608);", "<8388607|-8388608>"},
      {"return interpConstText(8388608, -8388609);", "<8388608|-8388609>"},
      {"return interpConstText(2147483647, -2147483648);", "<2147483647|-2147483648>"},
      {"return interpConstText(\"007\", \"-0\");", "<007|-0>"},
      {"return interpConstText(\"2.5\", \" 4\");", "<2.5| 4>"},
      {"return interpConstText(0, \"0x10\");", "<0|0x10>"},
      {"return interpConstSum(40, 2) @ \" \" @ strlen(12345) @ \" \" @ getWord(\"a b c\", 1);", "42 5 b"},
      {"%o = new ScriptObject() { class = \"InterpConstObject\"; }; %r = %o.twice(21); %o.delete(); return %r;",
       "42"},
      {"return interpConstText('7', 7) $= interpConstText('7', 7);", "1"},
      {"return getSubStr(interpConstInner(), 0, 6);", "<12|x>"},
      {"%s = \"\"; for (%i = 0; %i < 3; %i++) %s = %s @ interpConstText(%i, 5); return %s;", "<0|5><1|5><2|5>"},
   };
   expectResults(cases);
}

// An arithmetic result taken as the left operand of a remainder: the float result's integer, with
// the remainder of C's division, 0 by 0 or -1, and texts read as the numbers they begin with.
TEST_F(FusedInstructions, RemaindersOfArithmeticKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%a = 7; %b = 3; return (%a + %b) % 4;", "2"},
      {"%a = -7; %b = 3; return (%a - %b) % 4 @ \" \" @ (%b - %a) % -4;", "-2 2"},
      {"%a = 7; %b = 3; return (%a * %b) % 0 @ \" \" @ (%a / %b) % -1 @ \" \" @ (%a / %b) % 0;", "0 0 0"},
      {"%a = 2.5; %x = 1.6; return (%a + %a) % 3 @ \" \" @ (%x + 0.7) % 4 @ \" \" @ (-%x - 0.7) % 4;", "2 2 -2"},
      {"%t = \"abc\"; %u = \"3x\"; return (%t + 5) % 3 @ \" \" @ (%u * 2) % 4 @ \" \" @ (5 / %t) % 3;", "2 2 1"},
      {"%a = 1e20; %n = \"nan\"; return (%a + 1) % 7 @ \" \" @ (-%a * 3) % 7 @ \" \" @ (%n + 1) % 5;", "0 -1 0"},
      {"%a = 2147483647; %b = -2147483648; return (%a + 1) % 10 @ \" \" @ (%b - 1) % 10 @ \" \" @ (%b * 1) % -1;",
       "8 -9 0"},
      // A jump past the operation lands on the remainder's own instructions.
      {"%a = 4; %b = 5; for (%i = 0; %i < 3; %i++) %s = %s @ (%c ? 1 : %a + %b) % 4 @ (!%c ? 1 : %a * %b) % 7; "
       "return %s;",
       "111111"},
      {"%o = new ScriptObject() { x = 5; y = \"2.5\"; }; %o.x = (%o.x + %o.y) % 3; %o.y = (%o.y * %o.x) % 2; "
       "%r = %o.x @ \" \" @ %o.y; %o.delete(); return %r;",
       "1 0"},
      {"%o = new ScriptObject() { x = \"12 apples\"; }; %o.x = (%o.x - 1) % 5; %r = %o.x; %o.x = \"pear\"; "
       "%r = %r @ \" \" @ (%o.x + 9) % 5; %o.delete(); return %r;",
       "1 4"},
   };
   expectResults(cases);
   // A variable's float with the operand on top as the remainder's left operand.
   std::vector<ScriptCase> variableCases = {
      {"%s = 0; for (%i = 0; %i < 50; %i++) %s = (%s + %i * 3) % 17; return %s;", "3"},
      {"%s = 5; for (%i = 0; %i < 9; %i++) { %a = %a @ (%s - %i) % 4; %b = %b @ (%s * %i) % -3; "
       "%c = %c @ (%i / %s) % 2; } return %a SPC %b SPC %c;",
       "103210-1-2-3 021021021 000001111"},
      {"%t = \"7 apples\"; %n = \"nan\"; %h = 1e20; return (%t + 2) % 4 @ \" \" @ (%missing * 3) % 5 @ \" \" @ "
       "(%n + 1) % 3 @ \" \" @ (%h - 1) % 9 @ \" \" @ (%t + 1) % 0 @ \" \" @ (%t * 1) % -1;",
       "1 0 0 7 0 0"},
      {"$remGlobal = 11; return ($remGlobal + 4) % 6 @ \" \" @ (-$remGlobal - 4) % 6;", "3 -3"},
      {"%d = 2.5; return (%d + 0.25) % 2 @ \" \" @ (%d * -3) % 4;", "0 -3"},
   };
   expectResults(variableCases);
   run("function interpRemainder(%a, %b) { return (%a + %b) % 3 @ \" \" @ (%a * %b) % %b; }");
   EXPECT_EQ(run("return interpRemainder(5, 7) @ \" \" @ interpRemainder(-5, \"q\");"), "0 0 -2 0");
}

// Arguments pushed from constants, numbers and variables, objects named by selected variables
// and variables returned to callers that take numbers: each as the unfused instructions give it.
TEST_F(FusedInstructions, ArgumentsObjectsAndReturnedVariablesKeepTheirTexts)
{
   run("function interpArgText(%a, %b) { return %a @ \"|\" @ %b @ \"|\" @ (%a + 1); }"
       "function interpArgKind(%a) { return %a $= \"007\" ? \"text\" : %a * 2; }"
       "function interpReturnElement(%i) { %a[0] = 5; %a[1] = 2.5; %a[2] = \"x\"; return %a[%i]; }"
       "new ScriptObject(interpCaseNamed) { v = 9; };");
   std::vector<ScriptCase> cases = {
      {"return interpArgText(\"16777216\", \"-0\");", "16777216|-0|16777217"},
      {"return interpArgText(2147483647, \"007\");", "2147483647|007|2147483648"},
      {"return interpArgKind(\"007\") @ \" \" @ interpArgKind(21);", "text 42"},
      {"%f = 1.5; %n = 3; return interpArgText(%f * 2, %n * 7) @ \" \" @ interpArgText(%f / 4, 1 << 4);",
       "3|21|4 0.375|16|1.375"},
      {"%big = 3000000000; %neg = -0; %t = \"12 apples\"; %f = 1.5;"
       "return interpArgText(%big, %neg) @ \" \" @ interpArgText(%t, %f);",
       "3000000000|0|3000000001 12 apples|1.5|13"},
      {"return (interpReturnElement(0) + 1) @ \" \" @ (interpReturnElement(1) * 2) @ \" \" @ interpReturnElement(2);",
       "6 5 x"},
      {"%o = new ScriptObject() { v = 4; }; %objs[1] = %o; %k = 1; %r = %objs[%k].v @ \" \" @ "
       "(%objs[%k].getId() - %o); %o.delete(); return %r;",
       "4 0"},
      {"%name = \"interpCaseNamed\"; %objs[2] = %name; %k = 1; return %name.v @ %objs[2].v @ %objs[%k + 1].v;", "999"},
      {"%e[0] = 1.25; %e[1] = 10; %k = 1;"
       "return interpArgText(%e[0], %e[1]) @ \" \" @ interpArgText(%e[%k], %e[%k - 1]);",
       "1.25|10|2.25 10|1.25|11"},
   };
   expectResults(cases);
}

// A variable's text compared with a constant's: letter case ignored, numbers by their text,
// missing variables as "", and the current string left empty, so that a function ending after
// the comparison returns what it always returned.
TEST_F(FusedInstructions, ComparisonsOfAVariableWithATextKeepTheirResults)
{
   run("function interpCompareThenEnd(%x) { if (%x $= \"a\") {} }"
       "function interpCompareCases(%x) { switch$ (%x) { case \"Idle\": return 1; case \"walk\" or \"run\": "
       "return 2; default: return 3; } }");
   std::vector<ScriptCase> cases = {
      {"%s = \"IDLE\"; return (%s $= \"idle\") @ (%s !$= \"idle\") @ (%s $= \"idl\") @ (%s $= \"idle \");", "1000"},
      {"return (%missing $= \"\") @ (%missing $= \"0\") @ (%missing !$= \"\");", "100"},
      // The empty text against every kind of value: numbers are never empty, texts by their own.
      {"%z = 0; %f = 0.0; %e = \"\"; %s = \" \"; %i = 7; %i++; %g = 1.5 * 2; return (%z $= \"\") @ (%f $= \"\") @ "
       "(%e $= \"\") @ (%s $= \"\") @ (%i !$= \"\") @ (%g !$= \"\") @ ($interp::unsetGlobal $= \"\");",
       "0010111"},
      {"%n = 5; %f = 0.5; %b = 3000000000; return (%n $= \"5\") @ (%f $= \"0.5\") @ (%f $= \".5\") @ "
       "(%b $= \"3000000000\") @ (%n $= \"5.0\");",
       "11010"},
      {"$interp::mode = \"Run\"; return ($interp::mode $= \"run\") @ interpCompareCases($interp::mode);", "12"},
      {"return interpCompareCases(\"idle\") @ interpCompareCases(\"WALK\") @ interpCompareCases(\"\") @ "
       "interpCompareCases(\"idle2\");",
       "1233"},
      {"%a[1] = \"x\"; %k = 1; return (%a[%k] $= \"X\") @ (%a1 $= \"x\");", "11"},
      {"return \"<\" @ interpCompareThenEnd(\"a\") @ interpCompareThenEnd(\"b\") @ \">\";", "<>"},
      {"%c = 0; %s = \"go\"; for (%i = 0; %i < 4; %i++) { if (%s $= \"go\") { %c++; %s = \"stop\"; } else %s = \"go\"; }"
       " return %c SPC %s;",
       "2 go"},
   };
   expectResults(cases);
}
