// Array elements selected by a variable's index and used in the same fused instruction (a
// store, a number read, an assignment of the element to a variable), and loops that fill an
// array with a constant, run whole in one instruction: each keeps the results the instructions
// it stands for give, for elements holding integers, floats, texts that read as numbers or do
// not, missing elements and indices that are no plain whole numbers. The expected values are
// the program's before the fusion.
#include <vector>

#include "console/consoleDictionary.h"

#include "console/interpreter/interpreterTestSupport.h"

class ElementAccess : public InterpreterTest
{
};

TEST_F(ElementAccess, StoresIntoElementsKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"for (%i = 0; %i < 3; %i++) %a[%i] = 7; return %a0 @ %a1 @ %a2 @ %a3;",
       "777"},
      {"for (%i = 0; %i < 3; %i++) %a[%i] = %i * 0.5; return %a0 @ \" \" @ %a1 @ \" \" @ %a2;",
       "0 0.5 1"},
      {"for (%i = 0; %i < 2; %i++) %a[%i] = 0 * -1.0; return %a0 @ \" \" @ %a[1] + 1;",
       "0 1"},
      {"for (%i = 0; %i < 2; %i++) %a[%i] = 1e20 * 10; return %a0 @ \" \" @ %a[1] * 1;",
       "1e+21 1000000000000000000000"},
      {"%x = \"nan\"; for (%i = 0; %i < 2; %i++) %a[%i] = %x * 1; return %a0 @ \" \" @ %a1;",
       "nan nan"},
      {"%i = -1; %a[%i] = 5; %j = \"007\"; %a[%j] = 6; %k = 1.5; %a[%k] = 7; return %a[-1] @ \" \" @ %a[\"007\"] @ "
       "\" \" @ %a[1.5] @ \" \" @ %a7;",
       "5 6 7 "},
   };
   expectResults(cases);
}

TEST_F(ElementAccess, NumbersReadFromElementsKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%a1 = \"3 pears\"; %a2 = \"nan\"; %a4 = \"-0\"; %c = \"\"; for (%i = 0; %i < 6; %i++) %c = %c @ (!%a[%i]) @ "
       "\",\"; return %c;",
       "1,0,1,1,1,1,"},
      {"%a1 = \"3 pears\"; %a2 = \"1e3\"; %a4 = \"-0\"; %s = 0; for (%i = 0; %i < 6; %i++) %s = %s + %a[%i]; return "
       "%s;",
       "1003"},
      {"%a1 = \"3 pears\"; %a2 = 2147483648; %a4 = \"-7\"; %s = 0; for (%i = 0; %i < 6; %i++) %s = %s | %a[%i]; "
       "return %s;",
       "-5"},
      {"for (%i = 0; %i < 3; %i++) %o = %missing[%i]; return \"[\" @ %o @ \"]\";",
       "[]"},
   };
   expectResults(cases);
}

TEST_F(ElementAccess, ElementsAssignedToVariablesKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%a0 = 12; %a1 = \"3 pears\"; %a2 = 2.5; %a4 = \"007\"; %c = \"\"; for (%i = 0; %i < 6; %i++) { %o = %a[%i]; "
       "%c = %c @ %o @ \"|\" @ %o + 1 @ \",\"; } return %c;",
       "12|13,3 pears|4,2.5|3.5,|1,007|8,|1,"},
      {"%a0 = 12; %a1 = -5; for (%i = 0; %i < 2; %i++) %o = %a[%i]; return %o * 2 @ \" \" @ %o @ \" \" @ (%o $= "
       "\"-5\");",
       "-10 -5 1"},
      {"%a0 = 1e20 * 10; for (%i = 0; %i < 1; %i++) %o = %a[%i]; return %o;",
       "1e+21"},
      {"for (%i = 0; %i < 3; %i++) %a[%i] = %i; for (%i = 0; %i < 3; %i++) %o = %a[%i]; return %o;",
       "2"},
      {"for (%i = 0; %i < 3; %i++) $interpElem[%i] = %i * 3; for (%i = 0; %i < 3; %i++) $interpCopy = "
       "$interpElem[%i]; return $interpCopy @ \" \" @ $interpElem1;",
       "6 3"},
      {"%i = \"x\"; %a[%i] = 5; %o = %a[%i]; return %o @ \" \" @ %ax;",
       "5 5"},
      {"%a0 = 4; %i = 0; %o = %a[%i]; %o = %o + 1; return %o @ \" \" @ %a0;",
       "5 4"},
      {"for (%i = 0; %i < 3; %i++) %objs[%i] = new ScriptObject() { v = %i * 5; }; %s = 0; "
       "for (%i = 0; %i < 3; %i++) { %o = %objs[%i]; %s = %s + %o.v; %o.delete(); } return %s;",
       "15"},
   };
   expectResults(cases);
}

// The assignment's text is the statement's value, which a function that ends after it returns;
// it is left unwritten only when a field store replaces it before any instruction reads it.
TEST_F(ElementAccess, AnAssignedElementIsTheResultOfItsStatement)
{
   run("function elementTestLast(%n) { for (%i = 0; %i < %n; %i++) %a[%i] = %i + 40; "
       "for (%i = 0; %i < %n; %i++) %o = %a[%i]; }");
   EXPECT_EQ(run("return elementTestLast(3);"), "42");
   run("function elementTestObjects(%n) { for (%i = 0; %i < %n; %i++) %objs[%i] = new ScriptObject() { v = %i; }; "
       "%s = 0; for (%i = 0; %i < %n; %i++) { %o = %objs[%i]; %o.v = %o.v * 2 + 1; %s = %s + %o.v; %o.delete(); } "
       "return %s; }"
       "function elementTestThenNumber() { %a0 = 5; %i = 0; %o = %a[%i]; %z = %o * 2; }"
       "function elementTestThenVector() { %v = \"1 2 3\"; %a0 = 4; %i = 0; %o = %a[%i]; %v.y = 7 * 1; }"
       "function elementTestThenComponent() { %a0 = 4; %i = 0; %o = %a[%i]; %o.y = 7 * 1; }"
       "function elementTestBound() { %a0 = 0; %i = 0; $Con::warnUndefinedVariables = %a[%i]; "
       "return $Con::warnUndefinedVariables; }");
   std::vector<ScriptCase> cases = {
      {"return elementTestObjects(3);", "9"},
      {"return elementTestThenNumber();", "5"},
      {"return elementTestThenVector();", "7"},
      {"return elementTestThenComponent();", "7"},
      {"return elementTestBound();", "0"},
   };
   expectResults(cases);
}

// A loop run whole reads its variables at each step as its instructions do: a step, a limit or
// the loop's own variable that is one of the elements it fills changes as it fills them, and an
// index that is no dense element's runs its iteration instruction by instruction.
TEST_F(ElementAccess, LoopsFillingElementsKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%n = 5; for (%j = 0; %j <= %n; %j++) %a[%j] = 7; return %a0 @ %a5 @ \"|\" @ %a6 @ \"|\" @ %j;",
       "77||6"},
      {"%n = 5; %s = 2; for (%j = 1; %j < %n; %j += %s) %a[%j] = 3; return %a1 @ %a2 @ %a3 @ %a4 @ %a5 @ \"|\" @ %j;",
       "33|5"},
      {"%h = 0.5; %n = 3; for (%j = 0; %j < %n; %j += %h) %a[%j] = 1; return %a0 @ %a[0.5] @ %a1 @ %a[1.5] @ %a2 @ "
       "%a[2.5] @ \"|\" @ %j;",
       "111111|3"},
      {"%n = 2; for (%j = -2; %j <= %n; %j++) %a[%j] = 7; return %a[-2] @ %a[-1] @ %a0 @ %a1 @ %a2 @ \"|\" @ %j;",
       "77777|3"},
      {"%a3 = 1; %n = 10; for (%j = 0; %j < %n; %j += %a3) %a[%j] = 2; return %j @ \"|\" @ %a3 @ %a5 @ %a6 @ %a7;",
       "11|222"},
      {"%a5 = 8; for (%j = 0; %j < %a5; %j++) %a[%j] = 1; return %j @ \"|\" @ %a5 @ %a6;",
       "6|1"},
      {"%n = 5; for (%a2 = 0; %a2 < %n; %a2++) %a[%a2] = 9; return %a2 @ \"|\" @ %a0 @ %a1 @ %a3;",
       "10|99"},
      {"$interpN = 4; for (%j = 0; %j <= $interpN; %j++) $interpFill[%j] = 6; return $interpFill0 @ $interpFill4 @ "
       "\"|\" @ $interpFill5;",
       "66|"},
      {"%n = 4194310; for (%j = 4194300; %j < %n; %j++) %a[%j] = 1; return %a4194300 @ %a4194309 @ \"|\" @ "
       "%a4194310 @ %j;",
       "11|4194310"},
      {"%n = 3; %a1 = \"text\"; %a2 = 2.5; for (%j = 0; %j < %n; %j++) %a[%j] = 0; return %a0 @ %a1 @ %a2 @ \"|\" @ "
       "%a1 + 1;",
       "000|1"},
      {"%n = \"3 apples\"; for (%j = 0; %j < %n; %j++) %a[%j] = 4; return %j @ %a2;",
       "34"},
      {"%n = 3; %j = \"1\"; for (%j = %j; %j < %n; %j++) %a[%j] = 4; return %j @ %a0 @ %a1 @ %a2;",
       "344"},
      {"%n = 3; for (%j = 0; %j < %n; %j++) %a[%j] = -2147483648; return %a0 @ \" \" @ %a2 * 1;",
       "-2147483648 -2147483648"},
      {"%n = 3; for (%j = 0; %j < %n; %j++) { %a[%j] = 1; } for (%j = 0; %j < %n; %j++) { %b[%j] = 2; %c[%j] = 3; } "
       "return %a2 @ %b2 @ %c2;",
       "123"},
   };
   expectResults(cases);
}

// A function that ends after an element store returns the statement's text, the name of the
// element it stored last, at every call, as the store's instructions leave it (the fused store
// writes the name where the function's end may return it).
TEST_F(ElementAccess, AFunctionEndingAfterAnElementStoreReturnsTheStoredElementsName)
{
   run("function elementTestFillLast(%n) { %z = \"abc\"; for (%i = 0; %i < %n; %i++) %a[%i] = 1; }"
       "function elementTestStoreLast(%i) { %z = \"abc\"; %a[%i] = 1.5; }"
       "function elementTestBareReturn(%i) { %z = \"abc\"; %a[%i] = 2; return; }");
   std::vector<ScriptCase> cases = {
      {"return elementTestFillLast(3) @ \"|\" @ elementTestFillLast(3);", "%a2|%a2"},
      {"return elementTestStoreLast(4) @ \"|\" @ elementTestStoreLast(5);", "%a4|%a5"},
      {"return elementTestBareReturn(7) @ \"|\" @ elementTestBareReturn(8);", "%a7|%a8"},
      {"%z = \"abc\"; for (%i = 0; %i < 3; %i++) $elementTestFill[%i] = 1;", "$elementTestFill2"},
   };
   expectResults(cases);
}

// A missing limit is reported at every comparison, as the instructions report it.
TEST_F(ElementAccess, AFillLoopWithAMissingLimitWarnsAtEachComparison)
{
   gWarnUndefinedScriptVariables = true;
   EXPECT_EQ(run("for (%j = -1; %j <= %nolimit; %j++) %a[%j] = 1; return %j @ %a0 @ %a[-1];"), "111");
   EXPECT_EQ(countPrinted(ConsoleLogEntry::Warning, "Variable referenced before assignment: %nolimit"), 3u);
   gWarnUndefinedScriptVariables = false;
}
