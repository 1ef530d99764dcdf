// SimDataBlock: datablock ids and "DataBlockGroup", modification keys, and deleteDataBlocks.
#include "sim/simDatablock.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

IMPLEMENT_DATABLOCK_CLASS(SimDataBlock);

namespace
{
// Both counters change only on the main thread.
S32 gModifiedKey = 0;
SimObjectId gNextDataBlockId = DataBlockObjectIdFirst;

bool isDataBlockId(SimObjectId id)
{
   return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast;
}
} // namespace

SimDataBlock::SimDataBlock()
{
   setModStaticFields(true);
   setModDynamicFields(true);
}

void SimDataBlock::packData(BitStream*)
{
}

void SimDataBlock::unpackData(BitStream*)
{
}

bool SimDataBlock::preload(bool, char[256])
{
   return true;
}

bool SimDataBlock::assignId()
{
   if (isDataBlockId(getId()))
      return true;
   if (gNextDataBlockId > DataBlockObjectIdLast)
   {
      Con::errorf("SimDataBlock::assignId - all %u datablock ids are taken; the datablock %s is refused.",
                  U32(DataBlockObjectIdLast - DataBlockObjectIdFirst + 1), getName() ? getName() : "");
      mIdRefused = true;
      return false;
   }
   mIdRefused = false;
   setId(gNextDataBlockId++);
   return true;
}

bool SimDataBlock::onAdd()
{
   // A datablock that found no free datablock id is not registered under any other.
   if (mIdRefused && !isDataBlockId(getId()))
      return false;
   if (!Parent::onAdd())
      return false;
   modifiedKey = ++gModifiedKey;
   if (isDataBlockId(getId()))
      if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
         group->addObject(this);
   return true;
}

void SimDataBlock::onStaticModified(const char*, const char*)
{
   modifiedKey = gModifiedKey++;
}

void SimDataBlock::deleteDataBlocks()
{
   // By position from the end, so that a member whose deletion is already under way (and
   // which therefore stays listed for now) cannot hold the walk.
   if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
      for (U32 i = group->size(); i > 0; i--)
         if (i - 1 < group->size())
            group->at(i - 1)->deleteObject();
   resetIdCounters();
}

SimObjectId SimDataBlock::getNextDataBlockId()
{
   return gNextDataBlockId;
}

void SimDataBlock::resetIdCounters()
{
   gModifiedKey = 0;
   gNextDataBlockId = DataBlockObjectIdFirst;
}

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "() Use the deleteDataBlocks function to cause a server to delete all datablocks that have thus far "
                "been loaded and defined.\n"
                "This is usually done in preparation of downloading a new set of datablocks, such as occurs on a "
                "mission change, but it's also good post-mission cleanup\n"
                "@return No return value.")
{
   SimDataBlock::deleteDataBlocks();
}

ConsoleFunctionGroupEnd(SimFunctions);
