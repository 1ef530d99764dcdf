// DemoNetInterface: the game's network interface, a NetInterface that also answers and takes
// in server-query datagrams.
#pragma once

#include "sim/net/netInterface.h"

class DemoNetInterface : public NetInterface
{
public:
   // Registers itself as the game's interface.
   DemoNetInterface();

   void handleInfoPacket(const NetAddress& address, U8 packetType, BitStream& stream) override;
};
