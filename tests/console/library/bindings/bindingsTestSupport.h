// Reading back how the script bindings registered: a global function's entry, and the lines the
// documentation dump prints for one command group of global functions.
#pragma once

#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "core/stringTable.h"
#include "support/consoleTestSupport.h"

namespace BindingsTest
{
struct Registration
{
   const char* name;
   S32 type;
   S32 minArgs;
   S32 maxArgs;
};

// The global function's entry, or none.
inline Namespace::Entry* globalEntry(const char* name)
{
   ConsoleTest::startConsole();
   return Namespace::global()->lookup(StringTable::insert(name));
}

// The lines dumpConsoleFunctions prints for the engine's global group of that name, from its
// "@name" line to its closing line; none when there is no such group.
inline std::vector<std::string> groupDump(const std::string& groupName)
{
   ConsoleTest::startConsole();
   ConsoleTest::Capture capture;
   const char* argv[] = {"dumpConsoleFunctions", "false", "true"};
   Con::execute(3, argv);
   std::vector<std::string> lines;
   for (const ConsoleTest::Message& message : capture.messages)
   {
      if (lines.empty() && message.text != "   /*! @name " + groupName)
         continue;
      lines.push_back(message.text);
      if (message.text == "   /// @}")
         break;
   }
   return lines;
}
} // namespace BindingsTest
