// NetConnection's script methods.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/net/netConnection.h"

// Exposes connecting, address, statistics, rates and deletion to scripts, each method passing its
// work on to the C++ object. The argument counts include two leading words, so the first real
// argument is argv[2].
ConsoleMethod(NetConnection, connect, void, 3, 3, "(string address) Starts the connect handshake with the peer.")
{
   object->connect(argv[2]);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2,
              "() Connects to a new connection of this class in this program; \"\" or the error.")
{
   // The text is copied into script return storage, and object is not touched again, since a
   // failed connectLocal discards it.
   return Con::getReturnCopy(object->connectLocal());
}

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "() \"local\" for a local pair, else the peer's address.")
{
   char* result = Con::getReturnBuffer(Net::AddressStringSize);
   object->getAddressText(result, Net::AddressStringSize);
   return result;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "( packetLoss , delay )")
{
   // A negative delay becomes 0; converted directly to unsigned, -5 would be a wait of over four
   // billion.
   const S32 delay = strToInt(argv[3]);
   object->setSimulatedNetParams(strToFloat(argv[2]), delay > 0 ? U32(delay) : 0);
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "() The round-trip time in milliseconds.")
{
   return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "() The packet loss in percent.")
{
   // The loss is kept as a fraction and the percentage is cut, not rounded: 0.257 gives 25.
   return S32(object->getPacketLoss() * 100.0f);
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "() Takes up changed rate preferences.")
{
   // Changed preference variables have no effect on the connection until this runs.
   object->setRates();
}

// A connection deleted while it sends or reads its own packet goes when the packet is done.
ConsoleMethod(NetConnection, delete, void, 2, 2, "() Deletes the connection.")
{
   object->deleteWhenIdle();
}
