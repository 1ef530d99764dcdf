// Calling the console's library functions from the tests: a started console with a resource
// manager, and calls by name with text arguments as scripts make them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"

namespace ConsoleFunctionTest
{
// Starts the console (once per process) and creates the resource manager when it is missing.
void start();

// Calls the global script function args[0] with the rest as its arguments; returns the result.
std::string call(std::initializer_list<const char*> args);
std::string call(const std::vector<const char*>& args);
} // namespace ConsoleFunctionTest
