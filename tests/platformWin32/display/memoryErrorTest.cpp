// An allocation the engine cannot serve ends the program with the memory error on stderr and in
// the console's log. On a screen (these tests run on one), its box is shown only to someone who
// can answer it: a run marked unattended or a dedicated server is never held by it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/memory.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "winapi/winMessageBox.h"

#ifndef QUORREL_SYSTEM_ALLOCATOR
namespace
{
// More than the memory manager serves in one request.
constexpr std::size_t Unservable = std::size_t(5) << 30;

int32_t reportShownBox(const char* text, const char* caption, UINT)
{
   std::fprintf(stderr, "A box was shown: %s / %s", caption, text);
   std::fflush(stderr);
   return IDOK;
}

struct Case
{
   const char* name;
   // QUORREL_UNATTENDED, or null for none.
   const char* unattended;
   bool dedicated;
   // A person answers (through the hook, as a real box would wait for one).
   bool answered;
   const char* stderrPattern;
};

void failAnAllocation(const Case& c, const std::string& folder)
{
   // A box that waits for a click ends the child by the alarm, not with the status expected.
   alarm(20);
   if (c.unattended)
      setenv("QUORREL_UNATTENDED", c.unattended, 1);
   else
      unsetenv("QUORREL_UNATTENDED");
   EngineStart::startConsole();
   if (chdir(folder.c_str()) != 0)
      std::_Exit(3);
   Con::setLogMode(2);
   Con::setBoolVariable("$Server::Dedicated", c.dedicated);
   if (c.answered)
      SetMessageBoxAnswerHook(reportShownBox);
   Memory::alloc(Unservable);
   std::_Exit(4);
}
} // namespace

TEST(MemoryErrorDeathTest, AFailedAllocationEndsTheRunAndItsBoxWaitsOnlyForSomeoneThere)
{
   ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests run on a screen";
   const Case cases[] = {
      {"marked unattended", "1", false, false, "^Halvix Memory Error\nError allocating memory. Shutting down.\n$"},
      {"dedicated server", nullptr, true, false, "^Halvix Memory Error\nError allocating memory. Shutting down.\n$"},
      {"someone answers", nullptr, false, true,
       "^Halvix Memory Error\nError allocating memory. Shutting down.\nA box was shown: Halvix Memory Error / Error "
       "allocating memory. Shutting down.\n$"},
   };
   for (const Case& c : cases)
   {
      TempFolder folder;
      EXPECT_EXIT(failAnAllocation(c, folder.path()), testing::ExitedWithCode(255), c.stderrPattern) << c.name;
      const std::string log = TempFolder::readFile(folder / "console.log");
      EXPECT_NE(log.find("Halvix Memory Error: Error allocating memory. Shutting down."), std::string::npos)
         << c.name << ": " << log;
   }
}
#endif
