// The default transport: the game's UDP port.
#include "sim/net/netTransport.h"

#include "core/bitStream.h"

namespace
{
NetTransport gUdpTransport;
NetTransport* gCurrentTransport = &gUdpTransport;
} // namespace

void NetTransport::sendDatagram(const NetAddress& address, const BitStream& stream)
{
   stream.sendPacket(address);
}

NetTransport& NetTransport::current()
{
   return *gCurrentTransport;
}

void NetTransport::install(NetTransport* transport)
{
   gCurrentTransport = transport ? transport : &gUdpTransport;
}
