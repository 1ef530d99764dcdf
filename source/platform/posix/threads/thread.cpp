// Thread over POSIX threads: the thread routine, the start gate and joining.
#include "platform/threads/thread.h"

#include <pthread.h>

#include <cstring>

#include "platform/log.h"
#include "platform/threads/semaphore.h"

struct PlatformThreadData
{
   ThreadRunFunction runFunction = nullptr;
   void* runArgument = nullptr;
   Thread* owner = nullptr;
   pthread_t handle{};
   // True from a successful start until join has reaped the thread.
   bool hasHandle = false;
   // Taken by start, given back by the thread routine once the body has returned.
   Semaphore gate{1};
   std::atomic<U32> threadId{0};
   // True from start until the thread routine's last step: the thread is alive.
   std::atomic<bool> running{false};
};

namespace
{
void* threadRoutine(void* parameter)
{
   PlatformThreadData* data = static_cast<PlatformThreadData*>(parameter);
   data->threadId.store(ThreadManager::getCurrentThreadId());
   ThreadManager::addThread(data->owner);
   data->owner->run(data->runArgument);
   ThreadManager::removeThread(data->owner);
   data->gate.release();
   data->running.store(false);
   return nullptr;
}
} // namespace

Thread::Thread(ThreadRunFunction func, void* arg, bool startThread, bool /*autodelete*/)
   : shouldStop(false), mData(new PlatformThreadData)
{
   mData->runFunction = func;
   mData->runArgument = arg;
   mData->owner = this;
   if (startThread)
      start();
}

Thread::~Thread()
{
   shouldStop = true;
   join();
   delete mData;
}

void Thread::run(void* arg)
{
   if (mData->runFunction)
      mData->runFunction(arg);
}

void Thread::start()
{
   if (isAlive())
      return;
   mData->gate.acquire();
   // The previous run has handed the gate back; reap its thread before starting a new one.
   join();
   shouldStop = false;
   mData->running.store(true);
   const int error = pthread_create(&mData->handle, nullptr, threadRoutine, mData);
   if (error != 0)
   {
      // Without a thread nothing would hand the gate back, and the next start would wait forever.
      mData->running.store(false);
      mData->gate.release();
      Log::errorf("Thread::start() - could not create a thread: %s", std::strerror(error));
      return;
   }
   mData->hasHandle = true;
}

bool Thread::join()
{
   if (!mData->hasHandle)
      return true;
   // A thread whose body has already returned is reaped at once; a join from the thread itself
   // fails (EDEADLK) instead of waiting forever.
   const bool joined = pthread_join(mData->handle, nullptr) == 0;
   mData->hasHandle = false;
   return joined;
}

bool Thread::isAlive()
{
   return mData->hasHandle && mData->running.load();
}

U32 Thread::getId()
{
   return mData->threadId.load();
}
