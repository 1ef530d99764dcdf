// Calling script math functions from the tests: a console started once per process, and calls
// by name with text arguments.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/engineStart.h"

namespace MathScriptTest
{
inline void startConsole()
{
   EngineStart::startConsole();
}

// Calls the global script function args[0] with the rest as its arguments; returns the result.
inline std::string call(std::initializer_list<const char*> args)
{
   startConsole();
   std::vector<const char*> argv(args);
   return Con::execute(S32(argv.size()), argv.data());
}
} // namespace MathScriptTest
