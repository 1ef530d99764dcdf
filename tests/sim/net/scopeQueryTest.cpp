// The default scope query keeps the net objects it found over the sets from one packet to the
// next: whatever changes the sets or the flags of a net object between two packets is seen by
// the next one.
#include <gtest/gtest.h>

#include "sim/net/ghostPair.h"
#include "sim/simSet.h"

namespace
{
// A scope object whose query is the default one, with one more object put in scope before or
// after it while there is one.
class ExtraScopeObject : public NetObject
{
public:
   DECLARE_CONSOLE_CLASS(ExtraScopeObject, NetObject);
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override
   {
      if (extra && extraFirst)
         connection->objectInScope(extra);
      NetObject::onCameraScopeQuery(connection, query);
      if (extra && !extraFirst)
         connection->objectInScope(extra);
   }
   NetObject* extra = nullptr;
   bool extraFirst = false;
};
IMPLEMENT_CONSOLE_CLASS(ExtraScopeObject);
} // namespace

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

// The query finds the same objects packet after packet: an object that something else put in
// scope beside them, before or after the query, or between two packets, is in scope only while
// it is put there.
TEST(DefaultScopeQuery, AnObjectPutInScopeBesideItsObjectsStaysOnlyWhileItIsPut)
{
   for (const bool extraFirst : {true, false})
   {
      SCOPED_TRACE(extraFirst ? "put before the query" : "put after the query");
      GhostPair ghosts;
      ExtraScopeObject* scope = ghosts.make<ExtraScopeObject>();
      ghosts.pair.server->setScopeObject(scope);
      ghosts.activate();
      TestGhostObject* listed = ghosts.make<TestGhostObject>();
      TestGhostObject* extra = new TestGhostObject; // in no set
      ASSERT_TRUE(extra->registerObject());
      scope->extra = extra;
      scope->extraFirst = extraFirst;
      for (U32 i = 1; i <= 5; i++)
      {
         listed->setValue(0, i);
         extra->setValue(0, i);
         ghosts.sync();
      }
      auto* extraGhost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(extra));
      ASSERT_NE(extraGhost, nullptr);
      EXPECT_EQ(extraGhost->values[0], 5u);

      // No longer put in scope: the packets that follow carry the listed object's updates, and
      // the extra one's update finds it out of scope, also when it was put there once between
      // two packets.
      scope->extra = nullptr;
      for (U32 i = 6; i <= 10; i++)
      {
         listed->setValue(0, i);
         ghosts.sync();
      }
      ghosts.pair.server->objectInScope(extra);
      extra->setValue(0, 11);
      listed->setValue(0, 11);
      ghosts.sync();
      EXPECT_EQ(ghosts.ghostOf(extra), nullptr);
      auto* listedGhost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(listed));
      ASSERT_NE(listedGhost, nullptr);
      EXPECT_EQ(listedGhost->values[0], 11u);

      // Put in scope again: ghosted again.
      scope->extra = extra;
      extra->setValue(1, 12);
      ghosts.sync();
      extraGhost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(extra));
      ASSERT_NE(extraGhost, nullptr);
      EXPECT_EQ(extraGhost->values[1], 12u);

      scope->extra = nullptr;
      extra->deleteObject();
      listed->deleteObject();
      ghosts.sync();
      ghosts.pair.server->setScopeObject(ghosts.scope);
      scope->deleteObject();
   }
}
