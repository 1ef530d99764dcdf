// h2dBaseDatablock: the common base of the 2D engine's datablocks. It adds a validity flag, a
// default-configuration name and membership of the one datablock set that scripts reach through
// getH2DDatablockSet and that recompileAllImageMaps walks.
#pragma once

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/vector.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"

class SimSet;

DefineConsoleType(Typeh2dBaseDatablockPtr)

class h2dBaseDatablock : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(h2dBaseDatablock, SimDataBlock);
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   bool getIsValid() const { return mValid; }
   StringTableEntry getDefaultConfig() const { return mDefaultConfig; }
   void setDefaultConfig(const char* name);

   // The one set every registered 2D datablock belongs to; it holds an id from the first
   // member's arrival on, and keeps it while empty so that it comes back under the same one.
   static SimSet& getDatablockSet();

protected:
   bool mValid = false;
   StringTableEntry mDefaultConfig = StringTable::insert("");
   // Left empty: nothing in the engine fills it.
   Vector<U32> mReserved;
};

// True when the datablock exists and its last registration or compile succeeded.
bool h2dIsDatablockValid(const h2dBaseDatablock* datablock);

namespace h2dDatablockType
{
// Sets a pointer to a datablock of class T from one text (empty gives null); a wrong count or
// an object of another class prints why and leaves (or makes) it null.
template <class T>
void setPointer(void* dataPtr, S32 argc, const char** argv, const char* className);
// The datablock's id as text, or the empty text for null.
const char* getPointer(void* dataPtr);
} // namespace h2dDatablockType

template <class T>
void h2dDatablockType::setPointer(void* dataPtr, S32 argc, const char** argv, const char* className)
{
   if (argc != 1)
   {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   T*& pointer = *static_cast<T**>(dataPtr);
   pointer = nullptr;
   if (!argv[0] || !*argv[0])
      return;
   pointer = dynamic_cast<T*>(Sim::findObject(argv[0]));
   if (!pointer)
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}
