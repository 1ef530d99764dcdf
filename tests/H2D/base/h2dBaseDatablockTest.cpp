// Tests of the base 2D datablock: its script methods and the datablock pointer console type.
#include "H2D/base/h2dBaseDatablock.h"

#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Starts the object model before each test and gives the test an object list through which its
// datablocks are added under a name. Scripts and the pointer type then find them by that name or
// by id. The test framework builds a new fixture for each test, so no test sees another's list.
class BaseDatablock : public testing::Test
{
protected:
   void SetUp() override { ObjectModel::start(); }
   ObjectModel::Objects mObjects;
};

TEST_F(BaseDatablock, MethodsAndValidity)
{
   h2dBaseDatablock* block = mObjects.add(new h2dBaseDatablock, "baseBlock");
   EXPECT_STREQ(ObjectModel::call(block, "getIsValid"), "1");
   EXPECT_STREQ(ObjectModel::call(block, "getDatablockClassName"), "h2dBaseDatablock");
   EXPECT_STREQ(ObjectModel::call(block, "getDefaultConfigDatablock"), "");
   // The text need not name an existing datablock. The script method and the "defaultConfig" field
   // reach the same value, which is why both reads below must agree.
   ObjectModel::call(block, "setDefaultConfigDatablock", "anything at all");
   EXPECT_STREQ(ObjectModel::call(block, "getDefaultConfigDatablock"), "anything at all");
   EXPECT_STREQ(block->getDataField(StringTable::insert("defaultConfig"), nullptr), "anything at all");
   EXPECT_TRUE(h2dIsDatablockValid(block));
   EXPECT_FALSE(h2dIsDatablockValid(nullptr));
   const std::string setId = ObjectModel::call(nullptr, "getH2DDatablockSet");
   EXPECT_EQ(setId, std::to_string(h2dBaseDatablock::getDatablockSet().getId()));
   // The comparison above would also hold if both ids were 0, so this makes sure that the set is
   // really registered.
   EXPECT_NE(setId, "0");
}

// The set is an ordinary object that a script can delete by its id: the datablocks that were in
// it go later without touching it, and the next datablock finds a new set.
TEST_F(BaseDatablock, TheDatablockSetDeletedByAScriptIsMadeAgain)
{
   h2dBaseDatablock* block = mObjects.add(new h2dBaseDatablock, "keptBlock");
   const std::string setId = ObjectModel::call(nullptr, "getH2DDatablockSet");
   SimObject* set = Sim::findObject(setId.c_str());
   ASSERT_NE(set, nullptr);
   // The order matters: the set has to go first, so that the block is deleted while the set it
   // joined no longer exists.
   set->deleteObject();
   block->deleteObject();
   h2dBaseDatablock* next = mObjects.add(new h2dBaseDatablock, "nextBlock");
   // Nothing here adds the block to the set by hand, so its membership shows that registering it
   // was enough to join the new set.
   EXPECT_TRUE(h2dBaseDatablock::getDatablockSet().isMember(next));
   EXPECT_NE(h2dBaseDatablock::getDatablockSet().getId(), 0u);
}

TEST_F(BaseDatablock, PointerTypeTakesOnlyScene2DDatablocks)
{
   h2dBaseDatablock* block = mObjects.add(new h2dBaseDatablock, "pointedBlock");
   mObjects.add(new SimObject, "plainObject");
   ConsoleBaseType* type = ConsoleBaseType::getType(Typeh2dBaseDatablockPtr);
   ASSERT_NE(type, nullptr);
   EXPECT_STREQ(type->getTypeClassName(), "h2dBaseDatablock");
   EXPECT_TRUE(type->isDatablock());

   struct Case
   {
      const char* text;
      h2dBaseDatablock* expected;
      const char* message;
   };
   // An empty text is the silent way to clear the pointer. An unknown name and an object of
   // another class clear it too, but with the same warning for both.
   const Case cases[] = {
      {"pointedBlock", block, nullptr},
      {"", nullptr, nullptr},
      {"plainObject", nullptr, "Object 'plainObject' is not a member of the 'h2dBaseDatablock' data block class"},
      {"nowhere", nullptr, "Object 'nowhere' is not a member of the 'h2dBaseDatablock' data block class"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      // Starting from a valid pointer shows that the refused texts store null and do not leave the
      // old value standing.
      h2dBaseDatablock* pointer = block;
      const char* argv[] = {c.text};
      startConsoleCapture();
      type->setData(&pointer, 1, argv, nullptr, 0);
      const std::string console = takeConsoleCapture();
      EXPECT_EQ(pointer, c.expected);
      const std::string expected = c.message ? std::string(c.message) + "\n" : "";
      EXPECT_EQ(console, expected);
   }
   h2dBaseDatablock* pointer = block;
   // The pointer is written out as the object's id, not its name; null becomes the empty text,
   // which setData reads back as null.
   EXPECT_EQ(std::string(type->getData(&pointer, nullptr, 0)), std::to_string(block->getId()));
   pointer = nullptr;
   EXPECT_STREQ(type->getData(&pointer, nullptr, 0), "");

   const char* two[] = {"pointedBlock", "pointedBlock"};
   // Cleared again so that the null check at the end shows that neither of the two names was
   // stored.
   pointer = nullptr;
   startConsoleCapture();
   type->setData(&pointer, 2, two, nullptr, 0);
   EXPECT_NE(takeConsoleCapture().find("Cannot set multiple args to a single pointer."), std::string::npos);
   EXPECT_EQ(pointer, nullptr);
}
} // namespace
