// The scripting-engine functions: dynamic calls, variables, function and method tests, mod
// names, preference and compiled-file paths, and namespace links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/consoleConstructor.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "support/tempFolder.h"

using ConsoleFunctionTest::call;

// Only looked up by isMethod and never called, so its return value does not matter. It gives
// MetaTestParent one method that a linked child can inherit.
ConsoleNamespaceFunction(MetaTestParent, parentMethod, S32, 2, 2, "() A method of the parent namespace.")
{
   return 1;
}

TEST(ConsoleMetaFunctions, CallRunsTheNamedFunctionWithTheRestAsArguments)
{
   // The first entry is the console function under test, the second the function it is to run.
   // Word indexes start at 0, so word 1 of "a b c" is "b".
   EXPECT_EQ(call({"call", "strlen", "abcd"}), "4");
   EXPECT_EQ(call({"call", "getWord", "a b c", "1"}), "b");
   ConsoleTest::Capture capture;
   // An unknown name is no hard failure: the result is empty and a warning names the function.
   EXPECT_EQ(call({"call", "noSuchFunctionAnywhere"}), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "noSuchFunctionAnywhere: Unknown command."));
}

TEST(ConsoleMetaFunctions, VariablesAndFunctionsByName)
{
   ConsoleFunctionTest::start();
   Con::setVariable("$MetaTest::answer", "42");
   EXPECT_EQ(call({"getVariable", "$MetaTest::answer"}), "42");
   // The leading dollar sign may be left out; both spellings reach the same variable.
   EXPECT_EQ(call({"getVariable", "MetaTest::answer"}), "42");
   EXPECT_EQ(call({"getVariable", "$MetaTest::missing"}), "");

   EXPECT_EQ(call({"isFunction", "strlen"}), "1");
   EXPECT_EQ(call({"isFunction", "noSuchFunctionAnywhere"}), "0");
   EXPECT_EQ(call({"isToolBuild"}), "0");
   EXPECT_EQ(call({"isCurrentScriptToolScript"}), "0");

   // A second variable under the same prefix shows that the pattern removes every match and not
   // just one.
   Con::setVariable("$MetaTest::other", "1");
   call({"deleteVariables", "$MetaTest::*"});
   // A missing variable reads as empty text, so an empty result here means that the variable is
   // gone.
   EXPECT_STREQ(Con::getVariable("$MetaTest::answer"), "");
   EXPECT_STREQ(Con::getVariable("$MetaTest::other"), "");
}

TEST(ConsoleMetaFunctions, ExportWithoutAFileNamePrintsTheVariables)
{
   ConsoleFunctionTest::start();
   // Set in reverse order on purpose: the export below lists a before b, so it sorts by name.
   // Values are quoted even when they are numbers, as in "1".
   Con::setVariable("$MetaExport::b", "two");
   Con::setVariable("$MetaExport::a", "1");
   ConsoleTest::Capture capture;
   call({"export", "$MetaExport::*"});
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text, "$MetaExport::a = \"1\";");
   EXPECT_EQ(capture.messages[1].text, "$MetaExport::b = \"two\";");
   // Variables are global to the process, so they are removed before other tests run.
   call({"deleteVariables", "$MetaExport::*"});
}

TEST(ConsoleMetaFunctions, IsMethodLooksThroughParentsAndLinkNamespacesLinks)
{
   ConsoleFunctionTest::start();
   EXPECT_EQ(call({"isMethod", "MetaTestParent", "parentMethod"}), "1");
   // Has to come before the link: the same question gives "0" now and "1" once MetaTestParent is
   // the parent.
   EXPECT_EQ(call({"isMethod", "MetaTestChild", "parentMethod"}), "0");
   call({"linkNamespaces", "MetaTestChild", "MetaTestParent"});
   EXPECT_EQ(call({"isMethod", "MetaTestChild", "parentMethod"}), "1");
   EXPECT_EQ(Con::lookupNamespace("MetaTestChild")->mParent, Con::lookupNamespace("MetaTestParent"));
   EXPECT_EQ(call({"isMethod", "MetaTestChild", "noSuchMethod"}), "0");
   // A namespace that was never created answers "0" like a missing method.
   EXPECT_EQ(call({"isMethod", "MetaTestNeverSeen", "parentMethod"}), "0");
}

TEST(ConsoleMetaFunctions, ModNamesComeFromTheFirstFolder)
{
   ConsoleFunctionTest::start();
   std::string startup = Platform::startupFolder();
   struct Case
   {
      std::string path;
      std::string mod;
   };
   // A relative path gives its first folder, and a bare file name gives nothing. An absolute path
   // is first cut at the startup folder, so startup/mymod/main.cs gives "mymod"; one outside it,
   // or one with a drive letter, gives an empty name.
   const Case cases[] = {
      {"game/scripts/main.cs", "game"},
      {"main.cs", ""},
      {startup + "/mymod/main.cs", "mymod"},
      {startup + "/main.cs", ""},
      {"/not/below/startup/x.cs", ""},
      {"c:/game/x.cs", ""},
   };
   // The name is interned, so it comes in the spelling the string table met first.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path);
      EXPECT_STRCASEEQ(call({"getModNameFromPath", c.path.c_str()}).c_str(), c.mod.c_str());
   }
}

TEST(ConsoleMetaFunctions, PreferencePaths)
{
   ConsoleFunctionTest::start();
   TempFolder dataHome;
   const char* previous = std::getenv("XDG_DATA_HOME");
   // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
   std::string saved = previous ? previous : "";
   setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);

   std::string folder = call({"getPrefsPath"});
   // A search backwards from position 0 can match only at the start, so this checks that the
   // folder lies below dataHome.
   EXPECT_EQ(folder.rfind(dataHome.path() + "/", 0), 0u) << folder;
   EXPECT_EQ(call({"getPrefsPath", "prefs.cs"}), folder + "/prefs.cs");
   // A name that climbs out of the preference folder is refused with an empty path.
   EXPECT_EQ(call({"getPrefsPath", "../prefs.cs"}), "");
   // A missing preference script is not executed.
   EXPECT_EQ(call({"execPrefs", "../prefs.cs"}), "0");

   // A variable that was unset must be removed again; setting it to empty text would leave it
   // defined.
   if (previous)
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
   else
      unsetenv("XDG_DATA_HOME");
}

TEST(ConsoleMetaFunctions, DsoPathIsTheScriptsFolder)
{
   ConsoleFunctionTest::start();
   std::string cwd = Platform::getCurrentDirectory();
   EXPECT_EQ(call({"getDSOPath", "scripts/main.cs"}), cwd + "/scripts");
   EXPECT_EQ(call({"getDSOPath", "main.cs"}), cwd);
   EXPECT_EQ(call({"getDSOPath", "/abs/folder/x.cs"}), "/abs/folder");
   // The last slash is cut along with the file name, so a file in the root folder leaves empty
   // text.
   EXPECT_EQ(call({"getDSOPath", "/x.cs"}), "");
}

TEST(ConsoleMetaFunctions, EvalRunsTheTextInTheCallersFrame)
{
   ConsoleFunctionTest::start();
   // Local variables live in a frame, so one is pushed to stand for the calling function.
   gEvalState.pushFrame(StringTable::insert("evalCaller"), nullptr);
   EXPECT_EQ(call({"eval", "%evalLocal = 4; return %evalLocal + 1;"}), "5");
   // A separate evaluation still finds the 4, so eval stored the variable in the caller's frame
   // and not in one of its own.
   EXPECT_STREQ(Con::evaluate("return %evalLocal;"), "4");
   gEvalState.popFrame();
   // The variable went with its frame, so the name now reads as empty.
   EXPECT_STREQ(Con::evaluate("return %evalLocal;"), "");
}
