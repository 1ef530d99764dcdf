// Tests of script function registration: records, their order, group markers, the
// whole-archive link of the engine, and the parser registry.
#include <gtest/gtest.h>

#include "console/consoleConstructor.h"
#include "console/consoleNamespace.h"
#include "console/consoleParser.h"
#include "support/consoleTestSupport.h"

using namespace ConsoleTest;

namespace
{
// Returns a text that differs from secondVersion's, so the result of a script call shows which of
// the two records took effect.
const char* firstVersion(SimObject*, S32, const char**)
{
   return "first";
}
const char* secondVersion(SimObject*, S32, const char**)
{
   return "second";
}

// Two records of one name in one namespace, constructed in this order.
ConsoleConstructor gFirstRecord(nullptr, "duplicateRecord", firstVersion, "first usage", 1, 1);
// Static objects of one source file are constructed in the order of their definitions, so swapping
// these two would reverse what the record tests expect.
ConsoleConstructor gSecondRecord(nullptr, "duplicateRecord", secondVersion, "second usage", 1, 1);
} // namespace

// Defines cfg_RegistrationGroup_GroupBegin, which the group marker test reads by that name.
ConsoleFunctionGroupBegin(RegistrationGroup, "Functions of the registration test.");

// The argument limits count the function's own name: executef(1, "registeredGlobal") passes the
// name alone and meets both the minimum and the maximum of 1.
ConsoleFunction(registeredGlobal, const char*, 1, 1, "() A global function.")
{
   return "global";
}

ConsoleFunctionGroupEnd(RegistrationGroup);

// The S32 return type gives the entry its IntCallbackType, and the name is looked up in
// RegistrationSpace, not in the global namespace.
ConsoleNamespaceFunction(RegistrationSpace, onlyHere, S32, 1, 1, "() A method of one namespace.")
{
   return 7;
}

namespace
{
class ConsoleRegistration : public ::testing::Test
{
protected:
   void SetUp() override { startConsole(); }
};
} // namespace

TEST_F(ConsoleRegistration, GlobalFunctionsAreFoundEverywhereAndMethodsInTheirNamespace)
{
   EXPECT_STREQ(Con::executef(1, "registeredGlobal"), "global");
   Namespace::Entry* global = Namespace::global()->lookup(StringTable::insert("registeredGlobal"));
   ASSERT_NE(global, nullptr);
   EXPECT_STREQ(global->mUsage, "() A global function.");
   EXPECT_EQ(global->mType, Namespace::Entry::StringCallbackType);

   EXPECT_FALSE(Con::isFunction("onlyHere"));
   Namespace::Entry* method = Con::lookupNamespace("RegistrationSpace")->lookup(StringTable::insert("onlyHere"));
   ASSERT_NE(method, nullptr);
   EXPECT_EQ(method->mType, Namespace::Entry::IntCallbackType);
   EXPECT_EQ(method->mMinArgs, 1);
   EXPECT_EQ(method->mMaxArgs, 1);
}

TEST_F(ConsoleRegistration, RecordsListNewestFirstAndTheFirstConstructedWins)
{
   // The list runs from the last record constructed to the first.
   bool seenSecond = false;
   bool secondBeforeFirst = false;
   // Going from newest to oldest, the walk meets gSecondRecord and sets seenSecond, then copies
   // that flag on reaching gFirstRecord. If gFirstRecord were not in the list, the result would
   // stay false and the test would fail.
   for (ConsoleConstructor* walk = ConsoleConstructor::first; walk; walk = walk->mNext)
   {
      if (walk == &gSecondRecord)
         seenSecond = true;
      if (walk == &gFirstRecord)
      {
         secondBeforeFirst = seenSecond;
         break;
      }
   }
   EXPECT_TRUE(secondBeforeFirst);
   // Although the later record comes first in the list, both the callback and the usage text come
   // from the earlier one.
   EXPECT_STREQ(Con::executef(1, "duplicateRecord"), "first");
   EXPECT_STREQ(Namespace::global()->lookup(StringTable::insert("duplicateRecord"))->mUsage, "first usage");
}

TEST_F(ConsoleRegistration, RecordsHoldOneCallbackAndTheirLimits)
{
   // The kind follows from the callback's return type: firstVersion returns const char*, so its
   // pointer is held in mCallback.string.
   EXPECT_EQ(gFirstRecord.mKind, ConsoleConstructor::Kind::String);
   EXPECT_EQ(gFirstRecord.mCallback.string, firstVersion);
   EXPECT_EQ(gFirstRecord.mClassName, nullptr);
   EXPECT_FALSE(gFirstRecord.mToolOnly);
}

TEST_F(ConsoleRegistration, ClosingGroupMarkerRepeatsTheOpeningUsage)
{
   EXPECT_EQ(cfg_RegistrationGroup_GroupBegin.mKind, ConsoleConstructor::Kind::Group);
   EXPECT_EQ(cfg_RegistrationGroup_GroupBegin.mMina, -1);
   EXPECT_EQ(cfg_RegistrationGroup_GroupBegin.mMaxa, -2);
   // The closing macro is given just the group's name, so its usage text has to come from the
   // opening record.
   EXPECT_STREQ(cfg_RegistrationGroup_GroupEnd.mUsage, "Functions of the registration test.");

   Vector<Namespace::Entry*> entries;
   Namespace::global()->getEntryList(&entries);
   int markers = 0;
   for (Namespace::Entry* entry : entries)
      if (entry->mType == Namespace::Entry::GroupMarker && strcmp(entry->cb.mGroupName, "RegistrationGroup") == 0)
      {
         markers++;
         // With a start position of 0, rfind can match at index 0 alone, so this is a prefix test.
         EXPECT_EQ(std::string(entry->mFunctionName).rfind("RegistrationGroup_", 0), 0u);
         EXPECT_STREQ(entry->mUsage, "Functions of the registration test.");
      }
   // One entry comes from the opening marker and one from the closing marker.
   EXPECT_EQ(markers, 2);
}

// The package functions live in an engine file that nothing else refers to: they exist only
// when the engine library is linked whole.
TEST_F(ConsoleRegistration, FunctionsOfAnUnreferencedEngineFileAreRegistered)
{
   for (const char* name : {"isPackage", "activatePackage", "deactivatePackage"})
      EXPECT_TRUE(Con::isFunction(name)) << name;
}

namespace
{
// The parser test compares the addresses of parseCs and parseEd without calling them. Different
// return values keep the bodies distinct, so a linker that folds identical functions cannot give
// both one address.
S32 parseCs()
{
   return 1;
}
S32 parseEd()
{
   return 2;
}
} // namespace

TEST_F(ConsoleRegistration, ParsersAreChosenByExtension)
{
   // A null file name yields the default parser. It is fetched before the registrations below
   // replace the default, and may be null.
   ConsoleParser* previousDefault = Con::getParserForFile(nullptr);
   ASSERT_TRUE(Con::addConsoleParser("cs", nullptr, nullptr, parseCs, nullptr, nullptr, true));
   ASSERT_TRUE(Con::addConsoleParser("ed", nullptr, nullptr, parseEd, nullptr, nullptr, false));
   struct Case
   {
      const char* fileName;
      fnParse parse;
   };
   // Extensions match without regard to case, and the text after the last dot counts: "a.b.ED"
   // selects parseEd. A missing or unknown extension, or a null name, falls back to parseCs,
   // registered above as the default.
   const Case cases[] = {
      {"main.cs", parseCs},    {"MAIN.CS", parseCs},    {"tools/x.ed", parseEd}, {"a.b.ED", parseEd},
      {"noExtension", parseCs}, {"file.other", parseCs}, {nullptr, parseCs},
   };
   for (const Case& c : cases)
   {
      ConsoleParser* parser = Con::getParserForFile(c.fileName);
      ASSERT_NE(parser, nullptr);
      EXPECT_EQ(parser->parse, c.parse) << (c.fileName ? c.fileName : "none");
   }

   // The script language's parser is the default again for the tests that follow.
   if (previousDefault)
      Con::addConsoleParser(previousDefault->ext, previousDefault->getCurrentFile, previousDefault->getCurrentLine,
                            previousDefault->parse, previousDefault->restart, previousDefault->setScanBuffer, true);
}
