// The engine's built-in unit tests: a test is a class derived from UnitTesting::UnitTest with
// one run operation, registered under a path-like name ("Types/Vector") by a static
// TestRegistration record; unitTest_runTests runs every test whose name starts with a prefix.
//
// Writing a test, in any source file of the engine:
//
//    #include "unit/test.h"
//
//    CreateUnitTest(TestVectorAllocate, "Types/Vector")
//    {
//       void run() override
//       {
//          test(1 + 1 == 2, "Addition is broken!"); // counts a sub-test, reports a failure
//       }
//    };
//
// CreateUnitTest declares the class (a struct deriving from UnitTesting::UnitTest, so its
// members are public) and its registration record; the body after it is the class body,
// closed with "};". Class names must be unique across the engine. A fresh object
// is made for every run, so a test may keep state in members. Names are matched against the
// prefix ignoring case.
#pragma once

#include "platform/types.h"

namespace UnitTesting
{
class UnitTest
{
public:
   UnitTest() = default;
   virtual ~UnitTest() = default;
   UnitTest(const UnitTest&) = delete;
   UnitTest& operator=(const UnitTest&) = delete;

   virtual void run() = 0;

   // Counts one sub-test; a false condition is reported through fail. Returns the condition.
   bool test(bool condition, const char* message);
   // Prints "** Failed: <message>" and counts a failure.
   void fail(const char* message);
   // Prints "** Warning: <message>" and counts a warning.
   void warn(const char* message);

   U32 getSubTestCount() const { return mSubCount; }
   U32 getFailureCount() const { return mFailureCount; }
   U32 getWarningCount() const { return mWarningCount; }

private:
   U32 mSubCount = 0;
   U32 mFailureCount = 0;
   U32 mWarningCount = 0;
};

// One registered test: the name and a way to make a fresh test object. Registries form one
// list, the newest registration first.
class TestRegistry
{
public:
   explicit TestRegistry(const char* name);
   virtual ~TestRegistry() = default;
   TestRegistry(const TestRegistry&) = delete;
   TestRegistry& operator=(const TestRegistry&) = delete;

   // A new test object owned by the caller.
   virtual UnitTest* newTest() const = 0;

   const char* getName() const { return mName; }
   const TestRegistry* getNext() const { return mNext; }
   static const TestRegistry* getFirst() { return smFirst; }

private:
   const char* mName;
   const TestRegistry* mNext;
   static const TestRegistry* smFirst;
};

template <class T>
class TestRegistration : public TestRegistry
{
public:
   explicit TestRegistration(const char* name) : TestRegistry(name) {}
   UnitTest* newTest() const override { return new T; }
};

// What one run added up.
struct TestTotals
{
   U32 testsRun = 0;
   U32 subTests = 0;
   U32 failures = 0;
   U32 warnings = 0;
};

// Runs every test whose name starts with the prefix (ignoring case; all tests for an empty or
// null prefix), each from the startup folder, prints the summary and restores the working
// folder. True when no test failed. The totals are copied out when asked for.
bool runTests(const char* prefix, TestTotals* totals = nullptr);
} // namespace UnitTesting

#define CreateUnitTest(className, testName)                                                                  \
   struct className;                                                                                         \
   static UnitTesting::TestRegistration<className> gUnitTestRegistration_##className(testName);              \
   struct className : public UnitTesting::UnitTest
