// Thread, a worker thread with a virtual run operation and a start gate, and ThreadManager,
// the process-wide list of threads whose bodies are running.
#pragma once

#include <atomic>

#include "core/vector.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"

typedef void (*ThreadRunFunction)(void* arg);

struct PlatformThreadData;

class Thread
{
public:
   // Stores the run function and its pointer-sized argument; starts the thread at once when
   // startThread is set. autodelete is accepted for callers that pass it and is ignored.
   // A derived class that overrides run must pass startThread false and call start itself
   // once constructed, and must join in its own destructor: the body runs the derived run.
   Thread(ThreadRunFunction func = nullptr, void* arg = nullptr, bool startThread = true, bool autodelete = false);
   // Requests a stop, waits for the body to end and frees the thread data.
   virtual ~Thread();

   // The thread body; the base calls the stored run function with the argument, if any.
   virtual void run(void* arg = nullptr);

   // Starts the body on a new thread unless it is running. A previous run whose body has
   // returned is waited for through the gate first.
   void start();
   // Waits for the body to end. True when the thread has ended (or never ran); false only
   // when the wait itself failed. The thread counts as not alive afterwards in either case.
   bool join();
   bool isAlive();
   // The id the thread wrote when it began; 0 before its first start.
   U32 getId();

   // The stop request that long-running bodies poll between their waits.
   std::atomic<bool> shouldStop;

   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;

protected:
   PlatformThreadData* mData;
};

// The threads whose bodies are running, registered by each thread routine.
class ThreadManager
{
public:
   // The manager, created on first use and never destroyed.
   static ThreadManager* get();

   // Lists the thread unless a thread with the same id is listed already.
   static void addThread(Thread* thread);
   // Removes the first listed thread with the given thread's id, keeping the others' order.
   static void removeThread(Thread* thread);
   // The most recently listed thread with the id, or null.
   static Thread* getThreadById(U32 id);
   static U32 getCurrentThreadId();
   // Every comparison of thread ids in the engine goes through this.
   static bool compare(U32 threadId1, U32 threadId2) { return threadId1 == threadId2; }

private:
   ThreadManager() = default;

   Vector<Thread*> mThreads;
   Mutex mMutex;
};
