// Server frame time with 64 clients and 1000 ghosted objects: each frame 100 objects change
// one of their four values, the dirty list is collected, and every client connection takes in
// its peer's acknowledgements and writes one 450-byte data packet of ghost updates (scope
// query, priority sort and the ghost section). The clients read their packets and answer
// outside the timed part.
// Anchor: the same object changes serialised by a plain hand-written delta encoder: per
// client a pending-mask array that collects the changes, and a bit writer that fills a 450-byte
// buffer with index, mask and changed values from a rotating cursor, clearing what it wrote.
// The closing line gives the server frame's time over the encoder's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "platform/platformNet.h"
#include "sim/net/netConnection.h"
#include "sim/net/netObject.h"
#include "sim/net/netTransport.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "support/pairedRounds.h"

namespace
{
constexpr U32 ClientCount = 64;
constexpr U32 ObjectCount = 1000;
constexpr U32 ChangesPerFrame = 100;
constexpr U32 ValueCount = 4;
constexpr U32 PacketBytes = 450;

class BenchGhost : public NetObject
{
public:
   DECLARE_CONSOLE_CLASS(BenchGhost, NetObject);
   BenchGhost() { setNetFlags(Ghostable); }
   U32 writeUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      const U32 sent = mask & ((1u << ValueCount) - 1);
      stream->writeInt(S32(sent), S32(ValueCount));
      for (U32 i = 0; i < ValueCount; i++)
         if (sent & (1u << i))
            stream->write(values[i]);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      const U32 sent = U32(stream->readInt(S32(ValueCount)));
      for (U32 i = 0; i < ValueCount; i++)
         if (sent & (1u << i))
            stream->read(&values[i]);
   }
   U32 values[ValueCount] = {};
};
IMPLEMENT_NET_OBJECT_CLASS(BenchGhost);

NetAddress loopback(U16 port)
{
   NetAddress address = {};
   address.type = NetAddress::IPAddress;
   address.netNum[0] = 127;
   address.netNum[3] = 1;
   address.port = port;
   return address;
}

// Holds every datagram until the benchmark hands it to the connection of its address.
class HeldTransport : public NetTransport
{
public:
   void sendDatagram(const NetAddress& address, const BitStream& stream) override
   {
      held.push_back({address.port, std::vector<U8>(stream.getBuffer(), stream.getBuffer() + stream.getPosition())});
   }
   struct Datagram
   {
      U16 port;
      std::vector<U8> bytes;
   };
   std::vector<Datagram> held;
};

struct World
{
   HeldTransport transport;
   std::vector<NetConnection*> servers;
   std::vector<NetConnection*> clients;
   std::map<U16, NetConnection*> byPort;
   std::vector<BenchGhost*> objects;
   NetObject* scope = nullptr;
   U32 frame = 0;

   World()
   {
      if (!StringTable::isCreated())
         StringTable::create();
      Con::init();
      Sim::init();
      NetConnection::consoleInit();
      Con::setIntVariable("pref::Net::PacketSize", S32(PacketBytes));
      Con::setIntVariable("pref::Net::PacketRateToClient", 32);
      NetTransport::install(&transport);

      for (U32 i = 0; i < ObjectCount; i++)
      {
         BenchGhost* object = new BenchGhost;
         object->registerObject();
         Sim::getRootGroup()->addObject(object);
         objects.push_back(object);
      }
      scope = new NetObject;
      scope->registerObject();
      for (U32 i = 0; i < ClientCount; i++)
      {
         // The clients stay out of the root group, so that the scope query sees the server's
         // objects only, as it would in a server program.
         NetConnection* server = makeConnection(U16(30000 + i));
         NetConnection* client = makeConnection(U16(40000 + i));
         server->setNetAddress(loopback(U16(40000 + i)));
         client->setNetAddress(loopback(U16(30000 + i)));
         client->setTypeFlag(NetConnection::ConnectionToServer);
         server->setGhostTo(true);
         client->setGhostFrom(true);
         server->setScopeObject(scope);
         server->setEstablished();
         client->setEstablished();
         servers.push_back(server);
         clients.push_back(client);
      }
      for (NetConnection* server : servers)
         server->activateGhosting();
      // Until every ghost exists on every client and the rates are agreed.
      for (U32 i = 0; i < 200; i++)
      {
         serverFrame();
         clientsAnswer();
      }
   }

   NetConnection* makeConnection(U16 port)
   {
      NetConnection* connection = new NetConnection;
      connection->registerObject();
      connection->setTypeFlag(NetConnection::NetworkConnection);
      byPort[port] = connection;
      return connection;
   }

   void deliverHeld()
   {
      std::vector<HeldTransport::Datagram> held;
      held.swap(transport.held);
      for (HeldTransport::Datagram& datagram : held)
      {
         BitStream stream(datagram.bytes.data(), S32(datagram.bytes.size()));
         byPort[datagram.port]->receiveRawPacket(stream);
      }
   }

   void changeObjects()
   {
      for (U32 i = 0; i < ChangesPerFrame; i++)
      {
         BenchGhost* object = objects[(frame * ChangesPerFrame + i) % ObjectCount];
         const U32 value = (frame + i) % ValueCount;
         object->values[value] = frame;
         object->setMaskBits(1u << value);
      }
      frame++;
   }

   // The server's part: acknowledgements in, changes collected, one packet per client out.
   void serverFrame()
   {
      deliverHeld();
      changeObjects();
      NetObject::collapseDirtyList();
      for (NetConnection* server : servers)
         server->sendPacketIfDue(true);
   }

   // The clients read their packets and answer with acknowledgements.
   void clientsAnswer()
   {
      deliverHeld();
      for (NetConnection* client : clients)
         client->sendPacketIfDue(true);
   }
};

World& world()
{
   static World* made = new World;
   return *made;
}

void BM_GhostServerFrame(benchmark::State& state)
{
   World& w = world();
   for (auto _ : state)
   {
      w.serverFrame();
      state.PauseTiming();
      w.clientsAnswer();
      state.ResumeTiming();
   }
   state.counters["clients"] = ClientCount;
   state.counters["ghostsPerClient"] = w.clients.front()->getGhostsActive();
}

// The anchor: pending masks per client, and a plain bit writer.
struct DeltaEncoder
{
   struct BitWriter
   {
      U8* bytes;
      U32 bit = 0;
      void put(U32 value, U32 count)
      {
         for (U32 i = 0; i < count; i++, bit++)
            if (value & (1u << i))
               bytes[bit >> 3] |= U8(1u << (bit & 7));
      }
   };

   std::vector<U32> values = std::vector<U32>(ObjectCount * ValueCount);
   std::vector<std::vector<U32>> pending = std::vector<std::vector<U32>>(ClientCount, std::vector<U32>(ObjectCount));
   std::vector<U32> cursor = std::vector<U32>(ClientCount);
   std::vector<U32> dirty = std::vector<U32>(ObjectCount);
   U8 packet[PacketBytes];
   U32 frame = 0;

   // On a cache line's start, so that the anchor's loops lie the same way however much code
   // comes before it in this file: where the engine side's inline code grew or shrank, its time
   // moved by up to a third without a change of its own.
   __attribute__((aligned(64))) void frameStep()
   {
      for (U32 i = 0; i < ChangesPerFrame; i++)
      {
         const U32 object = (frame * ChangesPerFrame + i) % ObjectCount;
         const U32 value = (frame + i) % ValueCount;
         values[object * ValueCount + value] = frame;
         dirty[object] |= 1u << value;
      }
      frame++;
      for (U32 object = 0; object < ObjectCount; object++)
         if (U32 mask = dirty[object])
         {
            dirty[object] = 0;
            for (std::vector<U32>& masks : pending)
               masks[object] |= mask;
         }
      for (U32 c = 0; c < ClientCount; c++)
      {
         std::memset(packet, 0, sizeof(packet));
         BitWriter out{packet};
         std::vector<U32>& masks = pending[c];
         for (U32 n = 0; n < ObjectCount; n++)
         {
            const U32 object = (cursor[c] + n) % ObjectCount;
            const U32 mask = masks[object];
            if (!mask)
               continue;
            const U32 bits = 10 + ValueCount + 32 * U32(__builtin_popcount(mask));
            if (out.bit + bits > PacketBytes * 8)
            {
               cursor[c] = object;
               break;
            }
            out.put(object, 10);
            out.put(mask, ValueCount);
            for (U32 v = 0; v < ValueCount; v++)
               if (mask & (1u << v))
                  out.put(values[object * ValueCount + v], 32);
            masks[object] = 0;
         }
         benchmark::DoNotOptimize(packet);
      }
   }
};

void BM_HandWrittenDeltaEncoder(benchmark::State& state)
{
   static DeltaEncoder* encoder = new DeltaEncoder;
   for (U32 i = 0; i < 200; i++)
      encoder->frameStep();
   for (auto _ : state)
      encoder->frameStep();
   state.counters["clients"] = ClientCount;
   state.counters["objects"] = ObjectCount;
}
} // namespace

BENCHMARK(BM_GhostServerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWrittenDeltaEncoder)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   return BenchPairs::runPairsMain(argc, argv,
                                   {{"64 clients, 1000 ghosts, 100 changes a frame", "ghost frame",
                                     "BM_GhostServerFrame", "hand-written delta encoder",
                                     "BM_HandWrittenDeltaEncoder"}});
}
