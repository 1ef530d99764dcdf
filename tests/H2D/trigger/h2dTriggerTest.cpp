// Tests of the trigger: enter, stay and leave reported over ticks of a scene, contacts counted
// once per tick, the callback switches and their fields, and the trigger's object-stream level.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "H2D/trigger/h2dTrigger.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ObjectModel::call;

namespace
{
// The script callbacks append what they report to one console variable. tick() clears it, runs the
// scene once and reads it back, so a test compares the callbacks of a single tick with a string
// such as "enter:Visitor;".
class Trigger : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      Con::setVariable("TriggerTest::seen", "");
      Con::evaluate("function h2dTrigger::onEnter(%this, %id) { $TriggerTest::seen = $TriggerTest::seen @ "
                    "\"enter:\" @ %id.getName() @ \";\"; }"
                    "function h2dTrigger::onStay(%this, %id) { $TriggerTest::seen = $TriggerTest::seen @ "
                    "\"stay:\" @ %id.getName() @ \";\"; }"
                    "function h2dTrigger::onLeave(%this, %id) { $TriggerTest::seen = $TriggerTest::seen @ "
                    "\"leave:\" @ %id.getName() @ \";\"; }");
      graph = objects.add(new h2dSceneGraph);
      trigger = objects.add(new h2dTrigger, "Zone");
      graph->addToScene(trigger, false);
      trigger->updateSpatialConfig(false);
   }

   // A square of side 10 at (x, y) that receives collisions.
   h2dSceneObject* place(const char* name, F32 x, F32 y)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject, name);
      object->getPhysics().setPosition(h2dVector(x, y));
      graph->addToScene(object, false);
      // Sending off, receiving on: the trigger has both on and is the sending side of the contact,
      // which is why the test that makes collisions by hand names it as the source.
      call(object, "setCollisionActive", "0", "1");
      object->updateSpatialConfig(false);
      return object;
   }

   static void moveTo(h2dSceneObject* object, F32 x, F32 y)
   {
      object->setPosition(h2dVector(x, y));
      object->updateSpatialConfig(false);
   }

   // Ticks once and answers the callbacks of that tick.
   std::string tick()
   {
      Con::setVariable("TriggerTest::seen", "");
      graph->processTick();
      return Con::getVariable("TriggerTest::seen");
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dTrigger* trigger = nullptr;
};
} // namespace

TEST_F(Trigger, StartsWithEnterAndLeaveOnAndTakesNoPhysicalResponse)
{
   EXPECT_TRUE(trigger->getIsTrigger());
   EXPECT_EQ(std::string(call(trigger, "getCollisionActive")), "1 1");
   EXPECT_EQ(std::string(call(trigger, "getEnterCallback")), "1");
   EXPECT_EQ(std::string(call(trigger, "getStayCallback")), "0");
   EXPECT_EQ(std::string(call(trigger, "getLeaveCallback")), "1");
}

TEST_F(Trigger, ReportsEnterStayAndLeaveOverTicks)
{
   call(trigger, "setStayCallback");
   // At 4 a square of side 10 reaches from -1 to 9 and overlaps the trigger around the origin; at
   // 100 it is clear of it.
   h2dSceneObject* visitor = place("Visitor", 4, 0);
   EXPECT_EQ(tick(), "enter:Visitor;");
   EXPECT_EQ(tick(), "stay:Visitor;");
   EXPECT_EQ(tick(), "stay:Visitor;");
   moveTo(visitor, 100, 0);
   EXPECT_EQ(tick(), "leave:Visitor;");
   EXPECT_EQ(tick(), "");
   // The contact has not pushed the visitor: it is exactly where the test put it.
   EXPECT_EQ(visitor->getPhysics().getPosition().x, 100.0f);
}

TEST_F(Trigger, WithoutStayAnObjectIsReportedOnlyOnEnteringAndLeaving)
{
   h2dSceneObject* visitor = place("Visitor", -4, 0);
   // Elements of a braced list are evaluated from left to right, so the three ticks run in order,
   // and all of them before the move.
   const std::string ticks[] = {tick(), tick(), tick()};
   moveTo(visitor, 0, 100);
   EXPECT_EQ(ticks[0], "enter:Visitor;");
   EXPECT_EQ(ticks[1], "");
   EXPECT_EQ(ticks[2], "");
   EXPECT_EQ(tick(), "leave:Visitor;");
}

TEST_F(Trigger, AnObjectTouchingForOneTickLeavesOnTheNext)
{
   h2dSceneObject* visitor = place("Brief", 0, 4);
   EXPECT_EQ(tick(), "enter:Brief;");
   moveTo(visitor, 0, -100);
   EXPECT_EQ(tick(), "leave:Brief;");
}

TEST_F(Trigger, TwoObjectsAreReportedSeparately)
{
   place("First", 4, 0);
   h2dSceneObject* second = place("Second", -4, 0);
   const std::string entered = tick();
   // The test does not rely on which object is reported first, so it searches for each name; the
   // total length of 25 characters then rules out a repeated or extra report.
   EXPECT_NE(entered.find("enter:First;"), std::string::npos) << entered;
   EXPECT_NE(entered.find("enter:Second;"), std::string::npos) << entered;
   EXPECT_EQ(entered.size(), std::string("enter:First;enter:Second;").size()) << entered;
   moveTo(second, -100, 0);
   EXPECT_EQ(tick(), "leave:Second;");
}

TEST_F(Trigger, TwoCollisionsWithOneObjectInOneTickAreOneContact)
{
   h2dSceneObject* visitor = place("Twice", 4, 0);
   // This full tick makes the contact an old one, so the hand-made tick that follows must report
   // stay and not enter.
   graph->processTick();
   Con::setVariable("TriggerTest::seen", "");
   h2dDebugStats stats;
   // preIntegrate opens the tick, the collisions arrive, and postIntegrate reports. Calling them
   // directly lets one object collide twice in a tick; if both counted, the callback would come
   // twice.
   trigger->preIntegrate(0, h2dSceneGraph::TickSeconds, stats);
   for (int i = 0; i < 2; ++i)
   {
      h2dCollisionStatus status;
      status.mSrcObject = trigger;
      status.mDstObject = visitor;
      trigger->onCollision(status);
   }
   call(trigger, "setStayCallback", "1");
   trigger->postIntegrate(0, h2dSceneGraph::TickSeconds, stats);
   EXPECT_EQ(std::string(Con::getVariable("TriggerTest::seen")), "stay:Twice;");
}

TEST_F(Trigger, SwitchedOffCallbacksAreSilentAndForgetContacts)
{
   // Stay is off from the start, so with these two off no callback is left on.
   call(trigger, "setEnterCallback", "0");
   call(trigger, "setLeaveCallback", "0");
   EXPECT_EQ(std::string(call(trigger, "getEnterCallback")), "0");
   h2dSceneObject* visitor = place("Quiet", 4, 0);
   EXPECT_EQ(tick(), "");
   // With every callback off nothing was remembered, so the object now enters.
   call(trigger, "setEnterCallback");
   EXPECT_EQ(std::string(call(trigger, "getEnterCallback")), "1");
   EXPECT_EQ(tick(), "enter:Quiet;");
   moveTo(visitor, 100, 0);
   EXPECT_EQ(tick(), "");
}

TEST_F(Trigger, CallbackFieldsSetAndReadTheFlags)
{
   // The fields and the methods share the same flags: what is set by name here is read back
   // through getStayCallback and getLeaveCallback.
   trigger->setDataField(StringTable::insert("StayCallback"), nullptr, "1");
   trigger->setDataField(StringTable::insert("LeaveCallback"), nullptr, "0");
   EXPECT_TRUE(trigger->getStayCallback());
   EXPECT_FALSE(trigger->getLeaveCallback());
   EXPECT_EQ(std::string(trigger->getDataField(StringTable::insert("EnterCallback"), nullptr)), "1");
   EXPECT_EQ(std::string(trigger->getDataField(StringTable::insert("LeaveCallback"), nullptr)), "0");
}

TEST_F(Trigger, AConstructedTriggerGivesTheDefaultDatablockItsCallbackFields)
{
   h2dSceneObjectDatablock* defaults = objects.add(new h2dSceneObjectDatablock, "TriggerDefaults");
   // Must come before the trigger is constructed, as constructing it is what adds the fields. The
   // default is not tied to one trigger, so it is cleared again before the checks.
   h2dSceneObjectDatablock::setDefault(defaults);
   objects.add(new h2dTrigger);
   h2dSceneObjectDatablock::setDefault(nullptr);
   EXPECT_EQ(std::string(defaults->getDataField(StringTable::insert("EnterCallback"), nullptr)), "1");
   EXPECT_EQ(std::string(defaults->getDataField(StringTable::insert("StayCallback"), nullptr)), "0");
   EXPECT_EQ(std::string(defaults->getDataField(StringTable::insert("LeaveCallback"), nullptr)), "1");
}

TEST_F(Trigger, TheStreamLevelKeepsTheFlagsAndStartsWithNoContacts)
{
   // Enter off and stay on are both the opposite of a new trigger's flags, so the loaded trigger
   // can only have them from the stream.
   call(trigger, "setEnterCallback", "0");
   call(trigger, "setStayCallback", "1");
   place("Inside", 4, 0);
   graph->processTick();

   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(trigger->saveStream(stream, 77, 1));
   h2dTrigger* loaded = objects.add(new h2dTrigger, "Loaded");
   graph->addToScene(loaded, false);
   // Saving left the position at the end of the record; loading reads the same buffer from its
   // start.
   stream.setPosition(0);
   ASSERT_TRUE(loaded->loadStream(stream, graph, {}, false));
   EXPECT_FALSE(loaded->getEnterCallback());
   EXPECT_TRUE(loaded->getStayCallback());
   EXPECT_TRUE(loaded->getLeaveCallback());

   // A record cut short is refused and leaves the flags as they were.
   const U32 whole = stream.getPosition();
   // After the load the position is the length of the record, so this stream ends one byte early.
   // The record's enter and stay flags differ from the defaults, so a load that applied them
   // before failing would show below.
   MemStream truncated(whole - 1, bytes.data());
   h2dTrigger* partial = objects.add(new h2dTrigger, "Partial");
   EXPECT_FALSE(partial->loadStream(truncated, graph, {}, false));
   EXPECT_TRUE(partial->getEnterCallback());
   EXPECT_FALSE(partial->getStayCallback());
}
