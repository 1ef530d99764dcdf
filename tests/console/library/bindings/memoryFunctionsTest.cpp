// The memory manager's script function: FreeMemoryDump in its command group, printing the free
// blocks' statistics; with the system allocator there is no such function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/library/bindings/bindingsTestSupport.h"

using namespace BindingsTest;

#ifdef QUORREL_SYSTEM_ALLOCATOR
// Looks FreeMemoryDump up among the global entries and dumps its command group, in one of two
// builds: under QUORREL_SYSTEM_ALLOCATOR both must come back empty, otherwise the entry's type,
// argument limits, documentation and printed output are checked.
TEST(MemoryFunctions, AreLeftOutWithTheSystemAllocator)
{
   EXPECT_EQ(globalEntry("FreeMemoryDump"), nullptr);
   EXPECT_TRUE(groupDump("Memory").empty());
}
#else
TEST(MemoryFunctions, FreeMemoryDumpIsRegisteredInItsGroup)
{
   const Namespace::Entry* entry = globalEntry("FreeMemoryDump");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->mType, Namespace::Entry::VoidCallbackType);
   // The limits count the function's own name as the first argument, so 1 and 1 mean a call with
   // no arguments.
   EXPECT_EQ(entry->mMinArgs, 1);
   EXPECT_EQ(entry->mMaxArgs, 1);
   const std::vector<std::string> expected = {
      "   /*! @name Memory",
      "   ",
      "   Memory manager utility functions.",
      "   @{ */",
      "   /*!  Use the freeMemoryDump function to dump the current 'memory free' statistics to the console.\n"
      "This does not print how much memory is free, but rather an analysis of 'free chunks' of memory\n"
      "@return No return value. */",
      "   virtual void FreeMemoryDump() {}",
      "   /// @}",
   };
   EXPECT_EQ(groupDump("Memory"), expected);
}

TEST(MemoryFunctions, FreeMemoryDumpEndsWithTheTotal)
{
   ConsoleTest::startConsole();
   ConsoleTest::Capture capture;
   const char* argv[] = {"FreeMemoryDump"};
   Con::execute(1, argv);
   ASSERT_FALSE(capture.messages.empty());
   // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
   // number after it free.
   EXPECT_EQ(capture.messages.back().text.rfind("Total free blocks: ", 0), 0u) << capture.messages.back().text;
}
#endif
