// The hierarchical profiler: named regions (ProfilerBlock) timed with the processor's
// time-stamp counter into a tree of call paths, and the macros that mark the regions. A region
// costs a thread-id compare and a counter increment while profiling is off; switching on or
// off and the reports take effect only when the outermost region is left, so no frame is cut
// in half.
#pragma once

#include <atomic>

#include "platform/types.h"

struct ProfilerData;

// One named region, a static record at its site, created on first use.
class ProfilerBlock
{
public:
   // The name is kept, not copied. A second block of an existing name breaks into the
   // debugger (and goes on without one).
   explicit ProfilerBlock(const char* name);

   ProfilerBlock(const ProfilerBlock&) = delete;
   ProfilerBlock& operator=(const ProfilerBlock&) = delete;

   const char* mName;
   U32 mNameHash;
   ProfilerData* mFirstProfilerData; // this block's nodes
   ProfilerBlock* mNextBlock;        // the global block list, newest first
   F64 mTotalTime;                   // ticks
   F64 mSubTime;                     // ticks spent in child regions
   U32 mInvokeCount;
   U8 mEnabled;

   // Head of the list of every block.
   static ProfilerBlock* getFirst() { return smFirst.load(std::memory_order_acquire); }

private:
   static std::atomic<ProfilerBlock*> smFirst;
};

// One node of the call-path tree: a block entered under a given parent node.
struct ProfilerData
{
   static constexpr U32 HashBuckets = 32;

   ProfilerBlock* mRoot;             // the block; null for the root node
   ProfilerData* mNextForRoot;       // next node of the same block
   ProfilerData* mNextProfilerData;  // next node of the profiler's node list
   ProfilerData* mNextHash;          // next node in the parent's bucket
   ProfilerData* mParent;
   ProfilerData* mNextSibling;
   ProfilerData* mFirstChild;
   ProfilerData* mChildHash[HashBuckets];
   ProfilerData* mLastSeenProfiler; // the child entered last, a one-entry cache
   U32 mHash;
   U32 mSubDepth; // re-entries of the same block directly inside itself
   U32 mInvokeCount;
   U64 mStartTime;
   F64 mTotalTime;
   F64 mSubTime;
};

// Aligned to cache lines: the main thread writes the profiler's state on every region, while
// every other thread reads only the main thread's id (on every allocation and free, through the
// memory manager's regions), which therefore sits on a line of its own.
class alignas(64) Profiler
{
public:
   // The depth value kept for callers that want a limit; pushes do not check it.
   static constexpr U32 MaxStackDepth = 256;
   // Longest dump file name kept.
   static constexpr U32 MaxDumpFileNameLength = 255;

   // Becomes the global profiler; the constructing thread is the only one profiled.
   Profiler();
   ~Profiler();

   Profiler(const Profiler&) = delete;
   Profiler& operator=(const Profiler&) = delete;

   // Inline up to the first test of the enabled flag: the memory manager enters a region on
   // every allocation and free of every thread, and profiling is mostly off.
   void push(ProfilerBlock* block)
   {
      if (!isProfiledThread())
         return;
      mStackDepth++;
      if (mEnabled)
         enter(block);
   }
   void pop()
   {
      // A pop without its push (the profiler appeared between the two) is ignored.
      if (!isProfiledThread() || mStackDepth == 0)
         return;
      if (mEnabled || (mStackDepth == 1 && (mNextEnable || mDumpToConsole || mDumpToFile)))
         leave();
      else
         mStackDepth--;
   }

   // Profiling on or off from the next return to depth 0.
   void enable(bool enabled) { mNextEnable = enabled; }
   // A console report at the next return to depth 0 (a pending file report is dropped).
   void dumpToConsole();
   // A file report at the next return to depth 0 (a pending console report is dropped).
   void dumpToFile(const char* fileName);
   // Resets, then sets the enabled flag of the block of that name, or of every block whose
   // name starts with the text before a final '*'.
   void enableMarker(const char* marker, bool enabled);
   // Profiling off at once; every node freed and every block's figures cleared.
   void reset();

   bool isEnabled() const { return mEnabled; }
   U32 getStackDepth() const { return mStackDepth; }
   const ProfilerData* getRoot() const { return mRoot; }
   const ProfilerData* getCurrent() const { return mCurrentProfilerData; }

   // The time-stamp counter (64-bit ticks).
   static U64 readTicks();

private:
   // The calling thread's id, looked up once per thread (the query is a system call); 0 until
   // then.
   static inline thread_local U32 tThreadId = 0;
   static U32 lookUpThreadId();
   bool isProfiledThread() const { return (tThreadId ? tThreadId : lookUpThreadId()) == mMainThread; }
   // The rest of push while profiling is on, and of pop while it is on or the outermost region
   // ends with a switch or a report pending (the pop's depth not yet lowered).
   void enter(ProfilerBlock* block);
   void leave();
   ProfilerData* findOrAddChild(ProfilerBlock* block);
   void dump();

   ProfilerData* mCurrentProfilerData;
   ProfilerData* mProfileList; // every node but the root
   ProfilerData* mRoot;
   U8 mEnabled;
   U32 mStackDepth;
   U8 mNextEnable;
   U32 mMaxStackDepth;
   U8 mDumpToConsole;
   U8 mDumpToFile;
   char mDumpFileName[MaxDumpFileNameLength + 1];
   alignas(64) U32 mMainThread;
};

// Read by every thread on every region; defined on a cache line of its own.
extern Profiler* gProfiler;

// Enters a region on construction and leaves it on destruction.
class ScopedProfiler
{
public:
   explicit ScopedProfiler(ProfilerBlock* block)
   {
      if (gProfiler)
         gProfiler->push(block);
   }
   ~ScopedProfiler()
   {
      if (gProfiler)
         gProfiler->pop();
   }
   ScopedProfiler(const ScopedProfiler&) = delete;
   ScopedProfiler& operator=(const ScopedProfiler&) = delete;
};

// Opens a named region that ends with the enclosing scope.
#define PROFILE_SCOPE(name)                      \
   static ProfilerBlock pb_scope_##name(#name); \
   ScopedProfiler ps_scope_##name(&pb_scope_##name)
// Opens and closes a named region explicitly; every PROFILE_START has a matching PROFILE_END.
#define PROFILE_START(name)                \
   static ProfilerBlock pb_##name(#name); \
   do                                     \
   {                                      \
      if (gProfiler)                      \
         gProfiler->push(&pb_##name);     \
   } while (0)
#define PROFILE_END()          \
   do                          \
   {                           \
      if (gProfiler)           \
         gProfiler->pop();     \
   } while (0)
