// Tests of script variables: entry conversions, dictionary growth, the engine accessors,
// bound variables, object field paths, export and delete by pattern, and call frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/consoleDictionary.h"
#include "support/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "support/simTestSupport.h"

using namespace ConsoleTest;

namespace
{
// Checks how script variables store, convert, find, export and drop their values. The tests reach
// the same variables by three routes: the Con:: accessors, which take a name with or without its
// $; entries fetched from gEvalState.globalVars; and Dictionary objects local to a test, whose
// sizes and counts no other test disturbs. Globals outlive a test, so the setup starts the
// console, clears the patterns that exports depend on, and empties two engine variables. Later
// tests move from single values to array elements, held as dense slots that turn into entries on
// demand, and to call frames that own or share a table.
class ConsoleVariables : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Comes first because the lines below use the console's log and its global variable table.
      startConsole();
      Con::cls();
      // Tests of one program share the console: the variables these tests export or expect
      // unset start empty whatever ran before.
      for (const char* pattern : {"$pref::*", "$exp::*", "$none::*"})
         gEvalState.globalVars.deleteVariables(pattern);
      // ConsoleVariablesAreBoundAtInit expects both names to read empty and itself leaves
      // "main.cs" in the first. They are assigned rather than deleted, since deleting a bound
      // variable also ends its binding.
      Con::setVariable("$Con::File", "");
      Con::setVariable("$Con::Root", "");
   }

   // Finds a global without creating it, so null means unset. The name must carry its $, unlike
   // the names given to the Con:: accessors.
   Dictionary::Entry* global(const char* name) { return gEvalState.globalVars.lookup(StringTable::insert(name)); }
};
} // namespace

TEST_F(ConsoleVariables, TextIsReadAsIntegerAndFloatToo)
{
   // Set without the $, then found as "$num": the accessor adds the prefix. The text itself is
   // kept whole, while the numeric reads stop at the first character that cannot continue a
   // number, giving 12 and 12.5.
   Con::setVariable("num", "12.5abc");
   Dictionary::Entry* entry = global("$num");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->getIntValue(), 12);
   EXPECT_DOUBLE_EQ(entry->getFloatValue(), 12.5);
   EXPECT_STREQ(entry->getStringValue(), "12.5abc");
   EXPECT_EQ(Con::getIntVariable("num"), 12);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("$num"), 12.5f);
   EXPECT_STREQ(Con::getVariable("$num"), "12.5abc");
}

TEST_F(ConsoleVariables, TextsReadAsAtoiAndStrtodReadThem)
{
   // The quick readers of plain numbers and the C library's agree, whatever follows the digits.
   for (const char* text : {"1.5", "-7.25", "12.5abc", "1e5", "-0.5", "0", "-0", "42", " 42", "+42", "-", "",
                            "abc", "0x1A", "99999999999", "-99999999999", "123456789012345678901", "3.4e38",
                            "1e-05", "007", ".5", "5.", "inf", "-INF", "nan", "Infinity", "\t7", "\n-3", "\v2.5", "x1", "opening",
                            "_5", "#1"})
   {
      // Where long has 64 bits, strtol returns 99999999999 unchanged and the next line clamps it
      // to S32_MAX. The 21-digit text overflows even that, so strtol saturates first and the clamp
      // then gives the same S32_MAX. With a 32-bit long the clamp has nothing left to do.
      long wide = std::strtol(text, nullptr, 10);
      S32 atoiValue = wide > S32_MAX ? S32_MAX : wide < S32_MIN ? S32_MIN : S32(wide);
      EXPECT_EQ(Con::textToInt(text), atoiValue) << text;
      const F64 read = Con::textToFloat(text);
      const F64 expected = std::strtod(text, nullptr);
      // A NaN differs from itself, so plain equality would fail for "nan" even when both readers
      // agree. The second half accepts the pair when both results are NaN.
      EXPECT_TRUE(read == expected || (read != read && expected != expected)) << text << ": " << read;
   }
}

// A variable set from a text reads as its integer what atoi reads (clamped to 32 bits) and as its
// float what strtod reads, for decimals with a point (which are read in one pass) and for the
// texts beside them that are read the general way.
// Decimals, and words that start no number (which read as 0 without a reader trying them) or
// may start one (a space, "inf").
TEST_F(ConsoleVariables, AVariableSetFromATextReadsAsAtoiAndStrtodReadIt)
{
   // The integer and float readings of one text can differ widely: "1.5e3" is 1 as an integer and
   // 1500 as a float, and "1.2.3" stops at its second point, giving 1 and 1.2. No NaN text is
   // listed, because the plain equality used below would reject it.
   for (const char* text : {"1.5", "-1.5", "5.", ".5", "-.5", "-0.0", "0.0", "50.1235", "-0.000123", "99999999999.5",
                            "-99999999999.5", "123456789012345.", "1234567890123456.5", "0000000000000000000001.5",
                            "000000000000000001.5", "1.5e3", "1.2.3", "1.5abc", "+1.5", "-", ".", "-.", "1e5",
                            "left", "", "x12", "_5", "#3", "Inf", "infinity", " 12", "\t-3.5", "\n7x"})
   {
      Con::setVariable("decimal", text);
      Dictionary::Entry* entry = global("$decimal");
      ASSERT_NE(entry, nullptr);
      long wide = std::strtol(text, nullptr, 10);
      S32 atoiValue = wide > S32_MAX ? S32_MAX : wide < S32_MIN ? S32_MIN : S32(wide);
      EXPECT_EQ(entry->getIntValue(), atoiValue) << text;
      const F64 expected = std::strtod(text, nullptr);
      EXPECT_EQ(entry->getFloatValue(), expected) << text;
      // -0.0 equals 0.0, so the comparison above cannot see a lost minus. "-0.0" must keep its
      // sign, whereas "-" holds no number and gives a positive zero.
      EXPECT_EQ(std::signbit(entry->getFloatValue()), std::signbit(expected)) << text;
      EXPECT_STREQ(entry->getStringValue(), text);
   }
}

TEST_F(ConsoleVariables, LongTextsAreNotReadAsNumbers)
{
   // Three hundred characters that strtod would read as 7e299, a finite value. The zeros expected
   // below therefore come from the text's length and not from an overflow, and the text itself
   // must still be stored uncut.
   std::string text = "7" + std::string(299, '0');
   Con::setVariable("long", text.c_str());
   Dictionary::Entry* entry = global("$long");
   EXPECT_EQ(entry->getIntValue(), 0);
   EXPECT_EQ(entry->getFloatValue(), 0.0);
   EXPECT_EQ(std::string(entry->getStringValue()), text);
}

TEST_F(ConsoleVariables, IntegersKeepTheirSign)
{
   Dictionary::Entry* entry = gEvalState.globalVars.add(StringTable::insert("$signed"));
   // Both ends of the range are included because negating S32_MIN does not fit in 32 bits, a trap
   // for code that prints the digits of a negated value. An F64 holds each of these integers
   // exactly, so the float check can use plain equality.
   for (S32 value : {-7, -1, 0, 5, S32_MIN, S32_MAX})
   {
      entry->setIntValue(value);
      EXPECT_EQ(entry->getIntValue(), value);
      EXPECT_EQ(entry->getFloatValue(), F64(value));
      EXPECT_EQ(std::string(entry->getStringValue()), std::to_string(value));
   }
}

TEST_F(ConsoleVariables, FloatsTruncateToIntegersAndPrintWholeNumbersAsIntegers)
{
   Dictionary::Entry* entry = gEvalState.globalVars.add(StringTable::insert("$float"));
   // One float with the integer and the text it must read as. Whole values print all their digits,
   // so 1234567.0 gives "1234567", while others print six significant digits, so 1000000.5 gives
   // "1e+06".
   struct Case
   {
      F64 value;
      S32 integer;
      const char* text;
   };
   // 4294967295 is 32 one bits, which read as a signed 32-bit value give -1; 4294967296 is one
   // more and leaves the low half zero. The results for 1e300 and -1e300 match the low halves of
   // the largest and smallest 64-bit integers. Negative zero prints without its sign.
   const Case cases[] = {
      {2.9, 2, "2.9"},
      {-2.9, -2, "-2.9"},
      {0.5, 0, "0.5"},
      {1000000.0, 1000000, "1000000"},
      {1234567.0, 1234567, "1234567"},
      {1000000.5, 1000000, "1e+06"},
      // The interpreter's truncation into 64 bits; a variable keeps the low 32.
      {4294967295.0, -1, "4294967295"},
      {4294967296.0, 0, "4294967296"},
      {1e300, -1, "1e+300"},
      {-1e300, 0, "-1e+300"},
      {999999.0, 999999, "999999"},
      {-42.0, -42, "-42"},
      {-0.0, 0, "0"},
   };
   for (const Case& c : cases)
   {
      entry->setFloatValue(c.value);
      EXPECT_EQ(entry->getIntValue(), c.integer) << c.value;
      EXPECT_STREQ(entry->getStringValue(), c.text);
   }
   // NaN has no integer value and a plain C++ cast of it is undefined, so the expected 0 has to
   // come from a deliberate rule in the conversion.
   entry->setFloatValue(std::nan(""));
   EXPECT_EQ(entry->getIntValue(), 0);
}

TEST_F(ConsoleVariables, FloatsStayExactBeyondTwoToTheTwentyFour)
{
   Dictionary::Entry* entry = gEvalState.globalVars.add(StringTable::insert("$counter"));
   // 16777216 is 2 to the 24th, where a 32-bit float stops holding every integer: adding 1 there
   // would give 16777216 again. Five steps reaching 16777221 show that the value is stored and
   // read back as an F64.
   entry->setFloatValue(16777216.0);
   for (int i = 0; i < 5; i++)
      entry->setFloatValue(entry->getFloatValue() + 1.0);
   EXPECT_EQ(entry->getFloatValue(), 16777221.0);
   EXPECT_EQ(entry->getIntValue(), 16777221);
   EXPECT_STREQ(entry->getStringValue(), "16777221");

   // The integer and text setters must keep the same precision: 16777217 is the first whole number
   // a 32-bit float cannot hold, and the half in the text below needs still more bits.
   entry->setIntValue(16777217);
   EXPECT_EQ(entry->getFloatValue(), 16777217.0);
   entry->setStringValue("16777217.5");
   EXPECT_EQ(entry->getFloatValue(), 16777217.5);
}

TEST_F(ConsoleVariables, NamesIgnoreLetterCase)
{
   // Writes through one spelling and reads through the other, in both directions, so a second
   // variable that differs only in case would show up as a stale value.
   Con::setVariable("$A", "upper");
   EXPECT_STREQ(Con::getVariable("$a"), "upper");
   Con::setVariable("a", "lower");
   EXPECT_STREQ(Con::getVariable("$A"), "lower");
}

TEST_F(ConsoleVariables, BucketsGrowFrom15To59To235)
{
   // A dictionary of its own, because the global table already holds variables and has a size that
   // depends on what ran before.
   Dictionary dictionary(&gEvalState);
   EXPECT_EQ(dictionary.getHashTable()->size, 15);
   char name[32];
   for (int i = 1; i <= 119; i++)
   {
      // The closing x keeps the digits away from the end of the name. A name ending in a small
      // number would be an array element in dense storage and would not count towards the buckets.
      std::snprintf(name, sizeof(name), "$grow%dx", i);
      dictionary.setVariable(StringTable::insert(name), "x");
      // The table grows when its count passes twice its size, to four times the size less one.
      // Entry 31 passes 2 x 15 and gives 59; entry 119 passes 2 x 59 and gives 235.
      S32 expected = i <= 30 ? 15 : i <= 118 ? 59 : 235;
      ASSERT_EQ(dictionary.getHashTable()->size, expected) << i;
   }
   EXPECT_EQ(dictionary.getHashTable()->count, 119);
   // Both growths moved entries to new buckets, so each name is looked up again to show that none
   // was lost on the way.
   for (int i = 1; i <= 119; i++)
   {
      std::snprintf(name, sizeof(name), "$grow%dx", i);
      ASSERT_NE(dictionary.lookup(StringTable::insert(name)), nullptr) << i;
   }
   // A reset gives back the grown table as well as the entries, and the dictionary must accept new
   // variables straight afterwards.
   dictionary.reset();
   EXPECT_EQ(dictionary.getHashTable()->size, 15);
   EXPECT_EQ(dictionary.getHashTable()->count, 0);
   dictionary.setVariable(StringTable::insert("$again"), "y");
   EXPECT_STREQ(dictionary.getVariable(StringTable::insert("$again")), "y");
}

TEST_F(ConsoleVariables, RemoveUnlinksOneEntry)
{
   Dictionary dictionary(&gEvalState);
   StringTableEntry a = StringTable::insert("$removeA");
   StringTableEntry b = StringTable::insert("$removeB");
   dictionary.setVariable(a, "1");
   dictionary.setVariable(b, "2");
   // Removal takes the entry itself, so it has to be looked up first; the pointer must not be used
   // afterwards. Both names end in a letter and so live in the buckets, which is why the count
   // falls from 2 to 1.
   dictionary.remove(dictionary.lookup(a));
   EXPECT_EQ(dictionary.lookup(a), nullptr);
   EXPECT_STREQ(dictionary.getVariable(b), "2");
   EXPECT_EQ(dictionary.getHashTable()->count, 1);
}

TEST_F(ConsoleVariables, TypedAccessorsAndDefaults)
{
   Con::setBoolVariable("flag", true);
   EXPECT_STREQ(Con::getVariable("flag"), "1");
   EXPECT_TRUE(Con::getBoolVariable("flag"));
   Con::setIntVariable("count", -42);
   EXPECT_STREQ(Con::getVariable("count"), "-42");
   // The default of 9 differs from the stored -42, so getting it back would show that an existing
   // value had been ignored.
   EXPECT_EQ(Con::getIntVariable("count", 9), -42);
   Con::setFloatVariable("ratio", 0.25f);
   EXPECT_STREQ(Con::getVariable("ratio"), "0.25");
   EXPECT_FLOAT_EQ(Con::getFloatVariable("ratio", 9.0f), 0.25f);
   // A variable that exists but holds an empty text gives the caller's default when read as a
   // bool, just as a missing one would.
   Con::setVariable("empty", "");
   EXPECT_TRUE(Con::getBoolVariable("empty", true));
   EXPECT_EQ(Con::getIntVariable("missingInt", 17), 17);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("missingFloat", 1.5f), 1.5f);
   Con::setVariable("truthy", "TRUE");
   EXPECT_TRUE(Con::getBoolVariable("truthy", false));
}

TEST_F(ConsoleVariables, VariableSetFromItsOwnTextKeepsIt)
{
   Con::setVariable("self", "a value long enough to need a buffer of its own");
   Dictionary::Entry* entry = global("$self");
   // The new text lies inside the entry's own buffer, two characters in. The setter has to copy it
   // before releasing or overwriting that buffer, or the value would be read from memory already
   // changed.
   entry->setStringValue(entry->getStringValue() + 2);
   EXPECT_STREQ(entry->getStringValue(), "value long enough to need a buffer of its own");
   // Now the entry holds a number and its text is made on request. Storing that text back must
   // turn the entry into a string one, even though the characters still spell 12345.
   entry->setIntValue(12345);
   entry->setStringValue(entry->getStringValue());
   EXPECT_STREQ(entry->getStringValue(), "12345");
   EXPECT_EQ(entry->type, Dictionary::TypeInternalString);
}

TEST_F(ConsoleVariables, VeryLongNamesWork)
{
   // Far longer than a fixed buffer for names would usually be. The set has to put the $ in front
   // itself and the read is given it, so both ways of forming the full name meet the long text.
   std::string name(5000, 'n');
   Con::setVariable(name.c_str(), "long name");
   EXPECT_STREQ(Con::getVariable(("$" + name).c_str()), "long name");
}

TEST_F(ConsoleVariables, BoundVariablesReadAndWriteEngineStorage)
{
   // Static because the binding keeps this address in the global table after the test returns. A
   // local would leave the variable pointing into a dead stack frame.
   static S32 storage = 5;
   Con::addVariable("boundInt", TypeS32, &storage);
   EXPECT_STREQ(Con::getVariable("$boundInt"), "5");
   Con::setVariable("boundInt", "77");
   EXPECT_EQ(storage, 77);
   Dictionary::Entry* entry = global("$boundInt");
   entry->setIntValue(-3);
   EXPECT_EQ(storage, -3);
   // The storage has the bound type, not the type of the setter: 8.75 is cut to 8 on the way in,
   // and reading the variable back gives what the storage holds.
   entry->setFloatValue(8.75);
   EXPECT_EQ(storage, 8);
   EXPECT_EQ(entry->getIntValue(), 8);
   // The engine changes its own variable directly and tells nobody. The script side must read the
   // storage at each access, so a cached 8 would fail here.
   storage = 12;
   EXPECT_EQ(Con::getIntVariable("boundInt"), 12);

   // An existing variable becomes bound.
   static bool flag = false;
   // The earlier text is dropped in favour of the storage, so the variable reads as the flag's
   // "0".
   Con::setVariable("becomesBound", "text");
   Con::addVariable("$becomesBound", TypeBool, &flag);
   EXPECT_STREQ(Con::getVariable("becomesBound"), "0");
}

// A bound variable's storage stays the engine's: an element bound and deleted, or a bound
// variable bound again, leaves the storage as it was and the variable usable as text.
TEST_F(ConsoleVariables, BoundVariablesLeaveTheirStorageWhenDeletedOrBoundAgain)
{
   static S32 first = 4;
   static S32 second = 9;
   // The trailing digit makes this element 5 of the array boundElem, so the binding is tested on
   // element storage as well as on named entries.
   Con::addVariable("boundElem5", TypeS32, &first);
   EXPECT_STREQ(Con::getVariable("$boundElem5"), "4");
   gEvalState.globalVars.deleteVariables("$boundElem5");
   EXPECT_EQ(global("$boundElem5"), nullptr);
   // Deleting ended the binding, so this makes an ordinary text variable under the old name. Had
   // the pointer survived, the text would have been converted into the integer, and the check on
   // it below would fail.
   Con::setVariable("boundElem5", "now text");
   EXPECT_STREQ(Con::getVariable("$boundElem5"), "now text");
   EXPECT_EQ(first, 4);

   Con::addVariable("boundTwice", TypeS32, &first);
   // The second binding replaces the first, so the 12 goes to the new storage and the old one
   // keeps its 4.
   Con::addVariable("boundTwice", TypeS32, &second);
   Con::setVariable("boundTwice", "12");
   EXPECT_EQ(second, 12);
   EXPECT_EQ(first, 4);
   gEvalState.globalVars.deleteVariables("$boundTwice");
   gEvalState.globalVars.deleteVariables("$boundElem5");
}

TEST_F(ConsoleVariables, ConsoleVariablesAreBoundAtInit)
{
   EXPECT_STREQ(Con::getVariable("Con::prompt"), "% ");
   EXPECT_STREQ(Con::getVariable("$Con::logBufferEnabled"), "1");
   EXPECT_STREQ(Con::getVariable("$Con::printLevel"), "10");
   EXPECT_STREQ(Con::getVariable("$Con::warnUndefinedVariables"), "0");
   // These two are empty because the setup clears them, not because they are untouched since the
   // start.
   EXPECT_STREQ(Con::getVariable("$Con::File"), "");
   EXPECT_STREQ(Con::getVariable("$Con::Root"), "");
   Con::setVariable("$Con::File", "main.cs");
   EXPECT_STREQ(Con::getVariable("$con::file"), "main.cs");
}

TEST_F(ConsoleVariables, UndefinedVariablesWarnWhenAsked)
{
   Capture capture;
   bool valid = true;
   // With the warning switched off, a missing variable gives an empty text and clears the flag
   // passed in, without logging. That flag is how a caller tells unset from empty.
   EXPECT_STREQ(gEvalState.globalVars.getVariable(StringTable::insert("$nope"), &valid), "");
   EXPECT_FALSE(valid);
   EXPECT_TRUE(capture.messages.empty());

   Con::setBoolVariable("Con::warnUndefinedVariables", true);
   EXPECT_STREQ(Con::getVariable("nope"), "");
   // Switched off before the log is checked, so that a failing expectation cannot leave warnings
   // on for the tests that follow.
   Con::setBoolVariable("Con::warnUndefinedVariables", false);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, " *** Accessed undefined variable '$nope'"));
}

TEST_F(ConsoleVariables, FieldPathsWalkObjects)
{
   // The paths below find objects by name, which needs the object model running before the objects
   // are added.
   SimTest::startObjectModel();
   SimTest::Objects objects;
   SimObject* obj = objects.add(new SimObject, "pathObj");
   SimObject* other = objects.add(new SimObject, "pathOther");
   // Fields hold plain text, so a link to another object is simply that object's name, and "ghost"
   // is a link to nothing.
   obj->setDataField(StringTable::insert("pos"), nullptr, "1 2");
   obj->setDataField(StringTable::insert("link"), nullptr, "pathOther");
   obj->setDataField(StringTable::insert("dead"), nullptr, "ghost");
   other->setDataField(StringTable::insert("name"), nullptr, "second");

   struct Case
   {
      const char* path;
      const char* expected;
   };
   // A path is walked one step at a time: pathObj.link.name reads the text "pathOther", finds the
   // object so named and reads its name field, "second". A step that finds no object ends in an
   // empty text, as with "ghost", or with "1 2" when pos.x is asked for.
   const Case cases[] = {
      {"pathObj.pos", "1 2"},    {"pathObj.link.name", "second"}, {"pathObj.missing", ""},
      {"nobody.pos", ""},        {"pathObj.dead.name", ""},       {"pathObj.link.missing", ""},
      {"pathObj.pos.x", ""},     {"PATHOBJ.POS", "1 2"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Con::getVariable(c.path), c.expected) << c.path;

   // A leading $ switches path walking off: the dot becomes part of an ordinary global's name,
   // even though an object and field with those names exist.
   Con::setVariable("$pathObj.pos", "global");
   EXPECT_STREQ(Con::getVariable("$pathObj.pos"), "global");
}

namespace
{
// Does nothing because the test needs just a function registered under the name; no call is made.
void echoFunction(SimObject*, S32, const char**)
{
}
} // namespace

TEST_F(ConsoleVariables, NameOfAGlobalFunctionReadsTheVariable)
{
   // Without the $, a dotted name is normally walked as an object path and would read empty here,
   // as nobody.pos does above. A global function of exactly that name makes the read go to the
   // variable instead.
   Con::addCommand(nullptr, "dotted.fn", echoFunction, "", 1, 1);
   Con::setVariable("dotted.fn", "variable");
   EXPECT_STREQ(Con::getVariable("dotted.fn"), "variable");
}

TEST_F(ConsoleVariables, ExportToTheConsoleIsSortedAndEscaped)
{
   // This accessor stores the number as text, so the export writes it in quotes as "3". Numbers
   // set directly on an entry keep their type and are written without quotes, as c and d are.
   Con::setIntVariable("pref::b", 3);
   Con::setVariable("pref::A", "say \"hi\"\t");
   gEvalState.globalVars.add(StringTable::insert("$pref::c"))->setFloatValue(0.5);
   // A float holding a whole number is written as the integer, so it reads back unchanged.
   gEvalState.globalVars.add(StringTable::insert("$pref::d"))->setFloatValue(1234567.0);
   Con::setVariable("other", "not exported");
   Capture capture;
   // A null file name sends the lines to the console, where the capture collects them.
   gEvalState.globalVars.exportVariables("$pref::*", nullptr, false);

   ASSERT_EQ(capture.messages.size(), 4u);
   EXPECT_EQ(capture.messages[0].text, "$pref::A = \"say \\\"hi\\\"\\t\";");
   EXPECT_EQ(capture.messages[1].text, "$pref::b = \"3\";");
   EXPECT_EQ(capture.messages[2].text, "$pref::c = 0.5;");
   EXPECT_EQ(capture.messages[3].text, "$pref::d = 1234567;");

   // The same variable given a typed integer: adding a name that exists returns its entry, and the
   // exported line loses its quotes.
   gEvalState.globalVars.add(StringTable::insert("$pref::b"))->setIntValue(3);
   capture.messages.clear();
   gEvalState.globalVars.exportVariables("$pref::b", nullptr, false);
   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].text, "$pref::b = 3;");
}

TEST_F(ConsoleVariables, ExportToAFileWritesWholeLongLinesAndAppends)
{
   // The relative file names below resolve inside this folder, so the test leaves nothing among
   // the real files.
   TempWorkingFolder folder;
   // Long enough to show that a line is not cut at some fixed length, with a quote near the end so
   // that escaping is checked beyond that point as well.
   std::string longValue(3000, 'v');
   longValue += "\"end";
   Con::setVariable("exp::long", longValue.c_str());
   gEvalState.globalVars.add(StringTable::insert("$exp::n"))->setIntValue(-7);

   gEvalState.globalVars.exportVariables("$exp::*", "prefs.cs", false);
   std::string expected = "$exp::long = \"" + std::string(3000, 'v') + "\\\"end\";\r\n$exp::n = -7;\r\n";
   EXPECT_EQ(readFile("prefs.cs"), expected);

   // The last argument chooses between appending, which keeps the two earlier lines, and starting
   // the file afresh, as the call after this one does.
   gEvalState.globalVars.exportVariables("$exp::n", "prefs.cs", true);
   EXPECT_EQ(readFile("prefs.cs"), expected + "$exp::n = -7;\r\n");

   gEvalState.globalVars.exportVariables("$exp::n", "prefs.cs", false);
   EXPECT_EQ(readFile("prefs.cs"), "$exp::n = -7;\r\n");

   // Nothing matched: no file is made.
   gEvalState.globalVars.exportVariables("$none::*", "none.cs", false);
   EXPECT_FALSE(std::filesystem::exists("none.cs"));
}

TEST_F(ConsoleVariables, ExportReportsAFileItCannotOpen)
{
   TempWorkingFolder folder;
   Con::setVariable("exp::x", "1");
   Capture capture;
   // The folders in this path do not exist and the export does not make them, so opening fails and
   // an error is logged.
   gEvalState.globalVars.exportVariables("$exp::x", "missing/folder/prefs.cs", false);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Unable to open file 'missing/folder/prefs.cs for writing."));
}

TEST_F(ConsoleVariables, DeleteByPatternRemovesBoundVariablesToo)
{
   static S32 storage = 4;
   Con::addVariable("del::bound", TypeS32, &storage);
   Con::setVariable("del::plain", "x");
   Con::setVariable("keep::me", "y");
   // The pattern is in capitals while the variables are not, so matching has to ignore case as
   // name lookup does.
   gEvalState.globalVars.deleteVariables("$DEL::*");
   EXPECT_EQ(global("$del::bound"), nullptr);
   EXPECT_EQ(global("$del::plain"), nullptr);
   EXPECT_STREQ(Con::getVariable("keep::me"), "y");

   // Deletion removed the binding along with the variable. This creates a plain one of the same
   // name, and the engine's value stays at 4.
   Con::setVariable("del::bound", "99");
   EXPECT_EQ(storage, 4);
}

TEST_F(ConsoleVariables, FramesHaveTheirOwnOrSharedVariables)
{
   gEvalState.pushFrame(StringTable::insert("outer"), nullptr);
   Con::setLocalVariable("x", "outer x");
   EXPECT_STREQ(gEvalState.frames().last()->getVariable(StringTable::insert("%x")), "outer x");
   // A plain push starts with an empty table of its own, so the caller's %x cannot be seen from
   // here.
   gEvalState.pushFrame(StringTable::insert("inner"), nullptr);
   EXPECT_EQ(gEvalState.frames().last()->lookup(StringTable::insert("%x")), nullptr);
   // The argument is a position in the frame stack, not a distance from the top: 0 names the
   // outermost frame, skipping the inner one just below.
   gEvalState.pushFrameRef(0);
   EXPECT_STREQ(gEvalState.frames().last()->getVariable(StringTable::insert("%x")), "outer x");
   Con::setLocalVariable("%y", "shared");
   // The first pop removes the sharing frame and the second the inner one. The shared table must
   // survive the first, since the outer frame still owns it and has to show the %y written through
   // the other.
   gEvalState.popFrame();
   gEvalState.popFrame();
   EXPECT_STREQ(gEvalState.frames().last()->getVariable(StringTable::insert("%y")), "shared");
   gEvalState.popFrame();
   EXPECT_TRUE(gEvalState.frames().empty());

   Capture capture;
   // With no frame there is no table for a local, so the assignment logs one message and stores
   // nothing.
   Con::setLocalVariable("z", "no frame");
   EXPECT_EQ(capture.messages.size(), 1u);
}

// Elements with a small whole-number index live in their array's dense storage; every way of
// naming one reaches that one variable.
TEST_F(ConsoleVariables, ElementsAndTheirJoinedNamesAreOneVariable)
{
   Dictionary dictionary(&gEvalState);
   StringTableEntry base = StringTable::insert("$dense");
   // Element calls take the base name's hash beside the name, so a caller can compute it once and
   // use it for many indexes.
   U32 baseHash = Dictionary::hashName(base);
   dictionary.addElement(base, baseHash, 5)->setStringValue("five");
   EXPECT_STREQ(dictionary.getVariable(StringTable::insert("$DENSE5")), "five");
   dictionary.setVariable(StringTable::insert("$dense6"), "six");
   ASSERT_NE(dictionary.lookupElement(base, baseHash, 6), nullptr);
   EXPECT_STREQ(dictionary.lookupElement(base, baseHash, 6)->getStringValue(), "six");
   // Comparing pointers rather than values shows that the joined name leads to the very same
   // entry, not to a copy that happens to match.
   EXPECT_EQ(dictionary.lookupText("$dense6"), dictionary.lookupElement(base, baseHash, 6));
   EXPECT_STREQ(dictionary.lookupText("$dense5")->getName(), "$dense5");
   // A leading zero or an index past the dense range names another variable, kept by name.
   EXPECT_EQ(dictionary.lookupText("$dense05"), nullptr);
   dictionary.addText("$dense05")->setStringValue("zero five");
   EXPECT_STREQ(dictionary.lookupElement(base, baseHash, 5)->getStringValue(), "five");
   // Just past the dense range, so this element is stored under its joined name, "$dense" followed
   // by the number. Together with "$dense05" it makes up the two bucket entries counted at the
   // end.
   U32 far = Dictionary::DenseIndexLimit + 3;
   std::string farName = "$dense" + std::to_string(far);
   dictionary.addElement(base, baseHash, far)->setIntValue(7);
   EXPECT_EQ(dictionary.lookupText(farName.c_str())->getIntValue(), 7);
   // Bucket entries are only the named ones.
   EXPECT_EQ(dictionary.getHashTable()->count, 2);
}

TEST_F(ConsoleVariables, SparseElementsAndHeldElementsSurviveGrowth)
{
   Dictionary dictionary(&gEvalState);
   StringTableEntry base = StringTable::insert("%sparse");
   U32 baseHash = Dictionary::hashName(base);
   // Kept across the thousands of additions below. Growing the element storage must not move
   // entries, since callers may hold such pointers.
   Dictionary::Entry* first = dictionary.addElement(base, baseHash, 0);
   first->setIntValue(11);
   dictionary.addElement(base, baseHash, 1000000)->setIntValue(22);
   // A high index does not fill the gap beneath it: its neighbour still does not exist.
   EXPECT_EQ(dictionary.lookupElement(base, baseHash, 999999), nullptr);
   for (U32 i = 1; i < 5000; i++)
      dictionary.addElement(base, baseHash, i)->setIntValue(S32(i));
   EXPECT_EQ(dictionary.lookupElement(base, baseHash, 0), first);
   EXPECT_EQ(first->getIntValue(), 11);
   EXPECT_EQ(dictionary.lookupText("%sparse1000000")->getIntValue(), 22);
   EXPECT_EQ(dictionary.lookupText("%sparse4999")->getIntValue(), 4999);
   Vector<Dictionary::Entry*> entries;
   dictionary.collectEntries(entries);
   // Indexes 0 to 4999 make 5000 entries, and the one at 1000000 makes 5001.
   EXPECT_EQ(entries.size(), 5001u);
   dictionary.reset();
   EXPECT_EQ(dictionary.lookupElement(base, baseHash, 0), nullptr);
   EXPECT_EQ(dictionary.lookupText("%sparse1000000"), nullptr);
}

TEST_F(ConsoleVariables, ElementsAreExportedDeletedAndCompleted)
{
   StringTableEntry base = StringTable::insert("$arr::e");
   U32 baseHash = Dictionary::hashName(base);
   Dictionary& globals = gEvalState.globalVars;
   // Three kinds under one pattern: an element reached by index, an element reached by its joined
   // name, and a name that is no element at all.
   globals.addElement(base, baseHash, 3)->setIntValue(4);
   Con::setVariable("arr::e10", "ten");
   Con::setVariable("arr::ex", "named");
   Capture capture;
   globals.exportVariables("$arr::e*", nullptr, false);
   ASSERT_EQ(capture.messages.size(), 3u);
   // The order is that of the names as text, so e10 comes before e3 because '1' sorts before '3'.
   // Element indexes are not compared as numbers.
   EXPECT_EQ(capture.messages[0].text, "$arr::e10 = \"ten\";");
   EXPECT_EQ(capture.messages[1].text, "$arr::e3 = 4;");
   EXPECT_EQ(capture.messages[2].text, "$arr::ex = \"named\";");
   EXPECT_STREQ(globals.tabComplete("$arr::e1", 8, true), "$arr::e10");

   // Held across the deletion to compare addresses afterwards. A deleted element can no longer be
   // looked up, but its place stays and is used again, so an old pointer may later show a new
   // value.
   Dictionary::Entry* held = globals.lookupElement(base, baseHash, 3);
   globals.deleteVariables("$arr::e*");
   EXPECT_EQ(globals.lookupElement(base, baseHash, 3), nullptr);
   EXPECT_EQ(global("$arr::e10"), nullptr);
   EXPECT_EQ(global("$arr::ex"), nullptr);
   // The deleted element's place is made again by its next use.
   Con::setVariable("arr::e3", "again");
   EXPECT_EQ(globals.lookupElement(base, baseHash, 3), held);
   EXPECT_STREQ(held->getStringValue(), "again");
}

// An element's slot holds a number or the empty string itself; whatever asks for the element
// as an entry (its name, export, deletion) gets one entry with the slot's value, which the slot
// then stands for.
TEST_F(ConsoleVariables, ElementSlotsHoldNumbersUntilAnEntryIsAskedFor)
{
   StringTableEntry base = StringTable::insert("$slot::e");
   U32 baseHash = Dictionary::hashName(base);
   Dictionary& globals = gEvalState.globalVars;
   DenseArray* array = nullptr;
   // Without permission to create, a missing element gives null and leaves nothing behind, so the
   // next call is the one that makes it.
   EXPECT_EQ(globals.elementSlot(base, baseHash, 4, false, array), nullptr);
   Dictionary::ElementSlot* four = globals.elementSlot(base, baseHash, 4, true, array);
   ASSERT_NE(four, nullptr);
   EXPECT_EQ(four->getIntValue(), 0);
   four->setIntValue(7);
   Dictionary::ElementSlot* five = globals.elementSlot(base, baseHash, 5, true, array);
   five->setFloatValue(-2.75);
   EXPECT_EQ(five->getIntValue(), -2);
   // Created but given no value, so it is exported below as an empty text, while reading a fresh
   // slot as an integer gives 0.
   globals.elementSlot(base, baseHash, 6, true, array);
   // Making elements 5 and 6 must not have moved slot 4, whose address is still held.
   EXPECT_EQ(globals.elementSlot(base, baseHash, 4, false, array), four);

   Capture capture;
   globals.exportVariables("$slot::e*", nullptr, false);
   ASSERT_EQ(capture.messages.size(), 3u);
   EXPECT_EQ(capture.messages[0].text, "$slot::e4 = 7;");
   EXPECT_EQ(capture.messages[1].text, "$slot::e5 = -2.75;");
   EXPECT_EQ(capture.messages[2].text, "$slot::e6 = \"\";");

   // The slot and the entry made for it are one variable from then on.
   Dictionary::Entry* entry = global("$SLOT::E4");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(globals.lookupElement(base, baseHash, 4), entry);
   four->setFloatValue(1.5);
   EXPECT_STREQ(entry->getStringValue(), "1.5");
   entry->setStringValue("text");
   EXPECT_EQ(four->getIntValue(), 0);

   globals.deleteVariables("$slot::e*");
   EXPECT_EQ(globals.elementSlot(base, baseHash, 4, false, array), nullptr);
   EXPECT_EQ(globals.elementSlot(base, baseHash, 5, false, array), nullptr);
   EXPECT_EQ(global("$slot::e6"), nullptr);
   // A deleted element is made again empty, in its old place.
   EXPECT_EQ(globals.elementSlot(base, baseHash, 4, true, array), four);
   // The entry pointer from before the deletion refers to the remade element, which has lost its
   // old "text" value.
   EXPECT_STREQ(entry->getStringValue(), "");
   EXPECT_STREQ(global("$slot::e4")->getName(), "$slot::e4");
   globals.deleteVariables("$slot::e*");
}

// Elements of more arrays than the table remembers as recent, reached in turn by built names
// (as a grid's rows are) and by interned bases, are each their own array's, before and after
// the arrays are emptied.
TEST_F(ConsoleVariables, ElementsOfManyArraysReachedInTurnKeepTheirOwnValues)
{
   Dictionary dictionary(&gEvalState);
   constexpr U32 Arrays = 7;
   std::vector<std::string> bases;
   for (U32 a = 0; a < Arrays; a++)
      bases.push_back("$row" + std::to_string(a) + "_");
   // Reaches an element by its joined name, such as "$row2_" with 3 as "$row2_3". The call's
   // result says whether the name has the form of an element; whether that element exists is told
   // by the slot, which stays null when it is missing and may not be created.
   auto named = [&](U32 a, U32 i, bool create) {
      Dictionary::ElementSlot* slot = nullptr;
      DenseArray* array = nullptr;
      U32 index = 0;
      std::string name = bases[a] + std::to_string(i);
      EXPECT_TRUE(dictionary.namedElementSlot(name.c_str(), U32(name.size()), create, slot, array, index)) << name;
      EXPECT_EQ(index, i) << name;
      return slot;
   };
   for (U32 i = 0; i < 50; i++)
      for (U32 step = 0; step < Arrays; step++)
      {
         // Neighbouring arrays by turns, in a different order each round.
         U32 a = (step * 3 + i) % Arrays;
         named(a, i, true)->setIntValue(S32(a * 1000 + i));
      }
   for (U32 i = 0; i < 50; i++)
      for (U32 a = 0; a < Arrays; a++)
      {
         // Picks an array other than the one read by name below for most pairs, so the two ways of
         // lookup alternate between arrays and would expose a remembered array used for the wrong
         // base.
         StringTableEntry base = StringTable::insert(bases[(a * 5 + i) % Arrays].c_str());
         DenseArray* array = nullptr;
         Dictionary::ElementSlot* interned = dictionary.elementSlot(base, Dictionary::hashName(base), i, false, array);
         ASSERT_NE(interned, nullptr);
         EXPECT_EQ(interned->getIntValue(), S32(((a * 5 + i) % Arrays) * 1000 + i));
         EXPECT_EQ(named(a, i, false)->getIntValue(), S32(a * 1000 + i));
      }
   dictionary.reset();
   // Arrays remembered from before the reset must not answer now. Creating an element in array 2
   // afterwards must not bring back those of array 1.
   for (U32 a = 0; a < Arrays; a++)
      EXPECT_EQ(named(a, 3, false), nullptr);
   named(2, 3, true)->setIntValue(5);
   EXPECT_EQ(named(2, 3, false)->getIntValue(), 5);
   EXPECT_EQ(named(1, 3, false), nullptr);
}

TEST_F(ConsoleVariables, FramesSharingATableShareItsElements)
{
   gEvalState.pushFrame(StringTable::insert("outer"), nullptr);
   Con::setLocalVariable("el4", "outer");
   gEvalState.pushFrameRef(0);
   Dictionary* shared = gEvalState.frames().last();
   // Read through the sharing frame's table, with the hash taken from plain text instead of the
   // interned name; both must lead to the outer frame's element.
   EXPECT_STREQ(shared->lookupElement(StringTable::insert("%el"), Dictionary::hashName("%el"), 4)->getStringValue(), "outer");
   gEvalState.popFrame();
   gEvalState.popFrame();
   // A new frame must not see elements from a table used by earlier frames, so popping has to drop
   // elements as well as named variables.
   gEvalState.pushFrame(StringTable::insert("next"), nullptr);
   EXPECT_EQ(gEvalState.frames().last()->lookupText("%el4"), nullptr);
   gEvalState.popFrame();
}
