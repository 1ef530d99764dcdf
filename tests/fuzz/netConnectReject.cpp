// Fuzzes connect rejects reaching a connection in either waiting state (chosen by the first
// input byte): a reject either deletes it or leaves it waiting, with any reason text.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   if (size == 0)
      return 0;
   const U32 state = (data[0] & 1) ? NetConnection::AwaitingConnectResponse : NetConnection::AwaitingChallengeResponse;
   SimObjectPtr<NetConnection> connection = NetFuzz::pendingConnection(state);
   NetFuzz::receive({NetInterface::ConnectReject}, data + 1, size - 1);
   check(connection.isNull() == NetInterface::get().getPendingConnections().empty());
   NetFuzz::finishPending(connection);
   return 0;
}
