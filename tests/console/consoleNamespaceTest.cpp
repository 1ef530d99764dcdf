// Tests of namespaces and calls: the lookup cache, class links, packages with parent calls,
// argument-count checks, result kinds, calls on objects, other threads and evaluation.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "console/consoleConstructor.h"
#include "console/consoleDictionary.h"
#include "console/consoleHooks.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "sim/simObject.h"

using namespace ConsoleTest;

namespace
{
class ConsoleNamespaces : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::cls();
      mSavedScriptHooks = Con::scriptHooks();
      mSavedMainThreadCall = Con::mainThreadCall();
   }
   void TearDown() override
   {
      while (Namespace::getActivePackagesCount())
         Namespace::deactivatePackage(Namespace::getActivePackage(0));
      Con::setObjectHooks(Con::ObjectHooks());
      Con::setScriptHooks(mSavedScriptHooks);
      Con::setMainThreadCall(mSavedMainThreadCall);
   }

   Con::ScriptHooks mSavedScriptHooks;
   Con::MainThreadCall mSavedMainThreadCall = nullptr;
};

StringTableEntry intern(const char* text)
{
   return StringTable::insert(text);
}

// Runs the definition a script's Parent:: call would reach from the running global function.
const char* callParent(S32 argc, const char** argv)
{
   Namespace::Entry* running = Namespace::global()->lookup(intern(argv[0]));
   Namespace* parent = running->mNamespace->mParent;
   Namespace::Entry* entry = parent ? parent->lookup(intern(argv[0])) : nullptr;
   return entry ? entry->execute(argc, argv, &gEvalState) : "";
}

std::string gPackageResult;
const char* packagedVersion(SimObject*, S32 argc, const char** argv)
{
   gPackageResult = std::string("package+") + callParent(argc, argv);
   return gPackageResult.c_str();
}
} // namespace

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
ConsoleFunction(resultNull, const char*, 1, 1, "()")
{
   return nullptr;
}
ConsoleFunction(twoOrMore, S32, 2, 0, "(a, ...)")
{
   return argc;
}

namespace
{
SimObject* gLastObject = nullptr;
std::string gLastArgs;
} // namespace

ConsoleNamespaceFunction(TestClass, record, S32, 2, 4, "(a, b)")
{
   gLastObject = object;
   gLastArgs.clear();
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
      object->setSuperClassNamespace("TestClass");
      object->linkNamespaces();
   }
   return object;
}
SimObject* fakeObject()
{
   static SimObject* object = makeObject(true);
   return object;
}
SimObject* objectWithoutNamespace()
{
   static SimObject* object = makeObject(false);
   return object;
}
int gForwarded = 0;
bool fakeForward(SimObject*, S32, const char**)
{
   gForwarded++;
   return true;
}

void installFakeObjects()
{
   Con::ObjectHooks hooks;
   hooks.forwardToComponents = fakeForward;
   Con::setObjectHooks(hooks);
}
} // namespace

TEST_F(ConsoleNamespaces, AnEmptyNamespaceHasACacheOfOne)
{
   Namespace* ns = Namespace::find(intern("EmptyLonely"));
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
   child->addCommand(intern("beta"), [](SimObject*, S32, const char**) { return "child"; }, "", 0, 0);
   for (const char* name : names)
      EXPECT_EQ(child->lookup(intern(name)), child->lookupRecursive(intern(name))) << name;
   EXPECT_EQ(child->mHashSize, 7u); // four visible entries: 4 + 2 + 1
   EXPECT_EQ(child->lookup(intern("beta"))->mNamespace, child);

   Vector<Namespace::Entry*> list;
   child->getEntryList(&list);
   ASSERT_EQ(list.size(), 4u);
   EXPECT_STREQ(list[0]->mFunctionName, "alpha");
   EXPECT_STREQ(list[3]->mFunctionName, "gamma");

   // A namespace without entries shares its parent's cache.
   Namespace* grandChild = Namespace::find(intern("CacheGrandChild"));
   ASSERT_TRUE(grandChild->classLinkTo(child));
   EXPECT_EQ(grandChild->lookup(intern("alpha")), parent->lookup(intern("alpha")));
   EXPECT_EQ(grandChild->mHashTable, child->mHashTable);
}

TEST_F(ConsoleNamespaces, ClassLinksCountAndRefuseAnotherParent)
{
   Namespace* child = Namespace::find(intern("LinkChild"));
   Namespace* parent = Namespace::find(intern("LinkParent"));
   Namespace* other = Namespace::find(intern("LinkOther"));
   EXPECT_TRUE(child->classLinkTo(parent));
   EXPECT_TRUE(Con::linkNamespaces("LinkParent", "LinkChild"));
   EXPECT_EQ(child->mRefCountToParent, 2);

   Capture capture;
   EXPECT_FALSE(child->classLinkTo(other));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "Error: cannot change namespace parent linkage of LinkChild from LinkParent to LinkOther."));
   EXPECT_FALSE(child->unlinkClass(other));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "Namespace::unlinkClass - cannot unlink namespace parent linkage for LinkChild for "
                                "LinkParent."));

   EXPECT_TRUE(child->unlinkClass(parent));
   EXPECT_EQ(child->mParent, parent);
   EXPECT_TRUE(Con::unlinkNamespaces("LinkParent", "LinkChild"));
   EXPECT_EQ(child->mParent, nullptr);
   EXPECT_TRUE(child->classLinkTo(other));
}

TEST_F(ConsoleNamespaces, PackageOverridesReachTheParentAndComeOff)
{
   StringTableEntry package = intern("TestPkg");
   Namespace::unlinkPackages();
   Namespace::find(nullptr, package)->addCommand(intern("pkgTarget"), packagedVersion, "()", 1, 1);
   Namespace::relinkPackages();
   EXPECT_TRUE(Namespace::isPackage(package));
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "original");

   EXPECT_STREQ(Con::executef(2, "activatePackage", "TestPkg"), "");
   EXPECT_EQ(Namespace::getActivePackagesCount(), 1u);
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "package+original");
   EXPECT_EQ(Namespace::global()->lookup(intern("pkgTarget"))->mPackage, package);

   Con::executef(2, "deactivatePackage", "TestPkg");
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   EXPECT_STREQ(Con::executef(1, "pkgTarget"), "original");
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
   Namespace::activatePackage(intern("Second"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 3u);
   Namespace::deactivatePackage(intern("First"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   Namespace::deactivatePackage(intern("Second")); // not active: nothing happens
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
}

TEST_F(ConsoleNamespaces, AtMost512PackagesAreActive)
{
   char name[32];
   for (U32 i = 0; i < Namespace::MaxActivePackages; i++)
   {
      std::snprintf(name, sizeof(name), "Limit%u", i);
      Namespace::activatePackage(intern(name));
   }
   EXPECT_EQ(Namespace::getActivePackagesCount(), 512u);
   Capture capture;
   Namespace::activatePackage(intern("OneTooMany"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 512u);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal,
                                "ActivatePackage(OneTooMany) failed - Max package limit reached: 512"));
}

TEST_F(ConsoleNamespaces, WrongArgumentCountsAreRefusedWithBothMessages)
{
   installFakeObjects();
   Capture capture;
   const char* argv[] = {"needsThree", ""};
   EXPECT_STREQ(Con::execute(fakeObject(), 2, argv), "");
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text, "TestClass::needsThree - wrong number of arguments.");
   EXPECT_EQ(capture.messages[1].text, "usage: (a, b)");
   for (const ConsoleLogEntry& entry : logEntries())
   {
      EXPECT_EQ(entry.mLevel, U32(ConsoleLogEntry::Warning));
      EXPECT_EQ(entry.mType, U32(ConsoleLogEntry::Script));
   }

   capture.messages.clear();
   EXPECT_STREQ(Con::executef(2, "resultInt", "extra"), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "::resultInt - wrong number of arguments."));
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "usage: ()"));
}

TEST_F(ConsoleNamespaces, NoMaximumAcceptsAnyCountFromTheMinimum)
{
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
   EXPECT_EQ(logEntries().back().mType, U32(ConsoleLogEntry::Script));
   EXPECT_FALSE(Con::isFunction("noSuchFunction"));
   EXPECT_TRUE(Con::isFunction("RESULTINT"));
}

TEST_F(ConsoleNamespaces, ExecutefOnAnObjectPassesItsId)
{
   installFakeObjects();
   gForwarded = 0;
   EXPECT_STREQ(Con::executef(fakeObject(), 3, "record", "a", "b"), "4");
   EXPECT_EQ(gLastArgs, "record|1234|a|b");
   EXPECT_EQ(gLastObject, fakeObject());
   EXPECT_EQ(gForwarded, 1);
   EXPECT_EQ(gEvalState.thisObject, nullptr);

   // A method the namespace lacks is skipped without a message.
   Capture capture;
   EXPECT_STREQ(Con::executef(fakeObject(), 1, "onNothing"), "");
   EXPECT_TRUE(capture.messages.empty());

   const char* argv[] = {"record", "keep", "x"};
   EXPECT_STREQ(Con::execute(fakeObject(), 3, argv, true), "3");
   EXPECT_STREQ(argv[1], "keep");
   EXPECT_EQ(gForwarded, 2);
}

TEST_F(ConsoleNamespaces, AnObjectWithoutNamespaceIsReported)
{
   installFakeObjects();
   Capture capture;
   EXPECT_STREQ(Con::executef(objectWithoutNamespace(), 1, "record"), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning, "Con::execute - 1234 has no namespace: record"));
}

TEST_F(ConsoleNamespaces, GroupMarkersAreNamedAndRefuseCalls)
{
   Namespace* ns = Namespace::find(intern("MarkerSpace"));
   ns->markGroup("Tools", "Tool functions.");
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
   EXPECT_STREQ(list[0]->execute(1, argv, &gEvalState), "");
   EXPECT_EQ(capture.messages.size(), 2u);
}

namespace
{
int gAddedRefs = 0;
int gReleasedRefs = 0;
U32 gRanOffset = 0;
const char* fakeCall(CodeBlock*, U32 offset, StringTableEntry, Namespace*, S32, const char**, StringTableEntry)
{
   gRanOffset = offset;
   return "ran";
}

std::string gEvaluated;
bool gNewFrame = false;
const char* fakeEvaluate(const char* text, StringTableEntry fileName, bool newFrame)
{
   gEvaluated = std::string(text) + "@" + (fileName ? fileName : "none");
   gNewFrame = newFrame;
   return "evaluated";
}

void installFakeInterpreter()
{
   Con::ScriptHooks hooks = Con::scriptHooks();
   hooks.callFunction = fakeCall;
   hooks.addCodeReference = [](CodeBlock*) { gAddedRefs++; };
   hooks.releaseCodeReference = [](CodeBlock*) { gReleasedRefs++; };
   hooks.evaluate = fakeEvaluate;
   Con::setScriptHooks(hooks);
}
} // namespace

TEST_F(ConsoleNamespaces, ScriptFunctionsHoldTheirCodeAndRunThroughTheInterpreter)
{
   installFakeInterpreter();
   CodeBlock* code = reinterpret_cast<CodeBlock*>(&gAddedRefs);
   Namespace* ns = Namespace::find(intern("ScriptSpace"));
   ns->addFunction(intern("scripted"), code, 12, "documented");
   ns->addFunction(intern("declared"), code, 0);
   EXPECT_EQ(gAddedRefs, 2);
   const char* argv[] = {"scripted"};
   EXPECT_STREQ(ns->lookup(intern("scripted"))->execute(1, argv, &gEvalState), "ran");
   EXPECT_EQ(gRanOffset, 12u);
   EXPECT_STREQ(ns->lookup(intern("declared"))->execute(1, argv, &gEvalState), "");

   // A later declaration replaces the entry in place and releases the old code.
   ns->addFunction(intern("scripted"), code, 20);
   EXPECT_EQ(gReleasedRefs, 1);
   ns->clearEntries();
   EXPECT_EQ(gReleasedRefs, 3);
   EXPECT_EQ(ns->lookup(intern("scripted"))->mType, Namespace::Entry::InvalidFunctionType);
}

TEST_F(ConsoleNamespaces, EvaluateGoesToTheInterpreter)
{
   Con::ScriptHooks withoutInterpreter = Con::scriptHooks();
   withoutInterpreter.evaluate = nullptr;
   Con::setScriptHooks(withoutInterpreter);
   Capture capture;
   EXPECT_STREQ(Con::evaluate("echo(1);"), "");
   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Error));

   installFakeInterpreter();
   capture.messages.clear();
   EXPECT_STREQ(Con::evaluate("x();", true), "evaluated");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Normal, "% x();"));
   EXPECT_EQ(gEvaluated, "x();@none");
   EXPECT_FALSE(gNewFrame);
   EXPECT_STREQ(Con::evaluate("y();", false, "file.cs"), "evaluated");
   EXPECT_EQ(gEvaluated, "y();@file.cs");
   EXPECT_TRUE(gNewFrame);
   EXPECT_STREQ(Con::evaluatef("z(%d);", 3), "evaluated");
   EXPECT_EQ(gEvaluated, "z(3);@none");
}

namespace
{
std::string gHandedOff;
const char* fakeHandOff(S32 argc, const char** argv)
{
   gHandedOff = std::string(argv[0]) + "/" + std::to_string(argc);
   return "handed";
}
} // namespace

TEST_F(ConsoleNamespaces, CallsFromOtherThreadsAreHandedToTheMainThread)
{
   Con::setMainThreadCall(nullptr);
   std::string withoutQueue;
   std::thread first([&] { withoutQueue = Con::executef(1, "resultInt"); });
   first.join();
   EXPECT_EQ(withoutQueue, "");

   Con::setMainThreadCall(fakeHandOff);
   std::string handed;
   bool mainThread = true;
   std::thread second([&] {
      mainThread = Con::isMainThread();
      handed = Con::executef(2, "resultInt", "x");
   });
   second.join();
   EXPECT_FALSE(mainThread);
   EXPECT_EQ(handed, "handed");
   EXPECT_EQ(gHandedOff, "resultInt/2");
}

TEST_F(ConsoleNamespaces, ExecutefRefusesTooManyArguments)
{
   Capture capture;
   EXPECT_STREQ(Con::executef(129, "resultInt"), "");
   EXPECT_EQ(capture.messages.size(), 1u);
}
