// The memory manager's block pages and the system's large pages: a heap's first block page,
// which holds all a program needs at its start, keeps ordinary pages, so that the start costs no
// more memory; every block page a heap takes after it starts on a large-page boundary and asks for
// large pages, so that a large working set spread over many megabytes needs few address
// translations. The test runs in a process of its own, as CTest runs every test, so the heap its
// thread is bound to has no pages yet.
#include <gtest/gtest.h>

#ifndef QUORREL_SYSTEM_ALLOCATOR

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/memory.h"
#include "core/memoryManager.h"

namespace
{
constexpr std::size_t MB = 1024 * 1024;

// The flags of the mapping that holds p, as /proc/self/smaps lists them ("VmFlags: rd wr ...").
std::string mappingFlagsOf(const void* p)
{
   const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
   std::ifstream smaps("/proc/self/smaps");
   std::string line;
   bool inside = false;
   while (std::getline(smaps, line))
   {
      std::uintptr_t start = 0;
      std::uintptr_t end = 0;
      char dash = 0;
      std::istringstream range(line);
      if (range >> std::hex >> start >> dash >> end && dash == '-')
         inside = address >= start && address < end;
      else if (inside && line.rfind("VmFlags:", 0) == 0)
         return line.substr(8) + " ";
   }
   return "";
}

bool asksForLargePages(const void* p)
{
   return mappingFlagsOf(p).find(" hg ") != std::string::npos;
}

bool systemHasLargePages()
{
   struct stat info;
   return stat("/sys/kernel/mm/transparent_hugepage", &info) == 0;
}
} // namespace

TEST(MemoryLargePages, OnlyTheBlockPagesAfterAHeapsFirstAskForLargePages)
{
   if (!systemHasLargePages())
      GTEST_SKIP() << "the system has no large pages";
   // A thread of its own is bound to a heap no other thread has used, whose first block page
   // the first block below opens.
   std::thread worker([] {
      void* first = Memory::alloc(4 * MB);
      void* second = Memory::alloc(3 * MB);
      void* third = Memory::alloc(4 * MB);
      const MemoryManager::BlockInfo firstInfo = MemoryManager::getBlockInfo(first);
      const MemoryManager::BlockInfo thirdInfo = MemoryManager::getBlockInfo(third);
      EXPECT_EQ(MemoryManager::getBlockInfo(second).heap, firstInfo.heap);
      EXPECT_EQ(thirdInfo.heap, firstInfo.heap);
      EXPECT_NE(firstInfo.heap, MemoryManager::HeapCount);
      EXPECT_EQ(firstInfo.prevPayload, nullptr) << "the heap's first block page starts with the first block";
      EXPECT_EQ(thirdInfo.prevPayload, nullptr) << "the third block does not fit beside the others";
      // A later block page starts on a large-page boundary, so large pages cover it from its
      // start; 3 MB into a block lies in another stretch than its start.
      const char* insideFirst = static_cast<const char*>(first) + 3 * MB;
      const char* insideSecond = static_cast<const char*>(second) + 2 * MB;
      const char* insideThird = static_cast<const char*>(third) + 3 * MB;
      EXPECT_FALSE(asksForLargePages(insideFirst)) << mappingFlagsOf(insideFirst);
      EXPECT_FALSE(asksForLargePages(insideSecond)) << mappingFlagsOf(insideSecond);
      EXPECT_TRUE(asksForLargePages(third)) << mappingFlagsOf(third);
      EXPECT_TRUE(asksForLargePages(insideThird)) << mappingFlagsOf(insideThird);
      EXPECT_FALSE(asksForLargePages(first)) << mappingFlagsOf(first);
      static_cast<char*>(third)[4 * MB - 1] = 1;
      EXPECT_EQ(MemoryManager::checkHeap(), nullptr);
      Memory::free(first);
      Memory::free(second);
      Memory::free(third);
   });
   worker.join();
}

#endif
