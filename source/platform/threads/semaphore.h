// Semaphore: a counting semaphore with blocking, timed and non-blocking acquire.
#pragma once

#include "platform/types.h"

struct PlatformSemaphoreData;

class Semaphore
{
public:
   // The largest count the semaphore holds; a release at this count is ignored.
   static constexpr S32 MaxCount = S32_MAX;

   // Starts with initialCount; a negative count is reported and taken as 0.
   explicit Semaphore(S32 initialCount = 1);
   ~Semaphore();

   // Takes one count. block true waits until a count is free or timeoutMs milliseconds have
   // passed (a negative time-out waits without limit); block false only tests. True only when
   // the count was obtained. A timed blocking acquire also serves as a pause that another
   // thread's release cuts short.
   bool acquire(bool block = true, S32 timeoutMs = -1);
   // Adds one to the count, waking one waiter.
   void release();

   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;

private:
   PlatformSemaphoreData* mData;
};
