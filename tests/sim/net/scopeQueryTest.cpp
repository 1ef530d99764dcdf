// The default scope query keeps the net objects it found over the sets from one packet to the
// next: whatever changes the sets or the flags of a net object between two packets is seen by
// the next one.
#include <gtest/gtest.h>

#include "sim/net/ghostPair.h"
#include "sim/simSet.h"

// An object in scope only while it is in the root group or a set inside it, and ghostable.
TEST(DefaultScopeQuery, SeesChangesToTheSetsAndTheFlagsSinceTheLastPacket)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* kept = ghosts.make<TestGhostObject>();
   TestGhostObject* moved = ghosts.make<TestGhostObject>();
   ghosts.sync();
   ASSERT_NE(ghosts.ghostOf(kept), nullptr);
   ASSERT_NE(ghosts.ghostOf(moved), nullptr);

   // Out of every set: its next update finds it out of scope, and its ghost goes.
   Sim::getRootGroup()->removeObject(moved);
   moved->setValue(0, 5);
   ghosts.sync();
   EXPECT_EQ(ghosts.ghostOf(moved), nullptr);
   EXPECT_NE(ghosts.ghostOf(kept), nullptr);

   // Into a group inside the root group: ghosted again, with its state.
   SimGroup* nested = new SimGroup;
   ASSERT_TRUE(nested->registerObject());
   Sim::getRootGroup()->addObject(nested);
   nested->addObject(moved);
   ghosts.sync();
   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(moved));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[0], 5u);

   // No longer ghostable: out of scope at its next update; ghostable again: back.
   kept->clearNetFlags(NetObject::Ghostable);
   kept->setValue(1, 6);
   ghosts.sync();
   EXPECT_EQ(ghosts.ghostOf(kept), nullptr);
   kept->setNetFlags(NetObject::Ghostable);
   ghosts.sync();
   ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(kept));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[1], 6u);

   // The order of the members is the order in which new objects take ghost indices.
   TestGhostObject* first = ghosts.make<TestGhostObject>();
   TestGhostObject* second = ghosts.make<TestGhostObject>();
   ASSERT_TRUE(Sim::getRootGroup()->reOrder(second, first));
   ghosts.sync();
   ASSERT_NE(ghosts.ghostOf(first), nullptr);
   ASSERT_NE(ghosts.ghostOf(second), nullptr);
   EXPECT_LT(ghosts.pair.server->getGhostIndex(second), ghosts.pair.server->getGhostIndex(first));

   nested->deleteObject();
   kept->deleteObject();
   first->deleteObject();
   second->deleteObject();
   ghosts.sync();
}

// An object in two sets is found twice by the query's walk: it still takes one record, also
// when every record is freed and made again.
TEST(DefaultScopeQuery, AnObjectInTwoSetsTakesOneRecord)
{
   GhostPair ghosts;
   ghosts.activate();
   SimSet* alsoIn = new SimSet;
   ASSERT_TRUE(alsoIn->registerObject());
   Sim::getRootGroup()->addObject(alsoIn);
   TestGhostObject* twice = ghosts.make<TestGhostObject>();
   alsoIn->addObject(twice);
   TestGhostObject* once = ghosts.make<TestGhostObject>();
   ghosts.sync();
   ASSERT_NE(ghosts.ghostOf(twice), nullptr);
   ASSERT_NE(ghosts.ghostOf(once), nullptr);
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 2);

   // Every record freed and made again, the walk unchanged.
   ghosts.pair.server->resetGhosting();
   ghosts.sync();
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0);
   ghosts.pair.server->activateGhosting();
   ghosts.sync();
   EXPECT_NE(ghosts.ghostOf(twice), nullptr);
   EXPECT_NE(ghosts.ghostOf(once), nullptr);
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 2);

   once->deleteObject();
   twice->deleteObject();
   alsoIn->deleteObject();
   ghosts.sync();
}
