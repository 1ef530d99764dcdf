// Tests of SimSet and SimGroup: membership and notifications, ordering, ownership, the
// unregistration and destruction order of groups, paths and internal names, forEach, sort,
// the set iterator, the script methods and the count of changes to member lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "support/simTestSupport.h"

using namespace ConsoleTest;
using namespace SimTest;

namespace
{
// Ids in the order in which onRemove() ran. The group tests compare this whole list, so both the
// order and a repeated or absent call show up.
std::vector<SimObjectId> gUnregistered;
// Ids added by the destructor. The tests compare only the number of entries, which shows that no
// object was destroyed twice or left alive.
std::vector<SimObjectId> gDestroyed;
// Ids whose object deletes another member when it is unregistered: (id, victim).
std::vector<std::pair<SimObjectId, SimObject*>> gVictims;

// A member that leaves a trace of its unregistration and of its destruction, and that can delete
// another object from inside onRemove() when gVictims has an entry for its id.
class SimOrderObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimOrderObject, SimObject);
   ~SimOrderObject() override { gDestroyed.push_back(getId()); }
   void onRemove() override
   {
      // Recorded before the victim is deleted, so an object's own id comes ahead of the ids its
      // deletion causes: with 4 deleting 1, the list reads 4, 1.
      gUnregistered.push_back(getId());
      // Taken by reference, because clearing the victim below has to change the entry in gVictims
      // and not a copy.
      for (auto& [id, victim] : gVictims)
         if (id == getId() && victim)
         {
            // The entry is emptied before deleteObject(), since the victim's own onRemove() walks
            // gVictims again while this loop is still running. Each entry therefore fires once,
            // and the list is never resized during the walk.
            SimObject* doomed = victim;
            victim = nullptr;
            doomed->deleteObject();
         }
      Parent::onRemove();
   }
};
IMPLEMENT_CONSOLE_CLASS(SimOrderObject);

// Starts the object model for each test and empties the three lists, which are globals and would
// otherwise carry ids and dangling victims from one test into the next.
class SimSets : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startObjectModel();
      gUnregistered.clear();
      gDestroyed.clear();
      gVictims.clear();
   }

   // Makes count objects and, when into is given, adds them in creation order. The group tests
   // rely on a later object having a higher id, so made[2] outranks made[0].
   std::vector<SimObject*> makeObjects(U32 count, SimSet* into = nullptr)
   {
      std::vector<SimObject*> made;
      for (U32 i = 0; i < count; i++)
      {
         SimObject* object = objects.add(new SimOrderObject);
         if (into)
            into->addObject(object);
         made.push_back(object);
      }
      return made;
   }

   // Returns a copy of the list, so one comparison checks membership, order and length together.
   static std::vector<SimObject*> members(SimSet* set) { return {set->begin(), set->end()}; }

   // Calls a script method with args[0] as its name; args must not be empty. Slot 1 of argv is a
   // placeholder, so the method's own arguments start at argv[2]: {"getObject", "1"} becomes
   // {"getObject", "", "1"} with a count of 3.
   static std::string call(SimObject* object, std::vector<const char*> args)
   {
      std::vector<const char*> argv = {args[0], ""};
      argv.insert(argv.end(), args.begin() + 1, args.end());
      return Con::execute(object, S32(argv.size()), argv.data());
   }

   Objects objects;
};
} // namespace

TEST_F(SimSets, AddingAMemberAgainKeepsItsPlaceAndOneNotification)
{
   // Not handed to objects, because the test deletes the set itself partway through.
   SimSet* set = new SimSet;
   ASSERT_TRUE(set->registerObject());
   std::vector<SimObject*> made = makeObjects(3, set);
   // Adding a present member changes nothing, while pushing one moves it to the back: 0, 1, 2
   // stays as it is and then becomes 0, 2, 1.
   set->addObject(made[0]);
   set->pushObject(made[1]);
   EXPECT_EQ(members(set), (std::vector<SimObject*>{made[0], made[2], made[1]}));
   // One removal ends the membership with its only notification. A second notification left
   // behind would point at the set after its deletion and be called when the member goes.
   set->removeObject(made[0]);
   set->removeObject(made[1]);
   EXPECT_EQ(members(set), (std::vector<SimObject*>{made[2]}));
   set->deleteObject();
   made[0]->deleteObject();
   made[1]->deleteObject();
   // This one was still a member when the set was deleted, and it survives: a set does not own
   // what it holds.
   EXPECT_EQ(Sim::findObject(made[2]->getId()), made[2]);
}

TEST_F(SimSets, PushToBackAndReorder)
{
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(4, set);
   set->pushObject(m[0]);
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[1], m[2], m[3], m[0]}));
   // The first object goes directly in front of the second: 1, 2, 3, 0 becomes 0, 1, 2, 3.
   EXPECT_TRUE(set->reOrder(m[0], m[1]));
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[0], m[1], m[2], m[3]}));
   // A null target means the end of the list.
   EXPECT_TRUE(set->reOrder(m[1], nullptr));
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[0], m[2], m[3], m[1]}));
   // An object placed before itself counts as success and moves nothing; the comparison after the
   // stranger checks confirms the order.
   EXPECT_TRUE(set->reOrder(m[2], m[2]));

   SimObject* stranger = objects.add(new SimObject);
   // Both the object to move and the target must be members; otherwise the call returns false and
   // the order stays.
   EXPECT_FALSE(set->reOrder(stranger, m[0]));
   EXPECT_FALSE(set->reOrder(m[0], stranger));
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[0], m[2], m[3], m[1]}));

   // Takes off the last member, which is m[1] after the reordering above.
   set->popObject();
   EXPECT_EQ(set->size(), 3u);
   m[1]->deleteObject(); // no notification left to reach the set
   EXPECT_EQ(set->size(), 3u);
}

TEST_F(SimSets, ScriptOrderingMethods)
{
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(3, set);
   call(set, {"bringToFront", m[2]->getIdString()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[2], m[0], m[1]}));
   call(set, {"pushToBack", m[2]->getIdString()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[0], m[1], m[2]}));
   // Copied so that the text of this id does not depend on what the next getIdString() call does
   // with its result.
   std::string first = m[0]->getIdString();
   // The first id is placed before the second: 0, 1, 2 becomes 2, 0, 1.
   call(set, {"reorderChild", m[2]->getIdString(), first.c_str()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[2], m[0], m[1]}));

   // A stranger brought to the front leaves the set as it was.
   SimObject* stranger = objects.add(new SimObject);
   call(set, {"bringToFront", stranger->getIdString()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[2], m[0], m[1]}));
}

TEST_F(SimSets, DeletingAMemberLeavesEverySetAtOnce)
{
   SimSet* a = objects.add(new SimSet);
   SimSet* b = objects.add(new SimSet);
   SimGroup* group = objects.add(new SimGroup);
   // Belongs to two sets and a group at the same time; only groups are exclusive. The single
   // deleteObject() below has to empty all three.
   SimObject* object = new SimObject;
   ASSERT_TRUE(object->registerObject());
   a->addObject(object);
   b->addObject(object);
   group->addObject(object);
   object->deleteObject();
   EXPECT_EQ(a->size(), 0u);
   EXPECT_EQ(b->size(), 0u);
   EXPECT_EQ(group->size(), 0u);
}

// Members deleted from the front, the back or anywhere leave a set and a group that hold them
// both with the others in their order, through positions and walks alike.
TEST_F(SimSets, DeletingMembersAnywhereKeepsTheOthersInOrder)
{
   // One pattern of deletions. The position function gets the step and the number of members left
   // and must return a value below that number.
   struct Case
   {
      const char* name;
      U32 count;
      std::function<U32(U32 step, U32 left)> position; // of the next member to delete
      U32 deletions;
   };
   // In the scattered case step 1 has 199 members left, so it deletes position 7919 % 199 = 158.
   // No case deletes more than it creates, so left is at least 1 and the remainder is always
   // defined.
   const Case cases[] = {
      {"from the front", 200, [](U32, U32) { return 0u; }, 150},
      {"from the back", 200, [](U32, U32 left) { return left - 1; }, 150},
      {"scattered", 200, [](U32 step, U32 left) { return (step * 7919u) % left; }, 190},
      {"every member", 50, [](U32 step, U32 left) { return (step * 31u) % left; }, 50},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      SimSet* set = objects.add(new SimSet);
      SimGroup* group = objects.add(new SimGroup);
      // The expected list: each deletion is repeated on this plain vector, and the set and the
      // group must then match it.
      std::vector<SimObject*> model = makeObjects(c.count, set);
      for (SimObject* member : model)
         group->addObject(member);
      for (U32 step = 0; step < c.deletions; step++)
      {
         const U32 position = c.position(step, U32(model.size()));
         // Checked before deleting, and fatal, so that a wrong position stops the test instead of
         // letting the lists drift apart.
         ASSERT_EQ(set->at(position), model[position]) << step;
         model[position]->deleteObject();
         model.erase(model.begin() + position);
         // Comparing whole lists at every step would be costly, so it happens every tenth step and
         // at each step once fewer than five members remain, where the list runs empty.
         if (step % 10 == 0 || model.size() < 5)
         {
            ASSERT_EQ(members(set), model) << step;
            ASSERT_EQ(members(group), model) << step;
         }
      }
      // Needed after the loop as well, since the last step need not be a compared one: 150
      // deletions end with step 149, which is not a multiple of ten.
      EXPECT_EQ(members(set), model);
      EXPECT_EQ(members(group), model);
      EXPECT_EQ(set->size(), model.size());
      for (U32 i = 0; i < model.size(); i++)
         EXPECT_EQ(group->at(i), model[i]) << i;
   }
}

TEST_F(SimSets, AnUnregisteredSetKeepsItsMembers)
{
   SimSet* set = new SimSet;
   ASSERT_TRUE(set->registerObject());
   std::vector<SimObject*> m = makeObjects(2, set);
   set->deleteObject();
   for (SimObject* object : m)
      EXPECT_EQ(Sim::findObject(object->getId()), object);
}

TEST_F(SimSets, AnObjectBelongsToOneGroup)
{
   SimGroup* first = objects.add(new SimGroup);
   SimGroup* second = objects.add(new SimGroup);
   SimObject* object = objects.add(new SimObject, "SimSetTestMover");
   first->addObject(object);
   EXPECT_EQ(first->findObject("SimSetTestMover"), object);
   // Adding to a second group takes the object out of the first, both from its member list and
   // from its dictionary of names.
   second->addObject(object);
   EXPECT_EQ(object->getGroup(), second);
   EXPECT_EQ(first->size(), 0u);
   EXPECT_EQ(first->findObject("SimSetTestMover"), nullptr);
   EXPECT_EQ(second->findObject("SimSetTestMover"), object);
   // Renaming a member moves it in its group's dictionary too.
   object->assignName("SimSetTestMoved");
   EXPECT_EQ(second->findObject("SimSetTestMoved"), object);
   EXPECT_EQ(second->findObject("SimSetTestMover"), nullptr);

   second->removeObject(object);
   EXPECT_EQ(object->getGroup(), nullptr);
   first->removeObject(object); // not a member: nothing happens
   EXPECT_EQ(first->size(), 0u);
}

TEST_F(SimSets, AGroupCannotHoldItselfOrItsAncestors)
{
   SimGroup* outer = objects.add(new SimGroup);
   SimGroup* inner = objects.add(new SimGroup);
   outer->addObject(inner);
   Capture capture;
   outer->addObject(outer);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                std::string("SimGroup::addObject - (") + outer->getIdString() + ") can't add self!"));
   // Accepting this would close a loop, with each group inside the other. The refusal leaves outer
   // without a group and inner empty.
   inner->addObject(outer);
   EXPECT_EQ(outer->getGroup(), nullptr);
   EXPECT_EQ(inner->size(), 0u);
}

TEST_F(SimSets, DeletingAGroupUnregistersHighestIdsFirstThenDestroys)
{
   SimGroup* group = new SimGroup;
   ASSERT_TRUE(group->registerObject());
   SimGroup* nested = new SimGroup;
   ASSERT_TRUE(nested->registerObject());
   // Created after both groups, so nested has a lower id than any of these. The inner members get
   // the highest ids of all.
   std::vector<SimObject*> outerMembers = makeObjects(3);
   std::vector<SimObject*> innerMembers = makeObjects(2, nullptr);
   // Added out of id order: the order of unregistration follows the ids, not the list.
   group->addObject(outerMembers[2]);
   group->addObject(outerMembers[0]);
   group->addObject(nested);
   group->addObject(outerMembers[1]);
   nested->addObject(innerMembers[1]);
   nested->addObject(innerMembers[0]);

   // The order is decided within each group and not over all ids: the inner members have higher
   // ids than the outer ones, yet come last because their group does.
   std::vector<SimObjectId> expected = {outerMembers[2]->getId(), outerMembers[1]->getId(),
                                        outerMembers[0]->getId(), innerMembers[1]->getId(),
                                        innerMembers[0]->getId()};
   group->deleteObject();
   // The nested group has the lowest id of the group's members, so it is unregistered last,
   // its own members (highest first) inside it.
   EXPECT_EQ(gUnregistered, expected);
   // Five and not seven, because the two groups are plain SimGroups and do not record themselves.
   EXPECT_EQ(gDestroyed.size(), 5u);
   for (SimObjectId id : expected)
      EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(SimSets, CallbacksThatDeleteOtherMembersDuringGroupRemovalAreSafe)
{
   SimGroup* group = new SimGroup;
   ASSERT_TRUE(group->registerObject());
   std::vector<SimObject*> m = makeObjects(5, group);
   // The highest member deletes a lower one that was not unregistered yet, and the middle
   // one deletes a member that was already unregistered.
   gVictims = {{m[4]->getId(), m[1]}, {m[2]->getId(), m[3]}};
   // Saved beforehand, because the objects can't be asked for their ids once the group has deleted
   // them.
   SimObjectId ids[5];
   for (U32 i = 0; i < 5; i++)
      ids[i] = m[i]->getId();
   group->deleteObject();
   // Object 4 goes first and takes 1 with it, then 3 goes, then 2, whose deletion of 3 adds no
   // second entry, and finally 0.
   EXPECT_EQ(gUnregistered, (std::vector<SimObjectId>{ids[4], ids[1], ids[3], ids[2], ids[0]}));
   EXPECT_EQ(gDestroyed.size(), 5u);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(SimSets, ClearingAGroupKeepsItsMembersAlive)
{
   SimGroup* group = objects.add(new SimGroup);
   std::vector<SimObject*> m = makeObjects(3, group);
   // Unlike deleting the group, clearing it only releases the members: they lose their group but
   // stay registered.
   group->clear();
   EXPECT_EQ(group->size(), 0u);
   for (SimObject* object : m)
   {
      EXPECT_EQ(object->getGroup(), nullptr);
      EXPECT_EQ(Sim::findObject(object->getId()), object);
   }
}

TEST_F(SimSets, ForEachDeleteLeavesTheMembersItSkipped)
{
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(5, set);
   // The walk goes by position while the list shrinks. Deleting m[0] moves m[1] to position 0, so
   // position 1 is now m[2]; after that goes, position 2 is m[4]. That leaves m[1] and m[3].
   call(set, {"forEach", "delete"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[1], m[3]}));
}

TEST_F(SimSets, ForEachGivesEveryMemberTheSameArguments)
{
   // Static, so the lambda can use it without a capture and still convert to a plain function
   // pointer. It is cleared because it outlives a single run of the test.
   static std::vector<std::string> seen;
   seen.clear();
   Con::lookupNamespace("SimOrderObject")
      ->addCommand(StringTable::insert("scribble"),
                   [](SimObject* object, S32 argc, const char** argv)
                   {
                      seen.push_back(std::string(object->getIdString()) + ":" + argv[2] + "," +
                                     std::to_string(argc));
                      // Writes into the argument it was given; the next member gets the original.
                      const_cast<char*>(argv[2])[0] = 'X';
                   },
                   "", 3, 3);
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(2, set);
   call(set, {"forEach", "scribble", "abc"});
   // Fatal, because the next lines index the list.
   ASSERT_EQ(seen.size(), 2u);
   EXPECT_EQ(seen[0], std::string(m[0]->getIdString()) + ":abc,3");
   // Would read Xbc if the first member's write had reached the argument given to the second.
   EXPECT_EQ(seen[1], std::string(m[1]->getIdString()) + ":abc,3");
}

TEST_F(SimSets, GetObjectOutOfRangeGivesMinusOneAndTheMessage)
{
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(2, set);
   EXPECT_EQ(call(set, {"getCount"}), "2");
   EXPECT_EQ(call(set, {"getObject", "1"}), m[1]->getIdString());
   // The values just outside the valid range of 0 to 1, one on each side.
   for (const char* index : {"-1", "2"})
   {
      // A new capture for each index, so the message from the first can't satisfy the check for
      // the second.
      Capture capture;
      EXPECT_EQ(call(set, {"getObject", index}), "-1");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Set::getObject index out of range."));
   }
}

TEST_F(SimSets, AddRemoveAndIsMemberByScript)
{
   SimSet* set = objects.add(new SimSet);
   SimObject* a = objects.add(new SimObject, "SimSetTestA");
   Capture capture;
   // Several names may be given in one call. The unknown one is reported and does not keep the
   // others from being added.
   call(set, {"add", "SimSetTestA", "SimSetTestNobody"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{a}));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "Set::add: Object \"SimSetTestNobody\" doesn't exist"));
   EXPECT_EQ(call(set, {"isMember", "SimSetTestA"}), "1");
   EXPECT_EQ(call(set, {"isMember", "SimSetTestNobody"}), "0");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "SimSet::isMember: SimSetTestNobody is not an object."));
   // A registered object that is not in the set, which shows that removal reports missing
   // membership and not just unknown names.
   SimObject* outsider = objects.add(new SimObject, "SimSetTestOutsider");
   (void)outsider;
   call(set, {"remove", "SimSetTestA", "SimSetTestOutsider"});
   EXPECT_EQ(set->size(), 0u);
   EXPECT_TRUE(
      capture.contains(ConsoleLogEntry::Normal, "Set::remove: Object \"SimSetTestOutsider\" does not exist in set"));
   // Put back so that clear has something to remove.
   call(set, {"add", "SimSetTestA"});
   call(set, {"clear"});
   EXPECT_EQ(set->size(), 0u);
}

TEST_F(SimSets, PathsDescendThroughNamedMembers)
{
   SimGroup* top = objects.add(new SimGroup, "SimSetTestTop");
   SimSet* middle = objects.add(new SimSet, "SimSetTestMiddle");
   SimObject* leaf = objects.add(new SimObject, "SimSetTestLeaf");
   top->addObject(middle);
   middle->addObject(leaf);
   EXPECT_EQ(Sim::findObject("SimSetTestTop/SimSetTestMiddle"), middle);
   EXPECT_EQ(Sim::findObject("SimSetTestTop/SimSetTestMiddle/SimSetTestLeaf"), leaf);
   // The first part of a path may be an id instead of a name.
   EXPECT_EQ(Sim::findObject((std::string(top->getIdString()) + "/SimSetTestMiddle").c_str()), middle);
   EXPECT_EQ(Sim::findObject("SimSetTestTop/SimSetTestNeverInterned_q9z"), nullptr);
   // The leaf is two levels below top. Each part of a path is looked up only among the direct
   // members of the one before it.
   EXPECT_EQ(Sim::findObject("SimSetTestTop/SimSetTestLeaf"), nullptr);

   // A leading slash starts the search at the root group, so top has to be a member of it first.
   rootGroup()->addObject(top);
   EXPECT_EQ(Sim::findObject("/SimSetTestTop/SimSetTestMiddle"), middle);
}

TEST_F(SimSets, InternalNamesAreFoundInSetsAndChildren)
{
   SimSet* set = objects.add(new SimSet);
   SimSet* child = objects.add(new SimSet);
   SimObject* deep = objects.add(new SimObject);
   deep->setInternalName("deepOne");
   set->addObject(child);
   child->addObject(deep);
   // Spelled in capitals while the object was given deepOne: the lookups below only succeed
   // because case is ignored.
   StringTableEntry name = StringTable::insert("DEEPONE");
   // Without the second argument only direct members are searched, and the only one here is child.
   EXPECT_EQ(set->findObjectByInternalName(name), nullptr);
   EXPECT_EQ(set->findObjectByInternalName(name, true), deep);
   EXPECT_EQ(call(set, {"findObjectByInternalName", "deepone", "1"}), deep->getIdString());
   // Script gets "0" when nothing is found.
   EXPECT_EQ(call(set, {"findObjectByInternalName", "deepone"}), "0");
}

TEST_F(SimSets, SortByFieldAsTextOrNumber)
{
   SimSet* set = objects.add(new SimSet);
   std::vector<SimObject*> m = makeObjects(4, set);
   const char* values[] = {"b", "C", "a10", "a9"};
   const char* numbers[] = {"10", "-2", "3.5", "3"};
   for (U32 i = 0; i < 4; i++)
   {
      m[i]->setDataField(StringTable::insert("label"), nullptr, values[i]);
      m[i]->setDataField(StringTable::insert("weight"), nullptr, numbers[i]);
   }
   // As text and ignoring case the order is a10, a9, b, C. With case respected, C would come
   // first.
   call(set, {"sort", "label"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[2], m[3], m[0], m[1]}));
   // The second argument reverses the order.
   call(set, {"sort", "label", "1"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[1], m[0], m[3], m[2]}));
   // The third argument compares as numbers: -2, 3, 3.5, 10. As text, 10 would come before 3.
   call(set, {"sort", "weight", "0", "1"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[1], m[3], m[2], m[0]}));
   call(set, {"sort", "weight", "1", "1"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{m[0], m[2], m[3], m[1]}));
}

TEST_F(SimSets, ListObjectsPrintsOneLinePerMember)
{
   SimSet* set = objects.add(new SimSet);
   SimObject* named = objects.add(new SimObject, "SimSetTestListed");
   SimSet* inner = objects.add(new SimSet);
   set->addObject(named);
   set->addObject(inner);
   // Started after the set-up, so that only lines printed by listObjects are counted.
   Capture capture;
   call(set, {"listObjects"});
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text,
             std::string("   ") + named->getIdString() + ",\"SimSetTestListed\": SimObject ");
   // An object without a name has no comma or quoted part after its id, and a set is marked with
   // (g) at the end.
   EXPECT_EQ(capture.messages[1].text, std::string("   ") + inner->getIdString() + ": SimSet (g)");
}

TEST_F(SimSets, TheIteratorVisitsSetsBeforeTheirMembers)
{
   SimSet* set = objects.add(new SimSet);
   SimObject* a = objects.add(new SimObject);
   SimSet* inner = objects.add(new SimSet);
   // An empty set in the middle of the walk: it is visited itself, and the walk must then go on to
   // b instead of ending.
   SimSet* empty = objects.add(new SimSet);
   SimObject* b = objects.add(new SimObject);
   SimObject* c = objects.add(new SimObject);
   set->addObject(a);
   set->addObject(inner);
   inner->addObject(empty);
   inner->addObject(b);
   set->addObject(c);
   std::vector<SimObject*> visited;
   // The end of the walk is a null object, so the loop needs no end iterator.
   for (SimSetIterator walk(set); *walk; ++walk)
      visited.push_back(*walk);
   EXPECT_EQ(visited, (std::vector<SimObject*>{a, inner, empty, b, c}));

   SimSet* none = objects.add(new SimSet);
   // With no members the iterator is at its end from the start.
   EXPECT_EQ(*SimSetIterator(none), nullptr);
}

// Every change to the members of a set or to their order counts, and nothing else does: a walk
// that kept what it found over the sets relies on it.
TEST_F(SimSets, EveryChangeToAMemberListCountsOnce)
{
   SimSet* set = objects.add(new SimSet);
   SimGroup* group = objects.add(new SimGroup);
   std::vector<SimObject*> m = makeObjects(4, set);
   // The counter is shared by all sets, so the check compares the difference across one change and
   // not an absolute value.
   const auto counts = [](const std::function<void()>& change, U32 expected) {
      const U32 before = SimSet::getMembershipChanges();
      change();
      EXPECT_EQ(SimSet::getMembershipChanges() - before, expected);
   };
   counts([&] { set->addObject(m[0]); }, 0);
   // Counts even though m[3] is already last and the order stays the same.
   counts([&] { set->pushObject(m[3]); }, 1);
   counts([&] { set->pushObject(m[0]); }, 1);
   counts([&] { set->reOrder(m[0], m[1]); }, 1);
   counts([&] { set->reOrder(m[2], nullptr); }, 1);
   counts([&] { set->reOrder(m[2], m[2]); }, 0);
   counts([&] { EXPECT_TRUE(set->isMember(m[1])); }, 0);
   counts([&] { set->removeObject(m[1]); }, 1);
   counts([&] { set->removeObject(m[1]); }, 0);
   // Removes m[2], which was moved to the end above, leaving m[0] and m[3].
   counts([&] { set->popObject(); }, 1);
   counts([&] { call(set, {"sort", "name"}); }, 1);
   counts([&] { group->addObject(m[1]); }, 1);
   counts([&] { group->addObject(m[1]); }, 0);
   // One change, because m[1] had already left the set and only the group still held it.
   counts([&] { m[1]->deleteObject(); }, 1);
   // Clearing counts once per member, and two are left.
   counts([&] { set->clear(); }, 2);
}
