// The object model's start-up and shutdown: the event queue, the dictionaries, "RootGroup" and
// the named sets and groups with their fixed ids.
#include "sim/simManager.h"

#include "console/console.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"

namespace
{
// The named objects in the order they are made, which gives their ids 1091 to 1105.
enum NamedObject
{
   ActiveActionMapSet,
   GhostAlwaysSet,
   LightSet,
   WayPointSet,
   FxReplicatorSet,
   FxFoliageSet,
   ActionMapGroup,
   ClientGroup,
   GuiGroup,
   GuiDataGroup,
   TCPGroup,
   ClientConnectionGroup,
   ChunkFileGroup,
   BehaviorSet,
   DataBlockGroup,
   NamedObjectCount,
};

struct NamedObjectInfo
{
   const char* name;
   SimSet* (*make)();
};

template <class T>
SimSet* make()
{
   return new T;
}

const NamedObjectInfo NamedObjects[NamedObjectCount] = {
   {"ActiveActionMapSet", make<SimSet>},
   {"GhostAlwaysSet", make<SimSet>},
   {"LightSet", make<SimSet>},
   {"WayPointSet", make<SimSet>},
   {"fxReplicatorSet", make<SimSet>},
   {"fxFoliageSet", make<SimSet>},
   {"ActionMapGroup", make<SimGroup>},
   {"ClientGroup", make<SimGroup>},
   {"GuiGroup", make<SimGroup>},
   {"GuiDataGroup", make<SimGroup>},
   {"TCPGroup", make<SimGroup>},
   {"ClientConnectionGroup", make<SimGroup>},
   {"ChunkFileGroup", make<SimGroup>},
   {"BehaviorSet", make<SimSet>},
   {"DataBlockGroup", make<SimDataBlockGroup>},
};

bool gStarted = false;
SimGroup* gRootGroup = nullptr;
SimSet* gNamed[NamedObjectCount] = {};

SimSet* named(NamedObject which)
{
   return gNamed[which];
}

SimGroup* namedGroup(NamedObject which)
{
   return static_cast<SimGroup*>(gNamed[which]);
}
} // namespace

void Sim::init()
{
   if (gStarted || (idDictionary() && getRootGroup()))
   {
      Con::errorf("Sim::init - the object model is started already.");
      return;
   }
   initEventQueue();
   initDictionaries();
   SimDataBlock::resetIdCounters();

   gRootGroup = new SimGroup;
   gRootGroup->setId(RootGroupId);
   gRootGroup->assignName("RootGroup");
   gRootGroup->registerObject();
   setMainThreadTarget(gRootGroup);

   setNextObjectId(DynamicObjectIdFirst);
   for (U32 i = 0; i < NamedObjectCount; i++)
   {
      SimSet* object = NamedObjects[i].make();
      object->registerObject(NamedObjects[i].name);
      gRootGroup->addObject(object);
      gNamed[i] = object;
   }
   gStarted = true;
}

void Sim::shutdown()
{
   if (!gStarted)
      return;
   gStarted = false;
   // Calls handed over from other threads after this point are refused; those waiting are
   // released as the root group's events go with it.
   setMainThreadTarget(nullptr);
   for (SimSet*& object : gNamed)
      object = nullptr;
   SimGroup* root = gRootGroup;
   gRootGroup = nullptr;
   root->deleteObject();
   shutdownDictionaries();
   shutdownEventQueue();
}

bool Sim::isStarted()
{
   return gStarted;
}

SimSet* Sim::getActiveActionMapSet()
{
   return named(ActiveActionMapSet);
}

SimSet* Sim::getGhostAlwaysSet()
{
   return named(GhostAlwaysSet);
}

SimSet* Sim::getLightSet()
{
   return named(LightSet);
}

SimSet* Sim::getWayPointSet()
{
   return named(WayPointSet);
}

SimSet* Sim::getfxReplicatorSet()
{
   return named(FxReplicatorSet);
}

SimSet* Sim::getfxFoliageSet()
{
   return named(FxFoliageSet);
}

SimGroup* Sim::getActionMapGroup()
{
   return namedGroup(ActionMapGroup);
}

SimGroup* Sim::getClientGroup()
{
   return namedGroup(ClientGroup);
}

SimGroup* Sim::getGuiGroup()
{
   return namedGroup(GuiGroup);
}

SimGroup* Sim::getGuiDataGroup()
{
   return namedGroup(GuiDataGroup);
}

SimGroup* Sim::getTCPGroup()
{
   return namedGroup(TCPGroup);
}

SimGroup* Sim::getClientConnectionGroup()
{
   return namedGroup(ClientConnectionGroup);
}

SimGroup* Sim::getChunkFileGroup()
{
   return namedGroup(ChunkFileGroup);
}

SimSet* Sim::getBehaviorSet()
{
   return named(BehaviorSet);
}

SimDataBlockGroup* Sim::getDataBlockGroup()
{
   return static_cast<SimDataBlockGroup*>(named(DataBlockGroup));
}
