// Semaphore: counting, non-blocking and timed acquire on the monotonic clock, and waking a
// waiter from another thread.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>

#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "support/consoleCapture.h"

namespace
{
using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes to the system time. The cast cuts fractions off, so a
// result of 100 means that at least 100 ms have passed.
S64 millisecondsSince(Clock::time_point start)
{
   return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}
} // namespace

TEST(Semaphore, CountsAcquiresAndReleases)
{
   Semaphore semaphore(3);
   EXPECT_TRUE(semaphore.acquire(false));
   EXPECT_TRUE(semaphore.acquire(false));
   // A time limit of 0 still obtains a count that is available; this takes the last of the three.
   EXPECT_TRUE(semaphore.acquire(true, 0));
   EXPECT_FALSE(semaphore.acquire(false));
   semaphore.release();
   EXPECT_TRUE(semaphore.acquire(false));
   EXPECT_FALSE(semaphore.acquire(false));
}

TEST(Semaphore, NonBlockingAcquireOnZeroFailsAtOnce)
{
   Semaphore semaphore(0);
   const Clock::time_point start = Clock::now();
   EXPECT_FALSE(semaphore.acquire(false));
   // Without blocking, the limit of 5000 ms has no effect, which the bound below confirms.
   EXPECT_FALSE(semaphore.acquire(false, 5000));
   EXPECT_LT(millisecondsSince(start), 1000);
}

TEST(Semaphore, TimedAcquireWaitsOutItsTimeOutAndReportsTheMiss)
{
   Semaphore semaphore(0);
   const Clock::time_point start = Clock::now();
   EXPECT_FALSE(semaphore.acquire(true, 100));
   const S64 waited = millisecondsSince(start);
   EXPECT_GE(waited, 100);
   EXPECT_LT(waited, 5000);
}

TEST(Semaphore, ReleaseFromAnotherThreadEndsAWait)
{
   Semaphore semaphore(0);
   Thread releaser(
      [](void* arg)
      {
         // 50 million nanoseconds, or 50 ms, give the main thread time to start waiting first.
         timespec pause = {0, 50 * 1000000L};
         nanosleep(&pause, nullptr);
         static_cast<Semaphore*>(arg)->release();
      },
      &semaphore);
   const Clock::time_point start = Clock::now();
   // The long limit only keeps a lost wake-up from hanging the test; the bound of 10000 ms below
   // then tells a wake-up from a time-out.
   EXPECT_TRUE(semaphore.acquire(true, 20000));
   EXPECT_LT(millisecondsSince(start), 10000);
   EXPECT_TRUE(releaser.join());
   // The waiter used up the single release, so no count is left.
   EXPECT_FALSE(semaphore.acquire(false));
}

TEST(Semaphore, BlockingAcquireWithoutLimitWaitsForARelease)
{
   Semaphore semaphore(0);
   Semaphore done(0);
   // obtained is written before done is released and read after the join, so the two threads never
   // touch it at once.
   struct Shared
   {
      Semaphore* semaphore;
      Semaphore* done;
      bool obtained;
   } shared{&semaphore, &done, false};
   Thread waiter(
      [](void* arg)
      {
         Shared* s = static_cast<Shared*>(arg);
         s->obtained = s->semaphore->acquire(true, -1);
         s->done->release();
      },
      &shared);
   // If the acquire without a limit returned early, done would be released within these 50 ms.
   EXPECT_FALSE(done.acquire(true, 50));
   semaphore.release();
   EXPECT_TRUE(done.acquire(true, 20000));
   EXPECT_TRUE(waiter.join());
   EXPECT_TRUE(shared.obtained);
}

TEST(Semaphore, NegativeInitialCountIsTakenAsZero)
{
   // The message comes from the constructor, so the capture has to begin before it.
   startConsoleCapture();
   Semaphore semaphore(-5);
   const std::string output = takeConsoleCapture();
   EXPECT_NE(output.find("initial count -5 is negative"), std::string::npos) << output;
   EXPECT_FALSE(semaphore.acquire(false));
   semaphore.release();
   EXPECT_TRUE(semaphore.acquire(false));
}

TEST(Semaphore, ReleaseAtTheMaximumCountIsIgnored)
{
   Semaphore semaphore(Semaphore::MaxCount);
   semaphore.release();
   // Draining back below the maximum shows the count stayed at it: one acquire then leaves
   // MaxCount - 1, and one release brings it back without overflowing to a negative count.
   EXPECT_TRUE(semaphore.acquire(false));
   semaphore.release();
   semaphore.release();
   EXPECT_TRUE(semaphore.acquire(false));
}

TEST(Semaphore, HandsOutEachCountOnceAcrossThreads)
{
   constexpr U32 Threads = 4;
   constexpr U32 Items = 2000;
   struct Shared
   {
      Semaphore items{0};
      std::atomic<U32> taken{0};
   } shared;
   Thread* consumers[Threads];
   for (Thread*& consumer : consumers)
   {
      consumer = new Thread(
         [](void* arg)
         {
            Shared* s = static_cast<Shared*>(arg);
            // Consumers stop by the shared total, not by a share of their own, so it does not
            // matter how the 2000 items are spread over the four threads.
            while (s->taken.load() < Items)
            {
               // The 5 ms limit lets a consumer look at the total again; with an endless wait,
               // those left without an item would never finish.
               if (s->items.acquire(true, 5))
                  s->taken.fetch_add(1);
            }
         },
         &shared);
   }
   for (U32 i = 0; i < Items; i++)
      shared.items.release();
   for (Thread* consumer : consumers)
      delete consumer;
   EXPECT_EQ(shared.taken.load(), Items);
   // Together with the total, this shows that 2000 releases gave exactly 2000 acquires, with none
   // lost or left over.
   EXPECT_FALSE(shared.items.acquire(false));
}
