// NetObject: mask bits and the dirty list, scope-always objects, and the script methods that
// put an object in or out of scope on one client.
#include "sim/net/netObject.h"

#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/net/netConnection.h"
#include "sim/net/netGhostSender.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

IMPLEMENT_CONSOLE_CLASS(NetObject);

NetObject* NetObject::smDirtyList = nullptr;

NetObject::NetObject() = default;

NetObject::~NetObject()
{
   unlinkDirty();
}

bool NetObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isScopeAlways())
      setScopeAlways();
   return true;
}

void NetObject::onRemove()
{
   while (GhostInfo* info = mFirstObjectRef)
      info->connection->getGhostSender()->detachGhostRecord(info);
   Parent::onRemove();
}

F32 NetObject::updatePriority(CameraScopeQuery*, U32, U32 updateSkips)
{
   return F32(updateSkips) * 0.1f;
}

U32 NetObject::writeUpdate(NetConnection*, U32, BitStream*)
{
   return 0;
}

void NetObject::readUpdate(NetConnection*, BitStream*)
{
}

namespace
{
// Puts every ghostable net object of the set and of the sets inside it (depth first, each set
// before its members, as SimSetIterator walks them) in the connection's scope. The class
// representative tells net objects and sets apart more cheaply than a dynamic cast, and one
// look at it answers both questions: no class is both. This walk visits every object of the
// program on every packet, so it reads each object's class once and takes no iterator stack.
void scopeNetObjectsOf(const SimSet& set, NetConnection* connection, const AbstractClassRep* netObjectClass,
                       const AbstractClassRep* setClass)
{
   // The record of each member is fetched a few members ahead of its look-up.
   constexpr U32 PrefetchDistance = 8;
   for (U32 i = 0; i < set.size(); i++)
   {
      if (i + PrefetchDistance < set.size())
         connection->prefetchScopeRecord(set.at(i + PrefetchDistance)->getId());
      SimObject* member = set.at(i);
      const AbstractClassRep* rep = member->getClassRep();
      if (rep->isClass(netObjectClass))
      {
         NetObject* object = static_cast<NetObject*>(member);
         if (object->isGhostable() && !object->isScopeAlways() && !object->isGhost())
            connection->objectInScope(object);
      }
      else if (rep->isClass(setClass))
         scopeNetObjectsOf(*static_cast<SimSet*>(member), connection, netObjectClass, setClass);
   }
}
} // namespace

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
   if (SimSet* root = Sim::getRootGroup())
      scopeNetObjectsOf(*root, connection, getStaticClassRep(), SimSet::getStaticClassRep());
}

// ---- The dirty list ------------------------------------------------------------------------------

void NetObject::setMaskBits(U32 bits)
{
   if (!bits)
      return;
   if (!mDirtyMask)
   {
      mPrevDirtyList = nullptr;
      mNextDirtyList = smDirtyList;
      if (smDirtyList)
         smDirtyList->mPrevDirtyList = this;
      smDirtyList = this;
   }
   mDirtyMask |= bits;
}

void NetObject::unlinkDirty()
{
   if (!mDirtyMask)
      return;
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else
      smDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = mNextDirtyList = nullptr;
   mDirtyMask = 0;
}

// An object's records lie in the arrays of as many connections, and its list reaches each
// only through the one before, a cache miss after a miss. The lists of a few objects are
// followed side by side, so that their misses overlap. A record with updates pending only takes
// the new bits, which no other record's handling sees. One without moves into its connection's
// update partition, and where it lands there depends on the moves before it: those moves wait
// until the lists are walked and are then made lane by lane, each lane down its list, which is
// the order of a walk of one object after the other.
void NetObject::collapseDirtyList()
{
   constexpr U32 Lanes = 8;
   struct Move
   {
      U32 lane;
      U32 mask;
      GhostInfo* info;
   };
   static std::vector<Move> moves;

   while (smDirtyList)
   {
      GhostInfo* walks[Lanes];
      U32 masks[Lanes];
      U32 laneCount = 0;
      while (laneCount < Lanes && smDirtyList)
      {
         NetObject* object = smDirtyList;
         const U32 mask = object->mDirtyMask;
         object->unlinkDirty();
         if (object->isDeleted())
            continue;
         walks[laneCount] = object->mFirstObjectRef;
         masks[laneCount++] = mask;
      }

      moves.clear();
      for (bool walking = true; walking;)
      {
         walking = false;
         for (U32 lane = 0; lane < laneCount; lane++)
            if (GhostInfo* info = walks[lane])
            {
               walks[lane] = info->nextObjectRef;
               walking = true;
               if (info->updateMask)
                  info->updateMask |= masks[lane];
               else
                  moves.push_back({lane, masks[lane], info});
            }
      }
      for (U32 lane = 0; lane < laneCount; lane++)
         for (const Move& move : moves)
            if (move.lane == lane)
               move.info->connection->getGhostSender()->addUpdateBits(move.info, move.mask);
   }
}

// ---- Scope ---------------------------------------------------------------------------------------

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   mNetFlags |= ScopeAlways;
   if (SimSet* ghostAlways = Sim::getGhostAlwaysSet())
      ghostAlways->addObject(this);
   SimGroup* clients = Sim::getClientGroup();
   if (!clients)
      return;
   for (SimObject* member : *clients)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(member);
      if (connection && connection->getGhostSender() && connection->getGhostSender()->isGhosting())
         connection->objectInScope(this);
   }
}

namespace
{
// The client connection a script names; prints the error when there is none.
NetConnection* findClient(const char* name, const char* error)
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(name));
   if (!connection)
      Con::errorf(error, name);
   return connection;
}
} // namespace

ConsoleMethod(NetObject, scopeToClient, void, 3, 3, "( client ) Keeps the object in scope on that client.")
{
   NetConnection* connection = findClient(argv[2], "NetObject::scopeToClient: Couldn't find connection %s");
   if (!connection)
      return;
   connection->objectInScope(object);
   if (NetGhostSender* sender = connection->getGhostSender())
      if (GhostInfo* info = sender->findRecord(object))
         info->flags |= GhostInfo::ScopeLocalAlways;
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3, "( client ) Lets the client's scope decide again.")
{
   NetConnection* connection = findClient(argv[2], "NetObject::clearScopeToClient: Couldn't find connection %s");
   if (!connection)
      return;
   if (NetGhostSender* sender = connection->getGhostSender())
      if (GhostInfo* info = sender->findRecord(object))
         info->flags &= ~GhostInfo::ScopeLocalAlways;
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "() Keeps the object in scope on every client.")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "() The ghost index of a ghost, -1 otherwise.")
{
   return object->getNetIndex();
}
