// Functions whose last statements store numbers in fields, by assignment or by compound
// assignment: a store whose text nothing reads writes none, and each function still returns the text it always returned (the last store's,
// or whatever a later statement left), whichever way its code goes on after the store.
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "console/interpreter/unreadTexts.h"
#include "core/stringTable.h"

namespace
{
class UnreadTexts : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      run("function utOne(%o) { %o.x = 5; }"
          "function utTwo(%o) { %o.x = 5; %o.y = 6; }"
          "function utThenNumber(%o) { %o.x = 5; %t = 1; }"
          "function utLoop(%o) { for (%i = 0; %i < 3; %i++) %o.x = %i; }"
          "function utBareReturn(%o) { %o.x = 5; %o.y = %o.x + 1; return; }"
          "function utThenText(%o) { %o.x = 5; %s = \"a\"; }"
          "function utFloatThenWhole(%o) { %o.x = 2.5; %o.y = 7; }"
          "function utBranch(%o, %c) { %o.x = 5; if (%c) %o.y = 6; }"
          "function utElementStore(%o) { %o.x = 5; %a[1] = 3; }"
          "function utElementRead(%o) { %o.x = 5; %v = %a[1]; }"
          "function utThenCall(%o) { %o.x = 5; strlen(\"abc\"); }"
          "function utReturnField(%o) { %o.x = 5; %o.y = %o.x; %o.x = %o.y * 2; return %o.x; }"
          "function utChained(%o) { %o.x = 3 + %o.y = 4; }"
          "function utFieldRead(%o) { %o.x = 5; %n = %o.y; }"
          "function utWhile(%o) { %o.x = 5; while (%o.y < 10) %o.y = %o.y + 1; }"
          "function utWholeThenFloat(%o) { %o.x = 5; %o.y = 6.5; }"
          "function utThenScriptCall(%o) { %o.x = 5; utOne(%o); }"
          "function utChoice(%o, %c) { %o.x = 5; %r = %c ? (%o.y = 1) : 2; }"
          "function utNoObject() { %q = 99999; %q.x = 5; %q.y = 6; }"
          "function utCompound(%o) { %o.x += 2; %o.y -= 0.5; }"
          "function utCompoundThenCall(%o) { %o.x *= 3; strlen(\"abc\"); }"
          "function utCompoundLoop(%o) { for (%i = 0; %i < 3; %i++) %o.x += %i * 0.25; }"
          "function utCompoundElement(%o) { %o.e[1] += 4; }"
          "function utCompoundThenRead(%o) { %o.x += 1; %o.y = %o.x; }"
          "function utCompoundFar(%o) { %o.x += 100000.5; %o.y += 0.00001; }");
   }
};
} // namespace

TEST_F(UnreadTexts, FunctionsEndingAfterFieldStoresReturnWhatTheyAlwaysReturned)
{
   run("$utObject = new ScriptObject() { x = 1; y = 2; };");
   expectResults({
      {"%o = $utObject; return utOne(%o) @ \"|\" @ utTwo(%o) @ \"|\" @ utThenNumber(%o) @ \"|\" @ utLoop(%o);",
       "5|6|5|2"},
      {"%o = $utObject; return utBareReturn(%o) @ \"|\" @ utThenText(%o) @ \"|\" @ utFloatThenWhole(%o);", "6|a|7"},
      {"%o = $utObject; return utBranch(%o, 0) @ \"|\" @ utBranch(%o, 1);", "5|6"},
      {"%o = $utObject; return utElementStore(%o) @ \"|\" @ utElementRead(%o) @ \"|\" @ utThenCall(%o);", "%a1||5"},
      {"%o = $utObject; return utReturnField(%o) @ \"|\" @ utChained(%o) @ \"|\" @ utFieldRead(%o);", "10|7|4"},
      {"%o = $utObject; %o.y = 2; return utWhile(%o) @ \"|\" @ utWholeThenFloat(%o) @ \"|\" @ utThenScriptCall(%o);",
       "10|6.5|5"},
      {"%o = $utObject; return utChoice(%o, 1) @ \"|\" @ utChoice(%o, 0) @ \"|\" @ utNoObject();", "1|2|6"},
      {"%o = $utObject; utTwo(%o); utWhile(%o); return %o.x SPC %o.y;", "5 10"},
      {"%o = $utObject; utTwo(%o); utBranch(%o, 1); return utTwo(%o) @ utBranch(%o, 0) @ utBranch(%o, 1);", "656"},
   });
   // Compound assignments, their results taken and dropped: whole numbers, floats, an element
   // field, and magnitudes whose text has no room for the float's digits.
   expectResults({
      {"%o = $utObject; %o.x = 1; %o.y = 2; return utCompound(%o) @ \"|\" @ utCompoundThenCall(%o) @ \"|\" @ "
       "utCompoundLoop(%o) @ \"|\" @ utCompoundElement(%o) @ \"|\" @ utCompoundThenRead(%o) @ \"|\" @ "
       "utCompoundFar(%o) @ \"|\" @ %o.x SPC %o.y SPC %o.e1;",
       "1.5|9|9.75|4|10.75|10.75|100011 10.75 4"},
      {"%o = $utObject; %o.x = 1; %o.y = 2; %o.e1 = \"\"; utCompound(%o); utCompoundLoop(%o); utCompoundElement(%o); "
       "utCompoundThenCall(%o); return %o.x SPC %o.y SPC %o.e1 SPC (%o.x * 4) SPC %o.getFieldValue(\"y\") SPC (%o.y | 0);",
       "11.25 1.5 4 45 1.5 1"},
      {"%o = $utObject; %o.x = 11.25; %o.y = 1.5; utCompoundFar(%o); return %o.x SPC %o.y SPC (%o.y * 1);",
       "100012 1.50001 1.50001"},
   });
   // A trace prints the text a function ends with, also where its caller drops it.
   run("trace(true); utTwo($utObject); utBranch($utObject, 1); trace(false);");
   EXPECT_TRUE(printed(ConsoleLogEntry::Normal, "Leaving utTwo() - return 6"));
   EXPECT_TRUE(printed(ConsoleLogEntry::Normal, "Leaving utBranch() - return 6"));
   run("$utObject.delete();");
}

// A function that ends after selecting an element by variables returns what the selection's
// instructions leave, at every call: the element's name after a read or a store of a number (the
// fused selection writes it where the function's end alone may read it, when the caller takes
// the result or a trace prints it), the stored text after a store of a variable's text.
TEST_F(UnreadTexts, FunctionsEndingAfterElementSelectionsReturnTheElementsName)
{
   run("$utG1 = 5; $utG2 = 6; $utH1_1 = 5; $utH2_1 = 6;"
       "function utElementRead(%i) { %x = $utG[%i] + 0; }"
       "function utElementPairRead(%i) { %j = 1; %x = $utH[%i, %j] + 0; }"
       "function utElementStoreBy(%i) { $utG[%i] = 7; }"
       "function utElementStoreThenCount(%i) { $utG[%i] = %i; $utCount++; }");
   expectResults({
      {"return utElementRead(1) @ \"|\" @ utElementRead(2) @ \"|\" @ utElementPairRead(1) @ \"|\" @ "
       "utElementPairRead(2);",
       "$utG1|$utG2|$utH1_1|$utH2_1"},
      {"return utElementStoreBy(1) @ \"|\" @ utElementStoreBy(2) @ \"|\" @ utElementStoreThenCount(3) @ \"|\" @ "
       "utElementStoreThenCount(4);",
       "$utG1|$utG2|3|4"},
      {"utElementRead(1); utElementStoreBy(3); return utElementRead(2) @ \"|\" @ utElementStoreBy(4) @ \"|\" @ $utG4;",
       "$utG2|$utG4|7"},
   });
   run("trace(true); utElementStoreBy(5); trace(false);");
   EXPECT_TRUE(printed(ConsoleLogEntry::Normal, "Leaving utElementStoreBy() - return $utG5"));
}

// Which number stores go without their text: a flag per store, in the order of the code (1 when
// nothing reads it, 2 when only the function's end may, 0 otherwise), for code where another
// store or a text comes first on every way on (through a loop or either way of a branch), and
// code where a call or a field's text returned may read it first, or the end alone.
TEST_F(UnreadTexts, OnlyStoresWhoseTextEveryWayOnReplacesGoWithoutIt)
{
   struct Case
   {
      const char* script;
      std::string flags;
   };
   const std::vector<Case> cases = {
      {"function f(%o, %n) { %o.x = %n + 1; %o.y = %n * 2; }", "12"},
      {"function f(%o, %n) { %o.x = %n + 1; %s = \"a\"; %o.y = %n - 1; return %o.y + 1; }", "11"},
      {"function f(%o) { for (%i = 0; %i < 3; %i++) { %o.x = %i + 1; %o.y = %i * 2; } }", "12"},
      {"function f(%o, %n) { %o.x = %n + 1; strlen(\"a\"); %o.y = %n + 2; }", "02"},
      {"function f(%o, %n) { %o.x = %n + 1; if (%n) %o.y = %n + 2; %o.z = %n + 3; }", "112"},
      {"function f(%o, %n) { %o.x = %n + 1; if (%n) %o.y = %n + 2; }", "22"},
      {"function f(%o, %n) { %o.x = %n % 7; %o.y = %o.x + %o.z * 2.5; return %o.x; }", "10"},
      {"function f(%o, %n) { %o.x += %n; %o.y -= %n * 0.5; }", "12"},
      {"function f(%o, %n) { %o.x += %n; strlen(\"a\"); %o.y *= 2; }", "02"},
      {"function f(%o, %n) { %o.x += %n; %s = %o.x; %o.y = %n + 1; return %o.y; }", "00"},
   };
   for (const Case& c : cases)
   {
      CodeBlock* block = new CodeBlock;
      ASSERT_TRUE(block->compileInMemory(StringTable::insert("unreadTexts.cs", true), c.script)) << c.script;
      std::string flags;
      Interpreter::forEachInstruction(block->code, block->codeSize, [&](U32 ip, U32) {
         U32 form = Interpreter::fusedForm(block->code[ip]);
         U32 op = Interpreter::originalOpcode(block->code[ip]);
         if (form == Interpreter::OpIntToField || form == Interpreter::OpFloatToField ||
             (!form && (op == Compiler::OpSaveFieldInt || op == Compiler::OpSaveFieldFloat)))
            flags += block->code[ip] & Interpreter::TextUnread         ? '1'
                     : block->code[ip] & Interpreter::TextReturnedOnly ? '2'
                                                                       : '0';
      });
      EXPECT_EQ(flags, c.flags) << c.script;
      delete block;
   }
}

// A function that ends after a call whose arguments are values returns what the call leaves
// as the current string. Before it, a native's integer result taken as text is the current
// string, its text not written yet. A native's text or nothing, or a script call's result taken
// as text, replaces it (and the call need not write it), while a number native's or a script
// call's dropped result leaves it as it was, for methods as for functions.
TEST_F(UnreadTexts, CallsEndingFunctionsLeaveTheTextTheirInstructionsLeave)
{
   run("function ucSeven() { return 7; }"
       "function UcThing::seven(%this) { return 7; }"
       "function ucVoid() { %n = strlen(\"abcd\"); echo(\"a\"); }"
       "function ucText() { %n = strlen(\"abcd\"); getSubStr(\"abc\", 1, 1); }"
       "function ucNumber() { %n = strlen(\"abcd\"); strlen(\"abc\"); }"
       "function ucScriptText() { %n = strlen(\"abcd\"); %y = ucSeven(); }"
       "function ucScriptDropped() { %n = strlen(\"abcd\"); ucSeven(); }"
       "function ucMethods(%o) { %n = strlen(\"abcd\"); %o.getId(); }"
       "function ucVoidMethod(%o) { %n = strlen(\"abcd\"); %o.setName(\"\"); }"
       "function ucScriptMethod(%o) { %n = strlen(\"abcd\"); %y = %o.seven(); }"
       "function ucScriptMethodDropped(%o) { %n = strlen(\"abcd\"); %o.seven(); }"
       "$ucObject = new ScriptObject() { class = \"UcThing\"; };");
   expectResults({
      {"return ucVoid() @ \"|\" @ ucText() @ \"|\" @ ucNumber() @ \"|\" @ ucScriptText() @ \"|\" @ ucScriptDropped();",
       "|b|4|7|4"},
      {"%o = $ucObject; return ucMethods(%o) @ \"|\" @ ucVoidMethod(%o) @ \"|\" @ ucScriptMethod(%o) @ \"|\" @ "
       "ucScriptMethodDropped(%o);",
       "4||7|4"},
   });
   run("$ucObject.delete();");
}
