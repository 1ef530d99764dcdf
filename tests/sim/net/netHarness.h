// The network tests' harness: a transport that captures every datagram the engine sends
// instead of putting it on the wire, a seeded channel that loses, duplicates and reorders
// datagrams, and received datagrams injected as PacketReceiveEvent records. Time is the
// engine's virtual clock, which tests move with Platform::advanceTime. Nothing here touches a
// socket.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "platform/event.h"
#include "platform/netAddress.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/netTransport.h"

namespace NetHarness
{
struct Datagram
{
   NetAddress to;
   std::vector<U8> bytes;
};

// 127.0.0.1 with the port.
inline NetAddress loopback(U16 port)
{
   NetAddress address = {};
   address.type = NetAddress::IPAddress;
   address.netNum[0] = 127;
   address.netNum[3] = 1;
   address.port = port;
   return address;
}

// Captures every datagram sent while it is installed.
class CapturingTransport : public NetTransport
{
public:
   CapturingTransport() { NetTransport::install(this); }
   ~CapturingTransport() override { NetTransport::install(nullptr); }
   CapturingTransport(const CapturingTransport&) = delete;
   CapturingTransport& operator=(const CapturingTransport&) = delete;

   void sendDatagram(const NetAddress& address, const BitStream& stream) override
   {
      const U8* bytes = stream.getBuffer();
      sent.push_back({address, std::vector<U8>(bytes, bytes + stream.getPosition())});
   }
   // The datagrams sent so far, which are forgotten.
   std::vector<Datagram> take()
   {
      std::vector<Datagram> taken;
      taken.swap(sent);
      return taken;
   }

   std::vector<Datagram> sent;
};

// The record of a datagram arriving from the sender.
inline PacketReceiveEvent receivedEvent(const NetAddress& sender, const std::vector<U8>& bytes)
{
   PacketReceiveEvent event;
   event.sourceAddress = sender;
   const size_t count = std::min(bytes.size(), sizeof(event.data));
   std::memcpy(event.data, bytes.data(), count);
   event.setDataSize(U32(count));
   return event;
}

// Hands a datagram to the interface as if it had arrived from the sender.
inline void inject(NetInterface& net, const NetAddress& sender, const std::vector<U8>& bytes)
{
   net.processPacketReceiveEvent(receivedEvent(sender, bytes));
}

// The first of the datagrams of that type, as bytes; empty when there is none.
inline std::vector<U8> firstOfType(const std::vector<Datagram>& datagrams, U8 type)
{
   for (const auto& datagram : datagrams)
      if (!datagram.bytes.empty() && datagram.bytes[0] == type)
         return datagram.bytes;
   return {};
}

// A hostile peer at the address runs the handshake from its side by hand, as a flood tool
// would: it asks for a challenge, echoes the digest in a connect request for the prototype's
// class and fields, and never sends another datagram. Answers "accepted", the reason of a
// reject, or "silent".
inline std::string floodHandshake(NetInterface& net, CapturingTransport& wire, const NetAddress& from,
                                  NetConnection& prototype)
{
   wire.sent.clear();
   const U32 sequence = 0x5000 + from.port;
   U8 buffer[512];
   BitStream challenge(buffer, sizeof(buffer));
   challenge.write(U8(NetInterface::ConnectChallengeRequest));
   challenge.write(sequence);
   inject(net, from, std::vector<U8>(buffer, buffer + challenge.getPosition()));
   const std::vector<U8> response = firstOfType(wire.take(), NetInterface::ConnectChallengeResponse);
   if (response.size() < 5 + 4 * NetDigest::DigestWords)
      return "silent";

   BitStream request(buffer, sizeof(buffer));
   request.write(U8(NetInterface::ConnectRequest));
   request.write(sequence);
   request.write(U32(4 * NetDigest::DigestWords), response.data() + 5);
   request.writeString(prototype.getClassName());
   prototype.writeConnectRequest(request);
   inject(net, from, std::vector<U8>(buffer, buffer + request.getPosition()));
   const std::vector<Datagram> answers = wire.take();
   if (!firstOfType(answers, NetInterface::ConnectAccept).empty())
      return "accepted";
   std::vector<U8> reject = firstOfType(answers, NetInterface::ConnectReject);
   if (reject.empty())
      return "silent";
   BitStream reader(reject.data(), S32(reject.size()));
   U8 type = 0;
   U32 rejectedSequence = 0;
   char reason[256] = {};
   reader.read(&type);
   reader.read(&rejectedSequence);
   reader.readString(reason);
   return rejectedSequence == sequence ? reason : "reject of another sequence";
}

// A channel that loses, duplicates and reorders what passes through it, driven by a seed so
// that every run of a test sees the same wire.
class LossyChannel
{
public:
   struct Settings
   {
      double loss = 0;
      double duplicate = 0;
      // Chance that a datagram is held back behind the next ones.
      double reorder = 0;
   };

   LossyChannel(U32 seed, Settings settings) : mRandom(seed), mSettings(settings) {}

   void push(std::vector<U8> bytes)
   {
      if (chance(mSettings.loss))
         return;
      if (chance(mSettings.duplicate))
         mInFlight.push_back(bytes);
      mInFlight.push_back(std::move(bytes));
   }

   // Everything in flight, in the order the wire hands it over.
   std::vector<std::vector<U8>> drain()
   {
      std::vector<std::vector<U8>> out;
      std::vector<std::vector<U8>> held;
      for (auto& bytes : mInFlight)
         (chance(mSettings.reorder) ? held : out).push_back(std::move(bytes));
      for (auto& bytes : held)
         out.push_back(std::move(bytes));
      mInFlight.clear();
      return out;
   }

   void setSettings(Settings settings) { mSettings = settings; }

private:
   bool chance(double probability) { return std::uniform_real_distribution<double>(0, 1)(mRandom) < probability; }

   std::mt19937 mRandom;
   Settings mSettings;
   std::vector<std::vector<U8>> mInFlight;
};
} // namespace NetHarness
