// Mutex and MutexHandle over a futex: a recursive lock whose uncontended lock and unlock are
// one atomic instruction each, and whose waiters sleep in the kernel.
//
// Locks in this engine guard short sections taken very often (every allocation, every lookup of
// an object by id or name, every set operation) and almost never contended, so the path that
// finds the lock free or already its own must cost as little as possible: the owner is compared
// with the calling thread's identity, and the state word goes from free to held in one
// compare-and-swap. Only a thread that finds the lock held by another spins and then sleeps.
#include "platform/threads/mutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "platform/types.h"

namespace
{
constexpr U32 SpinAttempts = 100;

// The state word: free, held, or held with a thread that may be asleep waiting for it.
enum State : U32
{
   Free = 0,
   Held = 1,
   HeldWithSleepers = 2,
};

// The address of a thread's own copy stands for the thread.
thread_local char gThreadIdentity;

void sleepWhileHeldWithSleepers(std::atomic<U32>& state)
{
   syscall(SYS_futex, reinterpret_cast<U32*>(&state), FUTEX_WAIT_PRIVATE, U32(HeldWithSleepers), nullptr,
           nullptr, 0);
}

void wakeOneSleeper(std::atomic<U32>& state)
{
   syscall(SYS_futex, reinterpret_cast<U32*>(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
} // namespace

struct PlatformMutexData
{
   std::atomic<U32> state{Free};
   // The owning thread's identity, or null. Only the owner ever stores its own identity here,
   // so a thread that reads its own identity owns the lock whatever order the reads come in.
   std::atomic<const void*> owner{nullptr};
   // Locks the owner holds; only the owner reads or writes it.
   U32 depth = 0;
};

Mutex::Mutex() : mData(new (std::nothrow) PlatformMutexData) {}

Mutex::~Mutex()
{
   delete mData;
}

bool Mutex::lock(bool block)
{
   if (!mData)
      return false;
   const void* self = &gThreadIdentity;
   if (mData->owner.load(std::memory_order_relaxed) == self)
   {
      mData->depth++;
      return true;
   }
   U32 expected = Free;
   if (!mData->state.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
   {
      if (!block)
         return false;
      // A waiter spins briefly before it sleeps: handing a contended lock over through the
      // kernel costs more than the sections it guards.
      bool taken = false;
      for (U32 spin = 0; spin < SpinAttempts && !taken; spin++)
      {
         __builtin_ia32_pause();
         expected = Free;
         taken = mData->state.load(std::memory_order_relaxed) == Free &&
                 mData->state.compare_exchange_strong(expected, Held, std::memory_order_acquire,
                                                      std::memory_order_relaxed);
      }
      // A thread that takes the lock here cannot tell whether others sleep, so it leaves the
      // state saying they may: its unlock then wakes one.
      if (!taken)
         while (mData->state.exchange(HeldWithSleepers, std::memory_order_acquire) != Free)
            sleepWhileHeldWithSleepers(mData->state);
   }
   mData->owner.store(self, std::memory_order_relaxed);
   mData->depth = 1;
   return true;
}

void Mutex::unlock()
{
   // A thread that does not own the mutex changes nothing.
   if (!mData || mData->owner.load(std::memory_order_relaxed) != &gThreadIdentity)
      return;
   if (--mData->depth)
      return;
   mData->owner.store(nullptr, std::memory_order_relaxed);
   if (mData->state.exchange(Free, std::memory_order_release) == HeldWithSleepers)
      wakeOneSleeper(mData->state);
}

Mutex* createMutex()
{
   return new Mutex;
}
