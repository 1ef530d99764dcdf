// Tests of code generation: the words every construct compiles to (type requests,
// conversions, evaluation order, jump targets), the constant tables, line breaks, the
// compile-time warnings, and that the size pass equals the emit pass over a corpus of scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/compiler/ast.h"
#include "console/compiler/codeTestSupport.h"
#include "console/compiler/compiler.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/compilerArena.h"
#include "console/compiler/lineBreakTable.h"
#include "core/memory.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/opcodes.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "core/stringTable.h"

using namespace Compiler;

namespace
{
// Pairs a script with the listing its compiled words must give. Targets after "@" in a listing are
// word offsets, with operands counted, so adding an operand to an opcode shifts the targets behind
// it.
struct ListingCase
{
   const char* source;
   // Compared as exact text, separators included. The script's closing Return is left out here:
   // "return 5;" lists one Return, the one the statement itself compiles to.
   const char* code;
};

// Fixture that starts the console before each test and holds a session for the tests that call the
// scanner, the parser, the nodes or the tables directly instead of going through CodeTest.
class CodeGen : public ::testing::Test
{
public:
   void SetUp() override { ConsoleTest::startConsole(); }

   // The session each test's own parses and passes run in.
   CompileSession mSession;

   // Takes the array by reference so that its length is deduced from the table. A failing row does
   // not end the loop, and the script is printed with it, since a listing alone is hard to trace
   // back to its row.
   template <std::size_t N>
   void expectListings(const ListingCase (&cases)[N])
   {
      for (const ListingCase& c : cases)
         EXPECT_EQ(CodeTest::compileListing(c.source), c.code) << "source: " << c.source;
   }
};

// Scripts covering every construct, besides the parser's fuzz corpus.
const char* const kScripts[] = {
   "%a = 1 + %b;",
   "return 5;",
   "",
   "foo(\"hi\", 'tag', 1.5, 2, true, %x, $y, %z[1, 2]);",
   "%a[%i] = %b[%i] @ %c SPC %d TAB %e NL %f;",
   "%a++; %b--; %c += 2; %d -= 3; %e *= 4; %f /= 5; %g %= 6; %h &= 7; %i ^= 8; %j |= 9; %k <<= 1; %l >>= 2;",
   "%x = %a < %b && %c > %d || %e <= %f && %g >= %h || %i == %j && %k != %l;",
   "%x = !%a + !1.5 + ~%b - -%c * %d / %e % %f & %g | %h ^ %i << %j >> %k;",
   "%x = %a $= %b; %y = %a !$= \"c\"; %z = %a ? %b : %c ? 1 : 2.5;",
   "%o.f = 1; %o.f[2] = 3; %o.g += 4; %o.g[5] |= 6; %x = %o.f + %o.g[7] @ %o->k @ %o-->k;",
   "%o.m(1, 2); Parent::m(%this); Ns::f(); %x = f(g(h()));",
   "if (%a) b(); else if (%b) c(); else { d(); e(); }",
   "while (%i < 10) { if (%i == 5) break; %i++; continue; }",
   "for (%i = 0; %i < 3; %i++) for (;;) { break; }",
   "do { %n--; if (%n) continue; } while (%n > 0)",
   "switch (%x) { case 1: a(); case 2 or 3: b(); default: c(); }",
   "switch$ (%s) { case \"a\" or \"b\": a(); case \"c\": b(); }",
   "function f(%a, %b) { return %a + %b; } function Ns::g() { } function h() { %x = 1.5; return \"s\"; }",
   "package P { function f() { return 1; } function Ns::g(%a) { } };",
   "new ScriptObject(A : B, 1, 2) { x = 1; y[2] = \"z\"; new SimSet([C]) { new ScriptObject() { }; }; };",
   "datablock Cls(Name : Par) { f = 1; g[2] = 3; };",
   "newmsg Msg(Note) { text = 'tag'; }; %m = newmsg Msg();",
   "%x = new ScriptObject(); %y = (%a = 3) + (%b = %c);",
   "/// usage text\nfunction f() {}",
   "%x = *%y; %z = 1 + *%y;",
   "%x = 0x10 + 1e3 + 1.5e-2 + 9999999999;",
   "%x = \"1\" + \"abc\" + \"true\" + \"FALSE\";",
};
} // namespace

// Checks the raw words where the other tests read a listing: ten words for the statement and an
// eleventh, OpReturn, that ends the script. The right operand %b is loaded before the constant 1.
TEST_F(CodeGen, SumOfConstantAndLocalIsTenWordsWithOneLineBreak)
{
   CodeTest::Captured code = CodeTest::compileInMemory("%a = 1 + %b;");
   ASSERT_TRUE(code.compiled);
   // The zeros at 1 and 7 stand in the identifier operands, which the loop skips. The zero at 4 is
   // compared: it is the index of 1.0 in the global float table.
   const U32 expected[] = {OpSetCurVar, 0, OpLoadVarFloat, OpLoadImmFloat, 0, OpAdd, OpSetCurVarCreate, 0,
                           OpSaveVarFloat, OpFloatToNone, OpReturn};
   ASSERT_EQ(code.code.size(), arrayLength(expected));
   for (U32 ip = 0; ip < arrayLength(expected); ip++)
   {
      // Identifier operands are checked by name below, through idents, which is keyed by the ip of
      // the operand word.
      if (ip != 1 && ip != 7)
      {
         EXPECT_EQ(code.code[ip], expected[ip]) << "ip " << ip;
      }
   }
   EXPECT_EQ(code.idents[1], "%b");
   EXPECT_EQ(code.idents[7], "%a");
   ASSERT_EQ(code.globalFloats.size(), 1u);
   EXPECT_EQ(code.globalFloats[0], 1.0);
   ASSERT_EQ(code.lines.size(), 1u);
   EXPECT_EQ(code.lines[0], 1u);
   EXPECT_EQ(code.lineIps[0], 0u);
}

// After a call's function name the listing gives its namespace, or "-" for none, and then the kind
// of call: 0 for a plain or Ns:: call, 1 for a method, 2 for Parent::. An unused result is dropped
// by StrToNone.
TEST_F(CodeGen, CallStatementWithStringArgument)
{
   EXPECT_EQ(CodeTest::compileListing("foo(\"hi\");"),
             "PushFrame, LoadImmStr \"hi\", Push, CallFuncResolve foo - 0, StrToNone");
}

// The right side picks the type of an assignment: 5 is saved as an integer, 1.5 as a float, and a
// text or a plain variable as a string. The saved value stays available as the expression's
// result, so a statement ends by dropping it with the matching ToNone word.
TEST_F(CodeGen, ValuesAndConversions)
{
   // Constants are converted while compiling, so no conversion word appears: 2.7 under % becomes
   // LoadImmInt 2, and "3.5" - true loads 1 and then 3.5. In %a[1] = %b the value is itself a
   // string, so AdvanceStr keeps it while the element name is built and TerminateRewindStr brings
   // it back. The integer in %a[1, 2] = 3 needs neither word.
   const ListingCase cases[] = {
      {"return 5;", "LoadImmStr \"5\", Return"},
      {"return;", "Return"},
      {"%a = 5;", "LoadImmInt 5, SetCurVarCreate %a, SaveVarInt, IntToNone"},
      {"%a = 1.5;", "LoadImmFloat 1.5, SetCurVarCreate %a, SaveVarFloat, FloatToNone"},
      {"%a = \"x\";", "LoadImmStr \"x\", SetCurVarCreate %a, SaveVarStr, StrToNone"},
      {"%a = 'x';", "TagToStr \"x\", SetCurVarCreate %a, SaveVarStr, StrToNone"},
      {"%a = %b;", "SetCurVar %b, LoadVarStr, SetCurVarCreate %a, SaveVarStr, StrToNone"},
      {"%a = name;", "LoadImmIdent name, SetCurVarCreate %a, SaveVarStr, StrToNone"},
      // Constants as other types: integers truncated, texts by their number.
      {"%x = 2.7 % 2;", "LoadImmInt 2, LoadImmInt 2, Mod, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = 1.5 @ 2;", "LoadImmStr \"1.5\", AdvanceStr, LoadImmStr \"2\", RewindStr, SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%x = \"3.5\" - true;", "LoadImmFloat 1, LoadImmFloat 3.5, Sub, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
      {"%x = \"7\" & 3;", "LoadImmInt 3, LoadImmInt 7, BitAnd, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      // Variables by type, and elements by name and index text.
      {"%x = %a + $b;", "SetCurVar $b, LoadVarFloat, SetCurVar %a, LoadVarFloat, Add, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
      {"%x = %a[1] | 0;",
       "LoadImmInt 0, LoadImmIdent %a, AdvanceStr, LoadImmStr \"1\", RewindStr, SetCurVarArray, LoadVarInt, BitOr, "
       "SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%a[1] = %b;",
       "SetCurVar %b, LoadVarStr, AdvanceStr, LoadImmIdent %a, AdvanceStr, LoadImmStr \"1\", RewindStr, "
       "SetCurVarArrayCreate, TerminateRewindStr, SaveVarStr, StrToNone"},
      // An index of two expressions names the element base, first value, "_", second value.
      {"%a[1, 2] = 3;",
       "LoadImmInt 3, LoadImmIdent %a, AdvanceStr, LoadImmStr \"1\", AdvanceStrUnderscore, LoadImmStr \"2\", RewindStr, "
       "RewindStr, SetCurVarArrayCreate, SaveVarInt, IntToNone"},
      // A tag dereference has no meaning and evaluates to 0 without evaluating its operand.
      {"%x = *%y;", "LoadImmStr \"0\", SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%x = 1 + *f();", "LoadImmFloat 0, LoadImmFloat 1, Add, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
   };
   expectListings(cases);
}

// Covers how operators choose operand types, and the jumps of those that may skip an operand. &&
// and || use the Keep jumps, which leave the left value as the result when the right side is
// skipped.
TEST_F(CodeGen, Operators)
{
   // Targets can be checked by counting words. In %a ? 1 : 2 the test takes words 0 to 2,
   // JumpIfFloatFalse 3 and 4, LoadImmInt 1 words 5 and 6, and Jump 7 and 8. The second value
   // therefore starts at 9 and the code after it at 11. Both branches must leave the same type,
   // which is why the 'y' or %b row loads both as strings.
   const ListingCase cases[] = {
      {"%x = %a < 2;", "LoadImmFloat 2, SetCurVar %a, LoadVarFloat, CmpLess, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = %a % 2;", "LoadImmInt 2, SetCurVar %a, LoadVarInt, Mod, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = %a && %b;",
       "SetCurVar %a, LoadVarInt, JumpIfFalseKeep @8, SetCurVar %b, LoadVarInt, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = %a || %b;",
       "SetCurVar %a, LoadVarInt, JumpIfTrueKeep @8, SetCurVar %b, LoadVarInt, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = !%a;", "SetCurVar %a, LoadVarInt, Not, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = !1.5;", "LoadImmFloat 1.5, NotFloat, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = !f();", "PushFrame, CallFuncResolve f - 0, StrToFloat, NotFloat, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = ~%a;", "SetCurVar %a, LoadVarInt, Complement, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = -%a;", "SetCurVar %a, LoadVarFloat, Neg, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
      {"%x = %a $= \"b\";",
       "SetCurVar %a, LoadVarStr, AdvanceStrNul, LoadImmStr \"b\", CompareStr, SetCurVarCreate %x, SaveVarInt, IntToNone"},
      {"%x = %a !$= \"b\";",
       "SetCurVar %a, LoadVarStr, AdvanceStrNul, LoadImmStr \"b\", CompareStr, Not, SetCurVarCreate %x, SaveVarInt, "
       "IntToNone"},
      {"%x = \"a\" SPC \"b\";",
       "LoadImmStr \"a\", AdvanceStrAppendChar 32, LoadImmStr \"b\", RewindStr, SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%x = 1 + (\"a\" @ \"b\");",
       "LoadImmStr \"a\", AdvanceStr, LoadImmStr \"b\", RewindStr, StrToFloat, LoadImmFloat 1, Add, SetCurVarCreate %x, "
       "SaveVarFloat, FloatToNone"},
      {"%x = %a ? 1 : 2;",
       "SetCurVar %a, LoadVarFloat, JumpIfFloatFalse @9, LoadImmInt 1, Jump @11, LoadImmInt 2, SetCurVarCreate %x, "
       "SaveVarInt, IntToNone"},
      {"%x = %a == 1 ? \"y\" : %b;",
       "LoadImmFloat 1, SetCurVar %a, LoadVarFloat, CmpEq, JumpIfFalse @12, LoadImmStr \"y\", Jump @15, SetCurVar %b, "
       "LoadVarStr, SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%a++;", "LoadImmFloat 1, SetCurVarCreate %a, LoadVarFloat, Add, SaveVarFloat, FloatToNone"},
      {"%a |= 4;", "LoadImmInt 4, SetCurVarCreate %a, LoadVarInt, BitOr, SaveVarInt, IntToNone"},
      {"%a[1] <<= 2;",
       "LoadImmInt 2, LoadImmIdent %a, AdvanceStr, LoadImmStr \"1\", RewindStr, SetCurVarArrayCreate, LoadVarInt, "
       "ShiftLeft, SaveVarInt, IntToNone"},
   };
   expectListings(cases);
}

// Field values are saved as strings, and the value is evaluated before the object. AdvanceStr
// therefore protects the value while the object expression uses the string buffer. A compound
// assignment such as += works on floats and needs no such step.
TEST_F(CodeGen, FieldsCallsAndObjects)
{
   // CreateObject lists the parent's name, blank if there is none, then three flags set here by
   // datablock, by a bracketed internal name and by newmsg, then a jump target. The target lies
   // just past that object's own EndObject: 28 for the single object, 37 for the nested one.
   // AddObject and EndObject carry 1 for the outermost object and 0 for a nested one, and
   // AddObject comes after the object's fields but before its children.
   const ListingCase cases[] = {
      {"%x = %o.f;",
       "SetCurVar %o, LoadVarStr, SetCurObject, SetCurField f, LoadFieldStr, SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%x = %o.f[1];",
       "LoadImmStr \"1\", AdvanceStr, SetCurVar %o, LoadVarStr, SetCurObject, SetCurField f, TerminateRewindStr, "
       "SetCurFieldArray, LoadFieldStr, SetCurVarCreate %x, SaveVarStr, StrToNone"},
      {"%o.f = 2;",
       "LoadImmStr \"2\", AdvanceStr, SetCurVar %o, LoadVarStr, SetCurObject, SetCurField f, TerminateRewindStr, "
       "SaveFieldStr, StrToNone"},
      {"%o.f[1] = 2;",
       "LoadImmStr \"2\", AdvanceStr, LoadImmStr \"1\", AdvanceStr, SetCurVar %o, LoadVarStr, SetCurObject, "
       "SetCurField f, TerminateRewindStr, SetCurFieldArray, TerminateRewindStr, SaveFieldStr, StrToNone"},
      // The brace form assigns only its first value.
      {"%o.f = {1, 2};",
       "LoadImmStr \"1\", AdvanceStr, SetCurVar %o, LoadVarStr, SetCurObject, SetCurField f, TerminateRewindStr, "
       "SaveFieldStr, StrToNone"},
      {"%o.f += 2;",
       "LoadImmFloat 2, SetCurVar %o, LoadVarStr, SetCurObject, SetCurField f, LoadFieldFloat, Add, SaveFieldFloat, "
       "FloatToNone"},
      {"%x = %o->kid;",
       "SetCurVar %o, LoadVarStr, SetCurObject, LoadImmIdent kid, InternalLookup 0, SetCurVarCreate %x, SaveVarInt, "
       "IntToNone"},
      {"%x = %o-->kid;",
       "SetCurVar %o, LoadVarStr, SetCurObject, LoadImmIdent kid, InternalLookup 1, SetCurVarCreate %x, SaveVarInt, "
       "IntToNone"},
      {"%o.m(1);", "PushFrame, SetCurVar %o, LoadVarStr, Push, LoadImmStr \"1\", Push, CallFunc m - 1, StrToNone"},
      {"Parent::m(%this);", "PushFrame, SetCurVar %this, LoadVarStr, Push, CallFunc m parent 2, StrToNone"},
      {"Ns::f();", "PushFrame, CallFuncResolve f ns 0, StrToNone"},
      {"new ScriptObject(Obj) { a = 1; };",
       "LoadImmInt 0, PushFrame, LoadImmIdent scriptobject, Push, LoadImmIdent obj, Push, CreateObject  0 0 0 @28, "
       "LoadImmStr \"1\", AdvanceStr, SetCurObjectNew, SetCurField a, TerminateRewindStr, SaveFieldStr, StrToNone, "
       "AddObject 1, EndObject 1, IntToNone"},
      {"new SimSet(A) { new ScriptObject([B], 7); };",
       "LoadImmInt 0, PushFrame, LoadImmIdent simset, Push, LoadImmIdent a, Push, CreateObject  0 0 0 @39, AddObject 1, "
       "PushFrame, LoadImmIdent scriptobject, Push, LoadImmIdent b, Push, LoadImmStr \"7\", Push, "
       "CreateObject  0 1 0 @37, AddObject 0, EndObject 0, EndObject 1, IntToNone"},
      {"datablock Cls(Name : Par) { f = 1; };",
       "LoadImmInt 0, PushFrame, LoadImmIdent cls, Push, LoadImmIdent name, Push, CreateObject par 1 0 0 @28, "
       "LoadImmStr \"1\", AdvanceStr, SetCurObjectNew, SetCurField f, TerminateRewindStr, SaveFieldStr, StrToNone, "
       "AddObject 1, EndObject 1, IntToNone"},
      {"%m = newmsg Msg();",
       "LoadImmInt 0, PushFrame, LoadImmIdent msg, Push, LoadImmStr \"\", Push, CreateObject  0 0 1 @19, AddObject 1, "
       "EndObject 1, SetCurVarCreate %m, SaveVarInt, IntToNone"},
   };
   expectListings(cases);
}

// Fixes the layout of branches and loops. A while or for loop compiles its test twice, once ahead
// of the body to skip it and once behind it to repeat it, so each pass through the loop takes one
// conditional jump.
TEST_F(CodeGen, Statements)
{
   // In the while case the first test fills words 0 to 7, the body 8 to 15 and the second test 16
   // to 23, hence the exit at 24 and the jump back to 8. A for loop without a test loads the
   // constant 1. A switch compiles its expression again for each case, and a matched body jumps
   // past the rest, so cases do not fall through. FuncDecl lists name, namespace, package, a flag
   // that is 0 for the empty body, the end ip, then the argument count and names.
   const ListingCase cases[] = {
      {"if (%a) foo(); else bar();",
       "SetCurVar %a, LoadVarFloat, JumpIfFloatFalse @13, PushFrame, CallFuncResolve foo - 0, StrToNone, Jump @19, "
       "PushFrame, CallFuncResolve bar - 0, StrToNone"},
      {"if (%a == 1) foo();",
       "LoadImmFloat 1, SetCurVar %a, LoadVarFloat, CmpEq, JumpIfFalse @14, PushFrame, CallFuncResolve foo - 0, "
       "StrToNone"},
      {"while (%i < 3) %i++;",
       "LoadImmFloat 3, SetCurVar %i, LoadVarFloat, CmpLess, JumpIfFalse @24, LoadImmFloat 1, SetCurVarCreate %i, "
       "LoadVarFloat, Add, SaveVarFloat, FloatToNone, LoadImmFloat 3, SetCurVar %i, LoadVarFloat, CmpLess, "
       "JumpIfTrue @8"},
      // A for-loop's continue runs the end-of-loop expression first.
      {"for (%i = 0; %i < 3; %i++) continue;",
       "LoadImmInt 0, SetCurVarCreate %i, SaveVarInt, IntToNone, LoadImmFloat 3, SetCurVar %i, LoadVarFloat, CmpLess, "
       "JumpIfFalse @32, Jump @16, LoadImmFloat 1, SetCurVarCreate %i, LoadVarFloat, Add, SaveVarFloat, FloatToNone, "
       "LoadImmFloat 3, SetCurVar %i, LoadVarFloat, CmpLess, JumpIfTrue @14"},
      // A do-loop's continue goes to the test, its break past the loop.
      {"do { continue; break; } while (%a)", "Jump @4, Jump @9, SetCurVar %a, LoadVarFloat, JumpIfFloatTrue @0"},
      {"for (;;) break;", "LoadImmInt 1, JumpIfFalse @10, Jump @10, LoadImmInt 1, JumpIfTrue @4"},
      // A break inside a switch inside a loop leaves the loop.
      {"while (1) switch (%x) { case 1: break; }",
       "LoadImmInt 1, JumpIfFalse @18, LoadImmFloat 1, SetCurVar %x, LoadVarFloat, CmpEq, JumpIfFalse @14, Jump @18, "
       "LoadImmInt 1, JumpIfTrue @4"},
      // A numeric switch compares floats, so the case "1.0" is the same constant as 1.
      {"switch (%x) { case 1: a(); case \"1.0\": b(); default: c(); }",
       "LoadImmFloat 1, SetCurVar %x, LoadVarFloat, CmpEq, JumpIfFalse @16, PushFrame, CallFuncResolve a - 0, StrToNone, "
       "Jump @38, LoadImmFloat 1, SetCurVar %x, LoadVarFloat, CmpEq, JumpIfFalse @32, PushFrame, "
       "CallFuncResolve b - 0, StrToNone, Jump @38, PushFrame, CallFuncResolve c - 0, StrToNone"},
      {"switch$ (%x) { case \"a\": f(); }",
       "SetCurVar %x, LoadVarStr, AdvanceStrNul, LoadImmStr \"a\", CompareStr, JumpIfFalse @15, PushFrame, "
       "CallFuncResolve f - 0, StrToNone"},
      {"function Ns::f(%a, %b) { return %a; }",
       "FuncDecl f ns - 1 @14 2 %a %b, SetCurVar %a, LoadVarStr, Return, Return"},
      {"package P { function f() {} };", "FuncDecl f - p 0 @8 0, Return"},
   };
   expectListings(cases);
}

// Scripts can observe this order through the side effects of calls, so changing it changes what
// they do. Arithmetic and comparison evaluate the right operand first; concatenation goes left to
// right because it appends to one string buffer.
TEST_F(CodeGen, EvaluationOrderOfOperands)
{
   const ListingCase cases[] = {
      // The right call of a sum runs first.
      {"%x = a() + b();",
       "PushFrame, CallFuncResolve b - 0, StrToFloat, PushFrame, CallFuncResolve a - 0, StrToFloat, Add, "
       "SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
      // The left call of a concatenation runs first.
      {"%x = a() @ b();",
       "PushFrame, CallFuncResolve a - 0, AdvanceStr, PushFrame, CallFuncResolve b - 0, RewindStr, SetCurVarCreate %x, "
       "SaveVarStr, StrToNone"},
      // The right call of an equality test runs first.
      {"%x = a() == b();",
       "PushFrame, CallFuncResolve b - 0, StrToFloat, PushFrame, CallFuncResolve a - 0, StrToFloat, CmpEq, "
       "SetCurVarCreate %x, SaveVarInt, IntToNone"},
      // A method call's object expression is its first argument.
      {"o(1).m(p());",
       "PushFrame, PushFrame, LoadImmStr \"1\", Push, CallFuncResolve o - 0, Push, PushFrame, CallFuncResolve p - 0, "
       "Push, CallFunc m - 1, StrToNone"},
   };
   expectListings(cases);
}

// Constants inside a function body go to the function tables and those outside to the global ones,
// while identifiers go to the global strings wherever they occur.
TEST_F(CodeGen, FunctionsUseTheirOwnConstantTables)
{
   // The same number appears in both places on purpose: inside f it is needed as a float, outside
   // it is joined to a text and so stored as the string "2.5".
   CodeTest::Captured code = CodeTest::compileInMemory("function f() { %y = 2.5; return \"in\"; } %x = 2.5 @ \"out\";");
   ASSERT_TRUE(code.compiled);
   ASSERT_EQ(code.functionFloats.size(), 1u);
   EXPECT_EQ(code.functionFloats[0], 2.5);
   EXPECT_NE(code.functionStrings.find("in"), std::string::npos);
   EXPECT_EQ(code.functionStrings.find("out"), std::string::npos);
   EXPECT_NE(code.globalStrings.find("out"), std::string::npos);
   EXPECT_NE(code.globalStrings.find("2.5"), std::string::npos);
   // Identifiers are added to the global strings.
   EXPECT_NE(code.globalStrings.find("%y"), std::string::npos);
   // The 2.5 outside the function is used as text alone, and the one inside belongs to the
   // function's table, so nothing is left for the global floats.
   EXPECT_TRUE(code.globalFloats.empty());
   // Shows two Returns for f: one from the return statement at ip 15 and the one that closes every
   // body at 16, which puts the end of the declaration at 17. The last Return ends the script.
   EXPECT_EQ(CodeTest::listing(code),
             "FuncDecl f - - 1 @17 0, LoadImmFloat 2.5, SetCurVarCreate %y, SaveVarFloat, FloatToNone, "
             "LoadImmStr \"in\", Return, Return, LoadImmStr \"2.5\", AdvanceStr, LoadImmStr \"out\", RewindStr, "
             "SetCurVarCreate %x, SaveVarStr, StrToNone, Return");
}

// Checks sharing of constants first through compiled scripts and then by calling the tables
// directly, where the exact offsets can be followed.
TEST_F(CodeGen, ConstantTables)
{
   // Equal constants share one entry.
   CodeTest::Captured code = CodeTest::compileInMemory("%a = 1.5; %b = 1.5; %c = \"s\" @ \"s\"; %d = 'S' @ \"S\";");
   ASSERT_TRUE(code.compiled);
   EXPECT_EQ(code.globalFloats.size(), 1u);
   std::string strings = code.globalStrings;
   // Equal first and last positions mean the letter occurs once, so both "s" constants share an
   // entry. The search depends on no other text in the script containing a lowercase s.
   EXPECT_EQ(strings.find("s"), strings.rfind("s"));
   // A tagged entry and an untagged one of the same text are separate.
   EXPECT_NE(strings.find("S"), strings.rfind("S"));

   // A tagged string of one character still takes 7 bytes of its table.
   code = CodeTest::compileInMemory("echo('x', \"y\");");
   ASSERT_TRUE(code.compiled);
   EXPECT_EQ(CodeTest::listing(code), "PushFrame, TagToStr \"x\", Push, LoadImmStr \"y\", Push, "
                                      "CallFuncResolve echo - 0, StrToNone, Return");
   // Word 2 is the operand of TagToStr and word 5 that of LoadImmStr. The tagged "x" fills bytes 0
   // to 6, so "y" starts at 7.
   EXPECT_EQ(code.code[2], 0u);
   EXPECT_EQ(code.code[5], 7u);
   // The length is passed explicitly because the text holds NUL bytes, at which a plain literal
   // would be cut off.
   EXPECT_EQ(code.globalStrings.substr(0, 9), std::string("x\0\0\0\0\0\0y\0", 9));

   // The string table compares with or without case as asked; the float table exactly.
   resetTables();
   CompilerStringTable& table = getGlobalStringTable();
   // add returns a byte offset, not an entry number. "Foo" and its NUL take bytes 0 to 3, so "foo"
   // lands at 4.
   EXPECT_EQ(table.add("Foo"), 0u);
   EXPECT_EQ(table.add("foo"), 4u);
   // A lookup without case returns the earliest match, here "Foo" at 0 and not "foo" at 4.
   EXPECT_EQ(table.add("FOO", false), 0u);
   // The third argument marks the entry as tagged. It reserves bytes 8 to 14, so the next text
   // starts at 15, and the untagged lookup that follows still finds 0.
   EXPECT_EQ(table.add("Foo", true, true), 8u);
   EXPECT_EQ(table.add("Foo"), 0u);
   // Numbers are stored as their text: "-12" takes 4 bytes from 15 and "0.25" takes 5 from 19,
   // which makes the total 24.
   EXPECT_EQ(table.addIntString(-12), 15u);
   EXPECT_EQ(table.addFloatString(0.25), 19u);
   EXPECT_EQ(table.getTotalSize(), 24u);
   char* built = table.build();
   // In \0000.25 an octal escape reads at most three digits, so \000 is the NUL after "-12" and
   // the next 0 begins "0.25". A shorter escape would swallow digits of the number.
   EXPECT_EQ(std::string(built, 24), std::string("Foo\0foo\0Foo\0\0\0\0-12\0000.25\0", 24));
   // The caller owns the block that build returns and must release it with Memory::free.
   Memory::free(built);
   CompilerFloatTable& floats = getGlobalFloatTable();
   // Unlike the string table, the float table returns the entry's index, so the second value gets
   // 1.
   EXPECT_EQ(floats.add(1.0), 0u);
   EXPECT_EQ(floats.add(1.0000001), 1u);
   EXPECT_EQ(floats.add(1.0), 0u);
   resetTables();
   // References obtained before a reset still refer to the live, now empty tables.
   EXPECT_EQ(table.getTotalSize(), 0u);
   EXPECT_EQ(floats.getCount(), 0u);
   arenaFree();
}

// Guards the lookup structures as they grow: an entry lost on the way would be added a second time
// and come back with a new offset or index.
TEST_F(CodeGen, ConstantTablesFindEveryEntryWhenLarge)
{
   // Far more entries than the tables start with room for: every one is found again, in
   // either case where asked, and the tables keep the order entries were added in.
   resetTables();
   CompilerStringTable& table = getGlobalStringTable();
   CompilerFloatTable& floats = getGlobalFloatTable();
   const U32 count = 20000;
   std::vector<U32> offsets;
   for (U32 i = 0; i < count; i++)
   {
      std::string text = "Name" + std::to_string(i);
      offsets.push_back(table.add(text.c_str()));
      // Adding a half keeps the values distinct and exactly representable, so the returned index
      // must equal the loop counter.
      EXPECT_EQ(floats.add(F64(i) + 0.5), i);
   }
   for (U32 i = 0; i < count; i++)
   {
      std::string upper = "NAME" + std::to_string(i);
      // ASSERT stops at the first wrong entry, where EXPECT could print thousands of failures with
      // the same cause.
      ASSERT_EQ(table.add(upper.c_str(), false), offsets[i]) << i;
      ASSERT_EQ(floats.add(F64(i) + 0.5), i) << i;
   }
   EXPECT_EQ(floats.getCount(), count);
   // The last entry plus its 9 characters and NUL must end the table, which also proves that the
   // second round of lookups added nothing.
   EXPECT_EQ(offsets.back() + strlen("Name19999") + 1, table.getTotalSize());

   // 0 and -0 are equal values; NaN equals nothing, so each is an entry of its own.
   U32 zero = floats.add(0.0);
   EXPECT_EQ(floats.add(-0.0), zero);
   U32 nan = floats.add(std::nan(""));
   // The table has to compare by value for this to hold; comparing bits would merge the two NaNs
   // and separate 0 from -0.
   EXPECT_NE(floats.add(std::nan("")), nan);
   resetTables();
   arenaFree();
}

// addLasting stores the pointer instead of a copy, so the text must stay alive and unchanged until
// build has run. Its entries share offsets and lookups with those made by add.
TEST_F(CodeGen, TextsKeptByPointerAndCopiedOnesBuildOneTable)
{
   // Copied texts, texts kept by pointer (tagged or not) and the caller's words, in one table
   // built in the order the entries were added.
   resetTables();
   CompilerStringTable& table = getGlobalStringTable();
   std::string kept = "a text kept by pointer";
   EXPECT_EQ(table.add("%x"), 0u);
   // The kept text has 22 characters and a NUL, so it spans 3 to 25. The tagged "t" then takes 7
   // bytes from 26, and the untagged "t" is a separate entry at 33.
   EXPECT_EQ(table.addLasting(kept.c_str()), 3u);
   EXPECT_EQ(table.addLasting("t", true, true), 26u);
   EXPECT_EQ(table.add("t"), 33u);
   // A word for a copied entry, found again without case, and for one kept by pointer.
   U32* word = nullptr;
   // This overload also hands out a word that belongs to the entry and starts at zero, where the
   // caller can keep a value of its own. "%X" reaches the entry made for "%x", although add gave
   // it no word to return.
   EXPECT_EQ(table.addLasting("%X", false, word), 0u);
   ASSERT_NE(word, nullptr);
   EXPECT_EQ(*word, 0u);
   *word = 5;
   EXPECT_EQ(table.addLasting("%y", false, word), 35u);
   EXPECT_EQ(*word, 0u);
   *word = 6;
   // Finding an entry again must return the word with the value written earlier, whichever case
   // the name is spelled in.
   EXPECT_EQ(table.addLasting("%x", false, word), 0u);
   EXPECT_EQ(*word, 5u);
   EXPECT_EQ(table.addLasting("%Y", false, word), 35u);
   EXPECT_EQ(*word, 6u);
   EXPECT_EQ(table.getTotalSize(), 38u);
   char* built = table.build();
   EXPECT_EQ(std::string(built, 38), std::string("%x\0a text kept by pointer\0t\0\0\0\0\0\0t\0%y\0", 38));
   Memory::free(built);
   // build leaves the table empty, so sizes have to be read before it is called.
   EXPECT_EQ(table.getTotalSize(), 0u);
   resetTables();
   arenaFree();
}

// add takes an identifier's string offset and the ip where it is used. getFileWords flattens these
// uses into the word layout checked below.
TEST_F(CodeGen, IdentifierTableGroupsByNameNewestFirst)
{
   IdentTable table;
   table.add(10, 1);
   table.add(20, 3);
   table.add(10, 5);
   table.add(10, 7);
   table.add(30, 9);
   table.add(20, 11);
   Vector<U32> words = table.getFileWords();
   // Newest group first; each group its first ip, then the later ones newest first.
   const U32 expected[] = {3, 30, 1, 9, 20, 2, 3, 11, 10, 3, 1, 7, 5};
   ASSERT_EQ(words.size(), arrayLength(expected));
   for (U32 i = 0; i < words.size(); i++)
      EXPECT_EQ(words[i], expected[i]) << i;
}

// An if statement records its own line besides those of the statements in its body, and a function
// declaration adds an entry after those of its body.
TEST_F(CodeGen, LineBreaksFollowStatements)
{
   CodeTest::Captured code = CodeTest::compileInMemory("%a = 1;\n\nif (%a)\n{\n   f();\n}\nfunction g()\n{\n   "
                                                        "return;\n}\n%b = 2;");
   ASSERT_TRUE(code.compiled);
   ASSERT_EQ(code.lines.size(), 6u);
   const U32 lines[] = {1, 3, 5, 9};
   for (U32 i = 0; i < arrayLength(lines); i++)
      EXPECT_EQ(code.lines[i], lines[i]) << i;
   // The declaration's line is that of its end.
   EXPECT_GE(code.lines[4], 10u);
   EXPECT_EQ(code.lines[5], 11u);
   // Strictly rising ips mean that no two entries claim the same word, so an ip leads to a single
   // line.
   for (U32 i = 1; i < code.lineIps.size(); i++)
      EXPECT_LT(code.lineIps[i - 1], code.lineIps[i]);
   // The declaration's own entry is at its final return.
   EXPECT_EQ(code.code[code.lineIps[4]], OpReturn);
}

// Checks which constructs warn, with the file name and line, and that such scripts still compile.
TEST_F(CodeGen, CompileTimeWarnings)
{
   struct Case
   {
      const char* source;
      const char* warning; // or null for none
      // Null leaves the code unchecked, while an empty string requires that the statement produce
      // no words at all.
      const char* code;
   };
   // The third row shows that a loop which has already closed does not count for a later break. A
   // text used as a number warns when it converts to 0, even "0" itself, but "true" and "false" in
   // either case are accepted as 1 and 0.
   const Case cases[] = {
      {"break;", "test.cs (1): break outside of loop... ignoring.", ""},
      {"\ncontinue;", "test.cs (2): continue outside of loop... ignoring.", ""},
      {"function f() { while (1) {} break; }", "test.cs (1): break outside of loop... ignoring.", nullptr},
      {"%x = 1 + \"abc\";", "test.cs (1): string always evaluates to 0.",
       "LoadImmFloat 0, LoadImmFloat 1, Add, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
      {"%x = 1 + abc;", "test.cs (1): string always evaluates to 0.", nullptr},
      {"%x = 1 + \"0\";", "test.cs (1): string always evaluates to 0.", nullptr},
      {"%x = 1 + %y;", nullptr, nullptr},
      {"%x = \"TRUE\" + \"false\";", nullptr,
       "LoadImmFloat 0, LoadImmFloat 1, Add, SetCurVarCreate %x, SaveVarFloat, FloatToNone"},
   };
   for (const Case& c : cases)
   {
      // Has to exist before the compilation so that it receives the warnings logged during it.
      ConsoleTest::Capture capture;
      CodeTest::Captured code = CodeTest::compileInMemory(c.source, "test.cs");
      ASSERT_TRUE(code.compiled) << c.source;
      bool warned = false;
      for (const ConsoleTest::Message& message : capture.messages)
         warned |= message.level == ConsoleLogEntry::Warning;
      if (c.warning)
         EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, c.warning)) << c.source;
      else
         EXPECT_FALSE(warned) << c.source;
      if (c.code)
      {
         // The range stops one word early to leave out the script's closing Return.
         EXPECT_EQ(CodeTest::listing(code, 0, U32(code.code.size() - 1)), c.code) << c.source;
      }
   }
   // A break that is ignored records no line break.
   EXPECT_TRUE(CodeTest::compileInMemory("break;").lines.empty());
}

// Builds the node by hand and runs both passes on it directly, without a parser.
TEST_F(CodeGen, CommaStringAsNumberWarns)
{
   // The grammar only compiles indices for strings; the node itself converts with a warning.
   ConsoleTest::Capture capture;
   resetTables();
   // No text is scanned; the call supplies the file name and line that the warning reports.
   Scanner::setScanBuffer("", "comma.cs");
   ExprNode* node = CommaCatExprNode::alloc(IntNode::alloc(1), IntNode::alloc(2));
   U32 size = node->precompile(TypeReqInt);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                "comma.cs (1): converting comma string to a number... probably wrong."));
   std::vector<U32> code(size);
   // compile returns the ip after the last word written. Starting from 0, that must equal the size
   // which precompile announced and the buffer was allocated for.
   EXPECT_EQ(node->compile(code.data(), 0, TypeReqInt), size);
   EXPECT_EQ(code.back(), U32(OpStrToInt));
   arenaFree();
}

// The emit pass writes into a buffer sized by the first pass, so a difference would overrun it or
// leave words unset. Statements are checked one at a time first, which narrows a mismatch down,
// and then each script is compiled as a whole.
TEST_F(CodeGen, SizePassEqualsEmitPass)
{
   // The scripts above come first, so an index below arrayLength(kScripts) marks one that must
   // parse without errors.
   std::vector<std::string> scripts(std::begin(kScripts), std::end(kScripts));
   for (const auto& entry :
        std::filesystem::directory_iterator(std::string(QUORREL_TEST_DATA) + "/../fuzz/corpus/scriptParser"))
      scripts.push_back(ConsoleTest::readFile(entry.path().string()));

   const TypeReq requests[] = {TypeReqNone, TypeReqInt, TypeReqFloat, TypeReqString};
   for (U32 i = 0; i < scripts.size(); i++)
   {
      const std::string& script = scripts[i];
      // Scanner and parser keep their state between scripts, so the error flag and the statement
      // list are cleared before each parse.
      Scanner::clearSyntaxError();
      Parser::resetRootList();
      Scanner::setScanBuffer(script.c_str(), "corpus.cs");
      Scanner::restart();
      Parser::parse();
      // The scripts of this file are all sound; the corpus holds broken ones too.
      if (i < arrayLength(kScripts))
      {
         EXPECT_FALSE(Scanner::hadSyntaxError()) << script;
      }
      // Every statement, and every expression statement under every request.
      for (StmtNode* stmt = Parser::getRootList(); stmt; stmt = stmt->next)
      {
         resetTables();
         U32 size = stmt->precompileStmt(1);
         // One word more than needed, filled with a marker: if the emit pass writes a word too
         // many, the marker at code[size] is overwritten and the check below fails.
         std::vector<U32> code(size + 1, 0xdeadbeef);
         LineBreakTable pairs;
         setBreakLineStorage(&pairs);
         EXPECT_EQ(stmt->compileStmt(code.data(), 0, 1, 1), size) << script;
         EXPECT_EQ(code[size], 0xdeadbeefu) << script;
         // Statements such as if or while are not expressions and take no type request, so the
         // cast leaves them out.
         if (ExprNode* expr = dynamic_cast<ExprNode*>(stmt))
            for (TypeReq request : requests)
            {
               // The size depends on the requested type, because conversions add words, so the
               // size pass runs again for each request right before its emit pass.
               U32 exprSize = expr->precompile(request);
               std::vector<U32> exprCode(exprSize + 1, 0xdeadbeef);
               EXPECT_EQ(expr->compile(exprCode.data(), 0, request), exprSize) << script << " request " << request;
               EXPECT_EQ(exprCode[exprSize], 0xdeadbeefu) << script;
            }
         // pairs lives for one turn of the loop, so the stored pointer is cleared before it
         // dangles.
         setBreakLineStorage(nullptr);
      }
      // Read now because the compilation below parses again and replaces this state. A script
      // without statements, such as the empty one, is not required to compile.
      const bool parsedStatements = !Scanner::hadSyntaxError() && Parser::getRootList();
      arenaFree();

      // The whole script compiles without a mismatch, and its code verifies.
      ConsoleTest::Capture capture;
      CodeTest::Captured code = CodeTest::compileInMemory(script);
      for (const ConsoleTest::Message& message : capture.messages)
         EXPECT_EQ(message.text.find("mismatch"), std::string::npos) << script;
      if (parsedStatements)
      {
         EXPECT_TRUE(code.compiled) << script;
      }
   }
}

// Covers two separate limits: the depth of the tree that the compiler can walk, and the stack that
// the finished code would need.
TEST_F(CodeGen, DeepTreesFailCleanly)
{
   // A long flat sum nests its left operands; the code generator stops before the stack runs
   // out and the compilation fails with an error.
   std::string text = "%x = 1";
   for (int i = 0; i < 200000; i++)
      text += "+1";
   text += ";";
   ConsoleTest::Capture capture;
   CodeTest::Captured code = CodeTest::compileInMemory(text, "deep.cs");
   EXPECT_FALSE(code.compiled);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "deep.cs (1): script nested too deeply to compile."));

   // A shallower one compiles, but would need more float stack than the interpreter has.
   text = "%x = 1";
   // The right operand is loaded first, so each level leaves its constant waiting while the left
   // side is evaluated. With 1100 additions, 1101 floats are on the stack before the first Add
   // runs.
   for (int i = 0; i < 1100; i++)
      text += "+1";
   text += ";";
   ConsoleTest::Capture capture2;
   code = CodeTest::compileInMemory(text, "wide.cs");
   EXPECT_FALSE(code.compiled);
   bool refused = false;
   for (const ConsoleTest::Message& message : capture2.messages)
      refused |= message.text.find("goes beyond the interpreter's stacks") != std::string::npos;
   EXPECT_TRUE(refused);
}
