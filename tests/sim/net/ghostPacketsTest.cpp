// The bytes of the ghost packets themselves: a fixed scenario over a lossy wire (hundreds of
// objects, more updates than a packet holds, many of equal priority, objects made and deleted
// while their ghosts are in flight) sends exactly the datagrams it sent when the hash below was
// recorded. A change to how the ghost section is put together that changes what goes out, in
// which order, or how the bits are laid down, changes the hash.
#include <gtest/gtest.h>

#include <vector>

#include "sim/net/ghostPair.h"

namespace
{
const NetHarness::LossyChannel::Settings Rough = {0.25, 0.1, 0.3};

// FNV-1a over every datagram: its length, then its bytes.
struct PacketHash
{
   U64 value = 14695981039346656037ull;
   U32 datagrams = 0;

   void add(U8 byte)
   {
      value = (value ^ byte) * 1099511628211ull;
   }
   void add(const std::vector<U8>& bytes)
   {
      const U32 length = U32(bytes.size());
      for (U32 shift = 0; shift < 32; shift += 8)
         add(U8(length >> shift));
      for (U8 byte : bytes)
         add(byte);
      datagrams++;
   }
};

// One step of the pair, with what both sides sent added to the hash before the wire carries it.
void hashedStep(GhostPair& ghosts, PacketHash& hash)
{
   ghosts.pair.client->sendPacketIfDue(true);
   ghosts.pair.server->sendPacketIfDue(true);
   for (const NetHarness::Datagram& datagram : ghosts.pair.wire.sent)
      hash.add(datagram.bytes);
   ghosts.pair.deliver();
}
} // namespace

TEST(GhostPackets, AFixedScenarioSendsTheRecordedBytes)
{
   GhostPair ghosts(41, Rough);
   ghosts.make<TestGhostAlwaysObject>()->setValue(1, 7);
   ghosts.activate();

   std::vector<TestGhostObject*> objects;
   for (U32 i = 0; i < 300; i++)
      objects.push_back(ghosts.make<TestGhostObject>());

   PacketHash hash;
   for (U32 round = 0; round < 240; round++)
   {
      for (U32 k = 0; k < 40; k++)
      {
         TestGhostObject* object = objects[(round * 37 + k * 11) % objects.size()];
         object->setValue((round + k) % TestGhostObject::ValueCount, round * 1000 + k);
      }
      // Every ninth round three objects go and three new ones come, so that kills, kills of
      // ghosts never sent and new ghosts share the packets with the updates.
      if (round % 9 == 4)
         for (U32 k = 0; k < 3; k++)
         {
            const U32 at = (round * 13 + k * 97) % objects.size();
            objects[at]->deleteObject();
            objects[at] = ghosts.make<TestGhostObject>();
            objects[at]->setValue(k, round);
         }
      NetObject::collapseDirtyList();
      hashedStep(ghosts, hash);
   }
   for (U32 i = 0; i < 300; i++)
      hashedStep(ghosts, hash);

   EXPECT_EQ(hash.datagrams, 1080u);
   EXPECT_EQ(hash.value, 0x98de08fd5e65636bull) << std::hex << hash.value;

   // And the scenario did what it is for: every ghost caught up with its object.
   for (TestGhostObject* object : objects)
   {
      auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
      ASSERT_NE(ghost, nullptr);
      for (U32 v = 0; v < TestGhostObject::ValueCount; v++)
         EXPECT_EQ(ghost->values[v], object->values[v]);
   }
}
