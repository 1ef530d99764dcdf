// Mutex and MutexHandle over a futex: a recursive lock whose waiters sleep in the kernel, and
// which its first thread takes and releases without any atomic read-modify-write.
//
// Locks in this engine guard short sections taken very often (every allocation, every lookup of
// an object by id or name, every set operation) and almost never contended, and most of them are
// only ever taken by one thread (the main thread's object model). Even an uncontended
// compare-and-swap costs tens of cycles, so a mutex is biased to the first thread that locks it:
// that thread marks itself holding with a plain store and checks that the bias still stands.
// Another thread that wants the mutex revokes the bias once, for the mutex's whole life: it marks
// the bias revoking, makes every thread of the process pass a full memory barrier
// (membarrier), so that the bias thread either has its mark visible or sees the revocation, and
// waits until the bias thread no longer holds it. From then on the mutex works as an ordinary
// futex lock: the owner is compared with the calling thread's identity, the state word goes from
// free to held in one compare-and-swap, and only a thread that finds the lock held by another
// spins and then sleeps. Without membarrier (and under ThreadSanitizer, which cannot follow the
// barrier) no mutex is biased.
#include "platform/threads/mutex.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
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

// What a mutex's bias holds besides the identity of the thread it is biased to: nothing yet (the
// first thread to lock it takes the bias), a revocation under way (before and after the barrier)
// or no bias any more. No thread identity is one of these addresses.
const char gBiasMarks[3] = {};
const void* const Revoking = &gBiasMarks[0];
const void* const Revoked = &gBiasMarks[1];
const void* const Unbiased = &gBiasMarks[2];

// Whether mutexes may be biased: the process could register for expedited private barriers.
bool biasingAvailable()
{
#if defined(__SANITIZE_THREAD__)
   return false;
#else
   static const bool registered =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
   return registered;
#endif
}

// Makes every running thread of the process pass a full memory barrier.
void barrierOnEveryThread()
{
   syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

// One step of waiting for another thread that gives no signal: spins first, then yields, then
// sleeps a tenth of a millisecond at a time.
void backOff(U32& round)
{
   if (round < SpinAttempts)
      __builtin_ia32_pause();
   else if (round < 2 * SpinAttempts)
      sched_yield();
   else
   {
      const timespec pause{0, 100000};
      nanosleep(&pause, nullptr);
   }
   round++;
}

void sleepWhileHeldWithSleepers(std::atomic<U32>& state)
{
   syscall(SYS_futex, reinterpret_cast<U32*>(&state), FUTEX_WAIT_PRIVATE, U32(HeldWithSleepers), nullptr,
           nullptr, 0);
}

[[gnu::noinline]] void wakeOneSleeper(std::atomic<U32>& state)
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
   // The thread the mutex is biased to, or one of the marks above.
   std::atomic<const void*> bias{nullptr};
   // 1 while the bias thread holds the mutex through its bias; written by that thread alone.
   std::atomic<U32> biasHeld{0};
   // Whether the owner took the mutex through its bias; only the owner reads or writes it.
   bool heldThroughBias = false;
};

namespace
{
// The bias thread's lock: its mark, then the check that the bias still stands. The compiler keeps
// the two in order; the processor may still let the check pass the mark, which the revoker's
// barrier settles. False (and no mark left) when the bias is being revoked.
bool lockThroughBias(PlatformMutexData* data, const void* self)
{
   data->biasHeld.store(1, std::memory_order_relaxed);
   std::atomic_signal_fence(std::memory_order_seq_cst);
   if (data->bias.load(std::memory_order_relaxed) == self)
   {
      data->owner.store(self, std::memory_order_relaxed);
      data->depth = 1;
      data->heldThroughBias = true;
      return true;
   }
   data->biasHeld.store(0, std::memory_order_release);
   return false;
}

// Ends the bias seen, for a thread other than the bias thread: once this returns true the bias
// thread no longer holds the mutex through it and never will again, and the state word alone
// decides. False when block is false and the bias thread holds the mutex (the bias is ended all
// the same, and the bias thread's unlock frees the mutex for the next attempt).
bool endBias(PlatformMutexData* data, const void* seen, bool block)
{
   U32 round = 0;
   for (;;)
   {
      if (seen == Unbiased)
         return true;
      if (seen == Revoking)
         backOff(round);
      else if (seen == Revoked)
      {
         if (data->biasHeld.load(std::memory_order_acquire) == 0)
         {
            data->bias.store(Unbiased, std::memory_order_release);
            return true;
         }
         if (!block)
            return false;
         backOff(round);
      }
      else if (data->bias.compare_exchange_strong(seen, Revoking, std::memory_order_acq_rel))
      {
         // After the barrier the bias thread either shows its mark or sees the revocation.
         barrierOnEveryThread();
         data->bias.store(Revoked, std::memory_order_release);
         seen = Revoked;
         continue;
      }
      seen = data->bias.load(std::memory_order_acquire);
   }
}

// Everything but a lock its owner takes again or its bias thread takes: the first lock, which
// takes the bias; the end of another thread's bias; the state word.
[[gnu::noinline]] bool lockSlowly(PlatformMutexData* data, const void* self, bool block)
{
   const void* bias = data->bias.load(std::memory_order_acquire);
   if (!bias)
   {
      // The first thread to lock the mutex takes its bias, where biasing works at all; a thread
      // that loses the race finds the winner's.
      const void* claim = biasingAvailable() ? self : Unbiased;
      if (data->bias.compare_exchange_strong(bias, claim, std::memory_order_acq_rel))
         bias = claim;
   }
   if (bias == self)
   {
      if (lockThroughBias(data, self))
         return true;
   }
   else if (!endBias(data, bias, block))
      return false;
   U32 expected = Free;
   if (!data->state.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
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
         taken = data->state.load(std::memory_order_relaxed) == Free &&
                 data->state.compare_exchange_strong(expected, Held, std::memory_order_acquire,
                                                     std::memory_order_relaxed);
      }
      // A thread that takes the lock here cannot tell whether others sleep, so it leaves the
      // state saying they may: its unlock then wakes one.
      if (!taken)
         while (data->state.exchange(HeldWithSleepers, std::memory_order_acquire) != Free)
            sleepWhileHeldWithSleepers(data->state);
   }
   data->owner.store(self, std::memory_order_relaxed);
   data->depth = 1;
   return true;
}
} // namespace

Mutex::Mutex() : mData(new (std::nothrow) PlatformMutexData) {}

Mutex::~Mutex()
{
   delete mData;
}

bool Mutex::lock(bool block)
{
   PlatformMutexData* data = mData;
   if (!data)
      return false;
   const void* self = &gThreadIdentity;
   if (data->owner.load(std::memory_order_relaxed) == self)
   {
      data->depth++;
      return true;
   }
   if (data->bias.load(std::memory_order_relaxed) == self && lockThroughBias(data, self))
      return true;
   return lockSlowly(data, self, block);
}

void Mutex::unlock()
{
   PlatformMutexData* data = mData;
   // A thread that does not own the mutex changes nothing.
   if (!data || data->owner.load(std::memory_order_relaxed) != &gThreadIdentity)
      return;
   if (--data->depth)
      return;
   data->owner.store(nullptr, std::memory_order_relaxed);
   if (data->heldThroughBias)
   {
      data->heldThroughBias = false;
      data->biasHeld.store(0, std::memory_order_release);
      return;
   }
   if (data->state.exchange(Free, std::memory_order_release) == HeldWithSleepers)
      wakeOneSleeper(data->state);
}

Mutex* createMutex()
{
   return new Mutex;
}
