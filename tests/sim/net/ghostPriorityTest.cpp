// Update priorities: objects of the classes registered as network objects are known to have the
// default priority unless their class or one between it and NetObject declares its own, and the
// ghost section writes every other object by the priority it gives.
//
// The classes here are not registered: a new network class would change every class id of
// this program's packets, whose bytes other tests record.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/net/ghostPair.h"
#include "sim/net/netGhostSender.h"

namespace
{
// Gives the priority it was set to, and logs itself at each update it writes. Its ghosts are
// plain test objects (it has their class representative).
class RankedGhostObject : public TestGhostObject
{
public:
   F32 updatePriority(CameraScopeQuery*, U32, U32) override { return rank; }
   U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream) override
   {
      written().push_back(this);
      writesBefore = TestGhostObject::writes().size();
      return TestGhostObject::writeUpdate(connection, mask, stream);
   }
   static std::vector<RankedGhostObject*>& written()
   {
      static std::vector<RankedGhostObject*> log;
      return log;
   }
   F32 rank = 0;
   // The updates of every test object written before this one's last.
   size_t writesBefore = 0;
};

// Declares no priority of its own, but its parent does.
class RankedChildObject : public RankedGhostObject
{
};

// Declares none, like its parent; not registered, so not known either.
class PlainChildObject : public TestGhostObject
{
};
} // namespace

TEST(GhostPriority, ObjectsOfRegisteredClassesWithoutAPriorityOfTheirOwnAreKnown)
{
   TestGhostObject plain;
   TestGhostAlwaysObject always;
   RankedGhostObject ranked;
   RankedChildObject rankedChild;
   PlainChildObject plainChild;
   NetObject base;
   EXPECT_TRUE(NetObject::hasDefaultPriority(&plain));
   EXPECT_TRUE(NetObject::hasDefaultPriority(&always));
   EXPECT_FALSE(NetObject::hasDefaultPriority(&ranked));
   EXPECT_FALSE(NetObject::hasDefaultPriority(&rankedChild));
   EXPECT_FALSE(NetObject::hasDefaultPriority(&plainChild));
   EXPECT_FALSE(NetObject::hasDefaultPriority(&base)) << "registered as a plain console class";

   // Registering notes only classes that declare no priority of their own.
   NetObject::noteClassPriority<RankedGhostObject>();
   NetObject::noteClassPriority<RankedChildObject>();
   EXPECT_FALSE(NetObject::hasDefaultPriority(&ranked));
   EXPECT_FALSE(NetObject::hasDefaultPriority(&rankedChild));
}

TEST(GhostPriority, ObjectsWithAPriorityOfTheirOwnAreWrittenByIt)
{
   GhostPair ghosts;
   ghosts.activate();
   // Made in an order unlike their ranks, among objects of the default priority, whose new
   // ghosts all have the same priority, below every rank.
   const F32 ranks[] = {3, 9, 1, 7, 5, 8, 2};
   std::vector<RankedGhostObject*> ranked;
   for (U32 i = 0; i < 7; i++)
   {
      ghosts.make<TestGhostObject>();
      RankedGhostObject* object = i % 2 ? ghosts.make<RankedChildObject>() : ghosts.make<RankedGhostObject>();
      object->rank = ranks[i] + 100;
      ranked.push_back(object);
   }
   RankedGhostObject::written().clear();
   ghosts.sync();

   // The first packet carried them all, highest rank first.
   std::vector<RankedGhostObject*> expected = ranked;
   std::sort(expected.begin(), expected.end(), [](auto* a, auto* b) { return a->rank > b->rank; });
   ASSERT_GE(RankedGhostObject::written().size(), expected.size());
   const std::vector<RankedGhostObject*> first(RankedGhostObject::written().begin(),
                                               RankedGhostObject::written().begin() + expected.size());
   EXPECT_EQ(first, expected);
   for (RankedGhostObject* object : ranked)
      EXPECT_NE(ghosts.ghostOf(object), nullptr);
}

TEST(GhostPriority, RanksCompareAsTheirPriorities)
{
   EXPECT_EQ(NetGhostSender::priorityOfRank(0), 0.0f);
   for (U32 rank = 1; rank <= NetGhostSender::KillRank; rank++)
      ASSERT_LT(NetGhostSender::priorityOfRank(rank - 1), NetGhostSender::priorityOfRank(rank)) << "rank " << rank;
   EXPECT_EQ(NetGhostSender::priorityOfRank(NetGhostSender::KillRank), NetGhostSender::KillPriority);
}

TEST(GhostPriority, DefaultPrioritiesAboveAPriorityOfItsOwnSortAmongTheOthers)
{
   GhostPair ghosts;
   ghosts.activate();
   // The section's pass goes from the newest record down: the default priorities of the five
   // newest (0, a new ghost's) come before the first priority of an object's own, below one of
   // those and above the other.
   RankedGhostObject* low = ghosts.make<RankedGhostObject>();
   low->rank = -1;
   RankedGhostObject* high = ghosts.make<RankedGhostObject>();
   high->rank = 1;
   for (U32 i = 0; i < 5; i++)
      ghosts.make<TestGhostObject>();
   RankedGhostObject::written().clear();
   TestGhostObject::writes().clear();
   ghosts.sync();

   ASSERT_GE(RankedGhostObject::written().size(), 2u);
   EXPECT_EQ(RankedGhostObject::written()[0], high);
   EXPECT_EQ(RankedGhostObject::written()[1], low);
   EXPECT_EQ(high->writesBefore, 0u);
   EXPECT_EQ(low->writesBefore, 6u) << "after the high one and the five others";
}
