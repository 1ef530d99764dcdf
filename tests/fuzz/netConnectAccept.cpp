// Fuzzes connect accepts reaching a connection that waits for one: it is either established
// or still waiting, never left half-made.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   SimObjectPtr<NetConnection> connection = NetFuzz::pendingConnection(NetConnection::AwaitingConnectResponse);
   NetFuzz::receive({NetInterface::ConnectAccept}, data, size);
   check(!connection.isNull());
   const bool pending = !NetInterface::get().getPendingConnections().empty();
   check(pending != connection->isEstablished());
   if (connection->isEstablished())
      check(NetConnection::lookup(NetFuzz::peer()) == connection.getObject());
   NetFuzz::finishPending(connection);
   check(NetConnection::lookup(NetFuzz::peer()) == nullptr);
   return 0;
}
