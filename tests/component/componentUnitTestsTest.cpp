// Runs the engine's built-in unit tests of the sample components through the unit-test
// framework, as unitTest_runTests would.
#include <gtest/gtest.h>

#include <string>

#include "support/simStart.h"
#include "unit/test.h"

TEST(ComponentUnitTests, RegisteredAndPassing)
{
   SimStarted sim;
   bool found[2] = {false, false};
   for (const UnitTesting::TestRegistry* walk = UnitTesting::TestRegistry::getFirst(); walk; walk = walk->getNext())
   {
      found[0] |= std::string(walk->getName()) == "Components/SimpleComponent";
      found[1] |= std::string(walk->getName()) == "Component/MoreAdvancedComponent";
   }
   EXPECT_TRUE(found[0]);
   EXPECT_TRUE(found[1]);

   UnitTesting::TestTotals simple;
   UnitTesting::TestTotals advanced;
   EXPECT_TRUE(UnitTesting::runTests("Components/SimpleComponent", &simple));
   EXPECT_TRUE(UnitTesting::runTests("Component/MoreAdvancedComponent", &advanced));
   EXPECT_EQ(simple.testsRun + advanced.testsRun, 2u);
   EXPECT_EQ(simple.subTests + advanced.subTests, 5u);
   EXPECT_EQ(simple.failures + advanced.failures, 0u);
   // Everything the tests made is gone again.
   EXPECT_EQ(Sim::getRootGroup()->size(), 15u);
   EXPECT_EQ(Sim::findObject(SimObjectId(1106)), nullptr);
}
