// NetConnection's script methods of ghosting.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/net/netConnection.h"
#include "sim/net/netObject.h"
#include "sim/simBase.h"

// Lets scripts translate between object ids and ghost indices. resolveGhostID looks among the
// ghosts this side receives, resolveObjectFromGhostIndex among the objects it sends, and both
// return 0 when nothing is found. getGhostID goes the other way, from object to index.
ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3, "( S32 ghostID )")
{
   NetObject* ghost = object->resolveGhost(strToInt(argv[2]));
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3, "( S32 ghostIdx)")
{
   NetObject* source = object->resolveObjectFromGhostIndex(strToInt(argv[2]));
   return source ? S32(source->getId()) : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3, "( S32 realID )")
{
   // The cast also gives null for an object that is not a NetObject, so both cases return -1.
   NetObject* real = dynamic_cast<NetObject*>(Sim::findObject(argv[2]));
   if (!real)
   {
      Con::errorf("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   return object->getGhostIndex(real);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "() The number of ghosts on this side.")
{
   return object->getGhostsActive();
}
