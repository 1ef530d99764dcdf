// Tests of the object model's start-up and shutdown: "RootGroup" with the named sets and groups
// and their fixed ids, the global pointers, and taking the tree down.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/consoleTestSupport.h"
#include "sim/simEvents.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "support/simStart.h"

namespace
{
// The table drives two tests. A row's position is data too: row i stands for slot i of the root
// group and for id 1091 + i, so inserting or reordering a row shifts what is expected of every row
// after it.
struct NamedCase
{
   const char* name;
   const char* className;
   // Getters that return a derived group pointer don't convert to this function pointer type, so
   // the table wraps them in lambdas without captures, which do.
   SimSet* (*pointer)();
};

const NamedCase NamedObjects[] = {
   {"ActiveActionMapSet", "SimSet", Sim::getActiveActionMapSet},
   {"GhostAlwaysSet", "SimSet", Sim::getGhostAlwaysSet},
   {"LightSet", "SimSet", Sim::getLightSet},
   {"WayPointSet", "SimSet", Sim::getWayPointSet},
   {"fxReplicatorSet", "SimSet", Sim::getfxReplicatorSet},
   {"fxFoliageSet", "SimSet", Sim::getfxFoliageSet},
   {"ActionMapGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getActionMapGroup()); }},
   {"ClientGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getClientGroup()); }},
   {"GuiGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getGuiGroup()); }},
   {"GuiDataGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getGuiDataGroup()); }},
   {"TCPGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getTCPGroup()); }},
   {"ClientConnectionGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getClientConnectionGroup()); }},
   {"ChunkFileGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getChunkFileGroup()); }},
   {"BehaviorSet", "SimSet", Sim::getBehaviorSet},
   // The datablock group reports the class representative of SimGroup.
   {"DataBlockGroup", "SimGroup", [] { return static_cast<SimSet*>(Sim::getDataBlockGroup()); }},
};
} // namespace

TEST(SimManager, RootGroupHoldsTheNamedObjectsWithTheirIds)
{
   SimStarted sim;
   SimGroup* root = Sim::getRootGroup();
   ASSERT_NE(root, nullptr);
   // The largest 32-bit value keeps the root's id well away from the ids counted up from 1091.
   EXPECT_EQ(root->getId(), 4294967295u);
   EXPECT_STREQ(root->getName(), "RootGroup");
   ASSERT_EQ(root->size(), 15u);
   for (U32 i = 0; i < 15; i++)
   {
      const NamedCase& c = NamedObjects[i];
      SimObject* member = root->at(i);
      // The ids follow the slots without a gap: slot 0 has 1091 and slot 14 has 1105.
      EXPECT_EQ(member->getId(), 1091u + i) << c.name;
      EXPECT_STREQ(member->getName(), c.name);
      EXPECT_STREQ(member->getClassName(), c.className) << c.name;
      EXPECT_EQ(member->getGroup(), root);
      EXPECT_EQ(Sim::findObject(c.name), member);
      EXPECT_EQ(c.pointer(), member) << c.name;
   }
   // The class name can't tell this group from a plain SimGroup, so the cast checks the actual C++
   // type.
   EXPECT_NE(dynamic_cast<SimDataBlockGroup*>(root->at(14)), nullptr);

   // The fifteen objects use 1091 to 1105, so the first automatic id left for anyone else is 1091
   // + 15 = 1106.
   SimObject* next = new SimObject;
   ASSERT_TRUE(next->registerObject());
   EXPECT_EQ(next->getId(), 1106u);
   next->deleteObject();
}

TEST(SimManager, StartingTwiceIsRefused)
{
   SimStarted sim;
   ConsoleTest::Capture capture;
   // SimStarted has started the model already. The refused call must also leave the tree as it
   // was, without a second set of members.
   Sim::init();
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Sim::init - the object model is started already."));
   EXPECT_EQ(Sim::getRootGroup()->size(), 15u);
}

TEST(SimManager, ShutdownTakesTheTreeDown)
{
   // Both pointers are declared outside the block so that they outlive the model they point into.
   SimObjectPtr<SimObject> member;
   SimObjectPtr<SimObject> nested;
   {
      SimStarted sim;
      SimObject* object = new SimObject;
      object->registerObject("SimManagerMember");
      Sim::getGuiGroup()->addObject(object);
      member = object;
      nested = Sim::getGuiGroup();
      // The event is due at time 100 and nothing here advances the clock, so it is still waiting
      // when the shutdown comes.
      Sim::postEvent(object, new SimConsoleEvent(1, std::array<const char*, 1>{"echo"}.data(), false), 100);
      // Shutting down by hand, inside the guard's lifetime, lets the checks below look at the
      // stopped state. The guard then meets a model that is already down when the block ends.
      Sim::shutdown();
      EXPECT_FALSE(Sim::isStarted());
      EXPECT_TRUE(member.isNull());
      EXPECT_TRUE(nested.isNull());
      EXPECT_EQ(Sim::idDictionary(), nullptr);
      // Once the model is down the getters return null. They make a missing object again only
      // while it runs.
      EXPECT_EQ(Sim::getGuiGroup(), nullptr);
      EXPECT_EQ(Sim::getDataBlockGroup(), nullptr);
      EXPECT_FALSE(Sim::isEventQueueStarted());
      EXPECT_EQ(Sim::findObject("SimManagerMember"), nullptr);
   }
}

TEST(SimManager, RestartBeginsAgainAtTheFixedIdsAndTimeZero)
{
   {
      SimStarted sim;
      // The first run moves the clock, uses up an id and adds a member, so anything carried over
      // would show in the second run.
      Sim::advanceTime(500);
      SimObject* object = new SimObject;
      object->registerObject();
      Sim::getRootGroup()->addObject(object);
   }
   SimStarted sim;
   EXPECT_EQ(Sim::getCurrentTime(), 0u);
   EXPECT_EQ(Sim::getRootGroup()->at(0)->getId(), 1091u);
   // The numbering of events restarts as well: the first one posted gets 1.
   EXPECT_EQ(Sim::postEvent(Sim::getRootGroup(), new SimConsoleEvent(0, nullptr, false), 1), 1u);
}

TEST(SimManager, DeletedNamedObjectsAreMadeAgainUnderTheirIds)
{
   SimStarted sim;
   for (const NamedCase& c : NamedObjects)
   {
      SimObject* old = Sim::findObject(c.name);
      ASSERT_NE(old, nullptr) << c.name;
      // The id has to be read now, because the object is gone after the next line.
      const SimObjectId id = old->getId();
      old->deleteObject();
      EXPECT_EQ(Sim::findObject(c.name), nullptr) << c.name;

      // Looking up the name found nothing, so it is the getter that makes the object again, with
      // its old id, name, class and place in the root group.
      SimSet* made = c.pointer();
      ASSERT_NE(made, nullptr) << c.name;
      EXPECT_EQ(made->getId(), id) << c.name;
      EXPECT_EQ(Sim::findObject(c.name), made) << c.name;
      EXPECT_EQ(made->getGroup(), Sim::getRootGroup()) << c.name;
      EXPECT_STREQ(made->getClassName(), c.className) << c.name;
      // A second call must return the object just made and not make another.
      EXPECT_EQ(c.pointer(), made) << c.name;
   }
}

TEST(SimManager, RootGroupOutlivesScriptsThatDeleteIt)
{
   SimStarted sim;
   ConsoleTest::Capture capture;
   SimGroup* root = Sim::getRootGroup();
   // Unlike its members, the root group refuses deletion while the model runs: it logs an error
   // and keeps its identity and all fifteen members.
   root->deleteObject();
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "SimObject::deleteObject - RootGroup is deleted only when the object model shuts down."));
   EXPECT_EQ(Sim::getRootGroup(), root);
   EXPECT_EQ(root->size(), 15u);
}
