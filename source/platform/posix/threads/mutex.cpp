// Mutex and MutexHandle over a recursive POSIX mutex.
#include "platform/threads/mutex.h"

#include <pthread.h>

#include "platform/types.h"

struct PlatformMutexData
{
   pthread_mutex_t mutex;
};

namespace
{
constexpr U32 SpinAttempts = 100;
}

Mutex::Mutex() : mData(new PlatformMutexData)
{
   pthread_mutexattr_t attributes;
   pthread_mutexattr_init(&attributes);
   pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
   if (pthread_mutex_init(&mData->mutex, &attributes) != 0)
   {
      delete mData;
      mData = nullptr;
   }
   pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
   if (!mData)
      return;
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Mutex::lock(bool block)
{
   if (!mData)
      return false;
   if (pthread_mutex_trylock(&mData->mutex) == 0)
      return true;
   if (!block)
      return false;
   // Locks in this engine guard short sections (the allocator's above all), so a waiter spins
   // briefly before it sleeps: handing a contended mutex over through the kernel costs more
   // than the sections themselves.
   for (U32 spin = 0; spin < SpinAttempts; spin++)
   {
      __builtin_ia32_pause();
      if (pthread_mutex_trylock(&mData->mutex) == 0)
         return true;
   }
   return pthread_mutex_lock(&mData->mutex) == 0;
}

void Mutex::unlock()
{
   // A thread that does not own the mutex gets EPERM back and changes nothing.
   if (mData)
      pthread_mutex_unlock(&mData->mutex);
}

Mutex* createMutex()
{
   return new Mutex;
}

bool MutexHandle::lock(Mutex* mutex, bool block)
{
   unlock();
   if (!mutex || !mutex->lock(block))
      return false;
   mMutex = mutex;
   return true;
}

void MutexHandle::unlock()
{
   if (!mMutex)
      return;
   mMutex->unlock();
   mMutex = nullptr;
}
