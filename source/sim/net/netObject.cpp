// NetObject: mask bits and the dirty list, scope-always objects, and the script methods that
// put an object in or out of scope on one client.
#include "sim/net/netObject.h"

#include <algorithm>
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
U32 NetObject::smNetFlagChanges = 0;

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
   NetGhostSender::detachEverywhere(this);
   Parent::onRemove();
}

F32 NetObject::updatePriority(CameraScopeQuery*, U32, U32 updateSkips)
{
   return defaultUpdatePriority(updateSkips);
}

namespace
{
// The classes noted as having the default priority; a handful, so a list.
std::vector<const std::type_info*>& defaultPriorityClasses()
{
   static std::vector<const std::type_info*>* classes = new std::vector<const std::type_info*>;
   return *classes;
}
} // namespace

void NetObject::noteDefaultPriority(const std::type_info& type)
{
   defaultPriorityClasses().push_back(&type);
}

bool NetObject::hasDefaultPriority(const NetObject* object)
{
   const std::type_info& type = typeid(*object);
   const std::vector<const std::type_info*>& classes = defaultPriorityClasses();
   return std::any_of(classes.begin(), classes.end(), [&type](const std::type_info* noted) { return *noted == type; });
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
// The walk of the default scope query: every ghostable net object of the root group and of the
// sets inside it (depth first, each set before its members, as SimSetIterator walks them), in
// that order. The class representative tells net objects and sets apart more cheaply than a
// dynamic cast, and one look at it answers both questions: no class is both. The members of a
// set are mostly of a few classes, so the class last found to be a net object's is remembered.
struct ScopeWalk
{
   const AbstractClassRep* netObjectClass;
   const AbstractClassRep* setClass;
   std::vector<NetObject*>& found;
   const AbstractClassRep* lastNetObjectClass = nullptr;

   bool isNetObjectClass(const AbstractClassRep* rep)
   {
      if (rep == lastNetObjectClass)
         return true;
      if (!rep->isClass(netObjectClass))
         return false;
      lastNetObjectClass = rep;
      return true;
   }

   void visit(const SimSet& set)
   {
      for (SimObject* member : set)
      {
         const AbstractClassRep* rep = member->getClassRep();
         if (isNetObjectClass(rep))
         {
            NetObject* object = static_cast<NetObject*>(member);
            constexpr U32 scopeFlags = NetObject::Ghostable | NetObject::ScopeAlways | NetObject::IsGhost;
            if ((object->getNetFlags() & scopeFlags) == NetObject::Ghostable)
               found.push_back(object);
         }
         else if (rep->isClass(setClass))
            visit(*static_cast<const SimSet*>(member));
      }
   }
};

// What the walk found, and what it depends on: the root group, the members of every set and
// their order, and the flags of the net objects. Every connection's query on every packet asks
// for the same objects until one of those changes, so the walk is made again only then.
struct ScopeObjects
{
   const SimSet* root = nullptr;
   U32 membershipChanges = 0;
   U32 netFlagChanges = 0;
   bool walked = false;
   U32 generation = 0; // walks made
   std::vector<NetObject*> objects;
};
} // namespace

// A sender that is not scoping takes nothing into scope, so the objects are not even looked up.
void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
   NetGhostSender* sender = connection->getGhostSender();
   SimSet* root = Sim::getRootGroup();
   if (!sender || !root || !sender->isScoping())
      return;
   static ScopeObjects found;
   if (!found.walked || found.root != root || found.membershipChanges != SimSet::getMembershipChanges() ||
       found.netFlagChanges != smNetFlagChanges)
   {
      found.objects.clear();
      ScopeWalk{getStaticClassRep(), SimSet::getStaticClassRep(), found.objects}.visit(*root);
      found.root = root;
      found.membershipChanges = SimSet::getMembershipChanges();
      found.netFlagChanges = smNetFlagChanges;
      found.walked = true;
      found.generation++;
   }
   sender->listInScope(found.objects.data(), U32(found.objects.size()), found.generation);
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

// The list is taken in its order into an array of the objects that some connection ghosts, by
// their ghost slots, which every connection then takes in one pass over its own records.
void NetObject::collapseDirtyList()
{
   static std::vector<NetGhostSender::DirtyObject> dirty;
   dirty.clear();
   while (NetObject* object = smDirtyList)
   {
      const U32 mask = object->mDirtyMask;
      object->unlinkDirty();
      if (!object->isDeleted() && object->mGhostRecordCount)
         dirty.push_back({object->mGhostSlot, mask});
   }
   NetGhostSender::addDirtyBits(dirty.data(), U32(dirty.size()));
}

// ---- Scope ---------------------------------------------------------------------------------------

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   setNetFlags(ScopeAlways);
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
