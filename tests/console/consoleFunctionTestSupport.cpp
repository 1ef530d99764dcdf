// Calling the console's library functions from the tests (see consoleFunctionTestSupport.h).
#include "console/consoleFunctionTestSupport.h"

#include "console/consoleTestSupport.h"
#include "core/resManager.h"

namespace ConsoleFunctionTest
{
void start()
{
   ConsoleTest::startConsole();
   ResourceManager::create();
}

std::string call(const std::vector<const char*>& args)
{
   start();
   std::vector<const char*> argv(args);
   return Con::execute(S32(argv.size()), argv.data());
}

std::string call(std::initializer_list<const char*> args)
{
   return call(std::vector<const char*>(args));
}
} // namespace ConsoleFunctionTest
