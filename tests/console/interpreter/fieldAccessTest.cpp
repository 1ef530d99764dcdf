// Field reads and stores through a variable that holds an object's id: numbers stored in fields
// read back as the text the store wrote, numeric reads follow the text however it was written,
// static fields keep their types and checks, and the statements leave the same results.
#include <string>
#include <vector>

#include "console/consoleDictionary.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "sim/simBase.h"
#include "support/simFieldsTestClass.h"

namespace
{
using Level = ConsoleLogEntry::Level;

class FieldAccess : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      run("$fieldTest = new ScriptObject();");
      SimFieldsTestObject::modified.clear();
   }
   void TearDown() override
   {
      run("$fieldTest.delete();");
      InterpreterTest::TearDown();
   }

   SimObject* fieldTestObject() { return Sim::findObject(Con::getVariable("$fieldTest")); }
};
} // namespace

TEST_F(FieldAccess, NumbersStoredInFieldsReadBackAsTheirText)
{
   struct Case
   {
      const char* expression;
      const char* text;
   };
   const Case cases[] = {
      {"6 * 7", "42"},          {"10 % 4", "2"},        {"0 - 2147483647 - 1", "-2147483648"},
      {"0 * -1.0", "0"},        {"1 / 3", "0.333333"},  {"3000000000 * 1.0", "3000000000"},
      {"2.0000001 * 1", "2"},   {"2.5 * 1", "2.5"},     {"1 << 20", "1048576"},
      {"-7 % 3", "-1"},         {"1e20 * 1", "100000000000000000000"},
   };
   for (const Case& c : cases)
   {
      // The same value stored as a number, and as the text a join makes of it.
      std::string e = c.expression;
      std::string script = "%o = $fieldTest; %o.f = " + e + "; %o.g = \"\" @ (" + e +
                           "); return %o.f @ \"|\" @ %o.g @ \"|\" @ (%o.f + 0) @ \"|\" @ (%o.g + 0) @ \"|\" @ "
                           "(%o.f | 0) @ \"|\" @ (%o.g | 0);";
      std::string result = run(script);
      std::vector<std::string> parts;
      for (size_t start = 0;;)
      {
         size_t bar = result.find('|', start);
         parts.push_back(result.substr(start, bar - start));
         if (bar == std::string::npos)
            break;
         start = bar + 1;
      }
      ASSERT_EQ(parts.size(), 6u) << result;
      EXPECT_EQ(parts[0], c.text) << e;
      EXPECT_EQ(parts[0], parts[1]) << e;
      EXPECT_EQ(parts[2], parts[3]) << e;
      EXPECT_EQ(parts[4], parts[5]) << e;
   }
}

TEST_F(FieldAccess, NumbersStoredByScriptsReachEveryTextReader)
{
   run("%o = $fieldTest; %o.a = 6 * 7; %o.b = 0 * -1.0; %o.c = 0 - 2147483647 - 1; %o.d = 2.5 * 1; "
       "%o.e = 2147483647 * 1.0;");
   SimObject* object = fieldTestObject();
   ASSERT_NE(object, nullptr);
   const std::pair<const char*, const char*> expected[] = {
      {"a", "42"}, {"b", "0"}, {"c", "-2147483648"}, {"d", "2.5"}, {"e", "2147483647"}};
   for (const auto& field : expected)
   {
      EXPECT_STREQ(object->getDataField(StringTable::insert(field.first), nullptr), field.second) << field.first;
      EXPECT_EQ(run(std::string("return $fieldTest.getFieldValue(\"") + field.first + "\");"), field.second)
         << field.first;
   }
   // Non-fused reads: by the object's name expression and with an index made into the name.
   EXPECT_EQ(run("return $fieldTest.a + 1 @ \"|\" @ $fieldTest.c[\"\"] @ \"|\" @ ($fieldTest.e | 0);"),
             "43|-2147483648|2147483647");
}

TEST_F(FieldAccess, NumericReadsFollowTheTextHoweverItWasWritten)
{
   run("%o = $fieldTest; %o.f = 5 * 1; %o.n = %o.f + 1;");
   SimObject* object = fieldTestObject();
   ASSERT_NE(object, nullptr);
   object->setDataField(StringTable::insert("f"), nullptr, "12abc");
   std::vector<std::pair<std::string, std::string>> cases = {
      {"%o = $fieldTest; return %o.f + 1;", "13"},
      {"%o = $fieldTest; %o.f = 3 * 1; %o.f = \"2.5\"; return %o.f * 2 @ \"|\" @ (%o.f | 0);", "5|2"},
      {"%o = $fieldTest; %o.f = 3 * 1; %o.setFieldValue(\"f\", \"40\"); return %o.f + 2;", "42"},
      {"%o = $fieldTest; %o.f = 3 * 1; %o.f = \"\"; return (%o.f + 1) @ \"|\" @ %o.f;", "1|"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(c.first), c.second) << c.first;
   EXPECT_EQ(run("return $fieldTest.n;"), "6");
}

TEST_F(FieldAccess, CopiedObjectsKeepTheNumbersOfTheirFields)
{
   run("%t = new ScriptObject(FieldTemplate); %t.f = 8 * 1; %t.g = 2.5 * 1;");
   EXPECT_EQ(run("%c = new ScriptObject(FieldCopy : FieldTemplate); return %c.f + 1 @ \"|\" @ %c.g * 2 @ \"|\" @ "
                 "%c.f;"),
             "9|5|8");
   run("FieldCopy.delete(); FieldTemplate.delete();");
}

TEST_F(FieldAccess, TextStoresReachTheFieldHoweverTheTextIsMade)
{
   std::vector<std::pair<std::string, std::string>> cases = {
      {"%o = $fieldTest; %o.s = \"idle\"; return %o.s;", "idle"},
      {"%o = $fieldTest; %a = \"run\"; %o.s = %a @ \"ning\"; return %o.s;", "running"},
      // Both branches of a choice end at the store's first instruction.
      {"%o = $fieldTest; %r = \"\"; for (%k = 0; %k < 4; %k++) { %o.s = %k % 2 ? \"odd\" : %k * 1.5; %r = %r @ "
       "%o.s @ \",\"; } return %r;",
       "0,odd,3,odd,"},
      {"%o = $fieldTest; %o.s = \"12\"; return %o.s + 1;", "13"},
      {"%v = \"1 2 3\"; %v.y = \"k\"; return %v;", "1 k 3"},
      // An empty text removes the field.
      {"%o = $fieldTest; %o.s = \"x\"; %o.t = \"y\"; %o.s = \"\"; return $fieldTest.getDynamicFieldCount();", "1"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(c.first), c.second) << c.first;
}

TEST_F(FieldAccess, StaticFieldsStoredAsNumbersKeepTheirTypesAndChecks)
{
   run("$fieldTyped = new SimFieldsTestObject();");
   auto* object = dynamic_cast<SimFieldsTestObject*>(Sim::findObject(Con::getVariable("$fieldTyped")));
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(run("%o = $fieldTyped; %o.count = 6 * 7; return %o.count + 1;"), "43");
   EXPECT_EQ(object->count, 42);
   EXPECT_EQ(run("%o = $fieldTyped; %o.count = 2.5 * 1; return %o.count;"), "2");
   object->guarded = StringTable::insert("fine");
   EXPECT_EQ(run("%o = $fieldTyped; %o.guarded = 0 - 5; return %o.guarded;"), "fine");
   EXPECT_EQ(SimFieldsTestObject::modified, (std::vector<std::string>{"count=42", "count=2.5", "guarded=-5"}));
   run("$fieldTyped.delete();");
}

TEST_F(FieldAccess, FieldStoresLeaveTheResultsOfTheirStatements)
{
   run("function fieldTestLast(%o) { %o.f = 40 + 2; }");
   run("function fieldTestLastFloat(%o) { %o.f = 0.5 + 2; }");
   // The last store's text stays the current string through the jumps that end the loop.
   run("function fieldTestLoopLast(%o) { for (%i = 0; %i < 3; %i++) %o.f = %i * 2.0; }");
   std::vector<std::pair<std::string, std::string>> cases = {
      {"return fieldTestLast($fieldTest);", "42"},
      {"return fieldTestLastFloat($fieldTest);", "2.5"},
      {"return fieldTestLoopLast($fieldTest);", "4"},
      {"%o = $fieldTest; %a = %o.f = 5 * 1; return %a;", "5"},
      {"%o = $fieldTest; return interpreterTestRange(%o.f = 3 * 2) @ %o.f;", "66"},
      {"%o = $fieldTest; %o.f = 0; %o.f = %o.f + 1; %o.f += 2; return %o.f;", "3"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(c.first), c.second) << c.first;
}

// A store followed by instructions that read no text, up to another field store, leaves its
// text unwritten: the results and the value a function returns after its last store are the
// same, whether the next store's variable names an object, a vector's text or nothing.
TEST_F(FieldAccess, StoresWhoseTextNoInstructionReadsKeepTheirResults)
{
   run("function fieldTestPair(%o) { %o.x = 1 + 2; %o.y = %o.x * 2; }"
       "function fieldTestThenRead(%o) { %o.x = 5 * 1; %a = %o.x + 1; }"
       "function fieldTestThenVector(%o) { %v = \"1 2 3\"; %o.x = 3 * 1; %v.y = 5 * 1; }"
       "function fieldTestVectorFirst(%o) { %v = \"1 2 3\"; %v.y = 7 * 1; %o.x = 3 * 1; }"
       "function fieldTestComponentRead(%o) { %o.x = 3 * 1; %q = \"4 5 6\"; %o.y = %q.y * 2; }"
       "function fieldTestThenNoObject(%o) { %m = \"nope\"; %o.x = 3 * 1; %m.y = 9 * 1; }"
       "function fieldTestThenMissing(%o) { %o.x = 3 * 1; %o.y = %missing.f * 1 + 0.5; }"
       "function fieldTestThenFraction(%o) { %o.x = 3 * 1; %o.y = %o.x * 1.5; }"
       "function fieldTestThenBits(%o) { %o.x = 3 * 1; %o.y = -(%o.x ^ 5) | 2; }"
       "function fieldTestLoopPair(%o) { for (%i = 0; %i < 3; %i++) { %o.x = %i * 2; %o.y = %o.x + 1; } }"
       "function fieldTestBeyondInteger(%o) { %o.x = 2147483647 * 2; %o.y = %o.x * 1; }"
       "function fieldTestNegativeZero(%o) { %o.x = 0 * -1.0; %o.y = %o.x * 1; }"
       "function fieldTestChain(%o) { %o.x = 3 * 1; %o.y = %o.x * 1; %o.z = %o.y * 1; }");
   std::vector<std::pair<std::string, std::string>> cases = {
      {"return fieldTestPair($fieldTest) @ \" \" @ $fieldTest.x;", "6 3"},
      {"return fieldTestThenRead($fieldTest);", "5"},
      {"return fieldTestThenVector($fieldTest);", "5"},
      {"return fieldTestVectorFirst($fieldTest);", "3"},
      {"return fieldTestComponentRead($fieldTest);", "10"},
      {"return fieldTestThenNoObject($fieldTest);", "9"},
      {"return fieldTestThenMissing($fieldTest);", "0.5"},
      {"return fieldTestThenFraction($fieldTest);", "4.5"},
      {"return fieldTestThenBits($fieldTest);", "-6"},
      {"return fieldTestLoopPair($fieldTest) @ \" \" @ $fieldTest.x;", "5 4"},
      {"return fieldTestBeyondInteger($fieldTest);", "4294967294"},
      {"return fieldTestNegativeZero($fieldTest) @ \" \" @ $fieldTest.x;", "0 0"},
      {"return fieldTestChain($fieldTest) @ $fieldTest.x @ $fieldTest.y @ $fieldTest.z;", "3333"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(c.first), c.second) << c.first;
}

TEST_F(FieldAccess, VariablesThatNameNoObjectByIdGoTheGeneralWay)
{
   gWarnUndefinedScriptVariables = true;
   std::vector<std::pair<std::string, std::string>> cases = {
      // Components of a vector held in a variable.
      {"%v = \"1 2 3\"; %v.y = 5 * 1; return %v @ \"|\" @ %v.z + 1;", "1 5 3|4"},
      // An object named by its name.
      {"new ScriptObject(FieldNamed); %o = \"FieldNamed\"; %o.f = 3 * 1; %r = FieldNamed.f + %o.f; "
       "FieldNamed.delete(); return %r;",
       "6"},
      // One site meeting an object, then a vector, then the object again.
      {"%r = \"\"; for (%k = 0; %k < 3; %k++) { %o = %k == 1 ? \"7 8 9\" : $fieldTest; %o.x = %k * 10; %r = %r @ "
       "%o.x @ \",\"; } return %r;",
       "0,10,20,"},
      {"%missing.f = 1 + 1; return %missing.f + 1;", "1"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(run(c.first), c.second) << c.first;
   // Each undefined use warns once, however the instructions ran.
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %missing"), 2u);
   gWarnUndefinedScriptVariables = false;
}
