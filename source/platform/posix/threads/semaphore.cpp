// Semaphore over a POSIX mutex and a condition variable that waits on CLOCK_MONOTONIC, so that
// time-outs do not move with the wall clock.
#include "platform/threads/semaphore.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

#include "platform/log.h"

struct PlatformSemaphoreData
{
   pthread_mutex_t mutex;
   pthread_cond_t available;
   // Once constructed, read and changed only with mutex held; it never drops below 0.
   S32 count;
};

namespace
{
// The monotonic time timeoutMs milliseconds from now.
timespec deadlineAfter(S32 timeoutMs)
{
   timespec deadline;
   clock_gettime(CLOCK_MONOTONIC, &deadline);
   deadline.tv_sec += timeoutMs / 1000;
   deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
   // The wait rejects nanoseconds of a full second or more. From 10.4 s, 2750 ms gives 12 s and
   // 1150000000 ns, carried to 13.15 s; both parts are under a second, so one carry is enough.
   if (deadline.tv_nsec >= 1000000000L)
   {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
   }
   return deadline;
}
} // namespace

Semaphore::Semaphore(S32 initialCount) : mData(new PlatformSemaphoreData)
{
   if (initialCount < 0)
   {
      Log::warnf("Semaphore::Semaphore() - initial count %d is negative; using 0.", initialCount);
      initialCount = 0;
   }
   mData->count = initialCount;
   pthread_mutex_init(&mData->mutex, nullptr);
   pthread_condattr_t attributes;
   pthread_condattr_init(&attributes);
   // Must be the clock deadlineAfter reads; a condition variable otherwise measures deadlines
   // against the wall clock.
   pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
   pthread_cond_init(&mData->available, &attributes);
   pthread_condattr_destroy(&attributes);
}

Semaphore::~Semaphore()
{
   pthread_cond_destroy(&mData->available);
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Semaphore::acquire(bool block, S32 timeoutMs)
{
   pthread_mutex_lock(&mData->mutex);
   if (block && mData->count == 0)
   {
      if (timeoutMs < 0)
      {
         while (mData->count == 0)
            pthread_cond_wait(&mData->available, &mData->mutex);
      }
      else
      {
         const timespec deadline = deadlineAfter(timeoutMs);
         // A wake-up may be spurious, or another thread may take the count first, so the wait
         // repeats; the deadline is absolute, so repeats do not extend it.
         while (mData->count == 0)
         {
            if (pthread_cond_timedwait(&mData->available, &mData->mutex, &deadline) == ETIMEDOUT)
               break;
         }
      }
   }
   // Tested again even after a time-out, so a release that arrives at the last moment still
   // counts.
   const bool obtained = mData->count > 0;
   if (obtained)
      mData->count--;
   pthread_mutex_unlock(&mData->mutex);
   return obtained;
}

void Semaphore::release()
{
   pthread_mutex_lock(&mData->mutex);
   // At MaxCount the release is dropped without a report.
   if (mData->count < MaxCount)
   {
      mData->count++;
      pthread_cond_signal(&mData->available);
   }
   pthread_mutex_unlock(&mData->mutex);
}
