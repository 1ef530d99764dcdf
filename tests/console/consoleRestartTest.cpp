// Starting and stopping the console and the object model many times leaves nothing behind:
// every run registers the same namespaces, entries, variables and objects as the first, and
// each shutdown takes all of them away again. The runs happen in a child process, since
// stopping the console frees the namespaces that objects of other tests of this program use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/consoleParser.h"
#include "console/compiler/codeBlock.h"
#include "core/stringTable.h"
#include "sim/simBase.h"
#include "sim/simManager.h"

namespace
{
// A script that leaves a mark in every registry the console and the object model keep.
const char* const RunScript = R"(
function Restart::twice(%this, %a) { return %a * 2; }
function plainFunction(%a) { return %a + 1; }
package RestartPackage { function plainFunction(%a) { return 0; } };
activatePackage(RestartPackage);
$Restart::value = plainFunction(2);
new ScriptObject(RestartThing) { class = "Restart"; field = 1; };
$Restart::twice = RestartThing.twice(21);
datablock SimDataBlock(RestartData) { speed = 3; };
new SimGroup(RestartGroup) { new ScriptObject(RestartMember); };
$Restart::tag = 'a tagged text';
schedule(100000, 0, plainFunction, 1);
)";

// What one run has registered while it runs, and what is left after it stops.
struct Footprint
{
   bool scriptRan = false;
   U32 namespaces = 0;
   U32 entries = 0;
   U32 variables = 0;
   U32 objects = 0;
   U32 namespacesAfter = 0;
   U32 variablesAfter = 0;
   U32 objectsAfter = 0;
   U32 codeBlocksAfter = 0;
   bool parserAfter = false;
   U32 internedTextsAfter = 0;

   std::string describe() const
   {
      char text[512];
      std::snprintf(text, sizeof(text),
                    "script %s; running: %u namespaces, %u entries, %u variables, %u objects; stopped: %u namespaces, "
                    "%u variables, %u objects, %u code blocks, parser %s, %u interned texts",
                    scriptRan ? "ran" : "failed", namespaces, entries, variables, objects, namespacesAfter, variablesAfter, objectsAfter,
                    codeBlocksAfter, parserAfter ? "left" : "gone", internedTextsAfter);
      return text;
   }
   bool operator==(const Footprint&) const = default;
};

void countNamespaces(U32& namespaces, U32& entries)
{
   namespaces = entries = 0;
   for (Namespace* walk = Namespace::getNamespaceList(); walk; walk = walk->mNext)
   {
      namespaces++;
      for (Namespace::Entry* entry = walk->mEntryList; entry; entry = entry->mNext)
         entries++;
   }
}

U32 countVariables()
{
   return U32(gEvalState.globalVars.getHashTable()->count);
}

// Registered objects: the dynamic ids handed out so far, the datablock ids and the root group.
U32 countObjects()
{
   U32 count = Sim::findObject(SimObjectId(0xFFFFFFFFu)) ? 1 : 0;
   for (SimObjectId id = 1; id < Sim::getNextObjectId(); id++)
      count += Sim::findObject(id) ? 1 : 0;
   return count;
}

U32 countCodeBlocks()
{
   U32 count = 0;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      count++;
   return count;
}

Footprint runOnce()
{
   Footprint footprint;
   Con::init();
   Sim::init();
   Con::evaluate(RunScript, false, "restart.cs");
   footprint.scriptRan = std::string(Con::getVariable("$Restart::twice")) == "42" &&
                         std::string(Con::getVariable("$Restart::value")) == "0" && Sim::findObject("RestartData") &&
                         Sim::findObject("RestartGroup/RestartMember");
   countNamespaces(footprint.namespaces, footprint.entries);
   footprint.variables = countVariables();
   footprint.objects = countObjects();
   Sim::shutdown();
   Con::shutdown();
   U32 entriesAfter = 0;
   countNamespaces(footprint.namespacesAfter, entriesAfter);
   footprint.variablesAfter = countVariables();
   footprint.objectsAfter = countObjects();
   footprint.codeBlocksAfter = countCodeBlocks();
   footprint.parserAfter = Con::getParserForFile("a.cs") != nullptr;
   footprint.internedTextsAfter = StringTable::getEntryCount();
   return footprint;
}

// The child's checks; their failures are printed and make its exit status 1.
int restartManyTimes()
{
   if (Con::isActive())
   {
      if (Sim::isStarted())
         Sim::shutdown();
      Con::shutdown();
   }
   if (!StringTable::isCreated())
      StringTable::create();

   int failures = 0;
   auto expect = [&failures](bool condition, const std::string& what) {
      if (!condition)
      {
         std::fprintf(stderr, "FAILED: %s\n", what.c_str());
         failures++;
      }
   };

   const Footprint first = runOnce();
   expect(first.scriptRan, "the run's script defines its functions, package, variables and objects");
   expect(first.namespacesAfter == 0 && first.variablesAfter == 0 && first.objectsAfter == 0 &&
             first.codeBlocksAfter == 0 && !first.parserAfter,
          "shutdown takes everything away: " + first.describe());
   for (int run = 2; run <= 100 && failures == 0; run++)
   {
      const Footprint again = runOnce();
      expect(again == first, "run " + std::to_string(run) + " differs from the first: " + again.describe() +
                                " against " + first.describe());
   }
   return failures;
}
} // namespace

TEST(ConsoleRestart, RepeatedStartAndStopLeavesNothingBehind)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::exit(restartManyTimes() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
