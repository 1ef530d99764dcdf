// Statements that read and store several fields through one variable ('%o.x = %o.x + %o.vx'):
// the accesses after the first take what it found, and every case where that would be wrong
// (another object, the variable reassigned or the object deleted between them, fields that are
// missing, static, emptied or hold texts, a choice between two fields, a statement over several
// lines) gives the results and warnings the interpreter has always given.
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/compiler/debugHooks.h"
#include "console/console.h"
#include "console/interpreter/interpreterTestSupport.h"

namespace
{
using Level = ConsoleLogEntry::Level;

class FieldAccessChains : public InterpreterTest
{
};

struct ChainCase
{
   const char* script;
   const char* result;
};

// Each case's script and result, as the interpreter gave them before accesses were chained.
const std::vector<ChainCase> kCases = {
      // the benchmark's three statements
      {R"(%o = new ScriptObject() { x = 1; y = 2; speed = 3; }; %o.x = (%o.x + %o.speed) % 1000; %o.y = (%o.y + %o.x) % 997; %o.speed = (%o.speed * 3 + 5) % 11 + 1; %r = %o.x SPC %o.y SPC %o.speed; %o.delete(); return %r;)",
       "4 6 4"},
      // an object named by its name
      {R"(%o = new ScriptObject(ChainNamed) { x = 3; y = 4; }; %n = "ChainNamed"; %n.x = %n.x + %n.y; %r = ChainNamed.x SPC %n.x; %o.delete(); return %r;)",
       "7 7"},
      // a number naming no object
      {R"(%q = 99999; %q.x = %q.x + %q.y; return %q.x SPC %q;)",
       "99999 99999"},
      // a missing variable
      {R"(%missing.x = %missing.x + %missing.y; return %missing.x @ "|" @ %missing;)",
       "|"},
      // fields made by the statement
      {R"(%o = new ScriptObject(); %o.z = %o.z + 1; %o.w = %o.w + %o.w; %r = %o.z @ "|" @ %o.w @ "|"; %o.delete(); return %r;)",
       "1|0|"},
      // a fractional result
      {R"(%o = new ScriptObject() { x = 4; }; %o.x = %o.x + 0.5; %a = %o.x; %o.x = %o.x * 2 + %o.x; %r = %a SPC %o.x; %o.delete(); return %r;)",
       "4.5 13.5"},
      // an emptied field and a text
      {R"(%o = new ScriptObject() { x = 4; y = 2; }; %o.x = ""; %o.x = %o.x + %o.y; %a = %o.x; %o.y = "abc"; %o.x = %o.y + %o.x; %r = %a SPC %o.x SPC %o.y; %o.delete(); return %r;)",
       "2 2 abc"},
      // texts read as numbers
      {R"(%o = new ScriptObject() { x = 6; y = "007"; }; %o.x = %o.y * 1 + %o.x; %a = %o.x; %o.y = "1e3"; %o.x = %o.y + %o.x; %r = %a SPC %o.x; %o.delete(); return %r;)",
       "13 1013"},
      // another object and a choice between fields
      {R"(%o = new ScriptObject() { x = 1; y = 2; z = 3; }; %p = new ScriptObject() { x = 10; }; %o.x = %p.x + %o.y; %a = %o.x; %c = 1; %o.x = (%c ? %o.y : %o.z) + %o.x; %b = %o.x; %c = 0; %o.x = (%c ? %o.y : %o.z) + %o.x; %r = %a SPC %b SPC %o.x; %o.delete(); %p.delete(); return %r;)",
       "12 14 17"},
      // letter case and static fields
      {R"(%o = new ScriptObject() { x = 5; }; %o.X = %o.x + %o.X; %o.internalName = %o.internalName + %o.x; %a = %o.internalName; %o.x = %o.canSaveDynamicFields + %o.x; %o.canSaveDynamicFields = %o.canSaveDynamicFields * 0; %r = %a SPC %o.x SPC %o.canSaveDynamicFields; %o.delete(); return %r;)",
       "10 11 0"},
      // a global
      {R"($chain = new ScriptObject() { x = 1; y = 2; }; $chain.x = $chain.x + $chain.y; %r = $chain.x; $chain.delete(); return %r;)",
       "3"},
      // the variable reassigned between
      {R"(%o = new ScriptObject() { x = 1; }; %p = new ScriptObject() { x = 20; }; %q = %o; %o.x = (%o = %p) * 0 + %o.x; %r = (%o == %p) SPC %o.x SPC %q.x; %o.delete(); %q.delete(); return %r;)",
       "1 1 1"},
      // an object deleted between
      {R"(%o = new ScriptObject() { x = 1; }; %t = new ScriptObject() { x = 5; }; %o.x = %t.delete() + %o.x; %a = %o.x; %o = %t; %o.x = %o.x + %o.x; %r = %a @ "|" @ (%o.x == %t * 2); return %r;)",
       "1|1"},
      // range ends, -0 and infinity
      {R"(%o = new ScriptObject() { x = 2147483647; }; %o.x = %o.x + %o.x; %a = %o.x; %o.x = -0; %o.x = %o.x * -1 + %o.x; %b = %o.x; %o.x = 5 / 0; %o.x = %o.x + %o.x; %r = %a SPC %b SPC %o.x; %o.delete(); return %r;)",
       "4294967294 0 inf"},
      // modulo by 0, an indexed field, a nested store
      {R"(%o = new ScriptObject() { x = 5; y = 2; }; %o.x = %o.x % 0 + %o.x; %o.x[1] = 4; %o.x = %o.x[1] + %o.x; %a = %o.x SPC %o.x1; %o.x = (%o.y = 3) + %o.x; %r = %a SPC %o.x SPC %o.y SPC (%o.x @ %o.y); %o.delete(); return %r;)",
       "9 4 12 3 123"},
      // components of a vector's text
      {R"(%v = "1 2 3"; %v.x = %v.y + %v.z; %o = new ScriptObject() { x = 1; pos = "1 2 3"; }; %o.x = %o.pos + %o.x; %r = %v SPC %o.x; %o.delete(); return %r;)",
       "5 2 3 2"},
      // a loop
      {R"(%p = new ScriptObject() { x = 1; y = 2; }; for (%i = 0; %i < 5; %i++) { %p.x = (%p.x + %p.y) % 13; %p.y = %p.y * 2 % 7 + %p.x; } %r = %p.x SPC %p.y; %p.delete(); return %r;)",
       "6 9"},
      // a deleted object's id
      {R"(%p = new ScriptObject() { x = 1; y = 2; }; %p.delete(); %p.x = %p.x + %p.y; return (%p.x == %p) @ "|" @ %p.y @ "|";)",
       "1||"},
      // another object's field, on one of two paths into the store
      {R"(%o = new ScriptObject() { x = 1; z = 5; }; %p = new ScriptObject() { x = 2; y = 7; }; %c = 1; %o.x = (%c ? %p.y : %o.z) + 1; %a = %o.x SPC %p.x; %c = 0; %o.x = (%c ? %p.y : %o.z) + 1; %r = %a SPC %o.x SPC %p.x; %o.delete(); %p.delete(); return %r;)",
       "8 2 6 2"},
      // a statement over three lines
      {R"(%o = new ScriptObject() { x = 7; y = 1; }; %o.x = %o.x +
   %o.y; %o.y = %o.x *
   %o.y + %o.y; %r = %o.x SPC %o.y; %o.delete(); return %r;)",
       "8 9"},
};
} // namespace

TEST_F(FieldAccessChains, StatementsThroughOneVariableKeepTheirResults)
{
   for (const ChainCase& c : kCases)
      EXPECT_EQ(run(c.script), c.result) << c.script;
}

TEST_F(FieldAccessChains, StatementsThroughOneVariableKeepTheirResultsInFunctions)
{
   // The same scripts as function bodies, whose locals live in the run's slots.
   for (size_t i = 0; i < kCases.size(); i++)
   {
      std::string name = "fieldChainCase" + std::to_string(i);
      std::string script = "function " + name + "() {\n" + kCases[i].script + "\n}\nreturn " + name + "();";
      EXPECT_EQ(run(script), kCases[i].result) << kCases[i].script;
   }
}

TEST_F(FieldAccessChains, AMissingVariableIsReportedAtEveryAccess)
{
   run("$Con::warnUndefinedVariables = 1;"
       "function fieldChainWarnings() { %missing.x = %missing.x + %missing.y; %o = 5; %o.x = %o.x + %missing.z; }"
       "fieldChainWarnings(); %missing.x = %missing.x + %missing.y; $Con::warnUndefinedVariables = 0;");
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %missing"), 7u);
}

namespace
{
// A debugger that stops at line 3 of every block and there makes $chainObject name the object
// $chainOther names.
void breakAtLineThree(CodeBlock* block)
{
   block->setBreakpoint(3);
}
void switchObjectAtBreak(CodeBlock*, U32)
{
   Con::setVariable("$chainObject", Con::getVariable("$chainOther"));
}
} // namespace

TEST_F(FieldAccessChains, AnAccessAfterABreakpointFindsItsObjectAgain)
{
   run("$chainFirst = new ScriptObject() { x = 1; }; $chainOther = new ScriptObject() { x = 100; };");
   DebugHooks saved = gDebugHooks;
   gDebugHooks.blockLoaded = breakAtLineThree;
   gDebugHooks.lineReached = switchObjectAtBreak;
   // The read on line 3 follows the store on line 2 through the same variable; the breakpoint
   // at line 3's start, between them, points the variable at the other object.
   std::string result = run("$chainObject = $chainFirst;\n"
                            "$chainObject.x = $chainObject.x + 1;\n"
                            "$chainObject.y = ($chainObject.x + 0) % 1000;\n"
                            "return $chainFirst.x SPC $chainFirst.y SPC $chainOther.y;",
                            "fieldChainBreak.cs");
   gDebugHooks = saved;
   run("$chainFirst.delete(); $chainOther.delete();");
   EXPECT_EQ(result, "2  100");
}
