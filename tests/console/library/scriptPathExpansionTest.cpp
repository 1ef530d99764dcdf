// Script file name expansion relative to the running script, the expansion with mod roots,
// and the collapse of full paths.
#include <gtest/gtest.h>

#include <string>

#include "console/compiler/codeBlock.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "console/consoleTypes.h"
#include "support/consoleTestSupport.h"
#include "console/library/scriptPathExpansion.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"

namespace
{
// A null script stands for no running script, and expanded is the exact text expected in the
// buffer.
struct OldCase
{
   const char* script;
   const char* name;
   const char* expanded;
};

std::string workingFolder()
{
   // The folder is read at run time, since the expected full paths depend on where the tests are
   // started.
   return Platform::getCurrentDirectory();
}
} // namespace

TEST(ScriptPathExpansion, NamesExpandRelativeToTheRunningScript)
{
   ConsoleFunctionTest::start();
   // "./" stands for the folder of the running script and "~/" for the first folder of its path,
   // so from scripts/game/main.cs they give scripts/game/ and scripts/. The slash is part of the
   // marker, which is why ".hidden" stays as it is. With no script there is nothing to expand
   // against, and the name is copied unchanged.
   const OldCase cases[] = {
      {"scripts/game/main.cs", "./a.cs", "scripts/game/a.cs"},
      {"scripts/game/main.cs", "~/a.cs", "scripts/a.cs"},
      {"scripts/game/main.cs", "./sub/b.gui", "scripts/game/sub/b.gui"},
      {"scripts/game/main.cs", "other/a.cs", "other/a.cs"},
      {"scripts/game/main.cs", ".hidden", ".hidden"},
      {"scripts/main.cs", "~/a.cs", "scripts/a.cs"},
      {nullptr, "./a.cs", "./a.cs"},
      {nullptr, "~/a.cs", "~/a.cs"},
   };
   for (const OldCase& c : cases)
   {
      // The null script needs its own label, because a std::string cannot be built from a null
      // pointer.
      SCOPED_TRACE(std::string(c.script ? c.script : "(none)") + " " + c.name);
      char buffer[1024];
      ConsoleTest::Capture capture;
      EXPECT_TRUE(ScriptPath::expandOld(buffer, sizeof(buffer), c.name, c.script));
      EXPECT_STREQ(buffer, c.expanded);
      EXPECT_TRUE(capture.messages.empty());
   }
}

TEST(ScriptPathExpansion, WithNoScriptRunningNamesStayUnchanged)
{
   ConsoleFunctionTest::start();
   char buffer[1024];
   EXPECT_TRUE(Con::expandOldScriptFilename(buffer, sizeof(buffer), "./a.cs"));
   EXPECT_STREQ(buffer, "./a.cs");
   // Both script functions use the older expansion, so the name comes back relative rather than as
   // a full path.
   EXPECT_EQ(ConsoleFunctionTest::call({"expandFilename", "./a.cs"}), "./a.cs");
   EXPECT_EQ(ConsoleFunctionTest::call({"expandOldFilename", "~/b.cs"}), "~/b.cs");
}

TEST(ScriptPathExpansion, AScriptWithoutAFolderCannotExpandRelativeNames)
{
   ConsoleFunctionTest::start();
   // The buffer starts with text in it, so the empty result below proves that a failed expansion
   // clears it.
   char buffer[1024] = "junk";
   ConsoleTest::Capture capture;
   // "main.cs" has no slash, so there is no folder to put in place of "./".
   EXPECT_FALSE(ScriptPath::expandOld(buffer, sizeof(buffer), "./a.cs", "main.cs"));
   EXPECT_STREQ(buffer, "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Illegal CodeBlock path detected (no mod directory): main.cs"));
}

TEST(ScriptPathExpansion, ResultsThatDoNotFitAreRefused)
{
   ConsoleFunctionTest::start();
   // The size is what expandOld is told, not the size of the real array, which is larger, so one
   // array serves every row.
   struct Case
   {
      const char* script;
      const char* name;
      U32 size;
      bool fits;
   };
   // "scripts/game/a.cs" and "plain.cs" need 18 and 9 bytes with their terminators.
   const Case cases[] = {
      {"scripts/game/main.cs", "./a.cs", 18, true},
      {"scripts/game/main.cs", "./a.cs", 17, false},
      {nullptr, "plain.cs", 9, true},
      {nullptr, "plain.cs", 8, false},
      {"scripts/game/main.cs", "plain.cs", 8, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.size));
      char buffer[64];
      ConsoleTest::Capture capture;
      EXPECT_EQ(ScriptPath::expandOld(buffer, c.size, c.name, c.script), c.fits);
      // Rows that fit check only the return value; the expanded texts are compared in the first
      // test.
      if (c.fits)
         continue;
      EXPECT_STREQ(buffer, "");
      // The message quotes the name as it was passed in, not the expansion that did not fit.
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   std::string("Buffer overflow attempting to expand filename: ") + c.name));
   }
}

TEST(ScriptPathExpansion, ModRootExpansionGivesFullPaths)
{
   ConsoleFunctionTest::start();
   std::string cwd = workingFolder();
   struct Case
   {
      const char* name;
      const char* fullPath;
      const char* modPath;
      std::string expanded;
   };
   // Here "./" and "../" resolve against the folder of fullPath, while "~" becomes modPath below
   // the working folder, with a slash added when the name has none, as in "~data". A dot without a
   // slash is dropped, so ".x" becomes "x" beside the script. Names without a marker go below the
   // working folder, absolute paths stay as they are, and backslashes turn into slashes.
   const Case cases[] = {
      {"./a.cs", "/game/scripts/main.cs", "scripts", "/game/scripts/a.cs"},
      {"../a.cs", "/game/scripts/main.cs", "scripts", "/game/a.cs"},
      {".x", "/game/scripts/main.cs", "scripts", "/game/scripts/x"},
      {"./a.cs", nullptr, nullptr, cwd + "/a.cs"},
      {"~/data/x.png", "/game/scripts/main.cs", "scripts", cwd + "/scripts/data/x.png"},
      {"~data", "/game/scripts/main.cs", "scripts", cwd + "/scripts/data"},
      {"^x", nullptr, nullptr, cwd + "/^x"},
      {"plain/b.cs", "/game/scripts/main.cs", "scripts", cwd + "/plain/b.cs"},
      {"/abs/c.cs", "/game/scripts/main.cs", "scripts", "/abs/c.cs"},
      {"dir\\d.cs", nullptr, nullptr, cwd + "/dir/d.cs"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      char buffer[1024];
      ConsoleTest::Capture capture;
      EXPECT_TRUE(ScriptPath::expand(buffer, sizeof(buffer), c.name, c.fullPath, c.modPath));
      EXPECT_EQ(std::string(buffer), c.expanded);
      EXPECT_TRUE(capture.messages.empty());
   }
}

TEST(ScriptPathExpansion, ModRootExpansionReportsWhatItCannotExpand)
{
   ConsoleFunctionTest::start();
   std::string cwd = workingFolder();
   char buffer[1024];
   {
      ConsoleTest::Capture capture;
      // With no mod path "~" has nothing to stand for. The call still returns true and keeps the
      // "~" in the path, so a caller learns of the failure only from the log.
      EXPECT_TRUE(ScriptPath::expand(buffer, sizeof(buffer), "~/x.cs", "/game/main.cs", nullptr));
      EXPECT_EQ(std::string(buffer), cwd + "/~/x.cs");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   "expandScriptFilename - ~ expansion failed for mod and ^game when processing "
                                   "'~/x.cs'"));
   }
   {
      ConsoleTest::Capture capture;
      // The unknown expando is also kept literally and the call succeeds, but unlike "^x" in the
      // test above it is reported.
      EXPECT_TRUE(Con::expandScriptFilename(buffer, sizeof(buffer), "^game/x.cs"));
      EXPECT_EQ(std::string(buffer), cwd + "/^game/x.cs");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                   "expandScriptFilename - Ignoring invalid path expando \"game\""));
   }
}

TEST(ScriptPathExpansion, CollapseShortensPathsBelowTheWorkingOrStartupFolder)
{
   ConsoleFunctionTest::start();
   ConsoleTest::TempWorkingFolder working;
   // The startup folder is shared by the whole process, so its value is copied here to be put back
   // at the end.
   std::string previousStartup = Platform::startupFolder();
   Platform::setStartupFolder("/startup/game");

   struct Case
   {
      std::string path;
      U32 size;
      std::string collapsed;
   };
   // The matching folder is removed together with its slash, and paths outside both folders are
   // copied whole. In the last row 6 bytes hold five characters and the terminator, so "/else" is
   // left: collapsing cuts a long result and still returns true, where expandOld refuses it.
   const Case cases[] = {
      {working.path() + "/scripts/a.cs", 1024, "scripts/a.cs"},
      {"/startup/game/data/b.png", 1024, "data/b.png"},
      {"/elsewhere/c.cs", 1024, "/elsewhere/c.cs"},
      {"relative/d.cs", 1024, "relative/d.cs"},
      {"/elsewhere/c.cs", 6, "/else"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path);
      char buffer[1024];
      EXPECT_TRUE(Con::collapseScriptFilename(buffer, c.size, c.path.c_str()));
      EXPECT_EQ(std::string(buffer), c.collapsed);
   }
   // The loop uses only non-fatal checks so that this line is reached; a fatal one would return
   // early and leave the changed folder to later tests.
   Platform::setStartupFolder(previousStartup.c_str());
}

TEST(ScriptPathExpansion, TheConsoleExpandsAgainstTheExecutingCodeBlock)
{
   ConsoleFunctionTest::start();
   CodeBlock running;
   // name and fullPath start differently so that the results show which one was used: the older
   // expansion builds on name, and expandScriptFilename on fullPath.
   running.name = StringTable::insert("scripts/game/main.cs", true);
   running.fullPath = StringTable::insert("/games/quest/scripts/game/main.cs", true);
   running.modPath = StringTable::insert("scripts");
   CodeBlock* previous = CodeBlock::getCurrentBlock();
   // The current block is global and now points at a local object, so it has to be restored before
   // this function returns.
   CodeBlock::setCurrentBlock(&running);

   char buffer[1024];
   EXPECT_TRUE(Con::expandOldScriptFilename(buffer, sizeof(buffer), "./a.cs"));
   EXPECT_STREQ(buffer, "scripts/game/a.cs");
   EXPECT_EQ(ConsoleFunctionTest::call({"expandFilename", "~/a.cs"}), "scripts/a.cs");
   EXPECT_EQ(ConsoleFunctionTest::call({"expandOldFilename", "./b.cs"}), "scripts/game/b.cs");
   EXPECT_TRUE(Con::expandScriptFilename(buffer, sizeof(buffer), "./c.png"));
   EXPECT_STREQ(buffer, "/games/quest/scripts/game/c.png");
   // File-name fields of objects expand their names the same way.
   char field[64];
   EXPECT_STREQ(ConsoleBaseType::getType(TypeFilename)->prepData("./d.cs", field, sizeof(field)),
                "scripts/game/d.cs");

   // Without this the console would keep a pointer to a block that is destroyed at the end of the
   // test.
   CodeBlock::setCurrentBlock(previous);
}
