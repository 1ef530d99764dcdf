// SimDataBlock: an object of shared, static configuration with ids of its own (3 to 1026), kept
// in "DataBlockGroup" and stamped with a modification key whenever it is added or changed.
#pragma once

#include "sim/simObject.h"

class BitStream;

class SimDataBlock : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimDataBlock, SimObject);

   SimDataBlock();

   // ---- Virtual operations added to SimObject's ------------------------------------------
   // Writes the datablock's fields for the network; the reading side.
   virtual void packData(BitStream* stream);
   virtual void unpackData(BitStream* stream);
   // Loads the datablock's resources; false with an error text when they cannot be loaded.
   virtual bool preload(bool server, char errorBuffer[256]);

   bool onAdd() override;
   void onStaticModified(const char* slotName, const char* newValue) override;

   // Gives the datablock the next datablock id unless its id already lies in 3 .. 1026. False,
   // with a console error, when every datablock id is taken: the datablock then keeps no id
   // and refuses to register, so that it never takes an id of another range.
   bool assignId();

   S32 getModifiedKey() const { return modifiedKey; }

   // Deletes every datablock of "DataBlockGroup", last first, and restarts the key counter at
   // 0 and the datablock ids at 3.
   static void deleteDataBlocks();
   // The id the next datablock without one receives.
   static SimObjectId getNextDataBlockId();
   // Restarts the key counter at 0 and the datablock ids at 3.
   static void resetIdCounters();

protected:
   S32 modifiedKey = 0;

private:
   bool mIdRefused = false;
};
