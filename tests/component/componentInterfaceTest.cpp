// Tests of the interface cache: duplicates, wildcard lookups by type and name, owner filters,
// entries of deleted providers; and publishing up a chain of owners.
#include <gtest/gtest.h>

#include "component/simComponent.h"
#include "support/objectModel.h"
#include "support/simStart.h"

namespace
{
// The members are destroyed in reverse order of declaration, so mObjects goes first, while the
// simulation started by mSim is still up; swapping the two lines would turn that order round. A
// test hands mObjects the components it makes and then uses the returned pointer without deleting
// it.
class ComponentInterfaces : public ::testing::Test
{
protected:
   SimStarted mSim;
   ObjectModel::Objects mObjects;
};
} // namespace

TEST_F(ComponentInterfaces, AddRefusesDuplicatesOfTypeNameAndOwner)
{
   SimComponent* owner = mObjects.add(new SimComponent);
   SimComponent* other = mObjects.add(new SimComponent);
   // Declared before the cache, so they outlive it: the cache works with the addresses of these
   // locals.
   ComponentInterface first, second;
   ComponentInterfaceCache cache;
   EXPECT_TRUE(cache.add("render", "sprite", owner, &first));
   EXPECT_FALSE(cache.add("render", "sprite", owner, &second));
   // Type and name are compared without regard to letter case, so this repeats the entry added
   // first. That the interface is a different one makes no difference: the key is type, name and
   // owner.
   EXPECT_FALSE(cache.add("RENDER", "Sprite", owner, &second));
   // A change in one part of the key is enough, first the owner and then the name. The same
   // interface may stand in several entries, which gives three in total.
   EXPECT_TRUE(cache.add("render", "sprite", other, &second));
   EXPECT_TRUE(cache.add("render", "other", owner, &second));
   EXPECT_EQ(cache.size(), 3u);
   cache.clear();
   EXPECT_EQ(cache.size(), 0u);
   EXPECT_TRUE(cache.add("render", "sprite", owner, &first));
}

TEST_F(ComponentInterfaces, EnumerateMatchesWildcardsAndOwners)
{
   SimComponent* a = mObjects.add(new SimComponent);
   SimComponent* b = mObjects.add(new SimComponent);
   SimComponent* c = mObjects.add(new SimComponent);
   ComponentInterface sprite, sound, physics, untyped;
   ComponentInterfaceCache cache;
   cache.add("render", "sprite", a, &sprite);
   cache.add("audio", "sound", a, &sound);
   cache.add("physics", "body", b, &physics);
   // Patterns of none match every entry of the owner: an untyped entry is refused beside others.
   EXPECT_FALSE(cache.add(nullptr, nullptr, b, &untyped));
   // c has no entry yet for the empty patterns to match, so the untyped entry is taken as the
   // fourth.
   EXPECT_TRUE(cache.add(nullptr, nullptr, c, &untyped));

   // A null type, name or owner sets no condition. With notOwner set, the owner is the one to
   // leave out instead of the one to keep.
   struct Case
   {
      const char* type;
      const char* name;
      SimComponent* owner;
      bool notOwner;
      U32 expected;
   };
   // The cache holds sprite and sound of a, physics of b and the untyped entry of c. So "s*" as a
   // name finds sprite and sound, 2, and leaving out a finds 4 - 2 = 2.
   const Case cases[] = {
      {nullptr, nullptr, nullptr, false, 4},
      {"render", nullptr, nullptr, false, 1},
      {"*", nullptr, nullptr, false, 3},      // an entry without type matches no pattern
      {"?udio", nullptr, nullptr, false, 1},
      {"AUDIO", "SOUND", nullptr, false, 1},  // letter case is ignored
      {nullptr, "s*", nullptr, false, 2},
      {"render", "sound", nullptr, false, 0},
      {"rend", nullptr, nullptr, false, 0},   // the whole text must match
      {nullptr, nullptr, a, false, 2},
      {nullptr, nullptr, a, true, 2},
      {"physics", nullptr, a, true, 1},
      {"physics", nullptr, a, false, 0},
   };
   for (const Case& k : cases)
   {
      ComponentInterfaceList list;
      EXPECT_EQ(cache.enumerate(&list, k.type, k.name, k.owner, k.notOwner), k.expected)
         << (k.type ? k.type : "-") << " " << (k.name ? k.name : "-");
      EXPECT_EQ(list.size(), k.expected);
      // Without a list the call just counts, and must come to the same number.
      EXPECT_EQ(cache.enumerate(nullptr, k.type, k.name, k.owner, k.notOwner), k.expected);
   }
   ComponentInterfaceList list;
   cache.enumerate(&list, "audio");
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0], &sound);
}

TEST_F(ComponentInterfaces, EntriesOfADeletedProviderArePassedOver)
{
   // Not given to mObjects, because the test deletes the provider itself while the cache still has
   // its entry.
   SimComponent* provider = new SimComponent;
   provider->registerObject();
   ComponentInterface* iface = new ComponentInterface;
   ComponentInterfaceCache cache;
   cache.add("t", "n", provider, iface);
   provider->deleteObject();
   ComponentInterfaceList list;
   EXPECT_EQ(cache.enumerate(&list), 0u);
   EXPECT_TRUE(list.empty());
   // The interface is separate from its provider's lifetime here, so the test frees it.
   delete iface;
}

TEST_F(ComponentInterfaces, RegisterCachedInterfaceClimbsTheOwnerChain)
{
   SimComponent* top = mObjects.add(new SimComponent);
   SimComponent* middle = mObjects.add(new SimComponent);
   SimComponent* bottom = mObjects.add(new SimComponent);
   // The chain is built with setOwner directly, without addComponent, as publishing follows the
   // owner links from bottom to middle to top.
   middle->setOwner(top);
   bottom->setOwner(middle);
   ComponentInterface iface;
   EXPECT_FALSE(iface.isValid());
   EXPECT_TRUE(bottom->registerCachedInterface("kind", "name", bottom, &iface));
   EXPECT_TRUE(iface.isValid());
   // The owner stays the component that was passed in, although the caches of middle and top take
   // the entry too.
   EXPECT_EQ(iface.getOwner(), bottom);
   for (SimComponent* component : {top, middle, bottom})
   {
      ComponentInterfaceList list;
      EXPECT_TRUE(component->getInterfaces(&list, "kind", "name"));
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0], &iface);
   }
   // A duplicate is refused where it is published first.
   ComponentInterface again;
   EXPECT_FALSE(middle->registerCachedInterface("kind", "name", bottom, &again));
   EXPECT_FALSE(again.isValid());

   // An owner loop ends at the first cache that holds the entry already.
   top->setOwner(bottom);
   ComponentInterface looped;
   EXPECT_FALSE(top->registerCachedInterface("loop", "x", top, &looped));
   // Opens the loop again before the fixture deletes the components.
   top->clearOwner();
}
