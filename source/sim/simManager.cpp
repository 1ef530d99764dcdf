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
// Scripts may delete any of these: the pointers become none then, and the object is made
// again, under its old id while that is free, the next time the engine asks for it.
SimObjectPtr<SimSet> gNamed[NamedObjectCount];

SimSet* makeNamed(NamedObject which)
{
   const NamedObjectInfo& info = NamedObjects[which];
   SimSet* object = info.make();
   const SimObjectId fixedId = SimObjectId(DynamicObjectIdFirst) + which;
   if (!Sim::findObject(fixedId))
      object->setId(fixedId);
   if (!object->registerObject(info.name))
   {
      delete object;
      return nullptr;
   }
   gRootGroup->addObject(object);
   gNamed[which] = object;
   return object;
}

SimSet* named(NamedObject which)
{
   if (SimSet* object = gNamed[which])
      return object;
   return gStarted ? makeNamed(which) : nullptr;
}

SimGroup* namedGroup(NamedObject which)
{
   return static_cast<SimGroup*>(named(which));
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

   for (U32 i = 0; i < NamedObjectCount; i++)
      makeNamed(NamedObject(i));
   setNextObjectId(SimObjectId(DynamicObjectIdFirst) + NamedObjectCount);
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
   for (SimObjectPtr<SimSet>& object : gNamed)
      object = nullptr;
   SimGroup* root = gRootGroup;
   gRootGroup = nullptr;
   root->deleteObject();
   shutdownDictionaries();
   shutdownEventQueue();
}

// While the object model runs, the root group cannot be deleted, so the group made at the start
// stands for it without a look-up; before the start and during the shutdown it is found by id.
SimGroup* Sim::getRootGroup()
{
   if (gStarted)
      return gRootGroup;
   return dynamic_cast<SimGroup*>(findObject(SimObjectId(RootGroupId)));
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
