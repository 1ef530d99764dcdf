// The base datablock's registration with the datablock set, its console type and its script
// methods.
#include "H2D/base/h2dBaseDatablock.h"

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

// Keeps registered datablocks together in one shared set and gives scripts access to their default
// config name, class name and validity. onAdd enters a block in the set and marks it valid;
// onRemove reverses both. The set is a sim object itself: it is registered when a block finds it
// unregistered and unregistered when the last block leaves, while its memory stays for the next
// use.
IMPLEMENT_DATABLOCK_CLASS(h2dBaseDatablock);

namespace
{
// The set of every registered datablock: made on first use and kept (its id too) for the life
// of the process, unless something holding its id deletes it; the next use then makes another.
class DatablockSet : public SimSet
{
public:
   static DatablockSet* sSet;
   ~DatablockSet() override
   {
      // Clears the pointer when the set is deleted from elsewhere, so getDatablockSet does not
      // hand out a dangling one.
      if (sSet == this)
         sSet = nullptr;
   }
};
DatablockSet* DatablockSet::sSet = nullptr;
} // namespace

SimSet& h2dBaseDatablock::getDatablockSet()
{
   if (!DatablockSet::sSet)
      DatablockSet::sSet = new DatablockSet;
   return *DatablockSet::sSet;
}

void h2dBaseDatablock::declareFields()
{
   Parent::declareFields();
   addField("defaultConfig", TypeString, FieldOffset(mDefaultConfig, h2dBaseDatablock));
}

void h2dBaseDatablock::setDefaultConfig(const char* name)
{
   // The string table keeps its own copy, so the name outlives the script argument it came from.
   mDefaultConfig = StringTable::insert(name);
}

bool h2dBaseDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet& set = getDatablockSet();
   // True for a new set and for one that was unregistered when its last block left.
   if (!set.isProperlyAdded() || set.isRemoved())
      set.registerObject();
   set.addObject(this);
   mValid = true;
   return true;
}

void h2dBaseDatablock::onRemove()
{
   Parent::onRemove();
   SimSet& set = getDatablockSet();
   set.removeObject(this);
   // The state is tested so that a set already unregistered, or just being removed, is not
   // unregistered again.
   if (set.empty() && set.isProperlyAdded() && !set.isRemoved())
      set.unregisterObject();
   mValid = false;
}

bool h2dIsDatablockValid(const h2dBaseDatablock* datablock)
{
   return datablock && datablock->getIsValid();
}

const char* h2dDatablockType::getPointer(void* dataPtr)
{
   // dataPtr is the address of the field, which itself holds the object pointer, hence the double
   // indirection. A null field reads as empty text.
   const SimObject* object = *static_cast<SimObject**>(dataPtr);
   char* text = Con::getReturnBuffer(16);
   strFormat(text, 16, "%s", object ? object->getIdString() : "");
   return text;
}

ConsoleTypeClass(Typeh2dBaseDatablockPtr, bool isDatablock() override { return true; })
ConsoleTypeInstance("h2dBaseDatablock", Typeh2dBaseDatablockPtr, sizeof(h2dBaseDatablock*));
ConsoleGetType(Typeh2dBaseDatablockPtr)
{
   return h2dDatablockType::getPointer(dataPtr);
}
ConsoleSetType(Typeh2dBaseDatablockPtr)
{
   h2dDatablockType::setPointer<h2dBaseDatablock>(dataPtr, argc, argv, "h2dBaseDatablock");
}

ConsoleMethod(h2dBaseDatablock, setDefaultConfigDatablock, void, 3, 3, "(block) - Sets the default config datablock.")
{
   object->setDefaultConfig(argv[2]);
}

ConsoleMethod(h2dBaseDatablock, getDefaultConfigDatablock, const char*, 2, 2,
              "() - Gets the default config datablock.")
{
   return object->getDefaultConfig();
}

ConsoleMethod(h2dBaseDatablock, getDatablockClassName, const char*, 2, 2, "() - Gets the datablock's class name.")
{
   return object->getClassRep()->getClassName();
}

ConsoleMethod(h2dBaseDatablock, getIsValid, bool, 2, 2, "() - Gets whether the datablock is valid.")
{
   return object->getIsValid();
}

ConsoleFunction(getH2DDatablockSet, S32, 1, 1, "() - Gets the 2D datablock set's id.")
{
   return S32(h2dBaseDatablock::getDatablockSet().getId());
}
