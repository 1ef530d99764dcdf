// Tests of namespaces and calls: the lookup cache, class links, packages with parent calls,
// argument-count checks, result kinds, calls on objects, other threads and evaluation.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/compiler/codeBlock.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "sim/simObject.h"

using namespace ConsoleTest;

namespace
{
// Checks how a function name leads to code and how that code is called. Functions registered at
// the top give calls known results, and helper objects carry method calls into TestClass.
// Namespaces stay for the life of the process, so tests use names of their own and mostly undo the
// links they make. The cache tests compare sequence numbers and tables before and after a link
// changes, since those show whether old lookups may still be used. Package tests change the global
// namespace itself, which is why active packages are taken off after each test.
class ConsoleNamespaces : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::cls();
   }
   void TearDown() override
   {
      // A package left active would go on replacing global functions in later tests. The count is
      // read again each time because taking off the first package also takes off those activated
      // after it.
      while (Namespace::getActivePackagesCount())
         Namespace::deactivatePackage(Namespace::getActivePackage(0));
   }
};

// Namespace calls take interned names, which ignore letter case here, so spelling a name
// differently still reaches the same function.
StringTableEntry intern(const char* text)
{
   return StringTable::insert(text);
}

// Runs the definition a script's Parent:: call would reach from the running global function.
const char* callParent(S32 argc, const char** argv)
{
   // Finds the definition now in force, whose namespace is that of the package. The parent of that
   // namespace holds what the package covers, and looking there instead of from the global
   // namespace keeps the function from calling itself. The name must belong to a running function,
   // as the entry is used unchecked.
   Namespace::Entry* running = Namespace::global()->lookup(intern(argv[0]));
   Namespace* parent = running->mNamespace->mParent;
   Namespace::Entry* entry = parent ? parent->lookup(intern(argv[0])) : nullptr;
   return entry ? entry->execute(argc, argv, &gEvalState) : "";
}

// Holds the text that packagedVersion returns by pointer. A local string would be destroyed before
// the caller could read it.
std::string gPackageResult;
const char* packagedVersion(SimObject*, S32 argc, const char** argv)
{
   gPackageResult = std::string("package+") + callParent(argc, argv);
   return gPackageResult.c_str();
}
} // namespace

// The two numbers are the least and greatest argument counts, and the function's own name counts
// as one, so this takes no arguments from a script.
ConsoleFunction(pkgTarget, const char*, 1, 1, "() The definition packages replace.")
{
   return "original";
}

ConsoleFunction(resultBool, bool, 1, 1, "()")
{
   return true;
}
ConsoleFunction(resultFloat, F64, 1, 1, "()")
{
   // 0.5 is exact in binary, so widening it to F64 adds no stray digits and the result prints as
   // "0.5".
   return 0.5f;
}
ConsoleFunction(resultInt, S32, 1, 1, "()")
{
   return -5;
}
ConsoleFunction(resultString, const char*, 1, 1, "()")
{
   return "text";
}
ConsoleFunction(resultVoid, void, 1, 1, "()")
{
}
// A null result must reach the caller as an empty text, which ResultKindsBecomeText checks.
ConsoleFunction(resultNull, const char*, 1, 1, "()")
{
   return nullptr;
}
// A maximum of 0 means no upper limit. The count returned includes the function's name, so a call
// with one argument gives 2.
ConsoleFunction(twoOrMore, S32, 2, 0, "(a, ...)")
{
   return argc;
}

namespace
{
// What the last call of record received, kept here so that a test can look at it once the call has
// returned.
SimObject* gLastObject = nullptr;
std::string gLastArgs;
} // namespace

// The limits of 2 to 4 count the method's name and the object's id, which leaves room for at most
// two script arguments.
ConsoleNamespaceFunction(TestClass, record, S32, 2, 4, "(a, b)")
{
   gLastObject = object;
   gLastArgs.clear();
   // Joins the arguments with bars, as in "record|1234|a|b", so one comparison checks their
   // number, order and content.
   for (S32 i = 0; i < argc; i++)
      gLastArgs += std::string(i ? "|" : "") + argv[i];
   return argc;
}

ConsoleNamespaceFunction(TestClass, needsThree, void, 3, 3, "(a, b)")
{
}

namespace
{
// An object with the id 1234, never registered; with a namespace its methods are looked up in
// TestClass (its superclass).
SimObject* makeObject(bool withNamespace)
{
   SimObject* object = new SimObject;
   object->setId(1234);
   if (withNamespace)
   {
      // Set before linking, because linkNamespaces builds the object's chain from the names it
      // holds at that moment.
      object->setSuperClassNamespace("TestClass");
      object->linkNamespaces();
   }
   return object;
}
SimObject* fakeObject()
{
   // Made at the first call, when the fixture has already started the console, and shared by the
   // tests after that. It is not deleted, so pointers kept to it, such as gLastObject, stay valid.
   static SimObject* object = makeObject(true);
   return object;
}
SimObject* objectWithoutNamespace()
{
   // The counterpart without links, used to reach the branch where an object has no namespace to
   // search.
   static SimObject* object = makeObject(false);
   return object;
}
} // namespace

TEST_F(ConsoleNamespaces, AnEmptyNamespaceHasACacheOfOne)
{
   Namespace* ns = Namespace::find(intern("EmptyLonely"));
   // This lookup has to come before the size is read, since looking something up is what builds
   // the cache. With no visible entries the size is 2 x 0 + 1 = 1.
   EXPECT_EQ(ns->lookup(intern("anything")), nullptr);
   EXPECT_EQ(ns->mHashSize, 1u);
}

TEST_F(ConsoleNamespaces, CacheAgreesWithTheRecursiveWalk)
{
   Namespace* parent = Namespace::find(intern("CacheParent"));
   Namespace* child = Namespace::find(intern("CacheChild"));
   ASSERT_TRUE(child->classLinkTo(parent));
   const char* names[] = {"alpha", "beta", "gamma", "delta"};
   for (const char* name : names)
      parent->addCommand(intern(name), [](SimObject*, S32, const char**) { return "parent"; }, "", 0, 0);
   // Covers the parent's beta. Five definitions exist but four names are visible from the child,
   // and the cache size depends on the visible ones.
   child->addCommand(intern("beta"), [](SimObject*, S32, const char**) { return "child"; }, "", 0, 0);
   // The recursive walk uses no cache, so it serves as the reference answer for each name.
   for (const char* name : names)
      EXPECT_EQ(child->lookup(intern(name)), child->lookupRecursive(intern(name))) << name;
   EXPECT_EQ(child->mHashSize, 9u); // four visible entries: 2 x 4 + 1
   EXPECT_EQ(child->lookup(intern("beta"))->mNamespace, child);

   Vector<Namespace::Entry*> list;
   child->getEntryList(&list);
   ASSERT_EQ(list.size(), 4u);
   // The list is sorted by name: alpha, beta, delta, gamma. That is why gamma stands last although
   // it was added third.
   EXPECT_STREQ(list[0]->mFunctionName, "alpha");
   EXPECT_STREQ(list[3]->mFunctionName, "gamma");

   // A namespace without entries shares its parent's cache.
   Namespace* grandChild = Namespace::find(intern("CacheGrandChild"));
   ASSERT_TRUE(grandChild->classLinkTo(child));
   EXPECT_EQ(grandChild->lookup(intern("alpha")), parent->lookup(intern("alpha")));
   // The same table, not an equal copy. Code that rebuilds or frees a cache has to allow for a
   // table that belongs to an ancestor.
   EXPECT_EQ(grandChild->mHashTable, child->mHashTable);
}

TEST_F(ConsoleNamespaces, ClassLinksCountAndRefuseAnotherParent)
{
   Namespace* child = Namespace::find(intern("LinkChild"));
   Namespace* parent = Namespace::find(intern("LinkParent"));
   Namespace* other = Namespace::find(intern("LinkOther"));
   EXPECT_TRUE(child->classLinkTo(parent));
   // Here the parent is named first, while classLinkTo is called on the child. It is the second
   // link between the same two, so the count becomes 2.
   EXPECT_TRUE(Con::linkNamespaces("LinkParent", "LinkChild"));
   EXPECT_EQ(child->mRefCountToParent, 2);

   Capture capture;
   // A namespace has one parent at a time. Linking to another while links remain is refused and
   // changes nothing, as is unlinking from a namespace that is not the parent.
   EXPECT_FALSE(child->classLinkTo(other));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "Error: cannot change namespace parent linkage of LinkChild from LinkParent to LinkOther."));
   EXPECT_FALSE(child->unlinkClass(other));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "Namespace::unlinkClass - cannot unlink namespace parent linkage for LinkChild for "
                                "LinkParent."));

   // Two links were made, so the first unlink just lowers the count and the parent stays. The
   // second clears it, and then a different parent is accepted.
   EXPECT_TRUE(child->unlinkClass(parent));
   EXPECT_EQ(child->mParent, parent);
   EXPECT_TRUE(Con::unlinkNamespaces("LinkParent", "LinkChild"));
   EXPECT_EQ(child->mParent, nullptr);
   EXPECT_TRUE(child->classLinkTo(other));
}

// Lookups are cached until a link changes: another link to the parent a namespace has, or the
// end of a link that others still hold, keeps every cached lookup; the first and last do not.
TEST_F(ConsoleNamespaces, OnlyLinksThatChangeAParentDropTheCachedLookups)
{
   Namespace* child = Namespace::find(intern("CacheLinkChild"));
   Namespace* parent = Namespace::find(intern("CacheLinkParent"));
   // The sequence number stands for the state of the cached lookups: while it is unchanged, an
   // answer found earlier may still be used.
   U32 before = child->getCacheSequence();
   ASSERT_TRUE(child->classLinkTo(parent));
   U32 linked = child->getCacheSequence();
   EXPECT_NE(linked, before);
   ASSERT_TRUE(child->classLinkTo(parent));
   ASSERT_TRUE(child->unlinkClass(parent));
   EXPECT_EQ(child->getCacheSequence(), linked);
   EXPECT_EQ(child->mParent, parent);
   ASSERT_TRUE(child->unlinkClass(parent));
   EXPECT_NE(child->getCacheSequence(), linked);
   EXPECT_EQ(child->mParent, nullptr);
}

// A namespace with nothing under it changes only its own lookups when it is linked or unlinked;
// one with a namespace under it changes every lookup, and each namespace's answers follow.
TEST_F(ConsoleNamespaces, ALinkDropsTheCachesItCanChange)
{
   Namespace* top = Namespace::find(intern("ScopeLinkTop"));
   Namespace* middle = Namespace::find(intern("ScopeLinkMiddle"));
   Namespace* leaf = Namespace::find(intern("ScopeLinkLeaf"));
   Namespace* other = Namespace::find(intern("ScopeLinkOther"));
   // The function is there to be found or missed and is not run, so any callback with the right
   // signature would serve.
   top->addCommand(intern("scopeLinkProbe"), packagedVersion, "()", 1, 1);
   // Gives the unrelated namespace a cache, so that the sequence compared below belongs to one in
   // use.
   other->lookup(intern("scopeLinkProbe"));
   U32 otherBefore = other->getCacheSequence();
   U32 topBefore = top->getCacheSequence();

   ASSERT_TRUE(leaf->classLinkTo(middle));
   EXPECT_EQ(leaf->lookup(intern("scopeLinkProbe")), nullptr);
   // The leaf has nothing under it, so its link can change no answers but its own, and the other
   // namespaces keep their caches.
   EXPECT_EQ(other->getCacheSequence(), otherBefore);
   EXPECT_EQ(top->getCacheSequence(), topBefore);

   // The middle namespace has the leaf under it: its link reaches the leaf's lookups too.
   U32 leafBefore = leaf->getCacheSequence();
   ASSERT_TRUE(middle->classLinkTo(top));
   EXPECT_NE(leaf->getCacheSequence(), leafBefore);
   // The unrelated namespace is renewed too, though its answers did not change: a link above
   // another namespace drops the caches everywhere instead of picking out those below it.
   EXPECT_NE(other->getCacheSequence(), otherBefore);
   EXPECT_NE(leaf->lookup(intern("scopeLinkProbe")), nullptr);

   // The leaf's unlink leaves the middle's answers and sequence as they were.
   U32 middleLinked = middle->getCacheSequence();
   ASSERT_TRUE(leaf->unlinkClass(middle));
   EXPECT_EQ(leaf->lookup(intern("scopeLinkProbe")), nullptr);
   EXPECT_NE(middle->lookup(intern("scopeLinkProbe")), nullptr);
   EXPECT_EQ(middle->getCacheSequence(), middleLinked);
   ASSERT_TRUE(leaf->classLinkTo(top));
   EXPECT_NE(leaf->lookup(intern("scopeLinkProbe")), nullptr);
   ASSERT_TRUE(leaf->unlinkClass(top));
   ASSERT_TRUE(middle->unlinkClass(top));
   EXPECT_EQ(middle->lookup(intern("scopeLinkProbe")), nullptr);
}

// A namespace linked again alone under the parent it left keeps the caches made before it left
// while nothing it sees changed meanwhile; any change it would see makes it look up afresh.
TEST_F(ConsoleNamespaces, ARelinkUnderTheSameParentKeepsTheLookupsOnlyWhileNothingChanged)
{
   Namespace* top = Namespace::find(intern("RelinkTop"));
   Namespace* parent = Namespace::find(intern("RelinkParent"));
   Namespace* other = Namespace::find(intern("RelinkOther"));
   Namespace* child = Namespace::find(intern("RelinkChild"));
   // Names the namespace whose definition a lookup reaches, so a failure shows where a wrong
   // answer came from. "none" stands for a lookup that found nothing.
   const auto answer = [](Namespace* ns, const char* name) {
      Namespace::Entry* entry = ns->lookup(intern(name));
      return entry ? entry->mNamespace->mName : "none";
   };
   const auto add = [](Namespace* ns, const char* name) {
      ns->addCommand(intern(name), [](SimObject*, S32, const char**) { return ""; }, "", 0, 0);
   };
   add(child, "relinkOwn");
   add(parent, "relinkFromParent");
   add(top, "relinkFromTop");
   add(other, "relinkFromOther");
   ASSERT_TRUE(parent->classLinkTo(top));

   ASSERT_TRUE(child->classLinkTo(parent));
   EXPECT_STREQ(answer(child, "relinkFromTop"), "RelinkTop");
   // The number to come back to: after leaving and returning under the same parent with nothing
   // changed, the child must show this sequence again, not a new one, and the same table.
   const U32 linked = child->getCacheSequence();
   Namespace::Entry** table = child->mHashTable;
   ASSERT_TRUE(child->unlinkClass(parent));
   EXPECT_NE(child->getCacheSequence(), linked);
   ASSERT_TRUE(child->classLinkTo(parent));
   EXPECT_EQ(child->getCacheSequence(), linked);
   EXPECT_STREQ(answer(child, "relinkFromParent"), "RelinkParent");
   EXPECT_EQ(child->mHashTable, table);

   // Looked up while unlinked: the parent's entries are gone, and back once it is linked again.
   ASSERT_TRUE(child->unlinkClass(parent));
   EXPECT_STREQ(answer(child, "relinkFromParent"), "none");
   ASSERT_TRUE(child->classLinkTo(parent));
   EXPECT_STREQ(answer(child, "relinkFromParent"), "RelinkParent");

   // One change made above the child while it is unlinked. The asked name is one whose answer the
   // change affects, so a child that wrongly took back its old cache would give something other
   // than the expected owner.
   struct Change
   {
      const char* what;
      void (*change)(Namespace* top, Namespace* parent, Namespace* other);
      void (*undo)(Namespace* top, Namespace* parent, Namespace* other);
      const char* asked;
      const char* expected;
   };
   const Change changes[] = {
      {"the parent moved under another namespace",
       [](Namespace* t, Namespace* p, Namespace* o) { p->unlinkClass(t), p->classLinkTo(o); },
       [](Namespace* t, Namespace* p, Namespace* o) { p->unlinkClass(o), p->classLinkTo(t); }, "relinkFromOther",
       "RelinkOther"},
      {"the parent left its own parent",
       [](Namespace* t, Namespace* p, Namespace*) { p->unlinkClass(t); },
       [](Namespace* t, Namespace* p, Namespace*) { p->classLinkTo(t); }, "relinkFromTop", "none"},
      {"a function came to the parent's parent",
       [](Namespace* t, Namespace*, Namespace*) {
          // Nothing undoes this, as its empty partner shows: the function stays in the top
          // namespace. It is the last change, so no other case runs after it.
          t->addCommand(intern("relinkLate"), [](SimObject*, S32, const char**) { return ""; }, "", 0, 0);
       },
       [](Namespace*, Namespace*, Namespace*) {}, "relinkLate", "RelinkTop"},
   };
   for (const Change& change : changes)
   {
      // The change is made while the child is away, so nothing can reach the child's cache through
      // a link. It has to find out about the change when it comes back.
      ASSERT_TRUE(child->unlinkClass(parent));
      change.change(top, parent, other);
      ASSERT_TRUE(child->classLinkTo(parent));
      EXPECT_STREQ(answer(child, change.asked), change.expected) << change.what;
      // Compares the answer with a walk that uses no cache, which also covers the case where the
      // right result is that nothing is found.
      EXPECT_EQ(child->lookup(intern(change.asked)), child->lookupRecursive(intern(change.asked))) << change.what;
      ASSERT_TRUE(child->unlinkClass(parent));
      change.undo(top, parent, other);
      ASSERT_TRUE(child->classLinkTo(parent));
   }

   // Under another parent the lookups are that parent's.
   ASSERT_TRUE(child->unlinkClass(parent));
   ASSERT_TRUE(child->classLinkTo(other));
   // Three answers after moving to a different parent: the new parent's function is found, the old
   // parent's is gone, and the child's own is unaffected by the move.
   EXPECT_STREQ(answer(child, "relinkFromOther"), "RelinkOther");
   EXPECT_STREQ(answer(child, "relinkFromParent"), "none");
   EXPECT_STREQ(answer(child, "relinkOwn"), "RelinkChild");
   ASSERT_TRUE(child->unlinkClass(other));
   ASSERT_TRUE(parent->unlinkClass(top));
}

TEST_F(ConsoleNamespaces, PackageOverridesReachTheParentAndComeOff)
{
   StringTableEntry package = intern("TestPkg");
   // The package's function is added while packages are off the global namespace, and the relink
   // afterwards puts back those that were active. The two calls belong together.
   Namespace::unlinkPackages();
   Namespace::find(nullptr, package)->addCommand(intern("pkgTarget"), packagedVersion, "()", 1, 1);
   Namespace::relinkPackages();
   EXPECT_TRUE(Namespace::isPackage(package));
   // The package now exists but is not active, so the global function still runs its original
   // definition.
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "original");

   EXPECT_STREQ(Con::executef(2, "activatePackage", "TestPkg"), "");
   EXPECT_EQ(Namespace::getActivePackagesCount(), 1u);
   // The packaged definition runs first and calls the one it covers through callParent, so the
   // text shows both in order.
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "package+original");
   EXPECT_EQ(Namespace::global()->lookup(intern("pkgTarget"))->mPackage, package);

   Con::executef(2, "deactivatePackage", "TestPkg");
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "original");
   // Deactivating takes the package out of use but does not remove it, so it still counts as a
   // package and could be activated again.
   EXPECT_STREQ(Con::executef(2, "isPackage", "TestPkg"), "1");
   EXPECT_STREQ(Con::executef(2, "isPackage", "NoSuchPkg"), "0");
}

TEST_F(ConsoleNamespaces, UnlinkAndRelinkKeepThePackageOrder)
{
   for (const char* name : {"OrderA", "OrderB"})
   {
      Namespace::activatePackage(intern(name));
   }
   Namespace::unlinkPackages();
   // Unlinking empties the active list, yet the names and their order are remembered for the
   // relink. The order matters because it decides which package's definition is reached first.
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   Namespace::relinkPackages();
   ASSERT_EQ(Namespace::getActivePackagesCount(), 2u);
   EXPECT_STREQ(Namespace::getActivePackage(0), "OrderA");
   EXPECT_STREQ(Namespace::getActivePackage(1), "OrderB");
}

TEST_F(ConsoleNamespaces, DeactivatingTheFirstOfThreeLeavesNone)
{
   for (const char* name : {"First", "Second", "Third"})
      Namespace::activatePackage(intern(name));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 3u);
   // Activating a package that is already active neither adds it twice nor moves it, so the count
   // stays at 3.
   Namespace::activatePackage(intern("Second"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 3u);
   // Packages form a stack: taking one off also takes off those activated after it, here Second
   // and Third.
   Namespace::deactivatePackage(intern("First"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   Namespace::deactivatePackage(intern("Second")); // not active: nothing happens
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
}

TEST_F(ConsoleNamespaces, AtMost512PackagesAreActive)
{
   char name[32];
   // Fills the list to its limit using the constant, while the check below spells out 512, so a
   // change of the constant is noticed.
   for (U32 i = 0; i < Namespace::MaxActivePackages; i++)
   {
      std::snprintf(name, sizeof(name), "Limit%u", i);
      Namespace::activatePackage(intern(name));
   }
   EXPECT_EQ(Namespace::getActivePackagesCount(), 512u);
   Capture capture;
   // One package too many is refused with a message and the list is left as it was. Because the
   // test ends with a full list, the teardown has 512 packages to take off.
   Namespace::activatePackage(intern("OneTooMany"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 512u);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal,
                                "ActivatePackage(OneTooMany) failed - Max package limit reached: 512"));
}

TEST_F(ConsoleNamespaces, WrongArgumentCountsAreRefusedWithBothMessages)
{
   Capture capture;
   // The second place is left for the object's id, which the call fills in. That makes two
   // arguments where three are needed, so the method does not run and the result is empty.
   const char* argv[] = {"needsThree", ""};
   EXPECT_STREQ(Con::execute(fakeObject(), 2, argv), "");
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text, "TestClass::needsThree - wrong number of arguments.");
   EXPECT_EQ(capture.messages[1].text, "usage: (a, b)");
   // The setup cleared the log, so these entries come from this test alone, and both lines must
   // carry the same level and type.
   for (const ConsoleLogEntry& entry : logEntries())
   {
      EXPECT_EQ(entry.mLevel, U32(ConsoleLogEntry::Warning));
      EXPECT_EQ(entry.mType, U32(ConsoleLogEntry::Script));
   }

   capture.messages.clear();
   // Checks the upper limit with a global function. Its namespace has no name, so the message
   // starts with the bare colons.
   EXPECT_STREQ(Con::executef(2, "resultInt", "extra"), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "::resultInt - wrong number of arguments."));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "usage: ()"));
}

TEST_F(ConsoleNamespaces, NoMaximumAcceptsAnyCountFromTheMinimum)
{
   // The name alone makes one argument, below the minimum of 2, so the function is refused and
   // returns an empty text rather than "1".
   EXPECT_STREQ(Con::executef(1, "twoOrMore"), "");
   EXPECT_STREQ(Con::executef(2, "twoOrMore", "a"), "2");
   EXPECT_STREQ(Con::executef(6, "twoOrMore", "a", "b", "c", "d", "e"), "6");
}

TEST_F(ConsoleNamespaces, ResultKindsBecomeText)
{
   struct Case
   {
      const char* function;
      const char* expected;
   };
   const Case cases[] = {
      {"resultBool", "1"}, {"resultFloat", "0.5"}, {"resultInt", "-5"},
      {"resultString", "text"}, {"resultVoid", ""}, {"resultNull", ""},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Con::executef(1, c.function), c.expected) << c.function;
}

TEST_F(ConsoleNamespaces, UnknownCommandsWarn)
{
   Capture capture;
   EXPECT_STREQ(Con::executef(1, "noSuchFunction"), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "noSuchFunction: Unknown command."));
   // Logged as a script message, since calling an unknown function is a mistake in a script and
   // not in the engine.
   EXPECT_EQ(logEntries().back().mType, U32(ConsoleLogEntry::Script));
   EXPECT_FALSE(Con::isFunction("noSuchFunction"));
   EXPECT_TRUE(Con::isFunction("RESULTINT"));
}

TEST_F(ConsoleNamespaces, ExecutefOnAnObjectPassesItsId)
{
   // Three arguments are passed but the method sees four, because the object's id is inserted
   // after the name. The result "4" is the count the method received.
   EXPECT_STREQ(Con::executef(fakeObject(), 3, "record", "a", "b"), "4");
   EXPECT_EQ(gLastArgs, "record|1234|a|b");
   EXPECT_EQ(gLastObject, fakeObject());
   // The object is current just for the length of the call; left in place, it would show up in
   // code that runs later without one.
   EXPECT_EQ(gEvalState.thisObject, nullptr);

   // A method the namespace lacks is skipped without a message.
   Capture capture;
   EXPECT_STREQ(Con::executef(fakeObject(), 1, "onNothing"), "");
   EXPECT_TRUE(capture.messages.empty());

   // Unlike executef, execute inserts nothing: the caller leaves the second place free and the id
   // is written there for the call. The count therefore stays 3, and the caller's own text must be
   // back in the array afterwards.
   const char* argv[] = {"record", "keep", "x"};
   EXPECT_STREQ(Con::execute(fakeObject(), 3, argv, true), "3");
   EXPECT_STREQ(argv[1], "keep");
}

TEST_F(ConsoleNamespaces, AnObjectWithoutNamespaceIsReported)
{
   Capture capture;
   // The object has no name, so the message identifies it by its id, 1234.
   EXPECT_STREQ(Con::executef(objectWithoutNamespace(), 1, "record"), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "Con::execute - 1234 has no namespace: record"));
}

TEST_F(ConsoleNamespaces, GroupMarkersAreNamedAndRefuseCalls)
{
   Namespace* ns = Namespace::find(intern("MarkerSpace"));
   ns->markGroup("Tools", "Tool functions.");
   // A second marker of the same name gets an entry of its own under a generated name, starting
   // with "Tools_". Given no usage text, it takes that of the first, so both show "Tool
   // functions."
   ns->markGroup("Tools", nullptr);
   Vector<Namespace::Entry*> list;
   ns->getEntryList(&list);
   ASSERT_EQ(list.size(), 2u);
   for (Namespace::Entry* entry : list)
   {
      EXPECT_EQ(std::string(entry->mFunctionName).rfind("Tools_", 0), 0u);
      EXPECT_STREQ(entry->mUsage, "Tool functions.");
      EXPECT_EQ(entry->mType, Namespace::Entry::GroupMarker);
      EXPECT_STREQ(entry->cb.mGroupName, "Tools");
   }
   EXPECT_NE(list[0]->mFunctionName, list[1]->mFunctionName);

   Capture capture;
   const char* argv[] = {list[0]->mFunctionName};
   // A marker sits among the functions but has no code to run, so a call gives an empty text and
   // two messages.
   EXPECT_STREQ(list[0]->execute(1, argv, &gEvalState), "");
   EXPECT_EQ(capture.messages.size(), 2u);
}

namespace
{
} // namespace

TEST_F(ConsoleNamespaces, ScriptFunctionsHoldTheirCodeAndRunThroughTheInterpreter)
{
   const StringTableEntry firstFile = StringTable::insert("scriptSpaceFirst.cs", true);
   const StringTableEntry secondFile = StringTable::insert("scriptSpaceSecond.cs", true);
   Con::evaluate("function ScriptSpace::scripted() { return \"ran\"; }", false, firstFile);
   Namespace* ns = Namespace::find(intern("ScriptSpace"));
   Namespace::Entry* entry = ns->lookup(intern("scripted"));
   ASSERT_NE(entry, nullptr);
   // After its run the block is held by the function's entry alone.
   ASSERT_EQ(CodeBlock::find(firstFile), entry->mCode);
   // The evaluation's own hold on the block ended with its run. One remaining reference means that
   // replacing or clearing the function frees the code, which the checks further down rely on.
   EXPECT_EQ(entry->mCode->refCount, 1);
   const char* argv[] = {"scripted"};
   EXPECT_STREQ(entry->execute(1, argv, &gEvalState), "ran");
   // A function declared without a body runs nothing.
   ns->addFunction(intern("declared"), nullptr, 0);
   EXPECT_STREQ(ns->lookup(intern("declared"))->execute(1, argv, &gEvalState), "");

   // A later declaration replaces the entry in place and releases the old code.
   Con::evaluate("function ScriptSpace::scripted() { return \"again\"; }", false, secondFile);
   // The entry keeps its address, so a pointer found before the second declaration runs the new
   // code, and the first file's block has no holder left.
   EXPECT_EQ(ns->lookup(intern("scripted")), entry);
   EXPECT_EQ(CodeBlock::find(firstFile), nullptr);
   EXPECT_STREQ(entry->execute(1, argv, &gEvalState), "again");
   // Clearing releases the code but leaves the entry in the namespace, marked as no valid
   // function. A lookup that finds an entry therefore does not prove that it can be run.
   ns->clearEntries();
   EXPECT_EQ(CodeBlock::find(secondFile), nullptr);
   EXPECT_EQ(ns->lookup(intern("scripted"))->mType, Namespace::Entry::InvalidFunctionType);
}

TEST_F(ConsoleNamespaces, EvaluateRunsTextInTheInnermostFrameOrFromAFileInItsOwn)
{
   Capture capture;
   // The second argument asks for an echo, which prints the text behind the console's prompt
   // before it runs.
   EXPECT_STREQ(Con::evaluate("return 1 + 2;", true), "3");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "% return 1 + 2;"));
   // Gives the evaluated texts a frame in which %inFrame can live from one call to the next.
   // Naming a file makes the text run in a new frame, where the same variable is unset and reads
   // empty.
   gEvalState.pushFrame(intern("evaluateFrame"), nullptr);
   Con::evaluate("%inFrame = 7;");
   EXPECT_STREQ(Con::evaluate("return %inFrame;"), "7");
   EXPECT_STREQ(Con::evaluate("return %inFrame;", false, "evaluateFrame.cs"), "");
   gEvalState.popFrame();
   EXPECT_STREQ(Con::evaluatef("return %d * 2;", 3), "6");
}

TEST_F(ConsoleNamespaces, CallsFromOtherThreadsNeedTheObjectModelRunning)
{
   // The hand-over itself is tested with the event queue; without a running object model the
   // call is dropped with an error.
   Capture capture;
   // Both start with values the thread must change, so a thread that did not get that far could
   // not pass the checks below.
   std::string result = "unset";
   bool mainThread = true;
   std::thread other([&] {
      mainThread = Con::isMainThread();
      result = Con::executef(1, "resultInt");
   });
   // The thread writes to locals of this function without a lock. They may be read, and may go out
   // of scope, once the join has returned.
   other.join();
   EXPECT_FALSE(mainThread);
   EXPECT_EQ(result, "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "resultInt: the object model is not running; the call from another thread is dropped."));
}

TEST_F(ConsoleNamespaces, ExecutefRefusesTooManyArguments)
{
   Capture capture;
   // The count claims 129 arguments but one is passed. The call has to be refused on the count
   // alone, because reading arguments that were not passed is undefined.
   EXPECT_STREQ(Con::executef(129, "resultInt"), "");
   EXPECT_EQ(capture.messages.size(), 1u);
}
