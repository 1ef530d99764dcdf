// Thread and ThreadManager: running a body with its argument, the start gate, joining,
// stopping through shouldStop, restarting, and the list of running threads.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>

#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

namespace
{
// Splits the time because the nanosecond field must stay below one billion: 1500 ms becomes 1 s
// and 500000000 ns. A signal can end nanosleep early, which does no harm here because callers
// pause inside loops that test their condition again.
void pauseMilliseconds(long ms)
{
   timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
   nanosleep(&pause, nullptr);
}

// A body that records what it saw and waits until released.
struct Probe
{
   // Starts with no permits, so the body blocks in acquire until the test releases it. Each run
   // uses up one permit, and a permit given before the start lets the body pass straight through.
   Semaphore release{0};
   std::atomic<U32> runs{0};
   std::atomic<U32> seenId{0};
   std::atomic<Thread*> listedAs{nullptr};
};

// The id and the lookup result are stored before runs goes up, so a test that has seen runs above
// zero can read both. Moving the increment earlier would let it read the initial values.
void probeBody(void* arg)
{
   Probe* probe = static_cast<Probe*>(arg);
   probe->seenId = ThreadManager::getCurrentThreadId();
   probe->listedAs = ThreadManager::getThreadById(probe->seenId);
   probe->runs++;
   probe->release.acquire();
}

// A long-running body that polls its stop request, as the shell-execution waiter does.
class PollingThread : public Thread
{
public:
   // The base is told not to start by itself. Calling start here, in the constructor body, means
   // polls is initialised and the override of run is in place before the new thread uses either.
   PollingThread() : Thread(nullptr, nullptr, false) { start(); }
   // The loop in run uses polls and shouldStop, so the thread has to be finished before the
   // members and the base go away.
   ~PollingThread() override
   {
      shouldStop = true;
      join();
   }
   void run(void*) override
   {
      while (!shouldStop)
      {
         polls++;
         pauseMilliseconds(1);
      }
   }
   std::atomic<U32> polls{0};
};
} // namespace

TEST(Thread, RunsItsFunctionWithThePointerArgument)
{
   Probe probe;
   probe.release.release();
   Thread thread(probeBody, &probe);
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(probe.runs.load(), 1u);
   EXPECT_FALSE(thread.isAlive());
   EXPECT_EQ(thread.getId(), probe.seenId.load());
   EXPECT_NE(thread.getId(), ThreadManager::getCurrentThreadId());
}

TEST(Thread, IsListedByTheManagerWhileItsBodyRuns)
{
   // Declared before the thread so that it is destroyed after it; the body holds a pointer to it.
   Probe probe;
   Thread thread(probeBody, &probe);
   while (probe.runs.load() == 0)
      pauseMilliseconds(1);
   EXPECT_TRUE(thread.isAlive());
   EXPECT_EQ(probe.listedAs.load(), &thread);
   EXPECT_EQ(ThreadManager::getThreadById(thread.getId()), &thread);
   probe.release.release();
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(ThreadManager::getThreadById(thread.getId()), nullptr);
}

TEST(Thread, StartOnARunningThreadDoesNothing)
{
   Probe probe;
   Thread thread(probeBody, &probe);
   thread.start();
   thread.start();
   // One permit for each start that could have led to a run. An extra run would then finish and
   // show up in the count instead of blocking in acquire.
   probe.release.release();
   probe.release.release();
   probe.release.release();
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(probe.runs.load(), 1u);
}

TEST(Thread, CanStartAgainAfterItsBodyReturned)
{
   Probe probe;
   probe.release.release();
   probe.release.release();
   Thread thread(probeBody, &probe);
   // Waits for the first run to end without joining it, since start on a thread still running
   // would be ignored and the count would stay at 1.
   while (thread.isAlive())
      pauseMilliseconds(1);
   thread.start();
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(probe.runs.load(), 2u);
}

TEST(Thread, JoinOnANeverStartedThreadReturnsAtOnce)
{
   Thread thread(nullptr, nullptr, false);
   EXPECT_FALSE(thread.isAlive());
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(thread.getId(), 0u);
   // Without a run function the body returns at once.
   thread.start();
   EXPECT_TRUE(thread.join());
   EXPECT_NE(thread.getId(), 0u);
}

TEST(Thread, DestroyingAPollingThreadStopsIt)
{
   PollingThread* thread = new PollingThread;
   while (thread->polls.load() == 0)
      pauseMilliseconds(1);
   // Read before the delete, because the object cannot be asked afterwards.
   const U32 id = thread->getId();
   EXPECT_EQ(ThreadManager::getThreadById(id), thread);
   delete thread;
   EXPECT_EQ(ThreadManager::getThreadById(id), nullptr);
}

TEST(Thread, StartClearsAnEarlierStopRequest)
{
   PollingThread thread;
   while (thread.polls.load() == 0)
      pauseMilliseconds(1);
   thread.shouldStop = true;
   EXPECT_TRUE(thread.join());
   // Sampled after the join, when nothing is counting any more, so a later change can only come
   // from the second run.
   const U32 polls = thread.polls.load();
   thread.start();
   while (thread.polls.load() == polls)
      pauseMilliseconds(1);
   EXPECT_TRUE(thread.isAlive());
}

TEST(ThreadManager, ListsEachIdOnce)
{
   // Never-started threads all carry id 0, so the manager treats them as one id.
   Thread first(nullptr, nullptr, false);
   Thread second(nullptr, nullptr, false);
   ThreadManager::addThread(&first);
   ThreadManager::addThread(&second);
   EXPECT_EQ(ThreadManager::getThreadById(0), &first);
   // Removal goes by id, not by pointer: removing the second thread takes out the entry that held
   // the first. The later removal of the first finds nothing and changes nothing.
   ThreadManager::removeThread(&second);
   EXPECT_EQ(ThreadManager::getThreadById(0), nullptr);
   ThreadManager::removeThread(&first);
   EXPECT_EQ(ThreadManager::getThreadById(0), nullptr);
}

TEST(ThreadManager, UnknownIdsAreNotFound)
{
   // The thread running the tests was not created through Thread, so it has an id but no entry in
   // the list.
   EXPECT_EQ(ThreadManager::getThreadById(ThreadManager::getCurrentThreadId()), nullptr);
   EXPECT_EQ(ThreadManager::getThreadById(0xFFFFFFFFu), nullptr);
   EXPECT_EQ(ThreadManager::get(), ThreadManager::get());
   EXPECT_TRUE(ThreadManager::compare(7, 7));
   EXPECT_FALSE(ThreadManager::compare(7, 8));
}

TEST(ThreadManager, ManyThreadsComeAndGo)
{
   constexpr U32 Count = 16;
   Probe probes[Count];
   Thread* threads[Count];
   // Each body blocks on its own semaphore, so all 16 threads are alive together when the lookups
   // below begin.
   for (U32 i = 0; i < Count; i++)
      threads[i] = new Thread(probeBody, &probes[i]);
   for (U32 i = 0; i < Count; i++)
   {
      while (probes[i].runs.load() == 0)
         pauseMilliseconds(1);
      EXPECT_EQ(ThreadManager::getThreadById(threads[i]->getId()), threads[i]);
   }
   for (U32 i = 0; i < Count; i++)
   {
      probes[i].release.release();
      const U32 id = threads[i]->getId();
      delete threads[i];
      EXPECT_EQ(ThreadManager::getThreadById(id), nullptr);
      // Taking one thread out must leave the others findable. The remaining threads are checked
      // after each delete, 15 + 14 + ... + 0 = 120 lookups in all.
      for (U32 j = i + 1; j < Count; j++)
         EXPECT_EQ(ThreadManager::getThreadById(threads[j]->getId()), threads[j]);
   }
}
