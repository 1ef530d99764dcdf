// The object model's start-up and shutdown, and the fixed named sets and groups that the
// subsystems share under "RootGroup".
#pragma once

class SimSet;
class SimGroup;
class SimDataBlockGroup;

namespace Sim
{
// Starts the event queue and the dictionaries, registers "RootGroup" (id 4294967295), sets the
// object id counter to 1091 and registers the named sets and groups (ids 1091 to 1105).
void init();
// Deletes "RootGroup" with the whole object tree, frees the dictionaries and empties the event
// queue.
void shutdown();
bool isStarted();

// The named objects; none while the object model is not started.
SimSet* getActiveActionMapSet();
SimSet* getGhostAlwaysSet();
SimSet* getLightSet();
SimSet* getWayPointSet();
SimSet* getfxReplicatorSet();
SimSet* getfxFoliageSet();
SimGroup* getActionMapGroup();
SimGroup* getClientGroup();
SimGroup* getGuiGroup();
SimGroup* getGuiDataGroup();
SimGroup* getTCPGroup();
SimGroup* getClientConnectionGroup();
SimGroup* getChunkFileGroup();
SimSet* getBehaviorSet();
SimDataBlockGroup* getDataBlockGroup();
} // namespace Sim
