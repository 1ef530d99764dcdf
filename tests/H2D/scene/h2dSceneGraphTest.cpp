// Tests of the scene graph's tick: scene events and their order, the integer scene clock,
// pausing, deferred deletion, lifetimes, the three integration passes with their skip rules,
// progress callbacks of scene events, and ticks driven by the main loop's tick list.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "core/iTickable.h"
#include "core/memStream.h"
#include "sim/simBase.h"
#include "platform/platformString.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// An event that runs a piece of test code.
class CodeEvent : public SimEvent
{
public:
   // The code runs later, inside a tick, or not at all if the event is cancelled or its target
   // goes. What it captures by reference must still exist at every tick made before then.
   explicit CodeEvent(std::function<void()> code) : mCode(std::move(code)) {}
   // The target object is ignored, so the code must capture whatever it works on. The target still
   // matters to the graph, which drops an object's pending events when the object is deleted.
   void process(SimObject*) override { mCode(); }

private:
   std::function<void()> mCode;
};

// A scene object that logs the tick steps it takes and can be mounted and made to collide.
class ProbeObject : public h2dSceneObject
{
public:
   // The name is kept as a bare pointer, so pass a string literal or text that outlives the
   // object. Without a log the object still counts its steps.
   ProbeObject(std::vector<std::string>* log = nullptr, const char* name = "") : mLog(log), mName(name) {}

   // Recorded before the base class runs, as in the other two passes, so the log shows the order
   // in which the graph reaches the objects, whatever the base step then does.
   void preIntegrate(F32 time, F32 elapsed, h2dDebugStats& stats) override
   {
      record("pre");
      h2dSceneObject::preIntegrate(time, elapsed, stats);
   }
   void integrateObject(F32 time, F32 elapsed, h2dDebugStats& stats) override
   {
      record("integrate");
      // Counts the calls that get here, so an object the graph skips keeps its old count. The skip
      // rules are tested by that difference.
      integrations++;
      h2dSceneObject::integrateObject(time, elapsed, stats);
   }
   void postIntegrate(F32 time, F32 elapsed, h2dDebugStats& stats) override
   {
      record("post");
      h2dSceneObject::postIntegrate(time, elapsed, stats);
   }
   void updateLocalPhysics(F32 elapsed, h2dDebugStats& stats) override
   {
      localPhysicsSteps++;
      h2dSceneObject::updateLocalPhysics(elapsed, stats);
   }
   // Every collision check finds a handled hit a millisecond ahead.
   bool checkCollisionSend(F32 elapsed, h2dCollisionStatus& status, h2dDebugStats&) override
   {
      // Claims a handled hit on each call, so the caller's iteration limit is what ends the loop.
      // A few hits of 1 ms use up little of a 32 ms tick, so time does not run out first.
      collisionChecks++;
      status.mHandled = true;
      status.mCollisionTimeReal = 0.001f;
      status.mFullTimeStep = elapsed;
      return true;
   }

   // Ownership is the one mount setting the tests vary, because it decides whether the child
   // follows its parent's enabled and paused state or its own.
   void mountTo(h2dSceneObject* parent, bool owned)
   {
      mount(parent, h2dVector(), 1.0f, false, false, owned, false);
   }
   void sendCollisions() { mCollision.activeSend = true; }

   U32 integrations = 0;
   U32 localPhysicsSteps = 0;
   U32 collisionChecks = 0;

private:
   // Writes one entry per step as the step, a space and the name, such as "pre A". The tests
   // compare or search for exactly this text.
   void record(const char* step)
   {
      if (mLog)
         mLog->push_back(std::string(step) + " " + mName);
   }

   // Borrowed from the test body. Such a vector is gone before the fixture's members are, so no
   // tick may run once the body has returned.
   std::vector<std::string>* mLog;
   const char* mName;
};

// Gives each test a new graph and drives its time by hand. A tick adds 32 ms to the scene clock,
// and the script callbacks defined here leave their traces in console variables that the tests
// read back.
class SceneGraph : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Each deletion appends the id and a space, so comparing the variable with one id and a
      // space also proves that the callback ran just once.
      Con::evaluate("function h2dSceneGraph::onSafeDelete(%this, %id) { $SceneGraphTest::deleted = "
                    "$SceneGraphTest::deleted @ %id @ \" \"; }"
                    "function h2dSceneGraph::onUpdateSceneTick(%this) { $SceneGraphTest::sceneTicks++; }");
      // Console variables are global and outlive a fixture, so without this reset the counts of an
      // earlier test would carry over.
      Con::setVariable("SceneGraphTest::deleted", "");
      Con::setVariable("SceneGraphTest::sceneTicks", "0");
      graph = addSceneGraphWithoutTileMap(objects);
   }

   // Calls the graph directly and goes round the main loop's tick list, so just this graph moves
   // on, by 32 ms of scene time a call.
   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count; i++)
         graph->processTick();
   }

   // A registered object in the graph.
   template <class T = h2dSceneObject>
   T* addObject(T* object = new T)
   {
      objects.add(object);
      // Adding runs a first integration of zero length. A ProbeObject therefore comes back with
      // its count at 1 and its steps already in the log, and tests that compare the whole log
      // clear it first.
      graph->addToScene(object, true);
      return object;
   }

   // Returns the event's id. With no target given the event belongs to the graph itself, so
   // deleting some other object does not drop it. The log is captured by reference and the name by
   // pointer.
   U32 post(std::vector<std::string>& log, const char* name, U32 delay, SimObject* to = nullptr)
   {
      return graph->postSceneEvent(to ? to : graph, new CodeEvent([&log, name] { log.push_back(name); }), delay);
   }

   ObjectModel::Objects objects;
   // A test that deletes the graph sets this to null and must not call tick() or post()
   // afterwards.
   h2dSceneGraph* graph = nullptr;
};
} // namespace

// The three ticks start with the clock at 0, 32 and 64, and a tick runs what is due by its start.
// So "d" (0) runs in the first, "c" (32) in the second, and "a" and "b" (both 64) in the third,
// where posting order breaks the tie.
TEST_F(SceneGraph, EventsRunAtTheirTickInPostingOrder)
{
   std::vector<std::string> log;
   post(log, "a", 64);
   post(log, "b", 64);
   post(log, "c", 32);
   post(log, "d", 0);
   tick();
   EXPECT_EQ(log, std::vector<std::string>({"d"})) << "delay 0 runs at the next tick";
   tick();
   EXPECT_EQ(log, std::vector<std::string>({"d", "c"}));
   tick();
   EXPECT_EQ(log, std::vector<std::string>({"d", "c", "a", "b"}));
}

TEST_F(SceneGraph, AnEventReschedulingItselfWithNoDelayRunsOncePerTick)
{
   U32 runs = 0;
   // The function captures itself by reference and hands a copy to each new event. The event it
   // posts is due at the very time being processed, so a tick that also took newly posted events
   // would never end. One event is still pending when the test returns.
   std::function<void()> again = [&] {
      runs++;
      graph->postSceneEvent(graph, new CodeEvent(again), 0);
   };
   graph->postSceneEvent(graph, new CodeEvent(again), 0);
   tick();
   EXPECT_EQ(runs, 1u);
   tick(2);
   EXPECT_EQ(runs, 3u);
}

// The clock adds whole milliseconds: 1000 ticks of 32 are exactly 32000. That is why the seconds
// can be compared for equality too, where a running float sum could drift.
TEST_F(SceneGraph, SceneTimeCountsWholeTicks)
{
   std::vector<std::string> log;
   post(log, "late", 32000);
   tick(1000);
   EXPECT_EQ(graph->getSceneTimeMs(), 32000u);
   EXPECT_EQ(graph->getSceneTime(), 32.0f);
   EXPECT_TRUE(log.empty()) << "the event is due at the start of the next tick";
   tick();
   EXPECT_EQ(log, std::vector<std::string>({"late"}));
}

TEST_F(SceneGraph, AnEventThatPausesTheSceneHoldsTheRestUntilResumed)
{
   std::vector<std::string> log;
   // Both events are due at time 0, so the pause must stop the event loop between two events of
   // the same tick, not just hold back the next tick.
   graph->postSceneEvent(graph, new CodeEvent([&] {
                            log.push_back("pause");
                            graph->setScenePause(true);
                         }),
                         0);
   post(log, "after", 0);
   tick();
   EXPECT_EQ(log, std::vector<std::string>({"pause"}));
   // The tick that paused still finishes; the following ones stand still.
   EXPECT_EQ(graph->getSceneTimeMs(), 32u);
   EXPECT_EQ(Con::getIntVariable("SceneGraphTest::sceneTicks"), 1);
   tick(3);
   EXPECT_EQ(log.size(), 1u);
   EXPECT_EQ(graph->getSceneTimeMs(), 32u) << "a paused scene's clock stands still";
   EXPECT_EQ(Con::getIntVariable("SceneGraphTest::sceneTicks"), 1);
   graph->setScenePause(false);
   tick();
   // "after" was due at 0 and the clock stands at 32, so it runs late, in the first tick after the
   // pause, and is not lost. That tick then takes the clock from 32 to 64.
   EXPECT_EQ(log, std::vector<std::string>({"pause", "after"}));
   EXPECT_EQ(graph->getSceneTimeMs(), 64u);
}

TEST_F(SceneGraph, SafeDeleteQueuesOnceAndDeletesAtTheNextTickEvenWhilePaused)
{
   h2dSceneObject* object = addObject();
   SimObjectPtr<h2dSceneObject> watch(object);
   // Copied while the object exists, since it is needed after the deletion.
   const std::string id = object->getIdString();
   object->safeDelete();
   object->safeDelete();
   EXPECT_TRUE(object->getPendingDeletion());
   EXPECT_FALSE(watch.isNull()) << "queued, not deleted";
   // Paused before the tick, so the test shows that the deletion queue is worked through even
   // though events and clock stand still.
   graph->setScenePause(true);
   tick();
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(Con::getVariable("SceneGraphTest::deleted"), id + " ") << "one onSafeDelete with the id";
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
}

// A graph that goes deletes the objects still in it and those queued, telling its own
// "onSafeDelete" of each while its script methods are still reachable.
TEST_F(SceneGraph, DeletingTheGraphCallsItsOnSafeDeleteForEveryObject)
{
   h2dSceneObject* queued = addObject();
   h2dSceneObject* kept = addObject();
   SimObjectPtr<h2dSceneObject> watchQueued(queued), watchKept(kept);
   const std::string queuedId = queued->getIdString(), keptId = kept->getIdString();
   // One object is in the deletion queue and the other is a plain member, so both ways an object
   // can go with its graph are covered.
   queued->safeDelete();
   // The output is captured because a callback made after the graph had lost its script namespace
   // would show up as a "has no namespace" message.
   const std::string printed = consoleOutputOf([&] { graph->deleteObject(); });
   graph = nullptr;
   EXPECT_TRUE(watchQueued.isNull());
   EXPECT_TRUE(watchKept.isNull());
   const std::string deleted = Con::getVariable("SceneGraphTest::deleted");
   // The two ids are searched for separately, which leaves the order of the two deletions open.
   EXPECT_NE(deleted.find(queuedId + " "), std::string::npos) << deleted;
   EXPECT_NE(deleted.find(keptId + " "), std::string::npos) << deleted;
   EXPECT_EQ(printed.find("has no namespace"), std::string::npos) << printed;
}

TEST_F(SceneGraph, SafeDeleteOutsideASceneDeletesAtOnceAndAChildIgnoresIt)
{
   h2dSceneObject* loose = objects.add(new h2dSceneObject);
   SimObjectPtr<h2dSceneObject> watchLoose(loose);
   // Without a scene there is no tick to do the deletion later, so it happens inside this call and
   // the pointer is dead afterwards.
   loose->safeDelete();
   EXPECT_TRUE(watchLoose.isNull());

   h2dSceneObject* child = addObject();
   child->setIsChild(true);
   child->safeDelete();
   EXPECT_FALSE(child->getPendingDeletion());
}

TEST_F(SceneGraph, AnObjectNotReadyForDeletionKeepsIntegratingUntilItIs)
{
   ProbeObject* object = addObject(new ProbeObject);
   SimObjectPtr<h2dSceneObject> watch(object);
   // An object that is not ready stays queued and is looked at again in later ticks. Until then it
   // is integrated as usual, and the first tick after it becomes ready deletes it.
   object->setReadyForDeletion(false);
   object->safeDelete();
   tick(2);
   ASSERT_FALSE(watch.isNull());
   EXPECT_EQ(object->integrations, 3u) << "the first, zero-length integration and two ticks";
   object->setReadyForDeletion(true);
   tick();
   EXPECT_TRUE(watch.isNull());
}

TEST_F(SceneGraph, DeletingAnObjectDropsAllItsPendingEvents)
{
   std::vector<std::string> log;
   SimObject* target = objects.add(new SimObject);
   // Three events with different due times, none of them run yet, so the deletion has to drop
   // every pending event of the target and not just the first it finds.
   const U32 ids[] = {post(log, "1", 0, target), post(log, "2", 32, target), post(log, "3", 64, target)};
   const U32 graphEvent = post(log, "graph", 64);
   target->deleteObject();
   for (U32 id : ids)
      EXPECT_EQ(graph->findEvent(id), nullptr) << id;
   EXPECT_NE(graph->findEvent(graphEvent), nullptr);
   // The graph's own event is due at 64, which the third tick reaches. The target's events would
   // have come due by then as well, so their absence from the log means something.
   tick(3);
   EXPECT_EQ(log, std::vector<std::string>({"graph"}));
}

TEST_F(SceneGraph, CancelledAndFinishedEventsLeaveNoNotificationsBehind)
{
   std::vector<std::string> log;
   SimObject* target = objects.add(new SimObject);
   // Many events come and go; deleting the target afterwards still finds every pending one.
   for (U32 i = 0; i < 50; i++)
      graph->cancelEvent(post(log, "cancelled", 10, target));
   // This event ends by running, the fifty before it ended by being cancelled. Both ways must undo
   // the link to the target, or the deletion below would come upon events that are already gone.
   post(log, "ran", 0, target);
   tick();
   const U32 pending = post(log, "pending", 32, target);
   target->deleteObject();
   EXPECT_EQ(graph->findEvent(pending), nullptr);
   EXPECT_EQ(log, std::vector<std::string>({"ran"}));
}

// The status is the share of the delay that has passed: 32 of 64 ms gives 0.5. A delay of 0 has no
// share to work out and counts as 1, and an id that is no longer pending gives -1.
TEST_F(SceneGraph, EventStatusRunsFromZeroToOne)
{
   const U32 slow = graph->postSceneEvent(graph, new CodeEvent([] {}), 64);
   const U32 atOnce = graph->postSceneEvent(graph, new CodeEvent([] {}), 0);
   EXPECT_FLOAT_EQ(graph->getEventStatus(slow), 0.0f);
   EXPECT_FLOAT_EQ(graph->getEventStatus(atOnce), 1.0f) << "due when posted";
   tick();
   EXPECT_FLOAT_EQ(graph->getEventStatus(slow), 0.5f);
   EXPECT_FLOAT_EQ(graph->getEventStatus(atOnce), -1.0f) << "ran";
}

TEST_F(SceneGraph, ProgressCallbackOfASceneEventFollowsSceneTime)
{
   SimObject* target = objects.add(new SimObject);
   const U32 id = graph->postSceneEvent(target, new CodeEvent([] {}), 64);
   const std::string idText = std::to_string(id);
   // The callback writes the field "fade" on the event's target, going from 0 to 1 as the event
   // nears its time. The last argument names the graph whose events and clock are used.
   EXPECT_STREQ(ObjectModel::call(nullptr, "addProgressCallback", "fade", idText.c_str(), "0", "1",
                                  graph->getIdString()),
                "1");
   tick();
   // The clock reads 32 after this tick, but the value was worked out from the time at the tick's
   // start: 0 of 64 ms. The next tick sees 32 of 64, hence 0.5, and the third runs the event and
   // leaves the final 1.
   EXPECT_EQ(std::string(target->getDataField(StringTable::insert("fade"), nullptr)), "0");
   tick();
   EXPECT_EQ(std::string(target->getDataField(StringTable::insert("fade"), nullptr)), "0.5");
   tick();
   EXPECT_EQ(std::string(target->getDataField(StringTable::insert("fade"), nullptr)), "1") << "the final value";

   startConsoleCapture();
   // The event has run, so its id is unknown by now. The call returns 0 and prints a message.
   EXPECT_STREQ(ObjectModel::call(nullptr, "addProgressCallback", "fade", idText.c_str(), "0", "1",
                                  graph->getIdString()),
                "0");
   EXPECT_NE(takeConsoleCapture().find("addProgressCallback: Couldn't find event '" + idText + "'!"),
             std::string::npos);
}

TEST_F(SceneGraph, TheThreePassesRunOverEveryObjectInTurn)
{
   std::vector<std::string> log;
   addObject(new ProbeObject(&log, "A"));
   addObject(new ProbeObject(&log, "B"));
   // Drops the entries that the two adds made, so the comparison sees one tick alone.
   log.clear();
   tick();
   EXPECT_EQ(log, std::vector<std::string>(
                     {"pre A", "pre B", "integrate A", "integrate B", "post A", "post B"}));
   EXPECT_EQ(Con::getIntVariable("SceneGraphTest::sceneTicks"), 1);
   EXPECT_EQ(graph->getTickCount(), 2u);
}

TEST_F(SceneGraph, AddingRunsAZeroLengthIntegrationThatSkipsLocalPhysics)
{
   ProbeObject* object = addObject(new ProbeObject);
   EXPECT_TRUE(object->getIntegratedOnce());
   EXPECT_EQ(object->integrations, 1u);
   // With no time elapsed there is nothing to move, so the local physics step is left out although
   // the object counts as integrated.
   EXPECT_EQ(object->localPhysicsSteps, 0u);
   tick();
   EXPECT_EQ(object->localPhysicsSteps, 1u);
}

TEST_F(SceneGraph, SkipRulesOfThePasses)
{
   // Each row sets up a child and its parent and says whether one tick integrates the child.
   struct Case
   {
      bool enabled, paused, mounted, owned, parentEnabled, parentPaused, integrated;
   };
   // The last two rows differ in the parent's pause alone. The child is paused in both, yet it
   // runs under the running parent and stops with the paused one, so for an owned child its own
   // flag has no say.
   const Case cases[] = {
      {true, false, false, false, true, false, true},
      {false, false, false, false, true, false, false},
      {true, true, false, false, true, false, false},
      {false, false, true, true, true, false, true},  // an owned child follows its enabled parent
      {false, false, true, false, true, false, false}, // not owned: its own state counts
      {true, true, true, true, true, false, true},
      {true, true, true, true, true, true, false},
   };
   for (const Case& c : cases)
   {
      h2dSceneObject* parent = addObject();
      ProbeObject* object = addObject(new ProbeObject);
      if (c.mounted)
         object->mountTo(parent, c.owned);
      // The states are set after the add, so every row starts from a count of 1, and only the tick
      // below can raise it to 2.
      parent->setEnabled(c.parentEnabled);
      parent->setPaused(c.parentPaused);
      object->setEnabled(c.enabled);
      object->setPaused(c.paused);
      tick();
      EXPECT_EQ(object->integrations, c.integrated ? 2u : 1u)
         << "enabled " << c.enabled << " paused " << c.paused << " mounted " << c.mounted << " owned " << c.owned
         << " parent enabled " << c.parentEnabled << " parent paused " << c.parentPaused;
      // The child is deleted before its parent, so this pointer is not used after a deletion of
      // the parent that might take an owned child along.
      object->deleteObject();
      parent->deleteObject();
   }
}

TEST_F(SceneGraph, AnArmedLifetimeOfFiftyMillisecondsExpiresInTheSecondTick)
{
   h2dSceneObject* object = objects.add(new h2dSceneObject);
   // Set before the add, whose integration has zero length and so takes nothing off the lifetime.
   object->setLifetime(0.05f);
   graph->addToScene(object, true);
   SimObjectPtr<h2dSceneObject> watch(object);
   tick();
   EXPECT_FALSE(object->getPendingDeletion());
   // 50 ms less one tick of 32 leaves 18. The second tick would take that below zero, so the
   // object is queued for deletion there, and the third tick deletes it.
   EXPECT_NEAR(object->getLifetime(), 0.018f, 1e-6f);
   tick();
   EXPECT_TRUE(object->getPendingDeletion());
   EXPECT_FALSE(object->getLifetimeActive());
   tick();
   EXPECT_TRUE(watch.isNull());
}

TEST_F(SceneGraph, LifetimeOfZeroOrLessDisarms)
{
   h2dSceneObject object;
   for (F32 value : {0.0f, -2.0f})
   {
      // Arms the lifetime first, so that the next call has something to disarm. A negative value
      // is stored as 0 and not as given.
      object.setLifetime(1.0f);
      object.setLifetime(value);
      EXPECT_FALSE(object.getLifetimeActive()) << value;
      EXPECT_EQ(object.getLifetime(), 0.0f) << value;
   }
}

TEST_F(SceneGraph, AutoMountRotationTurnsEveryTickAndWraps)
{
   h2dSceneObject* still = addObject();
   h2dSceneObject* turning = addObject();
   turning->setAutoMountRotation(90.0f);
   tick();
   // 90 degrees a second over 0.032 s is 2.88 degrees a tick.
   EXPECT_NEAR(turning->getMountRotation(), 2.88f, 1e-4f);
   EXPECT_EQ(still->getMountRotation(), 0.0f);
   // With the tick above this makes 125, and 125 times 2.88 is 360, a full turn. The tolerance is
   // wider here because rounding adds up over the ticks.
   tick(124);
   EXPECT_NEAR(turning->getMountRotation(), 0.0f, 1e-2f) << "125 ticks make 360 degrees";
}

TEST_F(SceneGraph, LayersAndGroupsAboveThirtyOneAreRefused)
{
   h2dSceneObject object;
   // Valid values come first, so the refused calls below can be seen to leave both the number and
   // its mask alone. The masks have one bit per layer or group, which is why 31 is the highest.
   object.setLayer(5);
   object.setGraphGroup(7);
   startConsoleCapture();
   object.setLayer(32);
   object.setGraphGroup(32);
   const std::string text = takeConsoleCapture();
   EXPECT_NE(text.find("h2dSceneObject::setLayer() - Invalid Layer '32' (0-31)."), std::string::npos);
   EXPECT_NE(text.find("h2dSceneObject::setGroup() - Invalid Group '32' (0-31)."), std::string::npos);
   EXPECT_EQ(object.getLayer(), 5u);
   EXPECT_EQ(object.getLayerMask(), 1u << 5);
   EXPECT_EQ(object.getGraphGroup(), 7u);
   EXPECT_EQ(object.getGraphGroupMask(), 1u << 7);
}

TEST_F(SceneGraph, CollisionIterationLimits)
{
   struct Case
   {
      U32 configured, response, limit;
   };
   // The limit is the larger of the configured number and a minimum, which is 3 for a rigid
   // response and 1 for the others listed. Rigid with 2 configured gives 3, with 5 it stays 5.
   const Case cases[] = {
      {0, H2D_RESPONSE_CLAMP, 1}, {1, H2D_RESPONSE_CLAMP, 1}, {4, H2D_RESPONSE_BOUNCE, 4},
      {0, H2D_RESPONSE_RIGID, 3}, {2, H2D_RESPONSE_RIGID, 3}, {5, H2D_RESPONSE_RIGID, 5},
   };
   for (const Case& c : cases)
      EXPECT_EQ(h2dCollisionIterationLimit(c.configured, c.response), c.limit) << c.configured << " " << c.response;

   // A body whose limit is 0 still makes exactly one collision pass a tick.
   ProbeObject* object = addObject(new ProbeObject);
   object->sendCollisions();
   object->getPhysics().setCollisionMaxIterations(0);
   object->getPhysics().setLinearVelocity(h2dVector(10.0f, 0.0f));
   tick();
   EXPECT_EQ(object->collisionChecks, 1u);
   object->getPhysics().setCollisionMaxIterations(2);
   tick();
   // The total is the 1 check of the first tick plus 2 of this one. This relies on the object's
   // default response not being rigid, which would raise the limit to 3.
   EXPECT_EQ(object->collisionChecks, 3u);
}

TEST_F(SceneGraph, ObjectsMoveByTheirVelocityAndTheirBoundsFollow)
{
   h2dSceneObject* object = addObject();
   object->getPhysics().setLinearVelocity(h2dVector(100.0f, 0.0f));
   tick();
   // 100 units a second for 0.032 s is 3.2 units.
   EXPECT_NEAR(object->getPhysics().getPosition().x, 3.2f, 1e-4f);
   // The object starts at the origin with a size of 10, so its left edge lies 5 to the left of its
   // position, here at -1.8. Entry 2 of the bounds is the width, not the right edge, which would
   // be 8.2.
   EXPECT_NEAR(object->getWorldBounds()[0], 3.2f - 5.0f, 1e-4f);
   EXPECT_NEAR(object->getWorldBounds()[2], 10.0f, 1e-4f);
   // Drawing half way back to the previous tick.
   object->interpolateTick(0.5f);
   // Half way between 0 and 3.2 is 1.6, so the left edge for drawing is at -3.4.
   EXPECT_NEAR(object->getWorldClip()[0], 1.6f - 5.0f, 1e-4f);
}

TEST_F(SceneGraph, RemovalAndClearing)
{
   h2dSceneObject* a = addObject();
   h2dSceneObject* b = addObject();
   h2dSceneObject* c = addObject();
   EXPECT_EQ(graph->getSceneObjectCount(), 3u);
   EXPECT_EQ(graph->getSceneObject(1), b);
   // Removal takes the object out of the scene without deleting it, and the later ones move up: c
   // goes from index 2 to 1.
   graph->removeFromScene(b);
   EXPECT_EQ(b->getSceneGraph(), nullptr);
   EXPECT_FALSE(graph->isMember(b));
   EXPECT_EQ(graph->getSceneObject(1), c);

   startConsoleCapture();
   // A second removal does no more than print a message.
   graph->removeFromScene(b);
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::removeFromScene() - Object '" + std::string(b->getIdString()) +
                                       "' is not in a SceneGraph!."),
             std::string::npos);

   SimObjectPtr<h2dSceneObject> watchA(a);
   // The scene is empty at once, but the objects themselves live until the next tick, so pointers
   // to them stay usable up to then.
   graph->clearScene(true);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   EXPECT_FALSE(watchA.isNull()) << "deleted at the next tick";
   tick();
   EXPECT_TRUE(watchA.isNull());
}

TEST_F(SceneGraph, AnObjectMovesFromOneSceneToAnother)
{
   h2dSceneObject* object = addObject();
   h2dSceneGraph* other = addSceneGraphWithoutTileMap(objects);
   // The object is still in the first graph here. Adding it to another takes it out of the first
   // without an explicit removal.
   other->addToScene(object, true);
   EXPECT_EQ(object->getSceneGraph(), other);
   EXPECT_EQ(graph->getSceneObjectCount(), 0u);
   EXPECT_EQ(other->getSceneObjectCount(), 1u);
   EXPECT_TRUE(other->isMember(object));
}

TEST_F(SceneGraph, AnObjectRemovedDuringAPassIsNotVisitedAgain)
{
   std::vector<std::string> log;
   ProbeObject* a = addObject(new ProbeObject(&log, "A"));
   ProbeObject* b = addObject(new ProbeObject(&log, "B"));
   ProbeObject* c = addObject(new ProbeObject(&log, "C"));
   // A's update deletes B, which comes next in the ring.
   graph->postSceneEvent(graph, new CodeEvent([&] { a->setUpdateCallback(true); }), 0);
   // The function is defined for the whole class, so it checks for A's id before deleting B. The
   // doubled percent signs come out of the formatting as single ones, for the script's own
   // variables.
   Con::evaluatef("function h2dSceneObject::onUpdate(%%this) { if (%%this == %u) %u.delete(); }", a->getId(),
                  b->getId());
   tick();
   // Script functions outlive the test, so an empty one replaces this before its ids can mean
   // anything to later objects.
   Con::evaluate("function h2dSceneObject::onUpdate(%this) {}");
   // The pass must find its way from A to C although the object between them has gone.
   EXPECT_EQ(log.back(), "post C");
   EXPECT_EQ(std::count(log.begin(), log.end(), "post B"), 1) << "B's post step ran once, at the add";
   EXPECT_EQ(graph->getSceneObjectCount(), 2u);
   EXPECT_EQ(graph->getSceneObject(1), c);
}

TEST_F(SceneGraph, TheMainLoopsTickListAdvancesGraphs)
{
   const U32 before = graph->getSceneTimeMs();
   // 64 ms is two whole ticks, so the result does not depend on a remainder the tick list may hold
   // from earlier calls.
   ITickable::advanceTime(U32(64));
   EXPECT_EQ(graph->getSceneTimeMs(), before + 64);
}

TEST_F(SceneGraph, NewObjectsJoinTheSceneBegun)
{
   Con::evaluate("function h2dSceneObject::onAddToScene(%this, %graph) { $SceneGraphTest::joined = %graph; }");
   Con::setVariable("SceneGraphTest::joined", "");
   ObjectModel::call(nullptr, "h2dBeginScene", graph->getIdString());
   // Goes round addObject(), which would add it to the graph by hand. Here the object joins by
   // itself because a scene has been begun.
   h2dSceneObject* joined = objects.add(new h2dSceneObject);
   EXPECT_EQ(joined->getSceneGraph(), graph);
   EXPECT_EQ(Con::getVariable("SceneGraphTest::joined"), std::string(graph->getIdString()));

   // The begun scene is shared by all new objects, so it must be ended or later ones would join
   // this graph.
   ObjectModel::call(nullptr, "h2dEndScene");
   h2dSceneObject* loose = objects.add(new h2dSceneObject);
   EXPECT_EQ(loose->getSceneGraph(), nullptr);

   startConsoleCapture();
   // A name that is not found prints a message and leaves no default scene set.
   ObjectModel::call(nullptr, "h2dBeginScene", "NoSuchScene");
   EXPECT_NE(takeConsoleCapture().find("h2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NoSuchScene'."),
             std::string::npos);
   EXPECT_EQ(h2dSceneGraph::getDefaultSceneGraph(), nullptr);
   Con::evaluate("function h2dSceneObject::onAddToScene(%this, %graph) {}");
}

TEST_F(SceneGraph, ObjectsScheduleScriptCommandsOnSceneTime)
{
   h2dSceneObject* object = addObject();
   const S32 id = strToInt(ObjectModel::call(object, "sceneSchedule", "40", "setLayer", "3"));
   EXPECT_GT(id, 0);
   EXPECT_STREQ(ObjectModel::call(graph, "isEventPending", std::to_string(id).c_str()), "1");
   // These ticks start at 0 and 32, both before 40, so nothing is due even though the clock then
   // reads 64. The third starts at 64 and runs the command.
   tick(2);
   EXPECT_EQ(object->getLayer(), 0u) << "due at 40 ms of scene time";
   tick();
   EXPECT_EQ(object->getLayer(), 3u);

   h2dSceneObject* loose = objects.add(new h2dSceneObject);
   startConsoleCapture();
   // An object outside a scene has no scene clock to schedule on, so the call returns 0, which is
   // no event's id.
   EXPECT_STREQ(ObjectModel::call(loose, "sceneSchedule", "40", "setLayer", "3"), "0");
   EXPECT_NE(takeConsoleCapture().find("Call to sceneSchedule in object without a scenegraph!"), std::string::npos);
}

TEST_F(SceneGraph, RemovingTheGraphDeletesItsObjects)
{
   h2dSceneGraph* doomed = addSceneGraphWithoutTileMap(objects);
   h2dSceneObject* object = objects.add(new h2dSceneObject);
   doomed->addToScene(object, true);
   SimObjectPtr<h2dSceneObject> watch(object);
   // Leaves an event pending for the object, so the graph goes while its queue still refers to an
   // object that it deletes too.
   doomed->postSceneEvent(object, new CodeEvent([] {}), 100);
   doomed->deleteObject();
   EXPECT_TRUE(watch.isNull());
}

TEST_F(SceneGraph, EachTickHandsOnItsStatisticsAndKeepsTheBinMaxima)
{
   // The counts are planted by hand, as no collisions take place. The tick hands them on before it
   // zeroes the current ones, so they turn up in the last statistics.
   h2dDebugStats& current = graph->getCurrentStats();
   current.objectsPotentialCollisions = 4;
   current.objectsActualCollisions = 1;
   current.objectBinRelocations = 7;
   current.objectBinCollisions = 2;
   tick();
   // 1 actual out of 4 potential collisions is 25 percent.
   EXPECT_FLOAT_EQ(graph->getLastStats().objectsHitPercCollisions, 25.0f);
   EXPECT_EQ(graph->getLastStats().objectBinRelocations, 7u);
   EXPECT_EQ(graph->getCurrentStats().objectsActualCollisions, 0u) << "a new tick starts from zero";
   graph->getCurrentStats().objectBinRelocations = 3;
   graph->getCurrentStats().objectBinCollisions = 5;
   tick();
   EXPECT_FLOAT_EQ(graph->getLastStats().objectsHitPercCollisions, 100.0f) << "nothing tested counts as all hit";
   // Relocations were 7 and then 3, collisions 2 and then 5. The maxima are kept separately, so
   // they come from different ticks.
   EXPECT_EQ(graph->getMaxBinRelocations(), 7u);
   EXPECT_EQ(graph->getMaxBinCollisions(), 5u);
}

// An object stream reads a set's members before the set is added: a scene graph's objects wait
// for the graph and join its scene when it is added.
TEST_F(SceneGraph, AnObjectStreamRestoresAGraphWithItsObjects)
{
   addObject()->setPosition(h2dVector(3, 4));
   addObject()->setPosition(h2dVector(-5, 6));
   std::vector<U8> bytes(1 << 16);
   MemStream out(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(Sim::writeObjectStream(graph, &out));

   // Limited to the bytes actually written, so reading cannot run on into the unused rest of the
   // buffer.
   MemStream in(out.getPosition(), bytes.data(), true, false);
   SimObjectPtr<h2dSceneGraph> restored = dynamic_cast<h2dSceneGraph*>(Sim::restoreObjectStream(&in));
   ASSERT_FALSE(restored.isNull());
   std::vector<h2dVector> positions;
   // The set is walked as plain SimObjects, so the loop picks out scene objects that have really
   // joined the restored graph's scene, not just its set.
   for (SimObject* member : *restored.getObject())
      if (auto* object = dynamic_cast<h2dSceneObject*>(member); object && object->getSceneGraph() == restored)
         positions.push_back(object->getPhysics().getPosition());
   // The restored graph made its own tile map too; the two objects are there with their places.
   EXPECT_EQ(restored->getSceneObjectCount(), 3u);
   EXPECT_NE(std::find(positions.begin(), positions.end(), h2dVector(3, 4)), positions.end());
   EXPECT_NE(std::find(positions.begin(), positions.end(), h2dVector(-5, 6)), positions.end());
   // The fixture's object list does not know the restored graph, so the test deletes it, and its
   // objects go with it.
   restored->deleteObject();
}

// A mounted child is processed after its parent: one that came before it moves behind it, and
// children mounted in turn keep the order they had (so a scene saves in the order it loaded).
TEST_F(SceneGraph, MountedChildrenFollowTheirParentInTheOrderTheyHad)
{
   std::vector<std::string> log;
   ProbeObject* early = addObject(new ProbeObject(&log, "early"));
   ProbeObject* parent = addObject(new ProbeObject(&log, "parent"));
   ProbeObject* first = addObject(new ProbeObject(&log, "first"));
   ProbeObject* second = addObject(new ProbeObject(&log, "second"));
   // The order so far is early, parent, first, second. This mount moves early to just behind
   // parent. The next two already come after it and stay put; moving each one directly behind the
   // parent would have reversed them.
   early->mountTo(parent, false);
   first->mountTo(parent, false);
   second->mountTo(parent, false);
   log.clear();
   tick();
   std::vector<std::string> integrated;
   // Keeps the middle pass alone. "integrate " is 10 characters long, so the rest of the line is
   // the name.
   for (const std::string& line : log)
      if (line.compare(0, 10, "integrate ") == 0)
         integrated.push_back(line.substr(10));
   // The extra parentheses keep the macro from taking the commas in the braces as separators
   // between its arguments.
   EXPECT_EQ(integrated, (std::vector<std::string>{"parent", "early", "first", "second"}));
}
