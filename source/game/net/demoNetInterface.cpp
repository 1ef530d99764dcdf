// DemoNetInterface: query datagrams go to the server-query code.
#include "game/net/demoNetInterface.h"

#include "game/net/serverQuery.h"

namespace
{
DemoNetInterface gDemoNetInterface;
}

DemoNetInterface::DemoNetInterface()
{
   NetInterface::setGlobal(this);
}

void DemoNetInterface::handleInfoPacket(const NetAddress& address, U8 packetType, BitStream& stream)
{
   ServerQuery::handleInfoPacket(address, packetType, stream);
}
