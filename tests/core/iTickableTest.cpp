// The tick list: ticks per boundary crossed, the interpolation fraction, objects that do not
// process ticks, list order, and objects created or destroyed while the list is walked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/iTickable.h"

namespace
{
// Records every call it receives, and can run an action from within processTick.
class Recorder : public ITickable
{
public:
   // Constructing the base class is enough to join the tick list. The log is not owned, may be
   // null, and has to outlive the recorder.
   explicit Recorder(std::string name, std::vector<std::string>* log = nullptr) : mName(std::move(name)), mLog(log) {}

   void processTick() override
   {
      ticks++;
      if (mLog)
         mLog->push_back(mName);
      // Runs last because the action may destroy this object, after which none of its members may
      // be used.
      if (onTick)
         onTick();
   }
   void interpolateTick(F32 delta) override
   {
      interpolations++;
      lastFraction = delta;
   }
   void advanceTime(F32 timeDelta) override
   {
      advances++;
      lastSeconds = timeDelta;
   }

   int ticks = 0;
   int interpolations = 0;
   int advances = 0;
   // Neither value can be negative after a real call, so -1 shows that the call never came.
   F32 lastFraction = -1.0f;
   F32 lastSeconds = -1.0f;
   std::function<void()> onTick;

private:
   std::string mName;
   std::vector<std::string>* mLog;
};

// Brings the process-wide tick clock onto a tick boundary, which behaves as time 0.
void alignToBoundary()
{
   // The clock is shared by all tests and keeps the time earlier ones left. Advancing by 0 tells
   // the probe the fraction of a tick still to go, and the second call advances by just that much.
   // At 40 ms the fraction is 0.75, which is 24 ms and leads to 64. The 0.5 rounds to whole
   // milliseconds.
   Recorder probe("probe");
   // A plain 0 would fit the U32 and the F32 overload equally well, so the type is spelled out.
   ITickable::advanceTime(U32(0));
   ITickable::advanceTime(U32(probe.lastFraction * 32.0f + 0.5f));
}
} // namespace

TEST(TickList, FortyMillisecondsFromABoundaryRunTwoTicks)
{
   alignToBoundary();
   Recorder object("a");
   EXPECT_TRUE(ITickable::advanceTime(U32(40)));
   // Ticks run ahead to the next boundary: 40 ms rounds up to 64, which is two ticks of 32.
   EXPECT_EQ(object.ticks, 2);
   // Interpolation happens once per call, however many ticks ran.
   EXPECT_EQ(object.interpolations, 1);
   // The fraction is the part still to go: (64 - 40) / 32.
   EXPECT_FLOAT_EQ(object.lastFraction, 0.75f);
   EXPECT_FLOAT_EQ(object.lastSeconds, 0.04f);
}

TEST(TickList, ZeroOneAndThirtyOneMilliseconds)
{
   alignToBoundary();
   Recorder object("a");
   EXPECT_FALSE(ITickable::advanceTime(U32(0)));
   EXPECT_EQ(object.ticks, 0);
   EXPECT_FLOAT_EQ(object.lastFraction, 0.0f);
   EXPECT_FLOAT_EQ(object.lastSeconds, 0.0f);

   // The first millisecond after a boundary already runs the tick for the whole interval.
   EXPECT_TRUE(ITickable::advanceTime(U32(1)));
   EXPECT_EQ(object.ticks, 1);
   EXPECT_FLOAT_EQ(object.lastFraction, 31.0f / 32.0f);

   // The time reaches 32, whose tick has already run, so nothing is due and the result is false.
   EXPECT_FALSE(ITickable::advanceTime(U32(31)));
   EXPECT_EQ(object.ticks, 1);
   EXPECT_FLOAT_EQ(object.lastFraction, 0.0f);
   EXPECT_EQ(object.advances, 3);
}

TEST(TickList, OnePassPerBoundaryCrossed)
{
   alignToBoundary();
   Recorder object("a");
   EXPECT_TRUE(ITickable::advanceTime(U32(32 * 10)));
   EXPECT_EQ(object.ticks, 10);
   EXPECT_FLOAT_EQ(object.lastFraction, 0.0f);
   EXPECT_TRUE(ITickable::advanceTime(U32(33)));
   // 320 + 33 is 353, which rounds up to 384, the end of the twelfth tick, with 31 ms to go.
   EXPECT_EQ(object.ticks, 12);
   EXPECT_FLOAT_EQ(object.lastFraction, 31.0f / 32.0f);
}

TEST(TickList, ObjectNotProcessingTicksOnlyAdvances)
{
   alignToBoundary();
   Recorder object("a");
   EXPECT_TRUE(object.isProcessingTicks());
   object.setProcessTicks(false);
   EXPECT_FALSE(object.isProcessingTicks());
   // 50 ms would be two ticks for an object that processes them.
   ITickable::advanceTime(U32(50));
   EXPECT_EQ(object.ticks, 0);
   EXPECT_EQ(object.interpolations, 0);
   EXPECT_EQ(object.advances, 1);
   EXPECT_FLOAT_EQ(object.lastSeconds, 0.05f);
}

TEST(TickList, TicksFollowConstructionOrderAndDestroyedObjectsLeave)
{
   alignToBoundary();
   std::vector<std::string> log;
   Recorder first("first", &log);
   // Held by pointer so that it can leave the list in the middle of the test.
   auto second = std::make_unique<Recorder>("second", &log);
   Recorder third("third", &log);
   ITickable::advanceTime(U32(32));
   EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

   log.clear();
   second.reset();
   Recorder fourth("fourth", &log);
   ITickable::advanceTime(U32(32));
   // The new object goes to the end and does not take the place that was freed.
   EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST(TickList, ObjectDestroyingItselfDuringItsTickSkipsNoOther)
{
   alignToBoundary();
   std::vector<std::string> log;
   Recorder first("first", &log);
   auto doomed = std::make_unique<Recorder>("doomed", &log);
   Recorder last("last", &log);
   doomed->onTick = [&doomed] { doomed.reset(); };
   // 64 ms makes two passes, so the log shows the first one finishing after the removal and the
   // second running without the destroyed object.
   ITickable::advanceTime(U32(64));
   EXPECT_EQ(log, (std::vector<std::string>{"first", "doomed", "last", "first", "last"}));
}

TEST(TickList, ObjectDestroyingAnEarlierOneSkipsNoOther)
{
   alignToBoundary();
   std::vector<std::string> log;
   auto early = std::make_unique<Recorder>("early", &log);
   Recorder killer("killer", &log);
   Recorder after("after", &log);
   // Removing an entry already passed moves the later ones forward, so a walk by plain index would
   // step over "after".
   killer.onTick = [&early] { early.reset(); };
   ITickable::advanceTime(U32(32));
   EXPECT_EQ(log, (std::vector<std::string>{"early", "killer", "after"}));
}

TEST(TickList, ObjectDestroyingALaterOneIsNeverCalledOnIt)
{
   alignToBoundary();
   std::vector<std::string> log;
   Recorder killer("killer", &log);
   auto victim = std::make_unique<Recorder>("victim", &log);
   // The victim's turn is still to come in this pass, so the walk must not keep a pointer to it
   // from before the call.
   killer.onTick = [&victim] { victim.reset(); };
   ITickable::advanceTime(U32(32));
   EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
}

TEST(TickList, ObjectCreatedDuringTheWalkIsTickedAfterTheOthers)
{
   alignToBoundary();
   std::vector<std::string> log;
   std::unique_ptr<Recorder> spawned;
   Recorder spawner("spawner", &log);
   Recorder other("other", &log);
   // Creates the object on the first tick only, while the list is being walked.
   spawner.onTick = [&] {
      if (!spawned)
         spawned = std::make_unique<Recorder>("spawned", &log);
   };
   ITickable::advanceTime(U32(32));
   EXPECT_EQ(log, (std::vector<std::string>{"spawner", "other", "spawned"}));
   // The new object is also included in the time advance of the same call, exactly once.
   EXPECT_EQ(spawned->advances, 1);
}
