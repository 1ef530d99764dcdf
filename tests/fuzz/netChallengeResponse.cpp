// Fuzzes connect challenge responses reaching a connection that waits for one: a response
// either moves it on to the connect request or leaves it waiting.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   SimObjectPtr<NetConnection> connection = NetFuzz::pendingConnection(NetConnection::AwaitingChallengeResponse);
   NetFuzz::receive({NetInterface::ConnectChallengeResponse}, data, size);
   check(!connection.isNull());
   const U32 state = connection->getConnectionState();
   check(state == NetConnection::AwaitingChallengeResponse || state == NetConnection::AwaitingConnectResponse);
   NetFuzz::finishPending(connection);
   return 0;
}
