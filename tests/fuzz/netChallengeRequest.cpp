// Fuzzes connect challenge requests: any body is answered with at most one challenge
// response, and no state is kept.
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::DroppingTransport& transport = NetFuzz::start();
   const U32 sentBefore = transport.sent;
   NetFuzz::receive({NetInterface::ConnectChallengeRequest}, data, size);
   check(transport.sent - sentBefore <= 1);
   check(NetInterface::get().getPendingConnections().empty());
   check(NetConnection::lookup(NetFuzz::peer()) == nullptr);
   return 0;
}
