// Tests of the object dictionaries and lookup: ids as text, names with and without letter
// case, equal names, paths, the growth of group name dictionaries, nameToID and isObject.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/consoleTestSupport.h"
#include "sim/simBase.h"
#include "sim/simDictionary.h"
#include "sim/simSet.h"
#include "support/simTestSupport.h"

using namespace SimTest;

namespace
{
// Checks how objects are found by id, name and path, through Sim::findObject, through the script
// functions and on the dictionaries themselves. The fixture starts the object model before each
// test, and objects.add makes an object findable at once under the name it is given. Many tests
// look an object up, then delete or rename something and look again, so that an entry left behind
// or lost shows. Two tests fill a dictionary of their own with unregistered objects, which
// exercises its buckets apart from the sim.
class SimDictionaries : public ::testing::Test
{
protected:
   void SetUp() override { startObjectModel(); }

   static std::string global(const char* function, const char* argument)
   {
      // The count of 2 includes the function's name. Returning a std::string copies the result, so
      // later script calls cannot change it.
      return Con::executef(2, function, argument);
   }

   Objects objects;
};
} // namespace

TEST_F(SimDictionaries, IsObjectRefusesZeroAndEmptyText)
{
   SimObject* object = objects.add(new SimObject, "SimDictTestThing");
   EXPECT_EQ(global("isObject", "0"), "0");
   EXPECT_EQ(global("isObject", ""), "0");
   EXPECT_EQ(global("isObject", "SimDictTestThing"), "1");
   EXPECT_EQ(global("isObject", object->getIdString()), "1");
   // The id text is copied while the object still exists, for use after its deletion.
   std::string id = object->getIdString();
   object->deleteObject();
   EXPECT_EQ(global("isObject", id.c_str()), "0");
   EXPECT_EQ(global("isObject", "SimDictTestThing"), "0");
}

// Every handle but "0" is an object's exactly when Sim::findObject finds one for it, before and
// after the object goes: ids (read through the interpreter's cache), leading digits, names,
// paths and ids past any object's.
TEST_F(SimDictionaries, IsObjectAgreesWithFindObject)
{
   SimGroup* group = static_cast<SimGroup*>(objects.add(new SimGroup, "SimDictTestGroup"));
   SimObject* member = objects.add(new SimObject, "SimDictTestMember");
   group->addObject(member);
   const std::string id = member->getIdString();
   // No expected answers are listed, since the two lookups only have to agree. That also covers
   // odd handles, such as an id with a minus sign or leading zeros, and a number past 32 bits.
   const std::vector<std::string> handles = {id,         id + "abc",        id + " 1",          "00" + id,
                                             "-" + id,   "SimDictTestMember", "/SimDictTestGroup/SimDictTestMember",
                                             id + "/x",  "4294967295",       "99999999999",      "SimDictNoSuch"};
   for (int round = 0; round < 2; ++round)
   {
      for (const std::string& handle : handles)
         EXPECT_EQ(global("isObject", handle.c_str()), Sim::findObject(handle.c_str()) ? "1" : "0")
            << handle << " in round " << round;
      if (round == 0)
         member->deleteObject();
   }
}

TEST_F(SimDictionaries, IdsAsTextReadTheirLeadingDigitsAsUnsigned)
{
   SimObject* object = new SimObject;
   // The object is tracked instead of added because the test registers it itself, to choose the id
   // 1091.
   objects.track(object);
   ASSERT_TRUE(object->registerObject(1091));
   EXPECT_EQ(Sim::findObject("1091abc"), object);
   EXPECT_EQ(Sim::findObject("1091"), object);
   // 4294967295 is the largest 32-bit value and the root group's id, so the whole unsigned range
   // has to be readable.
   EXPECT_EQ(Sim::findObject("4294967295"), rootGroup());
   EXPECT_EQ(Sim::findObject("RootGroup"), rootGroup());
   // Numbers beyond 32 bits name no object rather than wrapping onto another id.
   EXPECT_EQ(Sim::findObject("4294968386"), nullptr);
   // This number overflows even 64 bits and must still find nothing.
   EXPECT_EQ(Sim::findObject("99999999999999999999999"), nullptr);
   EXPECT_EQ(Sim::findObject(""), nullptr);
   EXPECT_EQ(Sim::findObject(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(SimDictionaries, NameToIdGivesTheIdOrMinusOne)
{
   SimObject* object = objects.add(new SimObject, "SimDictTestNamed");
   EXPECT_EQ(global("nameToID", "SimDictTestNamed"), object->getIdString());
   EXPECT_EQ(global("nameToID", "simdicttestNAMED"), object->getIdString());
   EXPECT_EQ(global("nameToID", "SimDictTestNobody"), "-1");
}

TEST_F(SimDictionaries, TheLastOfEqualNamesIsFoundFirst)
{
   SimObject* first = objects.add(new SimObject, "SimDictTestTwin");
   // The names differ only in case and so count as equal. The newer object hides the older one
   // until it is deleted; then the older one must be found again.
   SimObject* second = objects.add(new SimObject, "simdicttesttwin");
   EXPECT_EQ(Sim::findObject("SimDictTestTwin"), second);
   second->deleteObject();
   EXPECT_EQ(Sim::findObject("SimDictTestTwin"), first);
}

TEST_F(SimDictionaries, ANameNeverInternedFindsNothing)
{
   EXPECT_EQ(Sim::findObject("SimDictTestNeverSeenBefore_x7q"), nullptr);
   // Looking a name up must not intern it as a side effect. StringTable::lookup only searches, so
   // it shows whether the call above added the text. The name must not be interned anywhere else,
   // or this check fails.
   EXPECT_EQ(StringTable::lookup("SimDictTestNeverSeenBefore_x7q"), nullptr);
}

// A name given as text is found by its whole text (up to a path's first slash), whatever its
// case, never by a name it begins or that begins it.
TEST_F(SimDictionaries, NamesAsTextMatchTheirWholeText)
{
   SimObject* shorter = objects.add(new SimObject, "SimDictPre");
   SimObject* longer = objects.add(new SimObject, "SimDictPrefix");
   SimGroup* group = static_cast<SimGroup*>(objects.add(new SimGroup, "SimDictPreGroup"));
   SimObject* kid = objects.add(new SimObject, "SimDictPreKid");
   group->addObject(kid);
   // SimDictPre begins both SimDictPrefix and the group's name, so a comparison that stops at the
   // shorter text would find the wrong object. The last path must fail although an object named
   // SimDictPre exists, because that object is not a member of the group.
   const struct
   {
      const char* text;
      SimObject* found;
   } cases[] = {
      {"SimDictPre", shorter},   {"simdictpre", shorter},     {"SimDictPrefix", longer}, {"SIMDICTPREFIX", longer},
      {"SimDictPref", nullptr},  {"SimDictPrefixes", nullptr}, {"SimDictPr", nullptr},
      {"SimDictPreGroup/SimDictPreKid", kid}, {"simdictpregroup/simdictprekid", kid}, {"SimDictPreGroup/SimDictPre", nullptr},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Sim::findObject(c.text), c.found) << c.text;
}

// The dictionaries keep each object's name hash beside its name: after every rename, and after
// the dictionaries have grown (which places every entry again by that hash), the object is
// found by its newest name in any case, and by no name it had before.
TEST_F(SimDictionaries, ARenamedObjectIsFoundByItsNewestNameAlone)
{
   SimGroup* group = static_cast<SimGroup*>(objects.add(new SimGroup, "SimDictRenameGroup"));
   SimObject* object = objects.add(new SimObject, "SimDictRenameFirst");
   group->addObject(object);
   // The second rename returns to the first name in another case, and SimDictRename7 is the
   // beginning of SimDictRename70.
   const std::vector<std::string> names = {"SimDictRenameSecond", "simdictrenamefirst", "SimDictRename7", "SimDictRename70"};
   std::vector<std::string> before = {"SimDictRenameFirst"};
   // The lambda holds before by reference, so each call checks all the names collected up to then.
   auto expectFoundAs = [&](const std::string& name) {
      std::string upper = name;
      // The conversion to U8 matters because toupper is undefined for negative char values.
      for (char& c : upper)
         c = char(std::toupper(U8(c)));
      EXPECT_EQ(Sim::findObject(name.c_str()), object) << name;
      EXPECT_EQ(Sim::findObject(upper.c_str()), object) << upper;
      EXPECT_EQ(group->findObjectByName(StringTable::insert(name.c_str())), object) << name;
      // Former names that equal the present one apart from case are skipped: once the object is
      // called simdictrenamefirst, SimDictRenameFirst rightly finds it again.
      for (const std::string& old : before)
         if (strCompareNoCase(old.c_str(), name.c_str()) != 0)
         {
            EXPECT_EQ(Sim::findObject(old.c_str()), nullptr) << old << " after the rename to " << name;
         }
   };
   for (const std::string& name : names)
   {
      object->assignName(name.c_str());
      expectFoundAs(name);
      before.push_back(name);
   }
   // With these the group has 201 named members, enough to make its dictionary grow more than
   // once: the next test shows 29 buckets giving way to 59 at the 30th entry.
   for (U32 i = 0; i < 200; i++)
      group->addObject(objects.add(new SimObject, ("SimDictRenameOther" + std::to_string(i)).c_str()));
   expectFoundAs(names.back());
   object->assignName("");
   // By now before holds all five names, the last one included, so an object without a name must
   // not be reachable by any of them.
   for (const std::string& old : before)
      EXPECT_EQ(Sim::findObject(old.c_str()), nullptr) << old << " after the name was taken away";
}

TEST_F(SimDictionaries, GroupDictionariesGrowAndKeepEveryMember)
{
   SimGroup* group = objects.add(new SimGroup);
   // No bucket array exists until the first named member arrives.
   EXPECT_EQ(group->getNameDictionary().getBucketCount(), 0);
   // A search with no buckets at all must end early, as there is no bucket to choose from.
   EXPECT_EQ(group->findObjectByName(StringTable::insert("anything")), nullptr);
   objects.add(new SimObject); // unnamed members are never entered
   group->addObject(objects.add(new SimObject));
   EXPECT_EQ(group->getNameDictionary().getBucketCount(), 0);

   std::vector<SimObject*> named;
   for (U32 i = 0; i < 30; i++)
   {
      std::string name = "SimDictTestMember" + std::to_string(i);
      SimObject* object = objects.add(new SimObject, name.c_str());
      group->addObject(object);
      named.push_back(object);
      // The dictionary grows when the entries would outnumber the buckets. At i = 28 the 29th
      // member still fits into 29 buckets; at i = 29 the 30th makes it grow to 2 * 29 + 1 = 59.
      EXPECT_EQ(group->getNameDictionary().getBucketCount(), i < 29 ? 29 : 59) << "after member " << i + 1;
   }
   EXPECT_EQ(group->getNameDictionary().getEntryCount(), 30);
   for (U32 i = 0; i < 30; i++)
   {
      std::string name = "SimDictTestMember" + std::to_string(i);
      EXPECT_EQ(group->findObjectByName(StringTable::insert(name.c_str())), named[i]) << name;
   }
}

TEST_F(SimDictionaries, GrowthKeepsTheOrderOfEqualNames)
{
   // The objects entered here are never registered, so the test has to delete them itself at the
   // end.
   SimNameDictionary dictionary;
   std::vector<SimObject*> made;
   for (U32 i = 0; i < 120; i++)
   {
      SimObject* object = new SimObject;
      // Pairs of equal names: the second of each pair is entered later and must stay first.
      std::string name = "SimDictTestPair" + std::to_string(i / 2);
      object->assignName(name.c_str());
      dictionary.insert(object);
      made.push_back(object);
   }
   // The sizes run 29, 59, 119, 239. The 120th entry is one more than 119 buckets allow, so the
   // last insertion causes the third growth.
   EXPECT_EQ(dictionary.getBucketCount(), 239);
   // Growth moves the entries to new buckets. If that turned the order within a bucket round, find
   // would return made[i], the older of the pair.
   for (U32 i = 0; i < 120; i += 2)
      EXPECT_EQ(dictionary.find(made[i]->getName()), made[i + 1]);
   for (SimObject* object : made)
   {
      dictionary.remove(object);
      dictionary.remove(object); // not entered any more: nothing happens
   }
   // Each object was removed twice, so a count of exactly zero shows that the second call did not
   // lower it again.
   EXPECT_EQ(dictionary.getEntryCount(), 0);
   for (SimObject* object : made)
      delete object;
}

TEST_F(SimDictionaries, TheIdDictionaryFindsObjectsSharingABucket)
{
   SimIdDictionary dictionary;
   SimObject a, b, c;
   // The three ids lie InitialBucketCount apart, so they share a bucket when it is chosen by the
   // remainder of the id.
   a.setId(5);
   b.setId(5 + SimIdDictionary::InitialBucketCount);
   c.setId(5 + 2 * SimIdDictionary::InitialBucketCount);
   dictionary.insert(&a);
   dictionary.insert(&b);
   dictionary.insert(&c);
   EXPECT_EQ(dictionary.find(5), &a);
   EXPECT_EQ(dictionary.find(5 + SimIdDictionary::InitialBucketCount), &b);
   // b was entered between a and c, so this takes an entry out of the middle of the chain, and
   // both neighbours must remain reachable.
   dictionary.remove(&b);
   EXPECT_EQ(dictionary.find(5 + SimIdDictionary::InitialBucketCount), nullptr);
   EXPECT_EQ(dictionary.find(5 + 2 * SimIdDictionary::InitialBucketCount), &c);
   EXPECT_EQ(dictionary.find(5), &a);
   EXPECT_EQ(dictionary.find(6), nullptr);
}

TEST_F(SimDictionaries, TheIdDictionaryGrowsAndFindsEveryObject)
{
   // The count is compared with its earlier value because the dictionary already holds other
   // objects, such as the root group.
   const S32 before = Sim::idDictionary()->getEntryCount();
   std::vector<SimObject*> made;
   // Three times the initial number of buckets forces growth, since there must be at least as many
   // buckets as entries.
   for (U32 i = 0; i < 3 * SimIdDictionary::InitialBucketCount; i++)
      made.push_back(objects.add(new SimObject));
   EXPECT_EQ(Sim::idDictionary()->getEntryCount(), before + S32(made.size()));
   EXPECT_GE(Sim::idDictionary()->getBucketCount(), Sim::idDictionary()->getEntryCount());
   std::vector<SimObjectId> gone;
   // Every second object goes, so removals are mixed among entries that must stay. The ids are
   // saved first because the objects cannot be asked afterwards.
   for (size_t i = 0; i < made.size(); i += 2)
   {
      gone.push_back(made[i]->getId());
      made[i]->deleteObject();
   }
   for (size_t i = 1; i < made.size(); i += 2)
      ASSERT_EQ(Sim::findObject(made[i]->getId()), made[i]) << i;
   for (SimObjectId id : gone)
      ASSERT_EQ(Sim::findObject(id), nullptr) << id;
}

TEST_F(SimDictionaries, TypedLookupsCheckTheClass)
{
   SimGroup* group = objects.add(new SimGroup, "SimDictTestGroup");
   SimObject* plain = objects.add(new SimObject, "SimDictTestPlain");
   SimSet* set = nullptr;
   SimGroup* asGroup = nullptr;
   EXPECT_TRUE(Sim::findObject("SimDictTestGroup", set));
   // A SimGroup is also a SimSet, so a lookup for the base class accepts it.
   EXPECT_EQ(set, group);
   EXPECT_TRUE(Sim::findObject(group->getId(), asGroup));
   EXPECT_FALSE(Sim::findObject("SimDictTestPlain", set));
   // set still pointed to the group from the lookup above, so this shows that a failed typed
   // lookup clears the caller's pointer and does not leave the old value.
   EXPECT_EQ(set, nullptr);
   EXPECT_FALSE(Sim::findObject(plain->getId(), asGroup));
}
