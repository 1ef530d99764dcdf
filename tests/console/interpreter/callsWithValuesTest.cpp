// Calls whose arguments are constants and variables, which pass each argument to its parameter as
// a value: every argument reads as its text would, the receiver of a method call is the object
// its text names, and every call that cannot run so (globals, missing variables and objects,
// natives, tracing, calls too deep) gives what it always gave. The values are those of the
// program before these calls passed values.
#include <string>
#include <vector>

#include "console/interpreter/interpreterTestSupport.h"

namespace
{
using Level = ConsoleLogEntry::Level;

class CallsWithValues : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      run("function valueShow(%a, %b, %c, %d) { return \"<\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \">\"; }"
          "function valueKinds(%a, %b) { return (%a + 0) @ \"/\" @ %b @ \"/\" @ (%a $= \"007\") @ \"/\" @ (%b * 2); }"
          "function valueOne(%x) { return \"[\" @ %x @ \"]\"; }"
          "function valueNone() { return \"none:\" @ %first; }"
          "function valueFive(%a, %b, %c, %d, %e) { return %a @ %b @ %c @ %d @ %e; }"
          "function valueSwap(%a, %b) { %c = %a; %a = %b; %b = %c; return %a @ %b @ %c; }"
          "function valueByName(%a, %b) { return eval(\"return %a @ %b;\"); }"
          "function valueTimes(%a, %b) { return %a * %b; }"
          "function valueCount(%n, %s) { if (%n <= 0) return %s; return valueCount(%n - 1, %s @ %n); }"
          "function ValueTarget::show(%this, %a, %b) { return %this.getName() @ \":\" @ (%this == %this.getId()) @ "
          "\":\" @ %a @ \":\" @ %b; }"
          "function ValueTarget::bump(%this, %n) { %this.count = %this.count + %n; }"
          "function ValueTarget::self(%this) { return %this $= %this.getId(); }"
          "function ValueChild::show(%this, %a, %b) { return \"child\" @ Parent::show(%this, %a, %b); }"
          "new ScriptObject(ValueNamed) { class = \"ValueTarget\"; count = 0; };");
   }
   void TearDown() override
   {
      run("trace(false); $Con::warnUndefinedVariables = false; ValueNamed.delete();");
      InterpreterTest::TearDown();
   }
   // What a function and a method see of an argument written as argument in the call, and of
   // the text the caller makes of the same value (a variable set by assignment, joined to ""):
   // its text, its number read every way, and how it compares with that text; the two must
   // agree.
   void expectArgumentReadsAsItsText(const std::string& assignment, const std::string& argument)
   {
      run("function valueProbe(%a, %b) { return %a @ \"|\" @ (%a * 3) @ \"|\" @ (%a | 0) @ \"|\" @ strlen(%a) @ "
          "\"|\" @ (%a $= %b) @ \"|\" @ (%a + 0 == %b) @ \"|\" @ valueOne(%a) @ \"|\" @ (%a @ \"\") @ \"|\" @ "
          "mFloor(%a); }"
          "function ValueTarget::probe(%this, %a, %b) { return valueProbe(%a, %b); }");
      auto call = [&](const std::string& passed) {
         return run("function valueArgumentCall() { %o = ValueNamed; %t = " + assignment + "; return valueProbe(" +
                    passed + ", %t) @ \"/\" @ %o.probe(" + passed + ", %t); } return valueArgumentCall();");
      };
      EXPECT_EQ(call(argument), call("%t @ \"\"")) << argument;
   }
};
} // namespace

TEST_F(CallsWithValues, ConstantsAndVariablesReadAsTheirTexts)
{
   expectResults({
      {"return valueShow(1, 2, 3, 4);", "<1|2|3|4>"},
      {"return valueShow(\"a\", \"b c\", \"\", \"007\");", "<a|b c||007>"},
      {"return valueShow(-0, \"-0\", 1.5, \"1e3\");", "<0|-0|1.5|1e3>"},
      {"return valueShow(8388608, -8388609, 2147483647, 2147483648);", "<8388608|-8388609|2147483647|2147483648>"},
      {"%i = 7; %f = 2.5; %s = \"text\"; %z = \"007\"; return valueShow(%i, %f, %s, %z);", "<7|2.5|text|007>"},
      {"%e = \"\"; %w = 3.0; %big = 1e20; %neg = -4; return valueShow(%e, %w, %big, %neg);", "<|3|1e+20|-4>"},
      {"%mz = -0; %i = 7; return valueShow(%mz, %i, %i, %i);", "<0|7|7|7>"},
      {"%z = \"007\"; %f = 2.5; return valueKinds(%z, %f);", "7/2.5/1/5"},
      {"%i = 7; %s = \"text\"; return valueKinds(%i, %s);", "7/text/0/0"},
      {"%i = 7; %s = \"text\"; return valueOne(%i) @ valueOne(%s) @ valueOne(5) @ valueOne(\"q\");",
       "[7][text][5][q]"},
      {"%x = 0.1 + 0.2; return valueOne(%x) @ valueTimes(%x, 10);", "[0.3]3"},
      {"$valueGlobal = \"glob\"; %i = 7; return valueShow($valueGlobal, %i, 1, 2);", "<glob|7|1|2>"},
   });
}

TEST_F(CallsWithValues, ParametersTakeWhatTheFunctionDeclares)
{
   expectResults({
      {"return valueNone(1, 2);", "none:"},
      {"return valueFive(1, 2, 3, 4, 5);", "12345"},
      {"return valueOne(1, 2, 3);", "[1]"},
      {"return valueShow(1);", "<1|||>"},
      {"%s = \"text\"; %i = 7; return valueSwap(1, 2) @ valueSwap(%s, %i);", "2117texttext"},
      {"%s = \"text\"; %i = 7; return valueByName(%s, %i);", "text7"},
      {"return valueCount(5, \"\");", "54321"},
      {"%i = 7; return valueTimes(%i, 3) + 1;", "22"},
      {"%f = 2.5; return valueTimes(%f, %f) * 2;", "12.5"},
      {"%i = 7; %r = valueTimes(%i, %i); return %r;", "49"},
      {"%s = \"text\"; return strlen(%s) @ getWord(\"a b c\", 1);", "4b"},
   });
}

TEST_F(CallsWithValues, ParametersNamedLikeElementsAndRepeatedArgumentsKeepTheirTexts)
{
   run("function valueElement(%v1, %b) { return %v1 @ \",\" @ %v[1] @ \",\" @ %b; }"
       "function valueSame(%a, %b) { %a = %a @ \"!\"; return %a @ %b; }"
       "function valueSelf(%s) { if (strlen(%s) > 3) return %s; return valueSelf(%s @ \"y\"); }");
   expectResults({
      {"%s = \"txt\"; return valueElement(\"x\", %s) @ \";\" @ valueElement(%s, 5) @ \";\" @ valueElement(7, 8);",
       "x,x,txt;txt,txt,5;7,7,8"},
      {"%s = \"q\"; return valueSame(%s, %s) @ %s;", "q!qq"},
      {"%s = \"x\"; return valueSelf(%s);", "xyyy"},
   });
}

TEST_F(CallsWithValues, AFunctionRedefinedBetweenCallsBindsItsNewParameters)
{
   EXPECT_EQ(run("function valueRedefined(%a) { return \"one\" @ %a; }"
                 "%s = \"t\"; %r = \"\"; for (%k = 0; %k < 3; %k++) { %r = %r @ valueRedefined(%k, %s) @ \",\";"
                 "if (%k == 0) eval(\"function valueRedefined(%x, %y) { return \\\"two\\\" @ %x @ %y; }\");"
                 "if (%k == 1) eval(\"function valueRedefined() { return \\\"three\\\"; }\"); }"
                 "return %r;"),
             "one0,two1t,three,");
}

TEST_F(CallsWithValues, MethodReceiversAreTheObjectsTheirTextsName)
{
   expectResults({
      {"%o = new ScriptObject() { class = \"ValueTarget\"; }; %r = %o.show(1, 2); %o.delete(); return %r;", ":1:1:2"},
      {"%i = 7; return ValueNamed.show(\"x\", %i);", "ValueNamed:0:x:7"},
      {"%i = 7; return \"ValueNamed\".show(%i, \"y\");", "ValueNamed:0:7:y"},
      {"%n = \"ValueNamed\"; return %n.show(1, 1);", "ValueNamed:0:1:1"},
      {"%n = \"valuenamed\"; return %n.self();", "0"},
      {"%id = ValueNamed.getId(); %t = %id @ \"\"; return %t.show(3, 4) $= ValueNamed.show(3, 4);", "0"},
      {"%id = ValueNamed.getId(); return %id.self();", "1"},
      {"%c = new ScriptObject() { class = \"ValueChild\"; superClass = \"ValueTarget\"; }; %r = %c.show(1, 2);"
       "%c.delete(); return %r;",
       "child:1:1:2"},
      {"ValueNamed.count = 5; %i = 7; %f = 2.5; ValueNamed.bump(2); ValueNamed.bump(%i); %n = ValueNamed;"
       "%n.bump(%f); return ValueNamed.count;",
       "16.5"},
   });
}

TEST_F(CallsWithValues, MissingReceiversAndFunctionsWarnOnce)
{
   EXPECT_EQ(run("%missing = 99999; return \"[\" @ %missing.show(1, 2) @ \"]\";"), "[]");
   EXPECT_EQ(countPrinted(Level::Warning, "Unable to find object: '99999' attempting to call function 'show'"), 1u);
   EXPECT_EQ(run("%nobody = \"ValueNoSuchObject\"; return \"[\" @ %nobody.show(1, 2) @ \"]\";"), "[]");
   EXPECT_EQ(countPrinted(Level::Warning, "Unable to find object: 'ValueNoSuchObject'"), 1u);
   EXPECT_EQ(run("%o = new ScriptObject() { class = \"ValueTarget\"; }; %id = %o.getId(); %o.delete();"
                 "return \"[\" @ %id.show(1, 2) @ \"]\";"),
             "[]");
   EXPECT_EQ(run("%i = 1; return \"[\" @ valueNoSuchFunction(%i, 2) @ \"]\";"), "[]");
   EXPECT_EQ(countPrinted(Level::Warning, "Unable to find function valueNoSuchFunction"), 1u);
}

TEST_F(CallsWithValues, AMissingVariableWarnsOnceAndPassesNothing)
{
   run("$Con::warnUndefinedVariables = true;");
   EXPECT_EQ(run("return valueShow(%valueUndefinedOne, 1, 2, 3);"), "<|1|2|3>");
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %valueUndefinedOne"), 1u);
   EXPECT_EQ(run("return valueOne(%valueUndefinedTwo);"), "[]");
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %valueUndefinedTwo"), 1u);
   run("%valueUndefinedObject.show(1, 2);");
   EXPECT_EQ(countPrinted(Level::Warning, "Variable referenced before assignment: %valueUndefinedObject"), 1u);
   EXPECT_EQ(countPrinted(Level::Warning, "Unable to find object: '' attempting to call function 'show'"), 1u);
}

TEST_F(CallsWithValues, ATracedCallPrintsItsArguments)
{
   run("trace(true); %s = \"text\"; %i = 7; valueShow(1, %s, 2.5, %i); ValueNamed.show(1, %s); trace(false);");
   EXPECT_TRUE(printed(Level::Normal, "Entering valueShow(1, text, 2.5, 7)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving valueShow() - return <1|text|2.5|7>"));
   EXPECT_TRUE(printed(Level::Normal, "Entering ValueTarget::show(ValueNamed, 1, text)"));
}

TEST_F(CallsWithValues, ActivePackagesChooseTheFunction)
{
   EXPECT_EQ(run("package ValuePackage { function valueOne(%x) { return \"pk\" @ %x; } };"
                 "%i = 7; activatePackage(ValuePackage); %r = valueOne(%i); deactivatePackage(ValuePackage);"
                 "return %r @ valueOne(%i);"),
             "pk7[7]");
}

TEST_F(CallsWithValues, CallsTooDeepEndTheRunWithTheirReport)
{
   run("function valueDeep(%n, %s) { return valueDeep(%n, %s); } %s = \"x\"; valueDeep(1, %s);");
   EXPECT_EQ(countPrinted(Level::Error, "script calls nested more deeply than the interpreter allows"), 1u);
   EXPECT_EQ(run("return valueOne(2);"), "[2]");
}

TEST_F(CallsWithValues, UpToEightArgumentsPassAsValuesAndMoreAsBefore)
{
   run("function valueNine(%a, %b, %c, %d, %e, %f, %g, %h, %k) {"
       "return %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d @ \"|\" @ %e @ \"|\" @ %f @ \"|\" @ %g @ \"|\" @ %h @ \"|\" @ %k; }"
       "function valueSum(%a, %b, %c, %d, %e, %f) { return %a + %b + %c + %d + %e + %f; }"
       "function ValueTarget::seven(%this, %a, %b, %c, %d, %e, %f, %g) {"
       "return %this.getName() @ \":\" @ %a @ %b @ %c @ %d @ %e @ %f @ %g; }");
   expectResults({
      {"return valueNine(1, 2, 3, 4, 5);", "1|2|3|4|5||||"},
      {"%i = 7; %f = 2.5; %s = \"text\"; %z = \"007\"; return valueNine(%i, %f, %s, %z, \"x\", -3, 1.5, %i);",
       "7|2.5|text|007|x|-3|1.5|7|"},
      {"%i = 7; %f = 2.5; %s = \"text\"; %z = \"007\"; return valueNine(%i, %f, %s, %z, \"x\", -3, 1.5, %i, 9);",
       "7|2.5|text|007|x|-3|1.5|7|9"},
      {"%i = 7; %f = 2.5; %z = \"007\"; return valueSum(1, 2, 3, %i, %f, %z) @ \" \" @ "
       "valueSum(%i, %i, %i, %i, %i, %i, %i);",
       "22.5 42"},
      {"%i = 7; %f = 2.5; %s = \"text\"; %z = \"007\"; return ValueNamed.seven(1, %i, %s, 4, %f, 6, %z);",
       "ValueNamed:17text42.56007"},
   });
   run("trace(true); %s = \"text\"; %i = 7; valueNine(1, %s, 2.5, %i, 5, 6, 7, 8); trace(false);");
   EXPECT_TRUE(printed(Level::Normal, "Entering valueNine(1, text, 2.5, 7, 5, 6, 7, 8)"));
   EXPECT_TRUE(printed(Level::Normal, "Leaving valueNine() - return 1|text|2.5|7|5|6|7|8|"));
}

// A function or method declared with an empty body gives "" at once, however its call passes its
// arguments (values, or a frame of texts made by its instructions) and however its result is
// taken; a function ending after such a call returns "", and a body given later is the one the
// call runs from then on.
TEST_F(CallsWithValues, EmptyBodiesGiveTheEmptyStringHoweverTheyAreCalled)
{
   run("function valueEmpty(%a, %b) { }"
       "function ValueTarget::empty(%this, %a) { }"
       "function valueEndsAfterEmpty() { %n = strlen(\"abcd\"); valueEmpty(1, 2); }"
       "function valueEndsAfterEmptyMethod(%o) { %n = strlen(\"abcd\"); %o.empty(); }");
   expectResults({
      {"return \"[\" @ valueEmpty() @ \"|\" @ valueEmpty(1, \"b\") @ \"]\";", "[|]"},
      {"%i = 4; %s = \"x\"; return \"[\" @ valueEmpty(%i, %s) @ valueEmpty(%s @ %i, %i + 1) @ \"]\";", "[]"},
      {"%o = ValueNamed; return \"[\" @ %o.empty(3) @ ValueNamed.empty(%o @ \"x\") @ \"]\";", "[]"},
      {"%i = 4; %y = valueEmpty(%i, 2) + 1; return %y;", "1"},
      {"%o = ValueNamed; %y = %o.empty() * 2 + 5; return %y;", "5"},
      {"%i = 4; if (valueEmpty(%i)) return \"true\"; return \"false\";", "false"},
      {"%i = 4; return strlen(valueEmpty(%i, %i)) @ \"/\" @ valueOne(valueEmpty(%i));", "0/[]"},
      {"%i = 4; valueEmpty(%i); ValueNamed.empty(); return \"done\";", "done"},
      {"return \"[\" @ valueEndsAfterEmpty() @ \"|\" @ valueEndsAfterEmptyMethod(ValueNamed) @ \"]\";", "[|]"},
   });
   run("function valueEmpty(%a, %b) { return \"now \" @ %a @ %b; }"
       "function ValueTarget::empty(%this, %a) { return \"method \" @ %a; }");
   expectResults({
      {"%i = 4; return valueEmpty(%i, 2) @ \"|\" @ ValueNamed.empty(%i);", "now 42|method 4"},
   });
}

// A float variable passed to a script function goes as the number its text reads as, where the
// text would make no difference: the parameter reads as text, as an integer, as a float and
// passed on the way the text passed as text reads. Near the magnitudes where the text takes an
// exponent or a whole number's form, near a whole number and at a rounding tie, for functions
// and methods alike; each float is made in the calling function (%p / %q + %r), whose call
// passes it as a value, beside its text passed as text.
TEST_F(CallsWithValues, FloatVariablesReadInTheCalleeAsTheirTextsRead)
{
   run("function valueProbe(%a, %b) { return %a @ \"|\" @ (%a * 3) @ \"|\" @ (%a | 0) @ \"|\" @ strlen(%a) @ \"|\" @ "
       "(%a $= %b) @ \"|\" @ (%a + 0 == %b) @ \"|\" @ valueOne(%a) @ \"|\" @ (%a @ \"\") @ \"|\" @ mFloor(%a); }"
       "function ValueTarget::probe(%this, %a, %b) { return valueProbe(%a, %b); }"
       "function valueFloatCalls(%p, %q, %r) { %f = %p / %q + %r; %t = %f @ \"\"; %o = ValueNamed;"
       "   return valueProbe(%f, %t) @ \"/\" @ %o.probe(%f, %t) @ \"=\" @ valueProbe(%t, %t) @ \"/\" @ %o.probe(%t, %t); }");
   const char* floats[] = {"1, 3, 0",        "-2, 3, 0",       "1, 10000, 0",     "-1, 10000, 0",  "999, 10000000, 0",
                           "999999, 10, 0",  "1999999, 20, 0", "200001, 2, 0",    "12345678, 10, 0", "1, 10000000, 2",
                           "-1, 10000000, -2", "1, 25, 12345", "-1, 25, -12345",  "5, 10000000, 1", "1234565, 10000000, 0",
                           "15, 2, 0",       "-15, 2, 0",      "3999999, 1000000, 0", "1, 3, 65535",  "1, 1000000000, 0.5",
                           "-1, 3000000, -7", "1, 3000000, -7", "-1, 1000000, -3", "-1, 999999, -99998",
                           "1, 1000001, 99998"};
   for (const char* parts : floats)
   {
      const std::string result = run(std::string("return valueFloatCalls(") + parts + ");");
      const size_t split = result.find('=');
      ASSERT_NE(split, std::string::npos) << parts;
      EXPECT_EQ(result.substr(0, split), result.substr(split + 1)) << parts;
   }
}

// A constant decimal passed to a script function goes as its number where it is that number's
// own text, and reads in the callee every way as the text made by the caller reads: texts that are
// and are not their numbers' own ("0.5" and ".5", "1.50", "5."), at the magnitudes where the text
// would take an exponent or lie within a millionth of a whole number, in a function and a method.
TEST_F(CallsWithValues, ConstantDecimalsReadInTheCalleeAsTheirTextsRead)
{
   const char* constants[] = {"0.5",     ".5",       "-0.5",    "1.50",     "5.",      "0.0001",  "0.00009",
                              "0.999999", "-0.999999", "1.00001", "99999.9", "100000.5", "12345.7", "0.333333",
                              "7.25",    "-7.25",    "3.14159", "0.1234567", "1234.5678901234", "0.000123457",
                              "0.0009999", "9.99999", "99999.5", "65535.5", "0.000100001", "1.5e3", "00.5", "0.50"};
   for (const char* constant : constants)
   {
      const std::string quoted = std::string("\"") + constant + "\"";
      expectArgumentReadsAsItsText(quoted, quoted);
   }
}

// A decimal written as a number in the call, not as a quoted text, reads in the callee every way
// as the text the caller makes of the same number reads, in a function and a method: decimals of
// one to nine places, up to six digits, beside those with more digits, trailing zeros or a sign.
TEST_F(CallsWithValues, DecimalLiteralsReadInTheCalleeAsTheirTextsRead)
{
   const char* literals[] = {"0.5",      "0.25",    "7.25",     "3.14159",  "0.999999", "1.00001",    "99999.9",
                             "99999.5",  "12345.7", "0.333333", "0.0001",   "0.00015",  "0.000123457", "0.1234567",
                             "1.50",     "2.0",     "-0.5",     "-7.25",    "100000.5", "123456.7",   "0.00009"};
   for (const char* literal : literals)
      expectArgumentReadsAsItsText(literal, literal);
}
