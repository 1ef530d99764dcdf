// Array elements selected by a variable's index and used in the same fused instruction (a
// store, a number read, an assignment of the element to a variable): each keeps the results the
// instructions it stands for give, for elements holding integers, floats, texts that read as
// numbers or do not, missing elements and indices that are no plain whole numbers. The expected
// values are the program's before the fusion.
#include <vector>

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
      {"%i = -1; %a[%i] = 5; %j = \"007\"; %a[%j] = 6; %k = 1.5; %a[%k] = 7; return %a[-1] @ \" \" @ %a[\"007\"] @ \" \" @ %a[1.5] @ \" \" @ %a7;",
       "5 6 7 "},
   };
   expectResults(cases);
}

TEST_F(ElementAccess, NumbersReadFromElementsKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%a1 = \"3 pears\"; %a2 = \"nan\"; %a4 = \"-0\"; %c = \"\"; for (%i = 0; %i < 6; %i++) %c = %c @ (!%a[%i]) @ \",\"; return %c;",
       "1,0,1,1,1,1,"},
      {"%a1 = \"3 pears\"; %a2 = \"1e3\"; %a4 = \"-0\"; %s = 0; for (%i = 0; %i < 6; %i++) %s = %s + %a[%i]; return %s;",
       "1003"},
      {"%a1 = \"3 pears\"; %a2 = 2147483648; %a4 = \"-7\"; %s = 0; for (%i = 0; %i < 6; %i++) %s = %s | %a[%i]; return %s;",
       "-5"},
      {"for (%i = 0; %i < 3; %i++) %o = %missing[%i]; return \"[\" @ %o @ \"]\";",
       "[]"},
   };
   expectResults(cases);
}

TEST_F(ElementAccess, ElementsAssignedToVariablesKeepTheirResults)
{
   std::vector<ScriptCase> cases = {
      {"%a0 = 12; %a1 = \"3 pears\"; %a2 = 2.5; %a4 = \"007\"; %c = \"\"; for (%i = 0; %i < 6; %i++) { %o = %a[%i]; %c = %c @ %o @ \"|\" @ %o + 1 @ \",\"; } return %c;",
       "12|13,3 pears|4,2.5|3.5,|1,007|8,|1,"},
      {"%a0 = 12; %a1 = -5; for (%i = 0; %i < 2; %i++) %o = %a[%i]; return %o * 2 @ \" \" @ %o @ \" \" @ (%o $= \"-5\");",
       "-10 -5 1"},
      {"%a0 = 1e20 * 10; for (%i = 0; %i < 1; %i++) %o = %a[%i]; return %o;",
       "1e+21"},
      {"for (%i = 0; %i < 3; %i++) %a[%i] = %i; for (%i = 0; %i < 3; %i++) %o = %a[%i]; return %o;",
       "2"},
      {"for (%i = 0; %i < 3; %i++) $interpElem[%i] = %i * 3; for (%i = 0; %i < 3; %i++) $interpCopy = $interpElem[%i]; return $interpCopy @ \" \" @ $interpElem1;",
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

// The assignment's text is the statement's value, which a function that ends after it returns.
TEST_F(ElementAccess, AnAssignedElementIsTheResultOfItsStatement)
{
   run("function elementTestLast(%n) { for (%i = 0; %i < %n; %i++) %a[%i] = %i + 40; "
       "for (%i = 0; %i < %n; %i++) %o = %a[%i]; }");
   EXPECT_EQ(run("return elementTestLast(3);"), "42");
}
