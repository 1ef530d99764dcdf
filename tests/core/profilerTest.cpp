// The profiler: the call-path tree built by push and pop, recursion, disabled markers,
// switching at depth 0, other threads, the console and file reports and the script functions.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/memory.h"
#include "platform/profiler.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace
{
// The tests push these blocks on the one engine profiler and then read the results from two
// places: the blocks, whose counters sum over every call path, and the tree nodes, one for each
// path. Blocks and profiler outlive a test, so the fixture puts both back to a known state around
// each one. The shared name prefix matters too: the pattern "ProfilerTestMem*" has to match two of
// these blocks and leave the other three alone.
ProfilerBlock gOuter("ProfilerTestOuter");
ProfilerBlock gInner("ProfilerTestInner");
ProfilerBlock gMemAlloc("ProfilerTestMemAlloc");
ProfilerBlock gMemFree("ProfilerTestMemFree");
ProfilerBlock gOther("ProfilerTestOther");

// captureLine is a plain function with no object to write to, so it finds the running test's lines
// through this pointer. While it is null, captured lines are dropped.
std::vector<std::string>* gLines = nullptr;

void captureLine(U32, const char* line)
{
   if (gLines)
      gLines->push_back(line);
}

// Runs an empty outermost region, which applies a pending switch or report.
void returnToDepthZero()
{
   // What counts is the pop that takes the depth from 1 to 0, so this works only when no region is
   // open. Called inside one, it would merely return to that region and apply nothing. The pair
   // touches only gOther's counters, which no test checks.
   gProfiler->push(&gOther);
   gProfiler->pop();
}

// Looks at direct children only and compares block addresses, not names. The result is null when
// the block was never entered on exactly this path.
const ProfilerData* childOf(const ProfilerData* node, const ProfilerBlock* block)
{
   for (const ProfilerData* child = node->mFirstChild; child; child = child->mNextSibling)
      if (child->mRoot == block)
         return child;
   return nullptr;
}

// Gives each test an enabled profiler with an empty past, no open region and a console capture of
// its own.
class Profiling : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ASSERT_NE(gProfiler, nullptr);
      ASSERT_EQ(gProfiler->getStackDepth(), 0u);
      gProfiler->reset();
      // A marker that a test switched off would stay off for the next one. The flags are set
      // directly because enableMarker would also reset the profiler.
      for (ProfilerBlock* block : {&gOuter, &gInner, &gMemAlloc, &gMemFree, &gOther})
         block->mEnabled = true;
      // This is only a request. The reset above left the profiler off, and the switch happens at
      // the return to depth 0 that follows.
      gProfiler->enable(true);
      returnToDepthZero();
      ASSERT_TRUE(gProfiler->isEnabled());
      gLines = &mLines;
      Con::addConsumer(captureLine);
   }
   void TearDown() override
   {
      // The capture is detached first, so that nothing printed while switching off reaches mLines,
      // and gLines does not outlive the vector it points to.
      Con::removeConsumer(captureLine);
      gLines = nullptr;
      gProfiler->enable(false);
      returnToDepthZero();
      gProfiler->reset();
   }

   // The index of the first captured line starting with text, or -1.
   int findLine(const std::string& text) const
   {
      // rfind with position 0 can match only at the start of the line, which makes it a prefix
      // test.
      for (size_t i = 0; i < mLines.size(); i++)
         if (mLines[i].rfind(text, 0) == 0)
            return int(i);
      return -1;
   }

   std::vector<std::string> mLines;
};
} // namespace

TEST_F(Profiling, NestedRegionsBuildOneNodePerCallPath)
{
   // Three rounds enter root > outer > inner, and the single push after the loop enters root >
   // inner. That gives node counts of 3, 3 and 1.
   for (int i = 0; i < 3; i++)
   {
      gProfiler->push(&gOuter);
      gProfiler->push(&gInner);
      gProfiler->pop();
      gProfiler->pop();
   }
   // The same block under another parent is another node.
   gProfiler->push(&gInner);
   gProfiler->pop();

   const ProfilerData* outer = childOf(gProfiler->getRoot(), &gOuter);
   ASSERT_NE(outer, nullptr);
   const ProfilerData* inner = childOf(outer, &gInner);
   ASSERT_NE(inner, nullptr);
   const ProfilerData* topInner = childOf(gProfiler->getRoot(), &gInner);
   ASSERT_NE(topInner, nullptr);
   EXPECT_NE(inner, topInner);
   EXPECT_EQ(outer->mInvokeCount, 3u);
   EXPECT_EQ(inner->mInvokeCount, 3u);
   EXPECT_EQ(topInner->mInvokeCount, 1u);
   EXPECT_EQ(gOuter.mInvokeCount, 3u);
   // The block adds up its nodes: 3 calls under the outer block and 1 under the root.
   EXPECT_EQ(gInner.mInvokeCount, 4u);
   // The inner time is the outer block's sub time, exactly.
   EXPECT_DOUBLE_EQ(gOuter.mSubTime, inner->mTotalTime);
   EXPECT_GE(outer->mTotalTime, inner->mTotalTime);
   EXPECT_EQ(gProfiler->getCurrent(), gProfiler->getRoot());
}

TEST_F(Profiling, DirectRecursionCountsOnce)
{
   gProfiler->push(&gOuter);
   gProfiler->push(&gOuter);
   gProfiler->push(&gOuter);
   // The first push enters the node, and the two after it stay there and raise mSubDepth to 2. Two
   // pops bring it back to 0 with the node still current, and the third leaves it, so three pushes
   // count as one call.
   const ProfilerData* node = gProfiler->getCurrent();
   EXPECT_EQ(node->mSubDepth, 2u);
   gProfiler->pop();
   gProfiler->pop();
   EXPECT_EQ(gProfiler->getCurrent(), node);
   gProfiler->pop();
   EXPECT_EQ(gOuter.mInvokeCount, 1u);
   EXPECT_EQ(node->mInvokeCount, 1u);
   EXPECT_EQ(node->mSubDepth, 0u);
   EXPECT_EQ(gProfiler->getCurrent(), gProfiler->getRoot());
}

TEST_F(Profiling, DisabledMarkersCountAsTheEnclosingBlock)
{
   gProfiler->enableMarker("ProfilerTestMem*", false);
   EXPECT_FALSE(gMemAlloc.mEnabled);
   EXPECT_FALSE(gMemFree.mEnabled);
   EXPECT_TRUE(gOuter.mEnabled);
   // Marking resets the profiler, which switches it off until the next return to depth 0.
   EXPECT_FALSE(gProfiler->isEnabled());
   // Without this the pushes below would go unrecorded and no outer node would exist.
   returnToDepthZero();
   ASSERT_TRUE(gProfiler->isEnabled());

   gProfiler->push(&gOuter);
   // A push of a disabled block still needs its own pop, since pop does not say which block it
   // closes.
   gProfiler->push(&gMemAlloc);
   gProfiler->pop();
   gProfiler->pop();
   const ProfilerData* outer = childOf(gProfiler->getRoot(), &gOuter);
   ASSERT_NE(outer, nullptr);
   EXPECT_EQ(outer->mFirstChild, nullptr);
   EXPECT_EQ(gMemAlloc.mInvokeCount, 0u);
   EXPECT_EQ(gOuter.mSubTime, 0.0);

   // An exact name without '*' touches only that block.
   gProfiler->enableMarker("ProfilerTestMemAlloc", true);
   EXPECT_TRUE(gMemAlloc.mEnabled);
   EXPECT_FALSE(gMemFree.mEnabled);
}

TEST_F(Profiling, EnablingWaitsForTheOutermostPop)
{
   // The fixture left the profiler on, so it has to be really off before the delayed switch can be
   // seen.
   gProfiler->enable(false);
   returnToDepthZero();
   ASSERT_FALSE(gProfiler->isEnabled());

   gProfiler->push(&gOuter);
   // Requested at depth 1. The inner pop goes from depth 2 to 1 and changes nothing; the outer pop
   // goes from 1 to 0 and applies it. Neither region is counted, not even the outer one whose pop
   // does the switching.
   gProfiler->enable(true);
   gProfiler->push(&gInner);
   gProfiler->pop();
   EXPECT_FALSE(gProfiler->isEnabled());
   // The depth is tracked while profiling is off as well; otherwise the profiler could not tell
   // which pop is the outermost.
   EXPECT_EQ(gProfiler->getStackDepth(), 1u);
   gProfiler->pop();
   EXPECT_TRUE(gProfiler->isEnabled());
   EXPECT_EQ(gInner.mInvokeCount, 0u);
   EXPECT_EQ(gOuter.mInvokeCount, 0u);

   gProfiler->push(&gOuter);
   gProfiler->pop();
   EXPECT_EQ(gOuter.mInvokeCount, 1u);
}

TEST_F(Profiling, OtherThreadsAreNotProfiled)
{
   std::thread worker([] {
      for (int i = 0; i < 100; i++)
      {
         gProfiler->push(&gOuter);
         gProfiler->pop();
      }
      // This push is never popped, so the depth of 0 read after the join shows that an unbalanced
      // thread does not shift the depth seen here.
      gProfiler->push(&gInner);
   });
   worker.join();
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   EXPECT_EQ(gOuter.mInvokeCount, 0u);
   EXPECT_EQ(gInner.mInvokeCount, 0u);
   EXPECT_EQ(childOf(gProfiler->getRoot(), &gOuter), nullptr);
}

TEST_F(Profiling, RegionsMarkedOnOtherThreadsLeaveTheTreeAlone)
{
   std::thread worker([] {
      for (int i = 0; i < 100; i++)
      {
         PROFILE_SCOPE(ProfilerTestWorker);
         Memory::free(Memory::alloc(64));
      }
      PROFILE_START(ProfilerTestWorkerUnclosed);
   });
   worker.join();
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   // The prefix covers both worker regions, the closed and the unclosed one. Children with other
   // names are let through.
   for (const ProfilerData* child = gProfiler->getRoot()->mFirstChild; child; child = child->mNextSibling)
      EXPECT_EQ(std::string(child->mRoot->mName).rfind("ProfilerTestWorker", 0), std::string::npos);
}

// The engine's own memory manager marks each allocation and free as a region; a build on the
// system allocator (the address and undefined-behaviour sanitizers) has no such region.
#ifndef QUORREL_SYSTEM_ALLOCATOR
TEST_F(Profiling, AnAllocationOutsideEveryRegionIsARegionOfItsOwn)
{
   // Counted under the root while profiling is on.
   Memory::free(Memory::alloc(64));
   int allocations = 0;
   for (const ProfilerData* child = gProfiler->getRoot()->mFirstChild; child; child = child->mNextSibling)
      if (std::string(child->mRoot->mName) == "MemoryAlloc")
         allocations = int(child->mInvokeCount);
   EXPECT_GE(allocations, 1);

   // Its end is a return to depth 0, so a pending switch takes effect there.
   gProfiler->enable(false);
   // The request is still pending here; the allocation and free below carry it out.
   EXPECT_TRUE(gProfiler->isEnabled());
   Memory::free(Memory::alloc(64));
   EXPECT_FALSE(gProfiler->isEnabled());
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   // Regions return to depth 0 while profiling is off too, so the next allocation can switch it on
   // again.
   gProfiler->enable(true);
   Memory::free(Memory::alloc(64));
   EXPECT_TRUE(gProfiler->isEnabled());
}
#endif

TEST_F(Profiling, ConsoleReportListsBlocksAndTreeThenClearsThem)
{
   gProfiler->push(&gOuter);
   gProfiler->push(&gInner);
   gProfiler->pop();
   // Only asks for the report, since the outer region is still open.
   gProfiler->dumpToConsole();
   // The report runs at the next return to depth 0, not inside a region.
   EXPECT_EQ(findLine("Profiler Data Dump:"), -1);
   gProfiler->pop();

   const int heading = findLine("Profiler Data Dump:");
   ASSERT_GE(heading, 0);
   EXPECT_EQ(mLines[heading + 1], "Ordered by non-sub total time -");
   EXPECT_EQ(mLines[heading + 2], "%NSTime  % Time  Invoke #  Name");
   const int treeHeading = findLine("Ordered by stack trace total time -");
   ASSERT_GT(treeHeading, heading);
   EXPECT_EQ(mLines[treeHeading - 1], "");
   EXPECT_EQ(mLines[treeHeading + 1], "% Time  % NSTime  Invoke #  Name");

   bool outerLine = false, rootLine = false, innerTreeLine = false;
   for (int i = heading + 3; i < int(mLines.size()); i++)
   {
      const std::string& line = mLines[i];
      // A row has three columns of 8 characters, then a space and the name. The invoke count is
      // therefore at 16 to 23, right-aligned, and the name part starts at 24. The length check
      // comes first because substr throws when its start lies past the end of a short line.
      if (i < treeHeading && line.size() > 24 && line.substr(24) == " ProfilerTestOuter")
         outerLine = line.substr(16, 8) == "       1";
      if (i > treeHeading && line.find("ROOT") != std::string::npos)
         rootLine = true;
      // The inner block is printed under the outer one, two spaces deeper.
      if (i > treeHeading && line.find("    ProfilerTestInner") != std::string::npos)
         innerTreeLine = true;
   }
   EXPECT_TRUE(outerLine);
   EXPECT_TRUE(rootLine);
   EXPECT_TRUE(innerTreeLine);
   // Printing also zeroes the blocks' counters, but the block stays listed, as the second report
   // shows.
   EXPECT_EQ(gOuter.mInvokeCount, 0u);
   EXPECT_EQ(gOuter.mTotalTime, 0.0);

   // A second report without work in between prints zero counts.
   mLines.clear();
   gProfiler->dumpToConsole();
   returnToDepthZero();
   bool zeroCount = false;
   for (const std::string& line : mLines)
      if (line.size() > 24 && line.substr(24) == " ProfilerTestOuter")
         zeroCount = line.substr(16, 8) == "       0";
   EXPECT_TRUE(zeroCount);
}

TEST_F(Profiling, FileReportHoldsTheSameText)
{
   TempFolder folder;
   const std::string path = folder / "profile.txt";
   gProfiler->push(&gOuter);
   gProfiler->pop();
   // The file is written at the return to depth 0 below, and path is still alive then.
   gProfiler->dumpToFile(path.c_str());
   returnToDepthZero();
   const std::string text = TempFolder::readFile(path);
   EXPECT_EQ(text.rfind("Profiler Data Dump:\nOrdered by non-sub total time -\n%NSTime  % Time  Invoke #  Name\n", 0),
             0u);
   EXPECT_NE(text.find(" ProfilerTestOuter\n"), std::string::npos);
   EXPECT_NE(text.find("\n\nOrdered by stack trace total time -\n% Time  % NSTime  Invoke #  Name\n"), std::string::npos);
   EXPECT_NE(text.find("ROOT\n"), std::string::npos);
   EXPECT_EQ(findLine("Profiler Data Dump:"), -1);
}

TEST_F(Profiling, FileReportToAFolderThatCannotHoldItFailsCleanly)
{
   // The failed open shows up only when the report runs, as a console line, and the report is not
   // printed to the console instead.
   gProfiler->dumpToFile("/nonexistent-folder/profile.txt");
   returnToDepthZero();
   EXPECT_GE(findLine("Profiler::dump - cannot open \"/nonexistent-folder/profile.txt\""), 0);
   EXPECT_EQ(findLine("Profiler Data Dump:"), -1);
}

TEST_F(Profiling, ResetSwitchesOffAndForgetsEverything)
{
   gProfiler->push(&gOuter);
   gProfiler->pop();
   ASSERT_NE(gProfiler->getRoot()->mFirstChild, nullptr);
   // Unlike enable, a reset at depth 0 takes effect at once.
   gProfiler->reset();
   EXPECT_FALSE(gProfiler->isEnabled());
   EXPECT_EQ(gProfiler->getRoot()->mFirstChild, nullptr);
   EXPECT_EQ(gOuter.mInvokeCount, 0u);
   // The block's link to its nodes has to go together with the tree, or it would lead to nodes
   // that are no longer in it.
   EXPECT_EQ(gOuter.mFirstProfilerData, nullptr);
}

TEST_F(Profiling, ScriptFunctionsDriveTheProfiler)
{
   const char* reset[] = {"profilerReset"};
   Con::execute(1, reset);
   EXPECT_FALSE(gProfiler->isEnabled());

   const char* enable[] = {"profilerEnable", "1"};
   // The count includes the function's name, so one argument makes 2.
   Con::execute(2, enable);
   returnToDepthZero();
   EXPECT_TRUE(gProfiler->isEnabled());

   const char* marker[] = {"profilerMarkerEnable", "ProfilerTestInner", "0"};
   Con::execute(3, marker);
   EXPECT_FALSE(gInner.mEnabled);

   const char* dump[] = {"profilerDump"};
   Con::execute(1, dump);
   returnToDepthZero();
   EXPECT_GE(findLine("Profiler Data Dump:"), 0);
}

TEST_F(Profiling, ScriptCallsRunInTheRegionOfTheRunThatMadeThem)
{
   // A recursive script function, called from a script: the whole run is one script region
   // under the enclosing one, entered once, with no script region below it.
   gProfiler->push(&gOuter);
   // The countdown from 6 makes seven nested calls, and the six that add 1 give the result 6. The
   // region below still counts a single entry.
   Con::evaluate("function profiledCountdown(%n) { if (%n > 0) return profiledCountdown(%n - 1) + 1; return 0; }"
                 "$profiledDepth = profiledCountdown(6);");
   gProfiler->pop();
   EXPECT_EQ(Con::getIntVariable("$profiledDepth"), 6);
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   EXPECT_EQ(gProfiler->getCurrent(), gProfiler->getRoot());

   const ProfilerData* outer = childOf(gProfiler->getRoot(), &gOuter);
   ASSERT_NE(outer, nullptr);
   std::vector<const ProfilerData*> scriptRegions;
   // The engine's block is not at hand here, so it is found by name.
   for (const ProfilerData* child = outer->mFirstChild; child; child = child->mNextSibling)
      if (std::string(child->mRoot->mName) == "CodeBlockExec")
         scriptRegions.push_back(child);
   ASSERT_EQ(scriptRegions.size(), 1u);
   const ProfilerData* scripts = scriptRegions[0];
   EXPECT_EQ(scripts->mInvokeCount, 1u);
   EXPECT_EQ(scripts->mSubDepth, 0u);
   EXPECT_EQ(childOf(scripts, scripts->mRoot), nullptr);
   EXPECT_GE(outer->mTotalTime, scripts->mTotalTime);
}

TEST_F(Profiling, ScopedRegionsPopOnEveryExit)
{
   auto work = [](bool early) {
      // Popped when the scope ends, on the early return as well, while the explicit region below
      // needs its own PROFILE_END.
      PROFILE_SCOPE(ProfilerTestScoped);
      if (early)
         return;
      PROFILE_START(ProfilerTestExplicit);
      PROFILE_END();
   };
   work(true);
   work(false);
   EXPECT_EQ(gProfiler->getStackDepth(), 0u);
   EXPECT_EQ(gProfiler->getCurrent(), gProfiler->getRoot());
   // Staying at -1 would mean that no node was found, as opposed to a node with a count of 0. Both
   // calls of work land on one node, hence 2.
   int scoped = -1;
   for (const ProfilerData* child = gProfiler->getRoot()->mFirstChild; child; child = child->mNextSibling)
      if (std::string(child->mRoot->mName) == "ProfilerTestScoped")
         scoped = int(child->mInvokeCount);
   EXPECT_EQ(scoped, 2);
}
