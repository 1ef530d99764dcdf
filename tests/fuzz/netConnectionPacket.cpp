// Fuzzes connection packets (first byte odd) arriving for an established connection: any
// header is read or dropped without reading past the datagram, and the protocol's counters
// keep their promises (acknowledgements never pass what was sent).
#include "netFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   if (size == 0)
      return 0;
   NetConnection* connection = NetFuzz::establishedConnection();
   // Some data packets of our own for the input to acknowledge.
   U8 buffer[16];
   for (U32 i = 0; i < U32(data[0] % 8); i++)
   {
      if (connection->windowFull())
         break;
      BitStream stream(buffer, sizeof(buffer));
      connection->buildPacketHeader(stream, ConnectionProtocol::DataPacket);
   }
   std::vector<U8> first = {U8(data[0] | 1)};
   NetFuzz::receive(first, data + 1, size - 1);
   check(connection->getHighestAckedSeq() <= connection->getLastSendSeq());
   check(connection->getLastSeqRecvd() - connection->getLastRecvAckAck() <= ConnectionProtocol::AckWindow);
   check(NetConnection::lookup(NetFuzz::peer()) == connection);
   return 0;
}
