// The hierarchical profiler: named regions (ProfilerBlock) timed with the processor's
// time-stamp counter into a tree of call paths, and the macros that mark the regions. While
// profiling is off a region costs a thread-local load and a counter increment and decrement on
// the profiled thread, and the thread-local load alone on any other; switching on or off and
// the reports take effect only when the outermost region is left, so no frame is cut in half.
#pragma once

#include <atomic>
#include <cstring>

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

// Only the thread that constructs the profiler is profiled: that thread's thread-local pointer
// names the profiler, every other thread's is null, so a region on another thread (the memory
// manager enters one on every allocation and free of every thread) reads nothing shared.
// Aligned to cache lines: the profiled thread writes the depth on every region, and no other
// thread's data shares that line.
class alignas(64) Profiler
{
public:
   // Longest dump file name kept.
   static constexpr U32 MaxDumpFileNameLength = 255;

   // Becomes the global profiler; the constructing thread is the only one profiled.
   Profiler();
   ~Profiler();

   Profiler(const Profiler&) = delete;
   Profiler& operator=(const Profiler&) = delete;

   // A region entered and left on the calling thread: the profiler if that thread is the
   // profiled one, nothing otherwise. What the region macros call.
   static void pushOnThisThread(ProfilerBlock* block)
   {
      if (Profiler* profiler = tProfiler)
         profiler->pushProfiled(block);
   }
   static void popOnThisThread()
   {
      if (Profiler* profiler = tProfiler)
         profiler->popProfiled();
   }
   // The same for this profiler, ignored on any thread but the profiled one.
   void push(ProfilerBlock* block)
   {
      if (tProfiler == this)
         pushProfiled(block);
   }
   void pop()
   {
      if (tProfiler == this)
         popProfiled();
   }

   // Profiling on or off from the next return to depth 0.
   void enable(bool enabled) { mSwitches.nextEnable = enabled; }
   // A console report at the next return to depth 0 (a pending file report is dropped).
   void dumpToConsole();
   // A file report at the next return to depth 0 (a pending console report is dropped).
   void dumpToFile(const char* fileName);
   // Resets, then sets the enabled flag of the block of that name, or of every block whose
   // name starts with the text before a final '*'.
   void enableMarker(const char* marker, bool enabled);
   // Profiling off at once; every node freed and every block's figures cleared.
   void reset();

   bool isEnabled() const { return mSwitches.enabled; }
   U32 getStackDepth() const { return mStackDepth; }
   const ProfilerData* getRoot() const { return mRoot; }
   const ProfilerData* getCurrent() const { return mCurrentProfilerData; }

   // The time-stamp counter (64-bit ticks).
   static U64 readTicks();

private:
   // What a pop has to look at beyond the depth: all clear while profiling is off with no
   // switch or report pending, which one 32-bit read of the four tells.
   struct Switches
   {
      U8 enabled;
      U8 nextEnable;
      U8 dumpToConsole;
      U8 dumpToFile;

      bool anySet() const
      {
         U32 word;
         std::memcpy(&word, this, sizeof(word));
         return word != 0;
      }
   };
   static_assert(sizeof(Switches) == sizeof(U32));

   // The profiler on its profiled thread, null on every other.
   static inline thread_local constinit Profiler* tProfiler = nullptr;

   void pushProfiled(ProfilerBlock* block)
   {
      mStackDepth++;
      if (mSwitches.enabled)
         enter(block);
   }
   void popProfiled()
   {
      // A pop without its push (the profiler appeared between the two) is ignored.
      if (mStackDepth == 0)
         return;
      // Leaves while profiling is on, or at the outermost region with a switch or a report
      // pending.
      if (mSwitches.anySet() && (mSwitches.enabled || mStackDepth == 1))
         leave();
      else
         mStackDepth--;
   }
   // The rest of push while profiling is on, and of pop while it is on or the outermost region
   // ends with a switch or a report pending (the pop's depth not yet lowered).
   void enter(ProfilerBlock* block);
   void leave();
   ProfilerData* findOrAddChild(ProfilerBlock* block);
   void dump();

   ProfilerData* mCurrentProfilerData;
   ProfilerData* mProfileList; // every node but the root
   ProfilerData* mRoot;
   U32 mStackDepth;
   Switches mSwitches;
   char mDumpFileName[MaxDumpFileNameLength + 1];
};

// The global profiler, for the script functions and the reports.
extern Profiler* gProfiler;

// Enters a region on construction and leaves it on destruction.
class ScopedProfiler
{
public:
   explicit ScopedProfiler(ProfilerBlock* block) { Profiler::pushOnThisThread(block); }
   ~ScopedProfiler() { Profiler::popOnThisThread(); }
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
   Profiler::pushOnThisThread(&pb_##name)
#define PROFILE_END() Profiler::popOnThisThread()
