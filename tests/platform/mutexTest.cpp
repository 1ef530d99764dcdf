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

// A mutex belongs at first to the thread that takes it first, which then locks it without an
// atomic instruction; a second thread that arrives while the first is locking and unlocking it
// in a loop must take it over without ever holding it together with the first, many times over
// with a fresh mutex each round, so that the takeover meets the first thread at every point of
// its lock, its hold and its unlock. Each hold marks itself inside and stays a moment, so that
// two holders at once are seen, and counts, so that a lost update is.
TEST(Mutex, ASecondThreadTakesAFirstThreadsMutexWithoutEverSharingIt)
{
   struct Shared
   {
      Mutex* mutex = nullptr;
      U64 counter = 0;
      std::atomic<bool> inside{false};
      std::atomic<U32> overlaps{0};
      std::atomic<bool> firstRunning{false};

      void hold()
      {
         MutexHandle handle;
         handle.lock(mutex);
         if (inside.exchange(true, std::memory_order_relaxed))
            overlaps++;
         for (U32 spin = 0; spin < 20; spin++)
            __builtin_ia32_pause();
         counter++;
         inside.store(false, std::memory_order_relaxed);
      }
   };
   constexpr U32 Rounds = 300;
   constexpr U32 Holds = 2000;
   for (U32 round = 0; round < Rounds; round++)
   {
      Shared shared;
      shared.mutex = createMutex();
      Thread second(
         [](void* arg)
         {
            Shared* s = static_cast<Shared*>(arg);
            while (!s->firstRunning)
               std::this_thread::yield();
            for (U32 i = 0; i < Holds; i++)
               s->hold();
         },
         &shared);
      shared.hold();
      shared.firstRunning = true;
      for (U32 i = 1; i < Holds; i++)
         shared.hold();
      second.join();
      delete shared.mutex;
      ASSERT_EQ(shared.overlaps, 0u) << "round " << round;
      ASSERT_EQ(shared.counter, 2 * U64(Holds)) << "round " << round;
   }
}
