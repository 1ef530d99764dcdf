// Tests of a set's member list against a plain list doing the same: order, membership, positions
// past holes, walks that meet removals and appends, rearranging, and long runs of mixed changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/simObject.h"
#include "sim/simSetMembers.h"

namespace
{
class SimSetMembersTest : public ::testing::Test
{
protected:
   SimSetMembersTest()
   {
      for (int i = 0; i < 400; i++)
         pool.push_back(std::make_unique<SimObject>());
   }

   SimObject* object(U32 i) const { return pool[i].get(); }

   std::vector<SimObject*> walked() const
   {
      std::vector<SimObject*> list;
      for (SimObject* member : members)
         list.push_back(member);
      return list;
   }

   // The list agrees with the model by walk, by position, at both ends and by membership.
   void expectModel(const std::string& when)
   {
      ASSERT_EQ(members.size(), model.size()) << when;
      EXPECT_EQ(members.empty(), model.empty()) << when;
      EXPECT_EQ(walked(), model) << when;
      EXPECT_EQ(members.first(), model.empty() ? nullptr : model.front()) << when;
      EXPECT_EQ(members.last(), model.empty() ? nullptr : model.back()) << when;
      for (U32 i = 0; i < model.size(); i++)
         ASSERT_EQ(members.at(i), model[i]) << when << ", position " << i;
      EXPECT_EQ(members.at(U32(model.size())), nullptr) << when;
      for (const auto& owned : pool)
         ASSERT_EQ(members.contains(owned.get()), std::count(model.begin(), model.end(), owned.get()) == 1) << when;
   }

   void append(U32 i)
   {
      const bool fresh = std::find(model.begin(), model.end(), object(i)) == model.end();
      EXPECT_EQ(members.append(object(i)), fresh) << "append " << i;
      if (fresh)
         model.push_back(object(i));
   }

   void remove(U32 i)
   {
      auto found = std::find(model.begin(), model.end(), object(i));
      EXPECT_EQ(members.remove(object(i)), found != model.end()) << "remove " << i;
      if (found != model.end())
         model.erase(found);
   }

   std::vector<std::unique_ptr<SimObject>> pool;
   SimSetMembers members;
   std::vector<SimObject*> model;
};
} // namespace

// Each case appends 0..count-1, removes the listed members in that order, then appends the
// listed ones; the list must match a plain list after every step.
TEST_F(SimSetMembersTest, RemovalsAnywhereKeepTheOrder)
{
   struct Case
   {
      const char* name;
      U32 count;
      std::vector<U32> removals;
      std::vector<U32> appends;
   };
   const Case cases[] = {
      {"the front, one after another", 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}},
      {"the back, one after another", 40, {39, 38, 37, 36, 35}, {39}},
      {"the middle, then its neighbours", 40, {20, 21, 19, 22, 18}, {20, 100}},
      {"every member, front and back alternately", 6, {0, 5, 1, 4, 2, 3}, {3, 4}},
      {"one absent member and one twice", 10, {50, 3, 3}, {3, 3}},
      {"holes, then the members around them", 60, {10, 30, 50, 0, 59, 11, 29, 49}, {10, 30}},
   };
   for (const Case& c : cases)
   {
      for (SimObject* member : model)
         ASSERT_TRUE(members.remove(member));
      model.clear();
      ASSERT_TRUE(members.empty());
      SCOPED_TRACE(c.name);
      for (U32 i = 0; i < c.count; i++)
         append(i);
      expectModel("appended");
      for (U32 i : c.removals)
      {
         remove(i);
         expectModel("after removing " + std::to_string(i));
      }
      for (U32 i : c.appends)
      {
         append(i);
         expectModel("after appending " + std::to_string(i));
      }
   }
}

TEST_F(SimSetMembersTest, AWalkPassesOverMembersRemovedDuringItAndNotOverThoseAppended)
{
   for (U32 i = 0; i < 10; i++)
      append(i);
   std::vector<SimObject*> visited;
   for (SimObject* member : members)
   {
      visited.push_back(member);
      if (member == object(2))
      {
         remove(3); // ahead of the walk: never visited
         remove(1); // behind it: nothing changes for the walk
         append(20); // after the end the walk began with
      }
   }
   const std::vector<SimObject*> expected = {object(0), object(1), object(2), object(4), object(5),
                                             object(6), object(7), object(8), object(9)};
   EXPECT_EQ(visited, expected);
   expectModel("after the walk");
}

TEST_F(SimSetMembersTest, RearrangingSeesTheMembersInOrderAndIndexesTheNewOrder)
{
   for (U32 i = 0; i < 30; i++)
      append(i);
   for (U32 i = 0; i < 30; i += 3)
      remove(i);
   std::vector<SimObject*> seen;
   members.rearrange([&seen](Vector<SimObject*>& list) {
      seen.assign(list.begin(), list.end());
      std::reverse(list.begin(), list.end());
   });
   EXPECT_EQ(seen, model);
   std::reverse(model.begin(), model.end());
   expectModel("reversed");
   remove(13);
   append(0);
   expectModel("changed after reversing");
}

TEST_F(SimSetMembersTest, LongRunsOfMixedChangesMatchAPlainList)
{
   std::mt19937 random(20261224);
   for (U32 step = 0; step < 6000; step++)
   {
      const U32 which = U32(random() % pool.size());
      switch (random() % 8)
      {
      case 0:
      case 1:
      case 2:
         append(which);
         break;
      case 3:
      case 4:
         remove(which);
         break;
      case 5:
         // The first member, as a set emptied from the front loses it.
         if (!model.empty())
            remove(U32(std::find_if(pool.begin(), pool.end(), [&](const auto& o) { return o.get() == model.front(); }) -
                       pool.begin()));
         break;
      case 6:
         // A member by position, as a script's getObject asks for it.
         if (!model.empty())
         {
            const U32 position = U32(random() % model.size());
            ASSERT_EQ(members.at(position), model[position]) << "step " << step;
         }
         break;
      default:
         ASSERT_EQ(walked(), model) << "step " << step;
      }
      if (step % 500 == 0)
         expectModel("step " + std::to_string(step));
   }
   expectModel("the end");
}

// A set used as a queue, each first member taken off and appended again, then holes made
// in its middle: the list closes the emptied front without indexing its members again, and
// they are still found, in order, after every kind of closing.
TEST_F(SimSetMembersTest, AQueueTakenFromTheFrontKeepsFindingItsMembers)
{
   for (U32 i = 0; i < 300; i++)
      append(i);
   for (U32 round = 0; round < 4; round++)
   {
      for (U32 turn = 0; turn < 300; turn++)
      {
         const U32 first = U32(std::find_if(pool.begin(), pool.end(),
                                            [&](const auto& o) { return o.get() == model.front(); }) -
                               pool.begin());
         remove(first);
         append(first);
      }
      expectModel("round " + std::to_string(round));
      for (U32 i = round * 40; i < round * 40 + 30; i += 3)
         remove(i);
      expectModel("holes after round " + std::to_string(round));
   }
}

// Members asked for by position from the middle and removed, as a set emptied from its middle
// is, with members appended between: each answer is the model's, and the order stays.
TEST_F(SimSetMembersTest, MembersByPositionFromTheMiddleAmongHoles)
{
   for (U32 i = 0; i < 300; i++)
      append(i);
   for (U32 round = 0; !model.empty(); round++)
   {
      const U32 middle = U32(model.size() / 2);
      SimObject* found = members.at(middle);
      ASSERT_EQ(found, model[middle]) << "round " << round;
      remove(U32(std::find_if(pool.begin(), pool.end(), [&](const auto& o) { return o.get() == found; }) - pool.begin()));
      if (round % 7 == 0)
         append(300 + round % 100);
      if (round % 50 == 0)
         expectModel("round " + std::to_string(round));
   }
   expectModel("emptied");
}

// A set emptied with holes and its counts by place made, then filled again, over and over: each
// filling starts a fresh list whose members are found by place, walk and membership.
TEST_F(SimSetMembersTest, ASetEmptiedAndFilledAgainStartsAFreshList)
{
   for (U32 round = 0; round < 5; round++)
   {
      const U32 count = 40 + round * 30;
      for (U32 i = 0; i < count; i++)
         append((i * 7 + round) % U32(pool.size()));
      for (U32 i = 1; i < model.size(); i += 3)
         remove(U32(std::find_if(pool.begin(), pool.end(), [&](const auto& o) { return o.get() == model[i]; }) -
                    pool.begin()));
      expectModel("holes, round " + std::to_string(round));
      while (!model.empty())
         remove(U32(std::find_if(pool.begin(), pool.end(), [&](const auto& o) { return o.get() == model.back(); }) -
                    pool.begin()));
      expectModel("emptied, round " + std::to_string(round));
   }
   append(3);
   append(1);
   expectModel("filled after the rounds");
}
