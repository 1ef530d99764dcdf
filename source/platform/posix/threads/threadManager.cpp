// ThreadManager: the list of threads whose bodies are running, guarded by its own mutex.
#include <unistd.h>

#include <new>

#include "platform/platformAssert.h"
#include "platform/threads/thread.h"

ThreadManager* ThreadManager::get()
{
   // Built on first use and never destroyed, so threads still running while the process ends
   // find it intact.
   static ThreadManager* const manager = new (std::nothrow) ThreadManager;
   AssertISV(manager, "Thread manager doesn't exist.");
   return manager;
}

void ThreadManager::addThread(Thread* thread)
{
   ThreadManager* manager = get();
   MutexHandle handle;
   handle.lock(&manager->mMutex);
   // The look-up locks the mutex a second time, which the recursive lock allows.
   if (!getThreadById(thread->getId()))
      manager->mThreads.push_back(thread);
}

void ThreadManager::removeThread(Thread* thread)
{
   ThreadManager* manager = get();
   MutexHandle handle;
   handle.lock(&manager->mMutex);
   const U32 id = thread->getId();
   for (U32 i = 0; i < manager->mThreads.size(); i++)
   {
      if (compare(manager->mThreads[i]->getId(), id))
      {
         manager->mThreads.erase(i);
         return;
      }
   }
}

Thread* ThreadManager::getThreadById(U32 id)
{
   ThreadManager* manager = get();
   MutexHandle handle;
   handle.lock(&manager->mMutex);
   for (U32 i = manager->mThreads.size(); i > 0; i--)
   {
      if (compare(manager->mThreads[i - 1]->getId(), id))
         return manager->mThreads[i - 1];
   }
   return nullptr;
}

U32 ThreadManager::getCurrentThreadId()
{
   // A thread keeps its id for its life, so each thread asks the system once.
   static thread_local const U32 id = U32(gettid());
   return id;
}
