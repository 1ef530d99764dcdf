// Mutex and MutexHandle: recursion, non-blocking tests from other threads, scoped release and
// mutual exclusion under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads/mutex.h"
#include "platform/threads/thread.h"

namespace
{
// Runs a non-blocking lock attempt on another thread; a successful attempt is undone there.
bool tryLockFromAnotherThread(Mutex* mutex)
{
   struct Attempt
   {
      Mutex* mutex;
      bool locked;
   } attempt{mutex, false};
   Thread thread(
      [](void* arg)
      {
         Attempt* a = static_cast<Attempt*>(arg);
         a->locked = a->mutex->lock(false);
         if (a->locked)
            a->mutex->unlock();
      },
      &attempt);
   thread.join();
   return attempt.locked;
}
} // namespace

TEST(Mutex, IsRecursiveAndHeldUntilEveryLockIsUndone)
{
   Mutex* mutex = createMutex();
   EXPECT_TRUE(mutex->lock(true));
   EXPECT_TRUE(mutex->lock(false));
   EXPECT_FALSE(tryLockFromAnotherThread(mutex));
   mutex->unlock();
   EXPECT_FALSE(tryLockFromAnotherThread(mutex));
   mutex->unlock();
   EXPECT_TRUE(tryLockFromAnotherThread(mutex));
   delete mutex;
}

// Misuse on purpose, so kept out of the ThreadSanitizer run (which reports the foreign unlock).
TEST(MutexMisuse, UnlockByANonOwnerChangesNothing)
{
   Mutex mutex;
   ASSERT_TRUE(mutex.lock());
   Thread thread([](void* arg) { static_cast<Mutex*>(arg)->unlock(); }, &mutex);
   thread.join();
   EXPECT_FALSE(tryLockFromAnotherThread(&mutex));
   mutex.unlock();
   EXPECT_TRUE(tryLockFromAnotherThread(&mutex));
}

TEST(MutexHandle, ReleasesOnScopeExitAndOnlyWhatItTook)
{
   Mutex mutex;
   {
      MutexHandle handle;
      EXPECT_TRUE(handle.lock(&mutex, true));
      EXPECT_FALSE(tryLockFromAnotherThread(&mutex));
   }
   EXPECT_TRUE(tryLockFromAnotherThread(&mutex));

   // A failed non-blocking lock leaves the handle empty: its destructor must not unlock the
   // holder's lock.
   struct Shared
   {
      Mutex* mutex;
      bool locked;
   } shared{&mutex, true};
   ASSERT_TRUE(mutex.lock());
   Thread thread(
      [](void* arg)
      {
         Shared* s = static_cast<Shared*>(arg);
         MutexHandle handle;
         s->locked = handle.lock(s->mutex, false);
      },
      &shared);
   thread.join();
   EXPECT_FALSE(shared.locked);
   EXPECT_FALSE(tryLockFromAnotherThread(&mutex));
   mutex.unlock();
}

TEST(MutexHandle, TakingASecondMutexReleasesTheFirst)
{
   Mutex first;
   Mutex second;
   MutexHandle handle;
   ASSERT_TRUE(handle.lock(&first));
   ASSERT_TRUE(handle.lock(&second));
   EXPECT_TRUE(tryLockFromAnotherThread(&first));
   EXPECT_FALSE(tryLockFromAnotherThread(&second));
   handle.unlock();
   handle.unlock();
   EXPECT_TRUE(tryLockFromAnotherThread(&second));
}

TEST(Mutex, ExcludesConcurrentWriters)
{
   struct Shared
   {
      Mutex mutex;
      U64 counter = 0;
   } shared;
   constexpr U32 Threads = 4;
   constexpr U32 Increments = 20000;
   Thread* threads[Threads];
   for (Thread*& thread : threads)
   {
      thread = new Thread(
         [](void* arg)
         {
            Shared* s = static_cast<Shared*>(arg);
            for (U32 i = 0; i < Increments; i++)
            {
               MutexHandle handle;
               handle.lock(&s->mutex);
               s->counter++;
            }
         },
         &shared);
   }
   for (Thread* thread : threads)
      delete thread;
   EXPECT_EQ(shared.counter, U64(Threads) * Increments);
}

// A thread that blocks on a lock held past its spinning sleeps until the last of the owner's
// locks is undone, and then takes it.
TEST(Mutex, AWaiterSleepsUntilTheOwnersLastUnlock)
{
   struct Shared
   {
      Mutex mutex;
      std::atomic<bool> started{false};
      std::atomic<bool> taken{false};
   } shared;
   ASSERT_TRUE(shared.mutex.lock());
   ASSERT_TRUE(shared.mutex.lock());
   Thread waiter(
      [](void* arg)
      {
         Shared* s = static_cast<Shared*>(arg);
         s->started = true;
         if (s->mutex.lock(true))
         {
            s->taken = true;
            s->mutex.unlock();
         }
      },
      &shared);
   while (!shared.started)
      std::this_thread::yield();
   std::this_thread::sleep_for(std::chrono::milliseconds(50));
   EXPECT_FALSE(shared.taken);
   shared.mutex.unlock();
   std::this_thread::sleep_for(std::chrono::milliseconds(50));
   EXPECT_FALSE(shared.taken) << "taken while the owner still held one lock";
   shared.mutex.unlock();
   waiter.join();
   EXPECT_TRUE(shared.taken);
   EXPECT_TRUE(tryLockFromAnotherThread(&shared.mutex));
}
