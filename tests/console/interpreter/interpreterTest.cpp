// The interpreter end to end: small scripts compiled and run, their results and messages.
#include <pthread.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "sim/simBase.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simSet.h"
#include "sim/netStringTable.h"

namespace
{
using Level = ConsoleLogEntry::Level;

} // namespace

// A native with a minimum of 2 and a maximum of 3 arguments (its name included).
ConsoleFunction(interpreterTestRange, const char*, 2, 3, "interpreterTestRange(a [, b])")
{
   return argc == 3 ? argv[2] : argv[1];
}

// Returns its argument count, so that tests can see how many arguments arrived.
ConsoleFunction(interpreterTestArgc, S32, 1, 0, "interpreterTestArgc(...)")
{
   return argc;
}

// Returns a 600-byte result from the large-result buffer.
ConsoleFunction(interpreterTestLongResult, const char*, 1, 1, "interpreterTestLongResult()")
{
   char* buffer = Con::getReturnBuffer(601);
   for (U32 i = 0; i < 600; i++)
      buffer[i] = char('a' + i % 26);
   buffer[600] = 0;
   return buffer;
}

// A float result single precision cannot hold.
ConsoleFunction(interpreterTestWideFloat, F64, 1, 1, "interpreterTestWideFloat()")
{
   return 16777217.0;
}

// A void native that runs the script text it is given.
ConsoleFunction(interpreterTestVoidEval, void, 2, 2, "interpreterTestVoidEval(script)")
{
   Con::evaluate(argv[1], false, "interpreterTestInner.cs");
}

// Runs script text in the innermost call frame, as the telnet debugger's views of a frame do.
ConsoleFunction(interpreterTestFrameEval, const char*, 2, 2, "interpreterTestFrameEval(script)")
{
   CodeBlock* block = new CodeBlock;
   const char* result = block->compileExec(nullptr, argv[1], false, 0);
   char* copy = Con::getReturnBuffer(strLength(result) + 1);
   strCopy(copy, result);
   return copy;
}

// Removes a variable from the innermost call frame, as engine code holding the frame may.
ConsoleFunction(interpreterTestRemoveLocal, void, 2, 2, "interpreterTestRemoveLocal(name)")
{
   Dictionary* frame = gEvalState.frames().last();
   if (Dictionary::Entry* variable = frame->lookupText(argv[1]))
      frame->remove(variable);
}

class Interpret : public InterpreterTest
{
};

TEST_F(Interpret, Expressions)
{
   std::vector<ScriptCase> cases = {
      {"return 1 + 2 * 3;", "7"},
      {"return 7 / 2;", "3.5"},
      {"return \"-3\" % 2;", "-1"},
      {"%t = \"-3\"; return %t % 2;", "-1"},
      {"return 5 % 0;", "0"},
      // Remainders at the ends of the 32-bit range and past them (a literal is a 32-bit
      // integer: values past it come from float arithmetic).
      {"return -2147483648 % 7 @ \" \" @ 2147483647 % -7 @ \" \" @ -2147483648 % -1;", "-2 1 0"},
      {"%a = 2147483647; return (%a + 1) % 7 @ \" \" @ (-%a - 2) % 7 @ \" \" @ 7 % (%a * 2 + 2) @ \" \" @ "
       "(%a * 4194305) % 1000003;",
       "2 -3 7 507208"},
      {"return 1 << 3;", "8"},
      {"return 1 << 70;", "0"},
      {"return 1 << -1;", "0"},
      {"return -8 >> 1;", "-4"},
      {"return -8 >> 70;", "-1"},
      {"return 12 & 10;", "8"},
      {"return 12 | 3;", "15"},
      {"return 12 ^ 10;", "6"},
      {"return ~0;", "-1"},
      {"return !0 @ !5;", "10"},
      {"return (1 < 2) && (3 > 4);", "0"},
      {"return (1 < 2) || (3 > 4);", "1"},
      {"return (2 <= 2) + (3 >= 4) + (1 != 2) + (2 == 2.0);", "3"},
      {"return 1 / 0;", "inf"},
      {"return (0 / 0) | 0;", "0"},
      {"return (1 / 0) | 0;", "-1"},
      {"return -(3);", "-3"},
      {"return 2.0000001 * 1;", "2"},
      {"return 2.5 * 1;", "2.5"},
      {"return 1e20 * 1;", "100000000000000000000"},
      {"return 1 ? \"yes\" : \"no\";", "yes"},
      {"return \"abc\" $= \"ABC\";", "1"},
      {"return \"abc\" !$= \"abd\";", "1"},
      {"return \"a\" @ \"b\" SPC \"c\" TAB \"d\" NL \"e\";", "ab c\td\ne"},
      {"return \"x\" @ 1.5 @ 2;", "x1.52"},
   };
   expectResults(cases);
}

TEST_F(Interpret, Variables)
{
   std::vector<ScriptCase> cases = {
      {"$interp::g = 3; return $interp::g + 1;", "4"},
      {"%a[1, 2] = 5; return %a1_2;", "5"},
      {"%a[\"k\"] = \"v\"; return %ak;", "v"},
      {"%i = 16777216; %i++; return %i - 16777216;", "1"},
      {"%s = 10; %s -= 4; %s *= 2; return %s;", "12"},
      {"%m = 10; %m %= 4; return %m;", "2"},
      {"%v = \"1 2 3\"; return %v.y;", "2"},
      {"%v = \"1 2 3\"; return %v.x + %v.z;", "4"},
      {"%v = \"1 2\"; return %v.z @ \"|\";", "|"},
      {"%v = \"1 2\"; %v.z = 9; return %v;", "1 2 9"},
      {"%v = \"1\"; %v.z = 9; return %v;", "1  9"},
      {"%v = \"1 2 3\"; %v.y = \"b\"; return %v;", "1 b 3"},
      {"%v = \"1 2 3\"; return %v.w @ \"|\";", "|"},
   };
   expectResults(cases);
}

TEST_F(Interpret, WholeNumberFloatsReadAsIntegers)
{
   std::vector<ScriptCase> cases = {
      {"%i = 999999; %i++; return %i;", "1000000"},
      {"%i = 999999; %i++; %a[1000000] = \"same\"; return %a[%i];", "same"},
      {"%i = 999999; %i++; %a[%i] = \"same\"; return %a1000000;", "same"},
      {"$interp::n = 1234567; $interp::n = $interp::n * 1; return $interp::n;", "1234567"},
      {"%f = 1000000.0; return %f;", "1000000"},
      {"%f = 1e20; return %f;", "1e+20"},
      {"%f = 5; %f = %f / 2; return %f;", "2.5"},
      {"%f = 1000000.5; %f = %f * 1; return %f;", "1e+06"},
      {"return 1000000.0;", "1000000"},
      {"return 0.1 * 3;", "0.3"},
      // Lists of numbers keep the general form of each element.
      {"return VectorAdd(\"1000000 0.5 0\", \"0 0 1234567\");", "1e+06 0.5 1.23457e+06"},
      {"return mSolveQuadratic(1, 0, -4);", "2 -2 2"},
   };
   expectResults(cases);
}

TEST_F(Interpret, ArrayNamesAndPlainNamesAreOneVariable)
{
   std::vector<ScriptCase> cases = {
      {"%a[1] = 4; return %a1;", "4"},
      {"%a1 = 4; return %a[1];", "4"},
      {"%A[\"K\"] = 2; return %ak + %a[\"k\"];", "4"},
      {"$interp::arr[7] = 3; return $interp::arr7 * $Interp::Arr[7];", "9"},
      {"for (%i = 0; %i < 50; %i++) %sq[%i] = %i * %i; return %sq7 + %sq[49];", "2450"},
   };
   expectResults(cases);
}

// Elements kept in their array's storage are the variables their joined names spell on every
// path: in a function's own locals, in globals, through eval, after deletion and far apart.
TEST_F(Interpret, StoredElementsAreTheirJoinedNamesEverywhere)
{
   std::vector<ScriptCase> cases = {
      {"function interpDenseA() { %a[5] = 1; %a5 = %a5 + 1; %i = 5; return %a[%i] @ %a[5]; } return interpDenseA();",
       "22"},
      {"function interpDenseB(%p1) { %a5 = 3; %i = 5; %a[%i]++; return %a5 @ %p1 @ %p[1]; }"
       "return interpDenseB(7);",
       "477"},
      {"function interpDenseC() { %i = 4; return %n[%i] @ \"|\" @ %n4 @ \"|\"; } return interpDenseC();", "||"},
      {"$interpDense[3] = 4; %i = 3; %r = $interpDense3 @ $interpDense[%i]; deleteVariables(\"$interpDense*\");"
       "return %r @ \"|\" @ $interpDense3 @ \"|\" @ $interpDense[%i];",
       "44||"},
      {"function interpDenseEval() { %i = 2; %e[%i] = 6; eval(\"%r = %e[2] @ %e2; %e[3] = 1;\"); %i++;"
       " return %r @ %e3 @ %e[%i]; } return interpDenseEval();",
       "6611"},
      {"%i = 1000000; %s[%i] = 1; %s[0] = 2; return %s1000000 @ %s[0] @ %s0 @ %s[%i] @ %s[999999];", "1221"},
      {"%i = 5000000; %s[%i] = 8; return %s5000000 @ %s[5000000];", "88"},
      // Each call starts with its array empty, whatever an earlier call left.
      {"function interpDenseAgain(%n) { %r = %q[1] @ %q70 @ \"|\"; %q[%n] = %n; %q[70] = 1; return %r; }"
       "return interpDenseAgain(1) @ interpDenseAgain(1);",
       "||"},
      {"for (%i = 0; %i < 3000; %i++) $interpGrow[%i] = %i; $interpGrow0 += 5;"
       "return $interpGrow[0] @ \"/\" @ $interpGrow2999;",
       "5/2999"},
   };
   expectResults(cases);
}

// An element indexed by a variable is the variable its joined name spells, whatever form the
// index's value has.
TEST_F(Interpret, ElementsIndexedByVariablesAreTheirJoinedNames)
{
   std::vector<ScriptCase> cases = {
      {"%i = 3; %a3 = 6; return %a[%i];", "6"},
      {"%i = 0; %a0 = 5; return %a[%i];", "5"},
      {"%i = \"7\"; %A[%i] = 2; return %a7;", "2"},
      {"%i = \"01\"; %a[%i] = 5; return %a01 @ \"|\" @ %a1;", "5|"},
      {"%i = -1; %a[%i] = 5; %j = \"-1\"; return %a[%j];", "5"},
      {"%i = 2.5; %a[%i] = 1; return %a[\"2.5\"];", "1"},
      {"%i = 1; %i += 2; %a[%i] = \"x\"; return %a3;", "x"},
      {"for (%i = 0; %i < 1000000; %i += 250000) {} %a[%i] = 9; return %a1000000;", "9"},
      {"%i = 3000000000; %a[%i] = 1; return %a3000000000;", "1"},
      // A base ending in a digit joins the index's digits.
      {"%i = 2; %b1[%i] = 4; return %b12 + %b[12];", "8"},
      {"%i = 4; $interpElement[%i] = 1; return $interpElement4 + $InterpElement[%i];", "2"},
      // A missing index appends nothing; a missing element reads as empty.
      {"%a = 3; return %a[%none];", "3"},
      {"%i = 5; return %interpNoElement[%i] @ \"|\";", "|"},
      {"%i = 5; %s = \"k\"; %t[%i] = %s @ %i; return %t5;", "k5"},
      // Elements and the names eval builds inside a function are the same locals.
      {"function interpEvalElements() { for (%i = 0; %i < 3; %i++) %e[%i] = %i * 2;"
       " eval(\"%r = %e2; %e7 = 9;\"); %i = 7; return %r @ %e[%i]; } return interpEvalElements();",
       "49"},
      // Arrays used in turn, and one array spelt in several cases, stay apart and one.
      {"for (%i = 0; %i < 100; %i++) { %a[%i] = %i; %b[%i] = %a[%i] * 2; } return %a[%i - 1] + %b[%i - 1] + %a[50];",
       "347"},
      {"%i = 3; %arr[%i] = 5; %ARR[%i] += 1; return %Arr[%i] @ %b[%i] @ \"|\" @ %arr3;", "6|6"},
      // A function's large array goes with its frame; the next call starts without it.
      {"function interpBigArray(%n) { %r = %big[%n] @ \"|\"; for (%i = 0; %i <= %n; %i++) %big[%i] = %i;"
       " return %r @ %big[%n] @ \"|\"; } return interpBigArray(5000) @ interpBigArray(5000) @ interpBigArray(10);",
       "|5000||5000||10|"},
   };
   expectResults(cases);
}

// Numbers stored into elements through an index variable are held in the element's slot; every
// other use of the element (its text, its joined name, an object id, deletion, a string stored
// over it, the next call's empty array) sees the same variable. The selections run in loops
// inside functions, as the slots serve a frame's elements once an instruction has run once.
TEST_F(Interpret, ElementsHoldingNumbersAreTheSameVariableEverywhere)
{
   std::vector<ScriptCase> cases = {
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 7; %r = %a[%i] @ \"|\"; } return %r @ %a1;", "7|7"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 2.5; %a[%i] += 1; %r = %a[%i] | 0; } return %r @ \"|\" @ %a1;",
       "3|3.5"},
      {"for (%i = 0; %i < 2; %i++) %a[%i] = 4 / 2; return %a1;", "2"},
      {"for (%i = 0; %i < 3; %i++) { %a[%i] = %i / 4; %r = %a[%i] @ \"|\" @ strlen(%a[%i]) @ \"|\" @ %a[%i]; }"
       " return %r @ \"|\" @ %a2 @ \"|\" @ %a[0];",
       "0.5|3|0.5|0.5|0"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i]++; %a[%i]++; } return %a1 + %a[%i - 1];", "4"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 1; %x = %a1 + 0; %a[%i] = %a[%i] * 5; } return %a1 @ %x;", "51"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 1; %a[%i] = \"x\"; %j = %a[%i]; %a[%i] = 3; %k = %a[%i] + 1; }"
       " return %j @ %k @ %a1;",
       "x43"},
      // A missing variable read after an element reads as nothing.
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 5; %r = %a[%i] @ %missing; } return %r;", "5"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i] = 5; %r = %a[%i] * 1; %r = %missing + 0; } return %r;", "0"},
      {"for (%i = 0; %i < 2; %i++) { $interpSlot[%i] = 4; $interpSlot[%i] *= 2; } %r = $interpSlot1 @ \"|\";"
       " deleteVariables(\"$interpSlot*\"); for (%i = 0; %i < 2; %i++) %r = %r @ $interpSlot[%i] @ \",\";"
       " for (%i = 0; %i < 2; %i++) $interpSlot[%i] = 6 + %i; %r = %r @ $interpSlot1;"
       " deleteVariables(\"$interpSlot*\"); return %r;",
       "8|,,7"},
      {"%o = new ScriptObject(interpSlotObject); for (%i = 0; %i < 2; %i++) %ids[%i] = %o + 0;"
       " for (%i = 0; %i < 2; %i++) %r = %ids[%i].getName(); %o.delete(); return %r;",
       "interpSlotObject"},
      {"for (%i = 0; %i < 200; %i++) %sq[%i] = %i * %i; %t = 0;"
       " for (%i = 0; %i < 200; %i += 3) %t += %sq[%i]; return %t @ \"|\" @ %sq199;",
       "882189|39601"},
      // Elements named by an index expression are selected by their slots too.
      {"for (%i = 0; %i < 3; %i++) %a[%i + 1] = %i * 2; return %a3 @ \"|\" @ %a[%i - 1] @ \"|\" @ %a[%i + 5] @ \"|\";",
       "4|2||"},
      {"for (%i = 0; %i < 3; %i++) { %v = %i + 7; %a[%i + 0] = %v; %a[%i + 0] += 1; } return %a2 @ %a[%i - 2];", "109"},
      {"for (%i = 0; %i < 2; %i++) { %a[%i + 0] = 5; %r = %a[%i + 0] @ %missing; } return %r;", "5"},
   };
   // Each case runs in a function of its own, with its own frame.
   std::vector<std::string> scripts;
   scripts.reserve(cases.size());
   for (U32 i = 0; i < cases.size(); i++)
   {
      std::string name = "interpSlotCase" + std::to_string(i);
      scripts.push_back("function " + name + "() { " + cases[i].script + " } return " + name + "();");
      cases[i].script = scripts.back().c_str();
   }
   // Each call's array starts empty, whether its element held a number or a string.
   cases.push_back({"function interpSlotAgain(%v) { %i = 1; %r = %c[%i] @ \"|\"; %c[%i] = %v; return %r @ %c1; }"
                    "return interpSlotAgain(1) @ interpSlotAgain(\"s\") @ interpSlotAgain(2.5) @ interpSlotAgain(3);",
                    "|1|s|2.5|3"});
   expectResults(cases);
}

// Elements selected by a row and an index, either worked out as a number and the other a number
// or a variable, name the variables their built names name: whole numbers, integers, fractions,
// negative numbers, texts, missing variables, indices past dense storage and rows of ten
// digits, read and stored, local and global; a function ending after such a read returns the
// element's name, as the name's instructions leave it.
TEST_F(Interpret, ElementsOfARowAndAnIndexWorkedOutAreTheVariablesTheirNamesName)
{
   run("function interpPairGrid() { for (%x = 0; %x < 3; %x++) for (%y = 0; %y < 3; %y++) %g[%x, %y] = %x * 10 + %y;"
       " %one = 1; return %g[%x - 1, %one] @ \"|\" @ %g[%one, %y - 1] @ \"|\" @ %g1_2 @ \"|\" @ %g[%x - 2, %y - 3]"
       " @ \"|\" @ %g[%x % 2, %y - 2 | 0] @ \"|\" @ %g[%x - 3, %one - 1]; }"
       "function interpPairNames() { %x = 3; %y = 1; %one = 1; %g[%x / 2, %y] = \"f\"; %g[%x - 5, %y] = \"n\";"
       " %s = \"ab\"; %g[%s, %y - 1] = 7; %g[%nothing, %y - 1] = 8; %t = \"z\"; %g[%x - 1, %t] = 9;"
       " %g[1, %y * 6000000] = \"big\"; %g[%y * 3000000000, %one] = \"r\"; %g[%y * 1500000000, %one] = \"q\";"
       " %g[%x * 0.5, %y * 0.5] = \"h\"; %g[-%one, %y - 2] = \"m\";"
       " return %g[\"1.5\", 1] @ %g[\"-2\", %one] @ %gab_0 @ %g_0 @ %g2_z @ \"|\" @ %g1_6000000 @ \"|\""
       " @ %g[\"3000000000\", 1] @ %g[\"1500000000\", 1] @ %g[\"1.5\", \"0.5\"] @ %g[\"-1\", \"-1\"]; }"
       "function interpPairRead(%x) { %y = 1; %v = $interpPair[%x + 1, %y] + 0; }"
       "function interpPairStore(%x) { %y = 1; $interpPair[%y, %x * 2] = %x; }");
   std::vector<ScriptCase> cases = {
      {"return interpPairGrid();", "21|12|12|10|11|0"},
      {"return interpPairNames();", "fn789|big|rqhm"},
      {"$interpPair2_1 = 5; return interpPairRead(1) @ \"|\" @ interpPairRead(2) @ \"|\" @ interpPairStore(3)"
       " @ \"|\" @ $interpPair1_6 @ \"|\" @ ($interpPair[1, 6] + $interpPair[%z + 2, 1]);",
       "$interpPair2_1|$interpPair3_1|3|3|8"},
   };
   expectResults(cases);
}

TEST_F(Interpret, DecimalConstantsBeyondTheSignedRangeKeepTheirValue)
{
   std::vector<ScriptCase> cases = {
      {"return 2147483647;", "2147483647"},
      {"return 2147483648;", "2147483648"},
      {"return -2147483648;", "-2147483648"},
      {"return 2147483648 + 1;", "2147483649"},
      {"return 2147483648 > 0;", "1"},
      {"%x = 3000000000; return %x;", "3000000000"},
      {"%x = 3000000000; return %x - 1;", "2999999999"},
      {"return 10000000000 / 4;", "2500000000"},
      {"return 0xFFFFFFFF;", "-1"},
      // In an integer context the value is truncated and keeps its low 32 bits, as any float.
      {"return 4294967297 | 0;", "1"},
      {"return 4294967297.0 | 0;", "1"},
   };
   expectResults(cases);
}

TEST_F(Interpret, ArrayAccessesInternNoNames)
{
   EXPECT_EQ(run("for (%i = 0; %i < 300; %i++) %interpSieve[%i] = %i; $interpSieveG[5] = 1;"
                 "return %interpSieve[299] + %interpSieve[%i - 2];"),
             "597");
   for (const char* name : {"%interpSieve0", "%interpSieve150", "%interpSieve299", "$interpSieveG5"})
      EXPECT_EQ(StringTable::lookup(name), nullptr) << name;
}

TEST_F(Interpret, LocalsStayReachableByName)
{
   std::vector<ScriptCase> cases = {
      // eval runs in the caller's frame and sees the same variables as the code's slots.
      {"function interpEvalLocal(%p) { %q = %p + 1; eval(\"%q = %q * 10;\"); return %q; }"
       "return interpEvalLocal(2);",
       "30"},
      {"function interpEvalMake() { eval(\"%made = 7;\"); return %made; } return interpEvalMake();", "7"},
      // Every call starts with fresh locals, recursion included.
      {"function interpFresh(%n) { %seen = %seen @ %n; if (%n > 0) interpFresh(%n - 1); return %seen; }"
       "return interpFresh(2);",
       "2"},
      // A frame that grew its table is emptied whole for the next call.
      {"function interpMany() { %r = %m[5] @ %m99; for (%i = 0; %i < 100; %i++) %m[%i] = %i; return %r; }"
       "return interpMany() @ \"|\" @ interpMany();",
       "|"},
      // Functions of one file share local names, each call keeping its own values.
      {"function interpSlotA(%x) { %y = %x + 1; return interpSlotB(%y) + %y; }"
       "function interpSlotB(%y) { %x = %y * 2; return %x; } return interpSlotA(1);",
       "6"},
      // Computed names and array accesses reach the locals the code names directly.
      {"function interpComputed() { %a1 = 5; %n = 1; return %a[%n] @ %a[1] @ %a[\"1\"]; }"
       "return interpComputed();",
       "555"},
      {"function interpComputedWrite(%n) { %a[%n] = 3; %a[%n] = %a[%n] + 1; %b[2] = %a2; return %a2 @ %b2; }"
       "return interpComputedWrite(2);",
       "44"},
      // Parameters are reachable by name, and locals made after an eval stay reachable.
      {"function interpEvalParams(%p, %q) { eval(\"%r = %p @ %q;\"); return %r; } return interpEvalParams(1, 2);",
       "12"},
      {"function interpEvalTwice(%p) { eval(\"%a = %p;\"); %b = %a + 1; eval(\"%c = %b * 2;\"); return %c; }"
       "return interpEvalTwice(1);",
       "4"},
      // Each level of a recursion keeps its own variables, reached by name or not.
      {"function interpEvalDeep(%n) { if (%n <= 0) return 0; %x = %n; %inner = interpEvalDeep(%n - 1);"
       "eval(\"%x = %x + 100;\"); return %x @ \",\" @ %inner; } return interpEvalDeep(3);",
       "103,102,101,0"},
      // The debugger's views run text in a function's frame, reading and writing its locals.
      {"function interpFrameView(%p) { %q = %p * 2; return interpreterTestFrameEval(\"return %p @ \\\"/\\\" @ %q;\"); }"
       "return interpFrameView(3);",
       "3/6"},
      {"function interpFrameWrite(%p) { interpreterTestFrameEval(\"%p = 9; %fresh = 1;\"); return %p @ %fresh; }"
       "return interpFrameWrite(3);",
       "91"},
      {"$interp::del = 5; deleteVariables(\"$interp::del\"); return $interp::del @ \"|\";", "|"},
      {"$interp::re = 1; %x = $interp::re; deleteVariables(\"$interp::re\"); $interp::re = 2; return %x + $interp::re;",
       "3"},
   };
   expectResults(cases);
}

// Code that already took a local from its slot finds it gone once its frame lost it, whether
// the local lived in the function's slots alone, in a file's frame or in an array's storage.
TEST_F(Interpret, LocalsRemovedFromTheirFrameAreGoneForTheRunningCode)
{
   std::vector<ScriptCase> cases = {
      {"function interpRemoved() { %a = 5; %b = %a; interpreterTestRemoveLocal(\"%a\"); return %a @ \"|\" @ %b; }"
       "return interpRemoved();",
       "|5"},
      {"%a = 5; %b = %a; interpreterTestRemoveLocal(\"%a\"); return %a @ \"|\" @ %b;", "|5"},
      {"%e3 = 4; %f = %e3; interpreterTestRemoveLocal(\"%e3\"); return %e3 @ \"|\" @ %e[3] @ \"|\" @ %f;", "||4"},
      {"for (%i = 0; %i < 3; %i++) { %n = %n + 1; if (%i == 1) interpreterTestRemoveLocal(\"%n\"); } return %n;",
       "1"},
   };
   expectResults(cases);
}

// Call frames and the records of parameters are kept for the next call at the same depth: each
// call finds them empty, whatever the call before left in them (names asked for, arrays,
// removed names, values of every kind, a different function's names).
TEST_F(Interpret, ReusedFramesAndParametersStartEmpty)
{
   std::vector<ScriptCase> cases = {
      {"function interpLeaveNamed() { eval(\"%left = 1;\"); }"
       "function interpReadNamed() { eval(\"%got = %left @ \\\"|\\\";\"); return %got; }"
       "interpLeaveNamed(); return interpReadNamed();",
       "|"},
      {"function interpLeaveArray() { %arr[3] = 5; } function interpReadArray() { return %arr[3] @ \"|\"; }"
       "interpLeaveArray(); return interpReadArray();",
       "|"},
      {"function interpLeaveRemoved() { eval(\"%gone = 1;\"); interpreterTestRemoveLocal(\"%gone\"); }"
       "function interpReadRemoved() { eval(\"%got = %gone @ \\\"|\\\";\"); return %got; }"
       "interpLeaveRemoved(); return interpReadRemoved();",
       "|"},
      {"function interpEcho(%v) { return %v @ \"|\"; } return interpEcho(\"text\") @ interpEcho(5) @ interpEcho(2.5) @ "
       "interpEcho(\"\") @ interpEcho(-7);",
       "text|5|2.5||-7|"},
      {"function interpShow(%v) { return %v @ \"|\"; } function interpPassOn(%v) { return interpShow(%v); }"
       "return interpPassOn(\"007\") @ interpPassOn(7) @ interpPassOn(1.0) @ interpPassOn(\"12\") @ interpPassOn(2.5) @ "
       "interpPassOn(3);",
       "007|7|1|12|2.5|3|"},
      {"function interpLength(%t) { return strlen(%t) @ \",\"; }"
       "return interpLength(\"a long text that takes a buffer\") @ interpLength(7) @ interpLength(\"\");",
       "31,1,0,"},
      {"function interpFirstName(%first) { return %first; }"
       "function interpSecondName(%second) { eval(\"%got = %second;\"); return %got @ \"|\" @ %first; }"
       "interpFirstName(1); return interpSecondName(2);",
       "2|"},
      {"function interpCount(%n) { if (%n <= 0) return \"\"; eval(\"%mark = %n;\");"
       "return %mark @ interpCount(%n - 1); }"
       "return interpCount(3) @ \"/\" @ interpCount(2);",
       "321/21"},
   };
   expectResults(cases);
}

// A script function's frame is pushed only once something reads or pushes frames: whatever does
// finds the frame of every running function, in order, holding its variables, and the functions
// go on with their locals.
TEST_F(Interpret, FramesOfRunningFunctionsAreThereWhenRead)
{
   std::vector<ScriptCase> cases = {
      {"function interpTraceInner() { backtrace(); return 1; }"
       "function interpTraceMiddle(%n) { return interpTraceInner() + %n; }"
       "function ScriptObject::interpTraceMethod(%this) { return interpTraceMiddle(2); }"
       "%o = new ScriptObject(); %r = %o.interpTraceMethod(); %o.delete(); return %r;",
       "3"},
      // A native sets a local of the function that called it, beside locals set before.
      {"function interpTokenInner(%s) { %keep = 4; %rest = nextToken(%s, \"tok\", \" \"); return %tok @ %keep @ %rest; }"
       "function interpTokenOuter() { %x = 1; return interpTokenInner(\"a b\") @ %x; } return interpTokenOuter();",
       "a4b1"},
      // The innermost level has every frame pushed; the outer levels keep their own values.
      {"function interpOwn(%n) { %own = %n; if (%n == 0) return eval(\"return %own;\"); return interpOwn(%n - 1) @ %own; }"
       "return interpOwn(3);",
       "0123"},
      // An element named whole ('%a5') lives in its frame's array storage.
      {"function interpArrayName() { %a[5] = 3; return %a5 + %a[5]; }"
       "function interpArrayCaller() { %a5 = 10; return interpArrayName() + %a5; } return interpArrayCaller();",
       "16"},
   };
   expectResults(cases);
   EXPECT_TRUE(printed(Level::Normal, "->ScriptObject::interpTraceMethod->interpTraceMiddle->interpTraceInner"));
}

TEST_F(Interpret, LocalVariablesOfAFileVanishWithItsRun)
{
   EXPECT_EQ(run("%kept = 5; return %kept;"), "5");
   EXPECT_EQ(run("return %kept;"), "");
   // Text evaluated without a file name runs in the innermost frame: at top level none.
   EXPECT_STREQ(Con::evaluate("%x = 1;"), "");
   EXPECT_TRUE(printed(Level::Warning, "Accessing local variable in global scope... failed: %x"));
}

TEST_F(Interpret, UndefinedVariablesWarnWhenAsked)
{
   gWarnUndefinedScriptVariables = true;
   EXPECT_EQ(run("return %nothing @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "Variable referenced before assignment: %nothing"));
}

// A missing element read through an index variable or an index expression warns with its
// joined name, as any missing variable does.
TEST_F(Interpret, MissingElementsWarnWhenAsked)
{
   gWarnUndefinedScriptVariables = true;
   EXPECT_EQ(run("function interpNoElements() { %r = \"\"; for (%i = 0; %i < 2; %i++)"
                 " %r = %r @ %none[%i] @ %none[%i + 5] @ \"|\"; return %r; } return interpNoElements();"),
             "||");
   for (const char* name : {"%none0", "%none1", "%none5", "%none6"})
      EXPECT_TRUE(printed(Level::Warning, std::string("Variable referenced before assignment: ") + name)) << name;
}

TEST_F(Interpret, ControlFlow)
{
   std::vector<ScriptCase> cases = {
      {"%s = 0; for (%i = 0; %i < 10; %i++) %s += %i; return %s;", "45"},
      {"%s = \"\"; %i = 0; while (%i < 5) { %i++; if (%i == 2) continue; if (%i == 4) break; %s = %s @ %i; } "
       "return %s;",
       "13"},
      {"if (0) return \"a\"; else if (1) return \"b\"; else return \"c\";", "b"},
      {"switch (3) { case 1: return \"one\"; case 2 or 3: return \"two or three\"; default: return \"d\"; }",
       "two or three"},
      {"switch (1) { case \"1.0\": return \"match\"; default: return \"none\"; }", "match"},
      {"switch (9) { case 1: return \"one\"; default: return \"default\"; }", "default"},
      {"switch$ (\"ABC\") { case \"x\": return \"x\"; case \"abc\": return \"abc\"; }", "abc"},
      {"switch$ (\"q\") { case \"x\" or \"q\": return \"xq\"; default: return \"d\"; }", "xq"},
      {"switch$ (\"z\") { case \"x\": return \"x\"; default: return \"default\"; }", "default"},
   };
   expectResults(cases);
}

// Comparisons that decide a jump, updates of a variable and arithmetic on a variable run again
// and again in loops, where the interpreter takes each such group of instructions as one: every
// comparison in both jump directions, with a variable or a constant on its right, not-a-number
// operands, updates of globals, strings, new variables and values that are used, and each
// operation with a variable on its left and a variable or a constant on its right.
TEST_F(Interpret, RepeatedComparisonsUpdatesAndArithmeticKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%c = 0; for (%i = 0; %i < 4; %i++) { if (%i == 2) %c += 1; if (%i != 2) %c += 10; if (%i > 2) %c += 100; "
       "if (%i >= 2) %c += 1000; if (%i <= 1) %c += 10000; if (%i < 1) %c += 100000; } return %c;",
       "122131"},
      {"%n = 0; for (%i = 10; %i > 0; %i -= 3) %n++; return %n;", "4"},
      {"%n = 0; for (%i = 0; %i <= 9; %i += 3) %n++; return %n;", "4"},
      {"%n = 0; for (%i = 9; %i >= 0; %i -= 3) %n++; return %n;", "4"},
      {"%n = 0; for (%i = 0; %i != 8; %i += 2) %n++; return %n;", "4"},
      {"%n = 0; for (%i = 5; %i == 5; %n++) if (%n == 3) %i = 6; return %n;", "4"},
      {"%x = \"nan\"; %c = 0; for (%i = 0; %i < 3; %i++) { if (%x == %x) %c += 1; if (%x != %x) %c += 10; "
       "if (%x < 1) %c += 100; if (%x >= 1) %c += 1000; } return %c;",
       "30"},
      {"$interp::u = 0; for (%i = 0; %i < 5; %i++) { $interp::u++; $interp::u -= 3; } return $interp::u;", "-10"},
      {"%s = \"abc\"; for (%i = 0; %i < 3; %i++) %s += 2; return %s;", "6"},
      {"for (%i = 0; %i < 3; %i++) %fresh -= 1.5; return %fresh;", "-4.5"},
      {"%d = 10; for (%i = 0; %i < 2; %i++) %d -= 3; return %d;", "4"},
      {"for (%i = 0; %i < 3; %i++) %e[1] += %i; return %e1;", "3"},
      {"%v = 1; for (%i = 0; %i < 3; %i++) %w = %v += 2; return %v @ \" \" @ %w;", "7 7"},
      {"%v = 12; for (%i = 1; %i < 4; %i++) %r = %r @ (%v + %i) @ \",\" @ (%v - %i) @ \",\" @ (%v * %i) @ \",\" @ "
       "(%v / %i) @ \";\"; return %r;",
       "13,11,12,12;14,10,24,6;15,9,36,4;"},
      {"for (%i = 1; %i < 3; %i++) %r = %missing - %i; return %r;", "-2"},
      {"%v = 12; for (%i = 1; %i < 4; %i++) { %r = %r @ (%v + 2) @ \",\" @ (%v - 2) @ \",\" @ (%v * 2) @ \",\" @ "
       "(%v / 4) @ \";\"; %v += 4; } return %r;",
       "14,10,24,3;18,14,32,4;22,18,40,5;"},
      {"for (%i = 0; %i < 2; %i++) %r = %missing * 3 - 1; return %r;", "-1"},
      {"%x = \"nan\"; %n = 0; while (%x != 1) { %n++; if (%n == 3) %x = 1; } return %n;", "3"},
      {"%x = \"nan\"; %n = 0; while (%x < 1) %n++; do { %n += 10; } while (%x >= 1) return %n;", "10"},
      {"%t = \"7 apples\"; for (%i = 0; %i < 2; %i++) %r = %t * 2; return %r;", "14"},
   };
   expectResults(cases);
}

TEST_F(Interpret, FunctionsAndArguments)
{
   run("function interpTwo(%a, %b) { return %a @ \",\" @ %b @ \",\" @ %c; }"
       "function interpFib(%n) { if (%n < 2) return %n; return interpFib(%n - 1) + interpFib(%n - 2); }"
       "function interpNoBody() {}");
   EXPECT_EQ(run("return interpTwo(1, 2, 3);"), "1,2,");
   gWarnUndefinedScriptVariables = true;
   EXPECT_EQ(run("return interpTwo(1);"), "1,,");
   EXPECT_TRUE(printed(Level::Warning, "Variable referenced before assignment: %b"));
   EXPECT_EQ(run("return interpFib(20);"), "6765");
   EXPECT_EQ(run("return interpNoBody() @ \"|\";"), "|");
   // An integer native used as an integer, a void native whose result is used.
   EXPECT_EQ(run("return getWordCount(\"a b c\") + 1;"), "4");
   EXPECT_EQ(run("return interpreterTestArgc(1, 2) * 2;"), "6");
   // Float results keep the float stack's double precision.
   EXPECT_EQ(run("return interpreterTestWideFloat() - 16777216;"), "1");
   EXPECT_EQ(run("%r = echo(\"x\"); return %r @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "uses result of void function call."));
}

TEST_F(Interpret, ScriptResultsReadAsNumbersKeepTheirTextsValue)
{
   // A caller that reads a script function's result as a number gets what the result's text
   // reads as, whether the result is a computed float, a variable's integer or a string.
   run("function interpNum(%v) { return %v; }"
       "function interpSum(%a, %b) { return %a + %b; }"
       "function interpIntVar() { %i = 3; %i++; return %i; }"
       "function interpTextVar() { %t = \"0012\"; return %t; }"
       "function interpFraction() { return 1 / 3; }");
   std::vector<ScriptCase> cases = {
      {"return interpSum(2, 3) * 2;", "10"},
      {"return interpSum(2, 3) @ \"|\";", "5|"},
      {"return interpIntVar() + 0.5;", "4.5"},
      {"return interpTextVar() + 1;", "13"},
      {"return interpTextVar() @ \"|\";", "0012|"},
      // Only six digits survive the text, as before.
      {"return interpFraction() * 3;", "0.999999"},
      {"return interpSum(1000000000000000, 1) - 1000000000000000;", "1"},
      {"return interpNum(\" 7\") + interpNum(\"2e2\") + interpNum(\"-0\");", "207"},
      {"return interpNum(\"abc\") + 1;", "1"},
      {"for (%i = 0; %i < 3; %i++) interpSum(%i, 1); return interpSum(%i, 1) + 0;", "4"},
      // A missing variable returns nothing; a fraction goes back as its text's number.
      {"return interpNum() + 1 @ \"|\" @ interpNum() @ \"|\";", "1||"},
      {"return interpNum(interpSum(0.25, 0.5)) @ \"|\" @ interpNum(0.75) * 2 @ \"|\" @ interpSum(0.25, 0.5) * 2;",
       "0.75|1.5|1.5"},
   };
   expectResults(cases);
   // A traced run returns its result as text, which the trace shows.
   gEvalState.traceOn = true;
   EXPECT_EQ(run("return interpSum(2, 3) + interpNum(4) + 1;"), "10");
   gEvalState.traceOn = false;
   EXPECT_TRUE(printed(Level::Normal, "Leaving interpSum() - return 5"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving interpNum() - return 4"));
}

TEST_F(Interpret, NumberArgumentsArriveAsTheirText)
{
   // Numbers a call passes reach a script function's parameters, a native's argument vector, a
   // method's receiver and a joined or compared argument as the text they would have as strings.
   run("function interpShow(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }"
       "function interpDepth(%n) { if (%n <= 0) return %n; return interpDepth(%n - 1); }"
       "function interpIndex(%i) { %e[%i] = \"x\" @ %i; return %e5 @ %e[5] @ %e[\"5\"]; }"
       "function interpSame(%a, %b) { return %a $= %b; }"
       "function interpTextParts(%a) { return strlen(%a) @ \":\" @ getSubStr(%a, 0, 2); }"
       "function ScriptObject::interpOwn(%this, %v) { return %this.getId() == %v; }");
   std::vector<ScriptCase> cases = {
      {"%i = 4; return interpShow(%i + 1, 7, 2.5);", "5|7|2.5"},
      {"return interpShow(1 - 1, -0.0 * 1, 3000000000 + 0);", "0|0|3000000000"},
      {"return interpShow(2147483647 + 0, -2147483648 + 0, 2147483648 + 0);", "2147483647|-2147483648|2147483648"},
      {"return interpShow(\"01\", 1 + 0, \"1.0\") @ (interpSame(\"01\", 1 + 0) ? \"same\" : \"differ\");", "01|1|1.0differ"},
      {"return interpDepth(50) @ interpDepth(3 + 0.5);", "0-0.5"},
      {"return interpIndex(5) @ interpIndex(2 + 3);", "x5x5x5x5x5x5"},
      {"return interpTextParts(12345 + 0) @ \",\" @ interpTextParts(-7 * 1);", "5:12,2:-7"},
      {"return getWordCount(1 + 2 SPC 3 * 1) @ strlen(100 * 10) @ interpreterTestRange(1 + 0, 9 * 9);", "2481"},
      {"%o = new ScriptObject(); %id = %o.getId(); %r = %id.interpOwn(%id + 0) @ %id.interpOwn(%id + 1); %o.delete(); return %r;", "10"},
      {"return interpShow(1 + 0, 2 + 0) @ \"|\" @ (1 + 0) @ \"|\" @ interpShow(3 @ \"\", 4 + 0 @ \"x\");", "1|2||1|3|4x|"},
      // A variable's arithmetic with a constant passed straight on, run again and again: whole
      // numbers in and beyond the integer range, fractions, texts, missing variables and NaN.
      {"%v = 10; %t = \"abc\"; %x = \"nan\"; %big = 2147483647; for (%i = 0; %i < 3; %i++) "
       "%r = %r @ interpShow(%v + 1, %v - 0.5, %v * 3000000000) @ interpShow(%t + 1, %none - 1, %x * 2) @ "
       "interpShow(%big + 1, %big * -1, %v / 4) @ strlen(%v * 100) @ getWordCount(%v + 1 SPC %v - 1) @ \";\"; "
       "return %r;",
       "11|9.5|300000000001|-1|nan2147483648|-2147483647|2.542;11|9.5|300000000001|-1|nan2147483648|-2147483647|2.542;"
       "11|9.5|300000000001|-1|nan2147483648|-2147483647|2.542;"},
   };
   expectResults(cases);
   // A traced call shows the numbers' texts.
   gEvalState.traceOn = true;
   run("interpShow(6 * 7, 8);");
   gEvalState.traceOn = false;
   EXPECT_TRUE(printed(Level::Normal, "Entering interpShow(42, 8)"));
}

TEST_F(Interpret, VariablesAndConstantsPassedAsArgumentsKeepTheirText)
{
   // Arguments taken from variables and constants arrive as the texts they hold, whether those
   // go as integers or as text: only a 32-bit integer's own digits stand for the text.
   run("function interpEcho(%a, %b) { return %a @ \"|\" @ %b; }"
       "function interpLengths(%a, %b) { return strlen(%a) @ strlen(%b); }"
       "function InterpArgs::self(%this, %n) { return %this @ \":\" @ %this.v @ \":\" @ %n @ \":\" @ strlen(%this); }");
   std::vector<ScriptCase> cases = {
      {"%a = \"007\"; %b = \"-0\"; return interpEcho(%a, %b);", "007|-0"},
      {"return interpEcho(\"007\", \"-0\") @ interpLengths(\"007\", \"-0\");", "007|-032"},
      {"%a = \"2147483648\"; %b = \"-2147483649\"; return interpEcho(%a, %b) @ interpEcho(\"2147483647\", -2147483648);",
       "2147483648|-21474836492147483647|-2147483648"},
      {"%a = \"+5\"; %b = \" 5\"; return interpEcho(%a, %b) @ interpEcho(\"5 \", \"1e3\");", "+5| 55 |1e3"},
      {"%a = 12; %b = 1.5; return interpEcho(%a, %b) @ interpLengths(%a, %b);", "12|1.523"},
      {"%a = 1000000 * 1.0; %b = -0.0 * 1; return interpEcho(%a, %b);", "1000000|0"},
      {"%a = -42; return interpEcho(%a, \"-42\") @ interpLengths(%a, \"-42\");", "-42|-4233"},
      {"%a = 3; %e[%a] = \"x\"; return interpEcho(%e3, %e[\"3\"]);", "x|x"},
   };
   expectResults(cases);

   // A method's receiver held as a number, as a string of its digits or written as a constant
   // is the object; %this holds the id's text.
   std::string id = run("return new ScriptObject() { class = InterpArgs; v = 9; };");
   std::string self = id + ":9:2:" + std::to_string(id.size());
   EXPECT_EQ(run("%o = " + id + "; return %o.self(2);"), self);
   EXPECT_EQ(run("%o = \"" + id + "\"; return %o.self(\"2\");"), self);
   EXPECT_EQ(run("%o = " + id + " * 1.0; return %o.self(1 + 1);"), self);
   EXPECT_EQ(run("return \"" + id + "\".self(2);"), self);
   EXPECT_EQ(run("%o = " + id + "; return %o.getId() @ \"|\" @ \"" + id + "\".getId();"), id + "|" + id);
   // Other texts of the same number name the object as the text does.
   EXPECT_EQ(run("%o = \"00" + id + "\"; return %o.self(2);"), "00" + id + ":9:2:" + std::to_string(id.size() + 2));
   run(id + ".delete();");
   // A number naming no object is reported by its text.
   EXPECT_EQ(run("%o = -5; return %o.self(2) @ \"|\" @ \"" + id + "\".self(2);"), "|");
   EXPECT_TRUE(printed(Level::Warning, "Unable to find object: '-5'"));
   EXPECT_TRUE(printed(Level::Warning, "Unable to find object: '" + id + "'"));
}

TEST_F(Interpret, NativeCallMessagesNameTheCallingLine)
{
   // The script the native runs prints a location of its own before the caller's message.
   run("%r = interpreterTestVoidEval(\"interpreterTestMissing();\");", "interpreterOuter.cs");
   EXPECT_TRUE(printed(Level::Warning, "interpreterTestInner.cs ("));
   std::string voidWarning;
   for (const ConsoleTest::Message& message : mCapture->messages)
      if (message.text.find("Call to interpreterTestVoidEval") != std::string::npos)
         voidWarning = message.text;
   EXPECT_EQ(voidWarning.rfind("interpreterOuter.cs (", 0), 0u) << voidWarning;
}

TEST_F(Interpret, UndefinedFunctionsWarnAtEveryCall)
{
   EXPECT_EQ(run("for (%i = 0; %i < 3; %i++) %r = %r @ interpNoSuchFunction(%i); return %r @ \"|\";"), "|");
   EXPECT_EQ(countPrinted(Level::Warning, "Unable to find function interpNoSuchFunction"), 3u);
   run("return interpNoSuchSpace::fn();");
   EXPECT_TRUE(printed(Level::Warning, "Unable to find function interpNoSuchSpace::fn"));
}

TEST_F(Interpret, NativeArgumentChecks)
{
   EXPECT_EQ(run("return interpreterTestRange(1, 2);"), "2");
   EXPECT_EQ(run("return interpreterTestRange(1, 2, 3) @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "::interpreterTestRange - wrong number of arguments."));
   EXPECT_TRUE(printed(Level::Warning, "usage: interpreterTestRange(a [, b])"));
   EXPECT_EQ(run("return interpreterTestRange() @ \"|\";"), "|");
}

TEST_F(Interpret, ManyArgumentsArriveOrAreReported)
{
   std::string call = "return interpreterTestArgc(";
   for (int i = 0; i < 25; i++)
      call += (i ? ", " : "") + std::to_string(i);
   EXPECT_EQ(run(call + ");"), "26");

   std::string tooMany = "return interpreterTestArgc(";
   for (int i = 0; i < 70; i++)
      tooMany += (i ? ", " : "") + std::to_string(i);
   EXPECT_EQ(run(tooMany + ");"), "63");
   EXPECT_TRUE(printed(Level::Error, "called with 70 arguments; only the first 62 are passed."));
}

TEST_F(Interpret, ScriptCallsTakeTheirArgumentsWhereTheyLie)
{
   // A script function's parameters read the call's arguments from the string stack: integers,
   // texts and the results of nested calls, across a growth of the stack's buffer, by name
   // through eval, and passed on to natives.
   run("function interpJoin3(%a, %b, %c) { return %a @ \"|\" @ %b @ \"|\" @ %c; }"
       "function interpEvalArgs(%a, %b) { return eval(\"return %a @ %b;\"); }"
       "function interpLen(%a, %b) { return strlen(%a) + %b; }"
       "function interpWords(%a, %b) { return getWordCount(%a SPC %b SPC %a) @ %a @ %b; }");
   std::vector<ScriptCase> cases = {
      {"return interpJoin3(1 + 0, interpJoin3(2 + 0, \"x\", 3 * 1), \"y\");", "1|2|x|3|y"},
      {"%i = 7; return interpJoin3(%i, \"t\" @ %i, %i * 2);", "7|t7|14"},
      {"return interpJoin3(interpJoin3(1 + 0), interpJoin3(), 5 + 0);", "1||||||5"},
      {"return interpEvalArgs(4 + 0, \"z\");", "4z"},
      {"return interpWords(3 + 0, \"b c\");", "43b c"},
      {"%s = \"abcdefghij\"; for (%i = 0; %i < 14; %i++) %s = %s @ %s; return interpLen(%s @ %s, interpLen(%s, 1 + 0));",
       "491521"},
   };
   expectResults(cases);

   // A callee builds its strings right above its arguments, and its result goes back down over
   // them to where the call stood, in the middle of its caller's expression.
   run("function interpWrap(%n, %t) { if (%n == 0) return %t; return \"(\" @ interpWrap(%n - 1, %t @ %n) @ \")\"; }");
   std::string inner = "x";
   for (int i = 40; i >= 1; i--)
      inner += std::to_string(i);
   EXPECT_EQ(run("return \"<\" @ interpWrap(40, \"x\") @ \">\";"),
             "<" + std::string(40, '(') + inner + std::string(40, ')') + ">");

   // A method's receiver read in place, by name or as a number, with script and native methods.
   std::string id = run("return new ScriptObject(InterpInPlace) { class = InterpInPlaceClass; v = 4; };");
   run("function InterpInPlaceClass::sum(%this, %a, %b) { return %this.v + %a + %b @ \":\" @ %this; }");
   EXPECT_EQ(run("return InterpInPlace.sum(1 + 0, \"2\");"), "7:InterpInPlace");
   EXPECT_EQ(run("%o = " + id + "; return %o.sum(1, 2 * 1) @ \"|\" @ (%o.getId() == " + id + ");"),
             "7:" + id + "|1");
   run("InterpInPlace.delete();");

   // As many arguments as a call passes arrive; more are reported and left out.
   std::string params;
   for (int i = 0; i < 62; i++)
      params += (i ? ", %p" : "%p") + std::to_string(i);
   run("function interpManyParams(" + params + ") { return %p0 @ \"|\" @ %p30 @ \"|\" @ %p61; }");
   auto callWith = [](int count) {
      std::string call = "return interpManyParams(";
      for (int i = 0; i < count; i++)
         call += (i ? ", " : "") + (i % 2 ? std::to_string(i) + " + 0" : "\"t" + std::to_string(i) + "\"");
      return call + ");";
   };
   EXPECT_EQ(run(callWith(62)), "t0|t30|61");
   EXPECT_EQ(run(callWith(70)), "t0|t30|61");
   EXPECT_TRUE(printed(Level::Error, "interpManyParams: called with 70 arguments; only the first 62 are passed."));
}

TEST_F(Interpret, LongNativeResultsAreCopied)
{
   std::string result = run("return interpreterTestLongResult() @ \"!\";");
   ASSERT_EQ(result.size(), 601u);
   EXPECT_EQ(result.substr(0, 3), "abc");
   EXPECT_EQ(result.back(), '!');
}

TEST_F(Interpret, TraceShowsEnteringAndLeaving)
{
   run("function InterpTrace::twice(%a, %b) { return %a * 2; }");
   gEvalState.traceOn = true;
   EXPECT_EQ(run("return InterpTrace::twice(4, 5);"), "8");
   EXPECT_TRUE(printed(Level::Normal, "Entering InterpTrace::twice(4, 5)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving InterpTrace::twice() - return 8"));
   // A caller that reads the result as a number still sees the result's text in the trace.
   EXPECT_EQ(run("return InterpTrace::twice(6, 0) + 1;"), "13");
   EXPECT_TRUE(printed(Level::Normal, "Leaving InterpTrace::twice() - return 12"));
}

TEST_F(Interpret, PackagesAndParentCalls)
{
   run("function interpGreet() { return \"base\"; }"
       "function interpCallGreet() { return interpGreet(); }"
       "package InterpPackage { function interpGreet() { return \"pkg \" @ Parent::interpGreet(); } };");
   EXPECT_EQ(run("return interpCallGreet();"), "base");
   // The call site already ran; activating the package still reaches it.
   run("activatePackage(InterpPackage);");
   EXPECT_EQ(run("return interpCallGreet();"), "pkg base");
   run("deactivatePackage(InterpPackage);");
   EXPECT_EQ(run("return interpCallGreet();"), "base");
   // A function redefined later replaces the one a call site found.
   run("function interpGreet() { return \"again\"; }");
   EXPECT_EQ(run("return interpCallGreet();"), "again");
}

TEST_F(Interpret, MethodsOnObjects)
{
   run("new ScriptObject(InterpObj) { class = \"InterpClass\"; };"
       "function InterpClass::hello(%this, %a) { return %this.getName() @ %a; }"
       "function ScriptObject::viaParent(%this) { return \"parent\"; }"
       "function InterpClass::viaParent(%this) { return \"child \" @ Parent::viaParent(%this); }");
   EXPECT_EQ(run("return InterpObj.hello(1);"), "InterpObj1");
   EXPECT_EQ(run("%o = InterpObj; return %o.viaParent();"), "child parent");
   EXPECT_EQ(run("return InterpObj.nosuch() @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "Unknown command nosuch."));
   EXPECT_TRUE(printed(Level::Warning, "  Object InterpObj("));
   EXPECT_TRUE(printed(Level::Warning, "InterpClass -> ScriptObject"));
   EXPECT_EQ(run("return InterpMissing.hello() @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning,
                       "Unable to find object: 'InterpMissing' attempting to call function 'hello'"));
   run("InterpObj.delete();");
}

TEST_F(Interpret, MethodCallSitesFollowRedefinitionsPackagesAndReceivers)
{
   run("function InterpSiteA::who(%this) { return \"a\"; }"
       "function InterpSiteB::who(%this) { return \"b\"; }"
       "function interpAskWho(%o) { return %o.who(); }"
       "package InterpSitePackage { function InterpSiteA::who(%this) { return \"pkg \" @ Parent::who(%this); } };");
   std::string a = run("return new ScriptObject() { class = InterpSiteA; };");
   std::string b = run("return new ScriptObject() { class = InterpSiteB; };");
   std::string askA = "return interpAskWho(" + a + ");";
   std::string askB = "return interpAskWho(" + b + ");";
   // One call site, receivers of two classes in turn.
   EXPECT_EQ(run(askA), "a");
   EXPECT_EQ(run(askB), "b");
   EXPECT_EQ(run(askA), "a");
   // A package activated, then the method redefined, between calls through the same site.
   run("activatePackage(InterpSitePackage);");
   EXPECT_EQ(run(askA), "pkg a");
   run("deactivatePackage(InterpSitePackage);");
   EXPECT_EQ(run(askA), "a");
   run("function InterpSiteA::who(%this) { return \"again\"; }");
   EXPECT_EQ(run(askA), "again");
   // The receiver deleted: the site finds no object and says so.
   run(a + ".delete();");
   EXPECT_EQ(run("return interpAskWho(" + a + ") @ \"|\";"), "|");
   EXPECT_TRUE(printed(Level::Warning, "Unable to find object: '" + a + "' attempting to call function 'who'"));
   EXPECT_EQ(run(askB), "b");
   run(b + ".delete();");
}

TEST_F(Interpret, ReceiversFollowDeletedAndReusedIds)
{
   run("function InterpCacheA::tag(%this) { return \"a\" @ %this.v; }"
       "function InterpCacheB::tag(%this) { return \"b\" @ %this.v; }"
       "function interpTagOf(%id) { return %id.tag() @ %id.v; }");
   std::string first = run("return new ScriptObject() { class = InterpCacheA; v = 1; };");
   std::string callFirst = "return interpTagOf(" + first + ") @ \"|\";";
   EXPECT_EQ(run(callFirst), "a11|");
   // Deleted, the id names nothing, though the same call and field sites found it before.
   run(first + ".delete();");
   EXPECT_EQ(run(callFirst), "|");
   EXPECT_TRUE(printed(Level::Warning, "Unable to find object: '" + first + "'"));
   // Another object given the old id is the one those sites find now.
   std::string second = run("return new ScriptObject() { class = InterpCacheB; v = 2; };");
   SimObject* object = Sim::findObject(second.c_str());
   ASSERT_NE(object, nullptr);
   object->setId(SimObjectId(std::stoul(first)));
   EXPECT_EQ(run(callFirst), "b22|");
   EXPECT_EQ(run("return interpTagOf(" + second + ") @ \"|\";"), "|");
   // A third object given the id while the second still holds it is found first, as the id
   // dictionary finds the object entered last; once it goes, the second is found again.
   std::string third = run("return new ScriptObject() { class = InterpCacheA; v = 3; };");
   SimObject* shadow = Sim::findObject(third.c_str());
   ASSERT_NE(shadow, nullptr);
   shadow->setId(SimObjectId(std::stoul(first)));
   EXPECT_EQ(run(callFirst), "a33|");
   shadow->deleteObject();
   EXPECT_EQ(run(callFirst), "b22|");
   object->deleteObject();
}

// Far more objects than the receiver cache starts with, walked again and again and deleted from
// every third place: every field read finds its own object, before and after the deletions.
TEST_F(Interpret, ReceiversOfManyObjectsAreTheirOwnBeforeAndAfterDeletions)
{
   run("$interpMany = 5000;"
       "for (%i = 0; %i < $interpMany; %i++) $interpObject[%i] = new ScriptObject() { v = %i; };"
       "function interpSumOfMany(%step) { %sum = 0; for (%i = 0; %i < $interpMany; %i++)"
       "  if (isObject($interpObject[%i])) %sum += $interpObject[%i].v * %step; return %sum; }");
   const long long all = 5000LL * 4999 / 2;
   EXPECT_EQ(run("return interpSumOfMany(1) SPC interpSumOfMany(2);"), std::to_string(all) + " " + std::to_string(2 * all));
   run("for (%i = 0; %i < $interpMany; %i += 3) $interpObject[%i].delete();");
   long long kept = 0;
   for (long long i = 0; i < 5000; i++)
      kept += i % 3 ? i : 0;
   EXPECT_EQ(run("return interpSumOfMany(1) SPC interpSumOfMany(1);"), std::to_string(kept) + " " + std::to_string(kept));
   run("for (%i = 0; %i < $interpMany; %i++) if (isObject($interpObject[%i])) $interpObject[%i].delete();");
}

TEST_F(Interpret, ObjectsNamedByVariablesAsTheirTextNamesThem)
{
   // However a variable holds an object's id, its field is reached as the variable's text
   // would reach it.
   run("$interpHeld = new ScriptObject() { v = 4; pos = \"1 2 3\"; list[2] = \"two\"; };");
   std::vector<ScriptCase> cases = {
      {"%o = $interpHeld; return %o.v;", "4"},
      {"%o = $interpHeld + 0; return %o.v;", "4"},
      {"%o = $interpHeld * 1.0; %o++; %o--; return %o.v;", "4"},
      {"%o = \"00\" @ $interpHeld; return %o.v;", "4"},
      // Leading digits name the object, as the text does.
      {"%o = $interpHeld + 0.5; return %o.v;", "4"},
      {"%o = \"-\" @ $interpHeld; return %o.v @ \"|\";", "|"},
      {"%o = \"-0\"; return %o.v @ \"|\";", "|"},
      // Without such an object the text's components are read.
      {"%o = 987654321; return %o.x @ \"|\" @ %o.y;", "987654321|"},
      {"%o = $interpHeld; %i = 2; return %o.list[%i] @ %o.pos.y;", "two2"},
      {"%o = $interpHeld; %o.w = \"set\"; %o.list[3] = %o.w @ %o.list[2]; return %o.list3;", "settwo"},
      // The same field access run again and again, its variable holding the id in one form,
      // then another, then texts that name no object.
      {"%r = \"\"; for (%k = 0; %k < 5; %k++) { if (%k < 2) %o = $interpHeld; else if (%k == 2) %o = \"00\" @ "
       "$interpHeld; else if (%k == 3) %o = \"-0\"; else %o = \"5 6 7\"; %r = %r @ %o.v @ %o.y @ \",\"; } return %r;",
       "4,4,4,,6,"},
   };
   expectResults(cases);
   run("$interpHeld.delete();");
}

TEST_F(Interpret, FieldsOfObjects)
{
   std::vector<ScriptCase> cases = {
      {"%o = new ScriptObject(InterpFields); %o.f = 5; return %o.f + 1;", "6"},
      {"InterpFields.list[2] = \"two\"; return InterpFields.list[2] @ InterpFields.list2;", "twotwo"},
      {"InterpFields.pos = \"1 2 3\"; return InterpFields.pos.y;", "2"},
      {"InterpFields.pos.y = 7; return InterpFields.pos;", "1 7 3"},
      {"InterpFields.n = 2; InterpFields.n += 3; return InterpFields.n;", "5"},
      {"return InterpNobody.f @ \"|\";", "|"},
      {"InterpFields.delete(); return isObject(InterpFields);", "0"},
   };
   expectResults(cases);
}

TEST_F(Interpret, TaggedStrings)
{
   std::string tagged = run("return 'interp tag';");
   ASSERT_GE(tagged.size(), 2u);
   EXPECT_EQ(tagged[0], '\x01');
   U32 id = U32(std::atoi(tagged.c_str() + 1));
   ASSERT_GT(id, 0u);
   EXPECT_STREQ(NetStringTable::get()->lookupString(id), "interp tag");
   // The same text gets the same id; a literal is interned once, however often it runs.
   run("function interpTagged() { return 'interp tag'; }");
   U32 before = NetStringTable::get()->getRefCount(id);
   EXPECT_EQ(run("interpTagged(); return interpTagged();"), tagged);
   EXPECT_EQ(NetStringTable::get()->getRefCount(id), before + 1);
}

TEST_F(Interpret, ObjectCreation)
{
   EXPECT_EQ(run("new ScriptObject(InterpA) { x = 1; z = 3; };"
                 "new ScriptObject(InterpB : InterpA) { y = 2; z = 4; };"
                 "return InterpB.x @ InterpB.y @ InterpB.z;"),
             "124");
   // A failed new yields 0 and skips its body.
   EXPECT_EQ(run("$interpBody = 0; %o = new InterpNoSuchClass(InterpC) { f = $interpBody = 1; }; return %o @ "
                 "$interpBody;"),
             "00");
   EXPECT_TRUE(printed(Level::Error, "Unable to instantiate non-conobject class InterpNoSuchClass."));
   run("new ScriptObject(InterpD : InterpNoParent);");
   EXPECT_TRUE(printed(Level::Error, "Unable to find parent object InterpNoParent for ScriptObject."));

   // Sub-objects go into their parent group; instantGroup takes top-level objects.
   EXPECT_EQ(run("new SimGroup(InterpOuter) { new ScriptObject(InterpInner); new ScriptObject([InterpIntern]); };"
                 "return InterpInner.getGroup().getName() SPC (InterpOuter->InterpIntern).getGroup().getName();"),
             "InterpOuter InterpOuter");
   EXPECT_EQ(run("$instantGroup = InterpOuter; %o = new ScriptObject(); return %o.getGroup().getName();"),
             "InterpOuter");
   Con::setVariable("$instantGroup", "");
   EXPECT_EQ(run("return InterpA.getGroup() == RootGroup.getId();"), "1");

   // A component parent takes a component sub-object as one of its components.
   EXPECT_EQ(run("new SimComponent(InterpOwner) { new SimComponent(InterpPart); };"
                 "return InterpOwner.getComponentCount();"),
             "1");

   // A new in a field value leaves the enclosing object current for the fields after it.
   EXPECT_EQ(run("%o = new ScriptObject(InterpE) { child = new ScriptObject(InterpF); after = 1; };"
                 "return InterpE.after @ InterpF.after @ (InterpE.child == InterpF.getId());"),
             "11");
   run("InterpA.delete(); InterpB.delete(); InterpD.delete(); InterpOuter.delete(); InterpE.delete(); "
       "InterpF.delete(); InterpOwner.delete(); InterpPart.delete();");
}

TEST_F(Interpret, Datablocks)
{
   EXPECT_EQ(run("datablock SimDataBlock(InterpData) { a = 1; }; %first = InterpData.getId();"
                 "datablock SimDataBlock(InterpData) { a = 2; };"
                 "return InterpData.a SPC (InterpData.getId() == %first) SPC InterpData.getGroup().getName();"),
             "2 1 DataBlockGroup");
   run("datablock SimObject(InterpData) { a = 3; };");
   EXPECT_TRUE(printed(Level::Error, "Cannot re-declare data block InterpData with a different class."));
   EXPECT_EQ(run("return InterpData.a;"), "2");
   run("datablock ScriptObject(InterpNotData) { a = 1; };");
   EXPECT_EQ(run("return isObject(InterpNotData);"), "0");
   EXPECT_TRUE(printed(Level::Error, "Unable to instantiate non-datablock class ScriptObject."));
}

TEST_F(Interpret, DeepRecursionEndsTheRunWithAnError)
{
   run("function interpDown(%n) { return interpDown(%n + 1) + 1; }"
       "function interpBoth(%n) { interpBoth(%n + 1); interpBoth(%n + 1); }");
   EXPECT_EQ(run("$interpAfter = 0; interpDown(0); $interpAfter = 1; return \"done\";"), "");
   EXPECT_TRUE(printed(Level::Error, "nested more deeply"));
   EXPECT_EQ(Con::getVariable("$interpAfter"), std::string("0"));
   // Each call recursing twice would run for ever if the first failure did not end the run.
   EXPECT_EQ(run("interpBoth(0); return \"done\";"), "");
   // The interpreter works normally afterwards.
   EXPECT_EQ(run("return 1 + 1;"), "2");
}

TEST_F(Interpret, RecursionPastTheSlotStackGoesOnWithFramesOfItsOwn)
{
   // Each level keeps 80 locals: 900 levels hold more than the slot stack, and the levels
   // beyond it keep their variables in frames they push at once. Every level reads its own
   // locals back after the deeper ones returned.
   std::string body = "function interpWide(%n) { if (%n == 0) return 0;";
   for (int i = 0; i < 79; i++)
      body += " %v" + std::to_string(i) + " = %n + " + std::to_string(i) + ";";
   body += " %deeper = interpWide(%n - 1); return %deeper + %v78 - %v77 - 1 + %n; }";
   run(body);
   EXPECT_EQ(run("return interpWide(900);"), "405450");
   EXPECT_FALSE(printed(Level::Error, "nested more deeply"));
}

TEST_F(Interpret, AFunctionReplacedWhileItRunsFinishesOnItsOwnCode)
{
   // The recursion calls within the block that declared it. Once the innermost level replaces
   // the function, the block's only hold is the outermost call's run, and every level goes on
   // with the block's code and constants until it returns.
   run("function interpReplaced(%n) {"
       "   if (%n > 0) return interpReplaced(%n - 1) @ \"+\" @ %n * 1.5;"
       "   eval(\"function interpReplaced(%n) { return \\\"new\\\"; }\");"
       "   return \"old\" @ %n;"
       "}",
       "interpReplaced.cs");
   EXPECT_EQ(run("return interpReplaced(3);"), "old0+1.5+3+4.5");
   EXPECT_EQ(run("return interpReplaced(3);"), "new");
   EXPECT_EQ(CodeBlock::find(StringTable::insert("interpReplaced.cs", true)), nullptr);
}

// Runs the script on a thread with a stack of the given size; returns its result.
std::string evaluateOnSmallStack(const char* script, size_t stackSize)
{
   struct Job
   {
      const char* script;
      std::string result;
   } job{script, {}};
   pthread_attr_t attributes;
   pthread_attr_init(&attributes);
   pthread_attr_setstacksize(&attributes, stackSize);
   pthread_t thread;
   auto body = [](void* data) -> void* {
      Job& work = *static_cast<Job*>(data);
      work.result = Con::evaluate(work.script);
      return nullptr;
   };
   EXPECT_EQ(pthread_create(&thread, &attributes, body, &job), 0);
   pthread_join(thread, nullptr);
   pthread_attr_destroy(&attributes);
   return job.result;
}

TEST_F(Interpret, RecursionEndsWithAnErrorBeforeTheStackOfItsThreadRunsOut)
{
   // Script calls made through a native function (eval) nest runs on the thread's stack: half
   // of a 256 KiB stack stays free, which holds far fewer of them than the interpreter's own
   // depth limit, so the stack's limit ends the run.
   run("function interpSmallStack(%n) { return eval(\"return interpSmallStack(\" @ %n + 1 @ \");\") + 1; }"
       "function interpSmallDirect(%n) { return interpSmallDirect(%n + 1) + 1; }");
   EXPECT_EQ(evaluateOnSmallStack("$interpSmallAfter = 0; interpSmallStack(0); $interpSmallAfter = 1; return 5;",
                                  256 * 1024),
             "");
   EXPECT_TRUE(printed(Level::Error, "nested more deeply than the program's stack holds"));
   EXPECT_EQ(Con::getVariable("$interpSmallAfter"), std::string("0"));
   // A script function calling one directly takes none of that stack for the call: on the
   // same stack the recursion goes on to the interpreter's depth limit.
   EXPECT_EQ(evaluateOnSmallStack("interpSmallDirect(0); return 5;", 256 * 1024), "");
   EXPECT_TRUE(printed(Level::Error, "nested more deeply than the interpreter allows"));
   // The main thread's runs go on with their own stack's limit.
   EXPECT_EQ(run("return 1 + 1;"), "2");
}

TEST_F(Interpret, MethodAndParentCallsTakeNoStackOfTheirThread)
{
   // A method calling a method, and a Parent:: call within it, run in the dispatch loop like
   // a function's call of a function: on a small stack they recurse to the interpreter's limit.
   run("new ScriptObject(InterpDeepObj) { class = \"InterpDeepChild\"; };"
       "function ScriptObject::interpDeepDown(%this, %n) { return %this.interpDeepDown(%n + 1) + 1; }"
       "function InterpDeepChild::interpDeepDown(%this, %n) { return Parent::interpDeepDown(%this, %n) + 1; }");
   EXPECT_EQ(evaluateOnSmallStack("InterpDeepObj.interpDeepDown(0); return 5;", 256 * 1024), "");
   EXPECT_TRUE(printed(Level::Error, "nested more deeply than the interpreter allows"));
   EXPECT_FALSE(printed(Level::Error, "nested more deeply than the program's stack holds"));
   // Methods returning normally hand their results back through each level.
   run("function InterpDeepChild::count(%this, %n) { return %n <= 0 ? %this.getName() : %this.count(%n - 1) @ %n; }");
   EXPECT_EQ(run("return InterpDeepObj.count(3);"), "InterpDeepObj123");
   run("InterpDeepObj.delete();");
}

TEST_F(Interpret, NoCallsSkipsDeclarationsCallsAndObjects)
{
   CodeBlock* block = new CodeBlock;
   EXPECT_STREQ(block->compileExec(nullptr,
                                   "function interpSkipped() {} $interpNoCalls = isObject(RootGroup);"
                                   "$interpNew = new ScriptObject();",
                                   true),
                "");
   EXPECT_FALSE(Con::isFunction("interpSkipped"));
   EXPECT_EQ(Con::getVariable("$interpNoCalls"), std::string(""));
   EXPECT_EQ(Con::getVariable("$interpNew"), std::string("0"));
}
