// NetTransport: where the network layer's datagrams leave the program. The default sends them
// on the game's UDP port; tests install their own to capture what is sent, because what the
// wire does with a datagram varies from run to run. Received datagrams need no seam: they
// arrive as PacketReceiveEvent records that a test can build itself.
#pragma once

#include "platform/types.h"

class BitStream;
struct NetAddress;

class NetTransport
{
public:
   virtual ~NetTransport() = default;
   // Sends the bytes written so far into the stream as one datagram through the transport in
   // force, the bits past the stream's position zeroed first.
   static void send(const NetAddress& address, BitStream& stream);
   // What the transport does with a datagram: the bytes written so far into the stream, to the
   // address.
   virtual void sendDatagram(const NetAddress& address, const BitStream& stream);

   // The transport in force: the UDP port unless a test installed another (null restores it).
   static NetTransport& current();
   static void install(NetTransport* transport);
};
