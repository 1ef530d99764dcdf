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
      return TestGhostObject::writeUpdate(connection, mask, stream);
   }
   static std::vector<RankedGhostObject*>& written()
   {
      static std::vector<RankedGhostObject*> log;
      return log;
   }
   F32 rank = 0;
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
