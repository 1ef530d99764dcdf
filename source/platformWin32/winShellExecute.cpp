// Running another program from script: shellExecute starts it with its arguments split as a
// command line (never through a shell) and a thread of its own waits for it in 200 ms steps,
// then tells the script through "onExecuteDone" on the main thread.
#include <atomic>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/commandLine.h"
#include "platform/platformPath.h"
#include "platform/platformProcess.h"
#include "platform/threads/thread.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"

namespace
{
// The wait between two looks at the started process.
constexpr U32 ProcessWaitStepMs = 200;

// Waits for one started process.
class ExecuteThread : public Thread
{
public:
   explicit ExecuteThread(U32 processId) : Thread(nullptr, nullptr, false), mProcessId(processId) {}
   ~ExecuteThread() override
   {
      shouldStop = true;
      join();
      // A process still running when the wait was stopped is reaped when it ends.
      if (!mEnded)
         Platform::reapProcess(mProcessId);
   }

   void run(void* arg) override;

   // The body started running (it may have ended already: a program that exits at once is
   // waited for within a moment).
   bool hasBegun() const { return mBegun.load(); }

private:
   U32 mProcessId;
   bool mEnded = false;
   std::atomic<bool> mBegun = false;
};

// Posted by the thread when its wait is over; runs on the main thread.
class ExecuteCleanupEvent : public SimEvent
{
public:
   ExecuteCleanupEvent(ExecuteThread* thread, bool success) : mThread(thread), mSuccess(success) {}
   // The event owns the thread: it goes with the event, whether the event ran or the queue
   // dropped it at shutdown. An event dropped on the thread itself (the queue was stopped when
   // it posted) cannot wait for its own thread, which is then left to end by itself.
   ~ExecuteCleanupEvent() override
   {
      if (!ThreadManager::compare(ThreadManager::getCurrentThreadId(), mThread->getId()))
         delete mThread;
   }

   void process(SimObject*) override { Con::executef(2, "onExecuteDone", mSuccess ? "1" : "0"); }

private:
   ExecuteThread* mThread;
   bool mSuccess;
};

void ExecuteThread::run(void*)
{
   mBegun = true;
   while (!shouldStop && !mEnded)
      mEnded = Platform::waitForProcess(mProcessId, ProcessWaitStepMs);
   Sim::postEvent(Sim::getRootGroup(), new ExecuteCleanupEvent(this, mEnded), Sim::CurrentTime);
}
} // namespace

ConsoleFunction(shellExecute, bool, 2, 4,
                "(executable, [args], [directory]) Executes a process with the arguments (split as a command "
                "line) in the directory; \"onExecuteDone\" is called with 1 when it ends.\n"
                "@return True when the program started.")
{
   char program[Platform::MaxPathLength + 1];
   Platform::resolvePath(argv[1], program, sizeof(program));
   Vector<char*> arguments;
   CommandLine::split(argc > 2 ? argv[2] : "", arguments);
   Vector<const char*> vector;
   vector.push_back(program);
   for (char* argument : arguments)
      vector.push_back(argument);
   vector.push_back(nullptr);
   char directory[Platform::MaxPathLength + 1] = "";
   if (argc > 3 && argv[3][0])
      Platform::resolvePath(argv[3], directory, sizeof(directory));
   const U32 processId = Platform::startProcess(program, vector.address(), directory, false);
   CommandLine::freeArguments(arguments);
   if (!processId)
      return false;
   ExecuteThread* thread = new ExecuteThread(processId);
   thread->start();
   // Checked in this order, a thread that was started counts even when it has ended already.
   if (thread->isAlive() || thread->hasBegun())
      return true;
   delete thread;
   return false;
}
