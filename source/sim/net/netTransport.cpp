// The default transport: the game's UDP port.
#include "sim/net/netTransport.h"

#include "core/bitStream.h"

namespace
{
// Datagrams go out through one replaceable transport: send zeroes the stream's unused bits, then
// calls the current transport's virtual sendDatagram.
NetTransport gUdpTransport;
NetTransport* gCurrentTransport = &gUdpTransport;
} // namespace

void NetTransport::sendDatagram(const NetAddress& address, const BitStream& stream)
{
   stream.sendPacket(address);
}

void NetTransport::send(const NetAddress& address, BitStream& stream)
{
   stream.clearBitsPastPosition();
   current().sendDatagram(address, stream);
}

NetTransport& NetTransport::current()
{
   return *gCurrentTransport;
}

void NetTransport::install(NetTransport* transport)
{
   // The pointer does not own the transport, which must outlive its installation.
   gCurrentTransport = transport ? transport : &gUdpTransport;
}
