// The profiler's report: the blocks ordered by their own time, then the call-path tree, on the
// console or into a file. Each report clears what it printed, so the next one covers the time
// since this one.
#include <cstdarg>

#include "core/fileStream.h"
#include "core/vector.h"
#include "platform/log.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

namespace
{
// Where the report's lines go: the console, or an open file with "\n" after each line.
class DumpSink
{
public:
   explicit DumpSink(FileStream* file) : mFile(file) {}

   void line(U32 size, const char* format, ...) __attribute__((format(printf, 3, 4)))
   {
      char buffer[1024];
      va_list args;
      va_start(args, format);
      strFormatV(buffer, size < sizeof(buffer) ? size : U32(sizeof(buffer)), format, args);
      va_end(args);
      if (mFile)
      {
         mFile->write(strLength(buffer), buffer);
         mFile->write(1, "\n");
      }
      else
         Log::printf("%s", buffer);
   }

private:
   FileStream* mFile;
};

// Longest block line and longest tree line, terminator included.
constexpr U32 BlockLineSize = 1024;
constexpr U32 TreeLineSize = 256;

// A share of the report's base in percent; an empty report gives 0 rather than NaN.
F64 percentOf(F64 time, F64 base)
{
   return base > 0 ? 100.0 * time / base : 0.0;
}

int compareSelfTime(const void* a, const void* b)
{
   const ProfilerBlock* blockA = *static_cast<ProfilerBlock* const*>(a);
   const ProfilerBlock* blockB = *static_cast<ProfilerBlock* const*>(b);
   const F64 selfA = blockA->mTotalTime - blockA->mSubTime;
   const F64 selfB = blockB->mTotalTime - blockB->mSubTime;
   return selfA < selfB ? 1 : (selfA > selfB ? -1 : 0);
}

int compareTotalTime(const void* a, const void* b)
{
   const ProfilerData* nodeA = *static_cast<ProfilerData* const*>(a);
   const ProfilerData* nodeB = *static_cast<ProfilerData* const*>(b);
   return nodeA->mTotalTime < nodeB->mTotalTime ? 1 : (nodeA->mTotalTime > nodeB->mTotalTime ? -1 : 0);
}

// Re-links the children of the node in order of total time, largest first.
void sortChildren(ProfilerData* node)
{
   Vector<ProfilerData*> children;
   for (ProfilerData* walk = node->mFirstChild; walk; walk = walk->mNextSibling)
      children.push_back(walk);
   if (children.size() < 2)
      return;
   sortElements(children.address(), children.size(), sizeof(ProfilerData*), compareTotalTime);
   node->mFirstChild = children[0];
   for (U32 i = 0; i + 1 < children.size(); i++)
      children[i]->mNextSibling = children[i + 1];
   children.last()->mNextSibling = nullptr;
}

void dumpTree(DumpSink& sink, ProfilerData* node, char* indent, U32 depth, F64 base)
{
   sink.line(TreeLineSize, "%7.3f %7.3f %8d %s%s", percentOf(node->mTotalTime, base),
             percentOf(node->mTotalTime - node->mSubTime, base), S32(node->mInvokeCount), indent,
             node->mRoot ? node->mRoot->mName : "ROOT");
   node->mTotalTime = 0;
   node->mSubTime = 0;
   node->mInvokeCount = 0;

   sortChildren(node);
   // Two more spaces of indentation per level, as far as the line holds them.
   const U32 childDepth = depth + 2 < TreeLineSize / 2 ? depth + 2 : depth;
   indent[depth] = ' ';
   indent[depth + 1] = ' ';
   indent[childDepth] = 0;
   for (ProfilerData* child = node->mFirstChild; child; child = child->mNextSibling)
      if (child->mInvokeCount)
         dumpTree(sink, child, indent, childDepth, base);
   indent[depth] = 0;
}

void writeReport(DumpSink& sink, ProfilerData* root)
{
   Vector<ProfilerBlock*> blocks;
   F64 base = 0;
   for (ProfilerBlock* walk = ProfilerBlock::getFirst(); walk; walk = walk->mNextBlock)
   {
      blocks.push_back(walk);
      base += walk->mTotalTime - walk->mSubTime;
   }
   if (blocks.size() > 1)
      sortElements(blocks.address(), blocks.size(), sizeof(ProfilerBlock*), compareSelfTime);

   sink.line(BlockLineSize, "Profiler Data Dump:");
   sink.line(BlockLineSize, "Ordered by non-sub total time -");
   sink.line(BlockLineSize, "%%NSTime  %% Time  Invoke #  Name");
   for (ProfilerBlock* block : blocks)
   {
      sink.line(BlockLineSize, "%7.3f %7.3f %8d %s", percentOf(block->mTotalTime - block->mSubTime, base),
                percentOf(block->mTotalTime, base), S32(block->mInvokeCount), block->mName);
      block->mInvokeCount = 0;
      block->mTotalTime = 0;
      block->mSubTime = 0;
   }

   sink.line(BlockLineSize, "%s", "");
   sink.line(BlockLineSize, "Ordered by stack trace total time -");
   sink.line(BlockLineSize, "%% Time  %% NSTime  Invoke #  Name");
   root->mTotalTime = F64(Profiler::readTicks() - root->mStartTime);
   char indent[TreeLineSize] = {};
   dumpTree(sink, root, indent, 0, base);
}
} // namespace

void Profiler::dump()
{
   const bool wasEnabled = mSwitches.enabled;
   mSwitches.enabled = false;
   mStackDepth++;

   if (mSwitches.dumpToConsole)
   {
      DumpSink sink(nullptr);
      writeReport(sink, mRoot);
   }
   else
   {
      FileStream stream;
      if (stream.open(mDumpFileName, FileStream::Write))
      {
         DumpSink sink(&stream);
         writeReport(sink, mRoot);
         stream.close();
      }
      else
         Log::errorf("Profiler::dump - cannot open \"%s\" for writing; no report written.", mDumpFileName);
   }

   mSwitches.dumpToConsole = false;
   mSwitches.dumpToFile = false;
   mDumpFileName[0] = 0;
   mStackDepth--;
   mSwitches.enabled = wasEnabled;
}
