// Tests of SimDataBlock: datablock ids 3 to 1026 and "DataBlockGroup", modification keys, and
// deleteDataBlocks.
#include <gtest/gtest.h>

#include <vector>

#include "support/consoleTestSupport.h"
#include "sim/simDatablock.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "support/objectModel.h"
#include "support/simStart.h"

namespace
{
// A datablock that took the next datablock id and was registered.
SimDataBlock* newDataBlock()
{
   SimDataBlock* block = new SimDataBlock;
   // The id must be taken before registration: a datablock registered without assignId gets an id
   // from outside the datablock range and does not join the group.
   block->assignId();
   block->registerObject();
   return block;
}
} // namespace

TEST(SimDataBlock, ClassIsTheNetworkedDatablockClass)
{
   AbstractClassRep* rep = SimDataBlock::getStaticClassRep();
   EXPECT_EQ(rep->getClassGroupMask(), 1u);
   EXPECT_EQ(rep->getClassType(), AbstractClassRep::NetClassTypeDataBlock);
   EXPECT_STREQ(rep->getParentClass()->getClassName(), "SimObject");
   SimDataBlock block;
   EXPECT_TRUE(block.getFlags() & SimObject::ModStaticFields);
   EXPECT_TRUE(block.getFlags() & SimObject::ModDynamicFields);
   char error[256] = "";
   EXPECT_TRUE(block.preload(true, error));
}

TEST(SimDataBlock, IdsCountFromThreeAndRestartAfterDeleteDataBlocks)
{
   SimStarted sim;
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   SimDataBlock* first = newDataBlock();
   SimDataBlock* second = newDataBlock();
   EXPECT_EQ(first->getId(), 3u);
   EXPECT_EQ(second->getId(), 4u);
   ASSERT_EQ(group->size(), 2u);
   EXPECT_EQ(group->at(0), first);
   // Keys come from one counter shared by all datablocks, so they follow the order of creation.
   EXPECT_EQ(first->getModifiedKey(), 1);
   EXPECT_EQ(second->getModifiedKey(), 2);

   // The watch is set up before the deletion because second itself dangles afterwards.
   SimObjectPtr<SimObject> watch(second);
   ObjectModel::call(nullptr, "deleteDataBlocks");
   EXPECT_TRUE(watch.isNull());
   EXPECT_TRUE(group->empty());
   EXPECT_EQ(Sim::findObject("DataBlockGroup"), group);
   // The ids and the key counter both start over: the next datablock gets id 3 and key 1 again, in
   // the same group object as before.
   EXPECT_EQ(newDataBlock()->getId(), 3u);
   EXPECT_EQ(group->at(0)->getId(), 3u);
   EXPECT_EQ(static_cast<SimDataBlock*>(group->at(0))->getModifiedKey(), 1);
}

TEST(SimDataBlock, GivenIds)
{
   SimStarted sim;
   struct Case
   {
      SimObjectId given;
      SimObjectId expected;
   };
   // All cases run in one sim, so their order matters: each id that is not kept draws the next one
   // from the counter, 0 giving 3, 1027 giving 4, 2 giving 5 and 4294967294 giving 6. Kept ids do
   // not move the counter, which therefore stands at 7 after the loop.
   const Case cases[] = {
      {500, 500},   // in range: kept
      {1026, 1026},
      {900, 900},
      {0, 3},       // none: the next datablock id
      {1027, 4},    // outside the range: replaced
      {2, 5},
      {4294967294u, 6},
   };
   for (const Case& c : cases)
   {
      SimDataBlock* block = new SimDataBlock;
      block->setId(c.given);
      EXPECT_TRUE(block->assignId());
      EXPECT_EQ(block->getId(), c.expected) << c.given;
      EXPECT_TRUE(block->registerObject());
      EXPECT_EQ(block->getGroup(), Sim::getDataBlockGroup()) << c.given;
   }
   EXPECT_EQ(SimDataBlock::getNextDataBlockId(), 7u);
}

TEST(SimDataBlock, DatablockRegisteredWithoutAssignIdStaysOutOfTheGroup)
{
   SimStarted sim;
   SimDataBlock* block = new SimDataBlock;
   block->registerObject();
   // Such an id lies beyond the datablock range, which ends at 1026.
   EXPECT_GE(block->getId(), 1091u);
   EXPECT_EQ(block->getGroup(), nullptr);
   block->deleteObject();
}

TEST(SimDataBlock, StaticFieldChangesStampTheKey)
{
   SimStarted sim;
   SimDataBlock* first = newDataBlock();
   SimDataBlock* second = newDataBlock();
   EXPECT_EQ(second->getModifiedKey(), 2);
   // The key takes the counter's value, then the counter moves on.
   first->setDataField(StringTable::insert("internalName"), nullptr, "changed");
   EXPECT_EQ(first->getModifiedKey(), 2);
   SimDataBlock* third = newDataBlock();
   // Creation moves the counter first and takes the new value, which gave 1 and 2. The field
   // change took the current 2, so first and second now share a key, and left the counter at 3;
   // creating third moves it to 4.
   EXPECT_EQ(third->getModifiedKey(), 4);
   // Dynamic fields leave the key alone.
   first->setDataField(StringTable::insert("someDynamic"), nullptr, "1");
   EXPECT_EQ(first->getModifiedKey(), 2);
}

TEST(SimDataBlock, IdsPastTheRangeAreRefused)
{
   SimStarted sim;
   // Ids 3 to 1026 are 1024 values, so this loop uses up the range exactly.
   for (U32 i = 0; i < 1024; i++)
      newDataBlock();
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
   EXPECT_EQ(Sim::getDataBlockGroup()->last()->getId(), 1026u);

   ConsoleTest::Capture capture;
   SimDataBlock* refused = new SimDataBlock;
   // The name is assigned first because the error message quotes it.
   refused->assignName("OneTooMany");
   EXPECT_FALSE(refused->assignId());
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "SimDataBlock::assignId - all 1024 datablock ids are taken; the datablock OneTooMany "
                                "is refused."));
   // Registered anyway, it is refused rather than given an id of another range.
   EXPECT_FALSE(refused->registerObject());
   EXPECT_EQ(Sim::findObject("OneTooMany"), nullptr);
   EXPECT_EQ(Sim::findObject(refused->getId()), nullptr);
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
   // Registration failed, so the object still belongs to the test and is deleted directly instead
   // of through deleteObject.
   delete refused;

   // Deleting the datablocks must also bring an exhausted range back into use.
   ObjectModel::call(nullptr, "deleteDataBlocks");
   EXPECT_EQ(newDataBlock()->getId(), 3u);
}
