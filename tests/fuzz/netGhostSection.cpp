// Fuzzes the sections of a data packet as read by a client connection that takes ghosts: the
// events (ghost-always objects and connection messages among them), then the ghost section
// with new ghosts, updates and kills. A bad input only sets the packet error; every slot holds
// a registered ghost of this connection with its own index, the count of active ghosts matches,
// and everything the input made goes with the connection.
#include "netFuzzSupport.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/netObject.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   SimObjectPtr<NetConnection> connection = NetFuzz::registeredConnection();
   connection->setTypeFlag(NetConnection::NetworkConnection | NetConnection::ConnectionToServer);
   connection->setGhostFrom(true);

   std::vector<U8> body(data, data + size);
   BitStream stream(body.data(), S32(body.size()));
   connection->readPacket(stream);
   if (!connection.isNull())
   {
      S32 ghosts = 0;
      for (S32 index = 0; index < S32(NetGhostReceiver::MaxGhostCount); index++)
         if (NetObject* ghost = connection->resolveGhost(index))
         {
            check(ghost->isGhost() && ghost->isProperlyAdded());
            check(ghost->getNetIndex() == index && ghost->getGroup() == connection.getObject());
            ghosts++;
         }
      check(ghosts == connection->getGhostsActive());
      connection->deleteObject();
   }
   NetConnection::clearPacketError();
   return 0;
}
