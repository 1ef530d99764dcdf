// Ghosting between two connections: mask bits and the dirty list, resending after a loss, kills,
// ghost-always objects and their indices, the index width, refusal of bad ghost sections, the
// ghost-always handshake with a download, a local pair, reset and the script methods.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/net/ghostAlwaysObjectEvent.h"
#include "sim/net/ghostPair.h"
#include "sim/net/simpleNetObject.h"
#include "support/consoleCapture.h"

namespace
{
const NetHarness::LossyChannel::Settings Rough = {0.25, 0.1, 0.3};

// Width in bits of the class id field for net objects in class group 0. The hand-written sections
// below must use this width, or the reader would take every later field from the wrong bit.
S32 objectIdBits()
{
   return S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeObject));
}
} // namespace

// Values 0 and 3 are set before the first sync, so the packet that creates the ghost must also
// carry the state the object has by then, with no second change needed.
TEST(Ghosting, AnObjectInScopeIsGhostedWithItsState)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   object->setValue(0, 11);
   object->setValue(3, 44);
   ghosts.sync();

   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());
   // The receiving connection is itself the group that holds its ghosts. The tests on reset and on
   // bad sections rely on this when they check that the client's size is 0.
   EXPECT_EQ(ghost->getGroup(), ghosts.pair.client.getObject());
   EXPECT_EQ(ghost->values[0], 11u);
   EXPECT_EQ(ghost->values[3], 44u);
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 1);
   // Both ends name the ghost by the same index. The lookups by index in the later tests depend on
   // it.
   EXPECT_EQ(ghost->getNetIndex(), ghosts.pair.server->getGhostIndex(object));
}

TEST(Ghosting, TwoChangesBeforeASendGoOutOnceWithBothBits)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   ghosts.sync();
   // Forgets the masks logged while the ghost was created, so that the log compared below holds
   // just the update under test.
   TestGhostObject::writes().clear();

   object->setValue(0, 5);
   object->setValue(2, 7);
   // The changed bits sit with the object on the dirty list until this call hands them to its
   // ghost records. Both changes are made before it, so the record gets bits 0 and 2 together and
   // one write with mask 0b0101 follows.
   NetObject::collapseDirtyList();
   ghosts.pair.step();
   EXPECT_EQ(TestGhostObject::writes(), std::vector<U32>{0b0101});
   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[0], 5u);
   EXPECT_EQ(ghost->values[2], 7u);
}

// The first packet carries mask 0b0011 and is lost, the second carries 0b0010 and arrives. When
// the loss is noticed, the lost bits return to the record less those a newer packet has taken:
// 0b0011 without 0b0010 leaves 0b0001. Sending bit 1 again would only repeat what the client
// already has.
TEST(Ghosting, ALostPacketResendsOnlyTheBitsNoNewerPacketCarried)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   ghosts.sync();
   WiredPair& pair = ghosts.pair;

   object->setValue(0, 1);
   object->setValue(1, 2);
   NetObject::collapseDirtyList();
   // The packets are sent and delivered by hand here rather than with sync, because the test must
   // decide which one is lost and look at the record before the resend.
   pair.server->sendPacketIfDue(true);
   pair.wire.take(); // the packet with bits 0 and 1 is lost

   object->setValue(1, 3);
   NetObject::collapseDirtyList();
   pair.server->sendPacketIfDue(true);
   pair.deliver(); // the packet with bit 1 arrives
   pair.client->sendPacketIfDue(true);
   pair.deliver(); // its acknowledgement reports the first packet lost

   GhostInfo* record = ghosts.sender().findRecord(object);
   ASSERT_NE(record, nullptr);
   // This has to be read before the next sync, which sends the returned bit and so empties the
   // mask again.
   EXPECT_EQ(ghosts.sender().updateMaskOf(*record), 0b0001u);
   TestGhostObject::writes().clear();
   ghosts.sync();
   EXPECT_EQ(TestGhostObject::writes(), std::vector<U32>{0b0001});
   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[0], 1u);
   // Value 1 is the 3 from the second packet; the 2 that went down with the lost packet never
   // shows up on the client.
   EXPECT_EQ(ghost->values[1], 3u);
}

TEST(Ghosting, AnObjectDeletedBeforeItsFirstSendIsFreedWithoutAKill)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   // Putting the object in scope takes a record at once, before any packet is written, which is
   // why the free index is already 1 on the next line.
   ghosts.pair.server->objectInScope(object);
   EXPECT_EQ(ghosts.sender().getFreeIndex(), 1u);
   object->deleteObject();

   // The statistic is a console variable that outlives single sends, so it is zeroed just before
   // the step. Staying at 0 shows that the record was freed without an entry in the packet: the
   // client never heard of this ghost and needs no kill.
   Con::setIntVariable("Stats::netGhostUpdates", 0);
   ghosts.pair.step();
   EXPECT_EQ(ghosts.sender().getFreeIndex(), 0u);
   EXPECT_EQ(Con::getIntVariable("Stats::netGhostUpdates"), 0);
}

TEST(Ghosting, ADeletedObjectKillsItsGhost)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   ghosts.sync();
   ASSERT_EQ(ghosts.pair.client->getGhostsActive(), 1);
   // A SimObjectPtr turns null when its object is deleted, so the ghost's end can be checked below
   // without touching a freed object.
   SimObjectPtr<NetObject> ghost = ghosts.ghostOf(object);
   ASSERT_FALSE(ghost.isNull());

   object->deleteObject();
   ghosts.sync();
   EXPECT_TRUE(ghost.isNull());
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0);
   // The record is free again only once the kill has gone through. Until then its index still
   // names a ghost on the client and must not go to another object.
   EXPECT_EQ(ghosts.sender().getFreeIndex(), 0u);
}

TEST(Ghosting, AKillIsWrittenBeforeOrdinaryUpdates)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* doomed = ghosts.make<TestGhostObject>();
   TestGhostObject* changing = ghosts.make<TestGhostObject>();
   ghosts.sync();
   // The index is read while the object still exists, since it is looked up through the object,
   // and the entry in the stream names the ghost by nothing but this number.
   const S32 doomedIndex = ghosts.pair.server->getGhostIndex(doomed);
   changing->setValue(1, 9);
   // The ordinary update is made pending before the deletion, so a sender that simply kept the
   // order of events would write it first and fail the check.
   NetObject::collapseDirtyList();
   doomed->deleteObject();

   U8 buffer[BitStream::MaxPacketDataSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   GhostRef* refs = nullptr;
   // The section is written straight into a local buffer instead of a packet, so that its first
   // entry can be read back bit by bit.
   ghosts.sender().writeGhosts(stream, 400 * 8, &refs);
   BitStream read(buffer, S32(stream.getPosition()));
   ASSERT_TRUE(read.readFlag());
   // The index width travels as a 4-bit number that is 3 less than the width: 0 stands for 3 bits
   // and 15 for 18.
   const S32 width = read.readInt(4) + 3;
   // A set flag comes before each entry and a clear one ends the list. After it come the index and
   // then the kill flag.
   ASSERT_TRUE(read.readFlag());
   EXPECT_EQ(read.readInt(width), doomedIndex);
   EXPECT_TRUE(read.readFlag()) << "the first entry is the kill";
   // No packet carries these refs, so no acknowledgement would ever come for them. The test
   // reports them as acknowledged itself to settle them.
   ghosts.sender().ghostPacketAcknowledged(refs);
}

// Ghost-always objects are numbered from the top of the 4096 indices and ordinary ones from 0.
// Three of them therefore get 4093, 4094 and 4095 in the order they were made, while the ordinary
// object gets 0.
TEST(Ghosting, GhostAlwaysObjectsTakeTheTopIndices)
{
   GhostPair ghosts;
   std::vector<TestGhostAlwaysObject*> always;
   for (U32 i = 0; i < 3; i++)
   {
      always.push_back(ghosts.make<TestGhostAlwaysObject>());
      always.back()->setValue(0, 100 + i);
   }
   ghosts.activate();
   TestGhostObject* ordinary = ghosts.make<TestGhostObject>();
   ghosts.sync();

   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(ghosts.pair.server->getGhostIndex(always[i]), S32(4093 + i));
      auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.pair.client->resolveGhost(S32(4093 + i)));
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(ghost->values[0], 100 + i);
   }
   EXPECT_EQ(ghosts.pair.server->getGhostIndex(ordinary), 0);
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 4);
   // The last number of the starting message is the count of ghost-always objects to come, here
   // the three made before ghosting was activated.
   const std::vector<U32> started = {NetConnection::GhostAlwaysStarting, 1, 3};
   ASSERT_FALSE(ghosts.pair.client->messages.empty());
   EXPECT_EQ(ghosts.pair.client->messages.front(), started);
   for (TestGhostAlwaysObject* object : always)
      object->deleteObject();
}

TEST(Ghosting, AScopeAlwaysObjectMadeDuringGhostingIsGhostedAtOnce)
{
   GhostPair ghosts;
   ghosts.activate();
   // A new ghost-always object looks for the connections to ghost it on in the client group, so
   // the server end has to be a member before the object is made.
   Sim::getClientGroup()->addObject(ghosts.pair.server);
   TestGhostAlwaysObject* object = ghosts.make<TestGhostAlwaysObject>();
   // This is checked before any sync: the record must come from making the object, not from a
   // later scope query.
   EXPECT_NE(ghosts.sender().findRecord(object), nullptr);
   ghosts.sync();
   EXPECT_NE(ghosts.ghostOf(object), nullptr);
   object->deleteObject();
   // Takes the connection out of the client group again, as an object belongs to one group at a
   // time, before the pair goes out of scope.
   Sim::getRootGroup()->addObject(ghosts.pair.server);
}

// The width is the number of bits the highest index in use needs, but at least 3: 7 still fits in
// 3 bits, 8 needs 4, and 4095, the top of the table, needs 12. The floor of 3 is what lets the
// section send the width less 3.
TEST(Ghosting, TheIndexWidthFitsTheHighestIndex)
{
   const std::pair<U32, U32> cases[] = {{0, 3}, {7, 3}, {8, 4}, {255, 8}, {256, 9}, {4095, 12}};
   for (auto [highest, width] : cases)
      EXPECT_EQ(NetGhostSender::indexWidthFor(highest), width) << highest;
}

// Each case writes one ghost section by hand: a flag that a section follows, the index width less
// 3 in 4 bits, then for each entry a set flag, the index and the kill flag. A new ghost goes on
// with its class id and its update. Three cases must raise the packet error; the last is harmless.
TEST(Ghosting, BadGhostSectionsAreRefused)
{
   struct Case
   {
      const char* name;
      std::function<void(BitStream&)> write;
      const char* error;
   };
   const Case cases[] = {
      {"index past the table",
       [](BitStream& s) {
          s.writeFlag(true);
          // The field can announce up to 18 bits, far wider than the table needs, so the width
          // alone does not keep an index in range. 5000 fits in 18 bits but lies past 4095.
          s.writeInt(15, 4); // 18-bit indices
          s.writeFlag(true);
          s.writeInt(5000, 18);
          s.writeFlag(false);
       },
       "Invalid packet."},
      {"unknown class id",
       [](BitStream& s) {
          s.writeFlag(true);
          s.writeInt(0, 4);
          s.writeFlag(true);
          s.writeInt(2, 3);
          s.writeFlag(false);
          // Class ids run from 0 to the count less 1, so the count itself is the first id without
          // a class.
          s.writeInt(S32(AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeObject)), objectIdBits());
       },
       "Invalid packet."},
      {"cut off in the update",
       [](BitStream& s) {
          s.writeFlag(true);
          s.writeInt(0, 4);
          s.writeFlag(true);
          s.writeInt(2, 3);
          s.writeFlag(false);
          s.writeInt(TestGhostObject::getStaticClassRep()->getClassId(0), objectIdBits());
          // The mask announces that values follow, but the stream ends here. The reader must
          // notice that it ran out of data and drop the ghost it had begun to make.
          s.writeInt(0b1111, 4);
       },
       "Invalid packet."},
      {"kill of an empty slot",
       [](BitStream& s) {
          s.writeFlag(true);
          s.writeInt(0, 4);
          s.writeFlag(true);
          s.writeInt(2, 3);
          // A kill for index 2, where the client holds nothing. There is nothing to delete, so the
          // entry is passed over without an error.
          s.writeFlag(true);
          s.writeFlag(false);
       },
       ""},
   };
   for (const Case& c : cases)
   {
      GhostPair ghosts;
      readGhostSection(ghosts.pair.client, c.write);
      EXPECT_STREQ(NetConnection::getPacketError(), c.error) << c.name;
      // Besides the error, a refused section must leave nothing behind: no ghost in the table and
      // no half-read object in the connection's group.
      EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0) << c.name;
      EXPECT_EQ(ghosts.pair.client->size(), 0u) << c.name;
      // The packet error belongs to the class and not to one connection, so it would outlast this
      // pair and show up in the next case.
      NetConnection::clearPacketError();
   }
}

TEST(Ghosting, GhostAlwaysEventsAreRefusedOnTheServerSide)
{
   GhostPair ghosts;
   // The same call readies the receiving end in the local pair and demo tests. The server end has
   // it here too and must still refuse the event, so the refusal does not rest on a missing
   // receiver.
   ghosts.pair.server->setGhostFrom(true);
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeFlag(true);
   stream.writeInt(GhostAlwaysObjectEvent::getStaticClassRep()->getClassId(0),
                   S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent)));
   // The event names its ghost index in a fixed 12 bits, enough for every index up to 4095.
   stream.writeInt(7, 12);
   stream.writeFlag(false); // a plain net object
   stream.writeFlag(false);
   stream.writeFlag(false);
   BitStream readBack(buffer, S32(stream.getPosition()));
   NetConnection::clearPacketError();
   ghosts.pair.server->readPacket(readBack);
   EXPECT_STREQ(NetConnection::getPacketError(), "Invalid Packet.");
   // Slot 7 stays empty, so the event was turned down before its object could become a ghost.
   EXPECT_EQ(ghosts.pair.server->resolveGhost(7), nullptr);
   NetConnection::clearPacketError();
}

// In each round about a third of the objects change one value, and one step follows, so new
// changes are made while earlier packets may still be lost. In round 5, for example, object 7
// changes since 12 is divisible by 3, and its new value is 507.
TEST(Ghosting, UpdatesSurviveALossyWire)
{
   GhostPair ghosts(23, Rough);
   ghosts.activate();
   std::vector<TestGhostObject*> objects;
   for (U32 i = 0; i < 20; i++)
      objects.push_back(ghosts.make<TestGhostObject>());
   for (U32 round = 0; round < 30; round++)
   {
      for (U32 i = 0; i < objects.size(); i++)
         if ((i + round) % 3 == 0)
            objects[i]->setValue((i + round) % TestGhostObject::ValueCount, round * 100 + i);
      NetObject::collapseDirtyList();
      ghosts.pair.step();
   }
   ghosts.sync();
   for (TestGhostObject* object : objects)
   {
      auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
      ASSERT_NE(ghost, nullptr);
      // The check is on the final state alone. Values in between may be skipped when a newer
      // change overtakes a lost one, but once synced each ghost must equal its object.
      for (U32 v = 0; v < TestGhostObject::ValueCount; v++)
         EXPECT_EQ(ghost->values[v], object->values[v]);
   }
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), S32(objects.size()));
}

TEST(Ghosting, ResetDeletesEveryGhostAndFreesEveryRecord)
{
   GhostPair ghosts;
   TestGhostAlwaysObject* always = ghosts.make<TestGhostAlwaysObject>();
   ghosts.activate();
   ghosts.make<TestGhostObject>();
   ghosts.sync();
   ASSERT_EQ(ghosts.pair.client->getGhostsActive(), 2);

   // Reset has to clear both ends: the client deletes its ghosts, leaving an empty group, and the
   // server frees its records and stops ghosting until it is activated again.
   ghosts.pair.server->resetGhosting();
   ghosts.sync();
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0);
   EXPECT_EQ(ghosts.pair.client->size(), 0u);
   EXPECT_EQ(ghosts.sender().getFreeIndex(), 0u);
   EXPECT_FALSE(ghosts.sender().isGhosting());

   // A new round ghosts them again.
   ghosts.activate();
   // The count is back at 2, one ghost-always and one ordinary object, although neither was
   // changed after the reset. Activation alone puts them up for sending again.
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 2);
   always->deleteObject();
}

// The client cannot register this ghost until its file is there. It asks for the download and
// holds the object back, and the server does not start ordinary ghosting until the client has
// finished with the ghost-always objects.
TEST(Ghosting, AGhostAlwaysObjectMissingAFileWaitsForTheDownload)
{
   MissingFileLog log;
   {
      // The pair lives in an inner block, so it is gone before the log declared outside it.
      GhostPair ghosts;
      FileNeedingObject* object = ghosts.make<FileNeedingObject>();
      object->setValue(2, 42);
      ghosts.pair.server->activateGhosting();
      ghosts.pair.settle();
      PairTestConnection* client = ghosts.pair.client;
      EXPECT_EQ(client->downloads, std::vector<std::string>{FileNeedingObject::NeededFile});
      EXPECT_EQ(client->getGhostsActive(), 0);
      EXPECT_TRUE(client->errors.empty());
      EXPECT_FALSE(ghosts.sender().isGhosting());

      // Three things play the part of a download: the file now exists, the receiver is told that
      // one came in, and the completion call makes it try the held object again.
      FileNeedingObject::fileArrived() = true;
      client->getGhostReceiver()->noteFileDownloaded();
      // Cleared right before the retry, so that a true value afterwards can only come from
      // registering the object again.
      FileNeedingObject::registeredWithNewFiles() = false;
      client->fileDownloadsComplete();
      EXPECT_TRUE(FileNeedingObject::registeredWithNewFiles()) << "preloads may insist on the new files";
      ghosts.sync();
      auto* ghost = dynamic_cast<FileNeedingObject*>(ghosts.ghostOf(object));
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(ghost->values[2], 42u);
      EXPECT_TRUE(ghosts.sender().isGhosting());
      object->deleteObject();
   }
}

// Both ends are connections in one process, joined by connectLocal without the test wire. That is
// what makes the direct link from a ghost to its server object possible.
TEST(Ghosting, ALocalPairGhostsTheSampleObjectAndLinksItsServerObject)
{
   SimStarted sim;
   resetNetPreferences();
   PairTestConnection* initiator = new PairTestConnection;
   initiator->registerObject();
   Sim::getRootGroup()->addObject(initiator);
   ASSERT_STREQ(initiator->connectLocal(), "");
   // These pointers turn null if their connection goes, so the cleanup at the end can tell whether
   // deleting the client has already taken the server end with it.
   SimObjectPtr<NetConnection> client = initiator;
   SimObjectPtr<NetConnection> server = NetConnection::getLocalClientConnection();
   ASSERT_FALSE(server.isNull());
   server->setGhostTo(true);
   client->setGhostFrom(true);

   SimpleNetObject* sample = new SimpleNetObject;
   sample->registerObject();
   startConsoleCapture();
   server->activateGhosting();
   // Several rounds are needed because the handshake goes back and forth: the start message and
   // objects go one way, the client's report the other, and only then do ordinary updates flow.
   for (U32 i = 0; i < 6; i++)
   {
      NetConnection::serverNetProcess();
      client->sendPacketIfDue(true);
      server->sendPacketIfDue(true);
   }
   sample->setMessage("changed");
   NetObject::collapseDirtyList();
   for (U32 i = 0; i < 4; i++)
   {
      server->sendPacketIfDue(true);
      client->sendPacketIfDue(true);
   }
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("Got message: Hello World!"), std::string::npos) << console;
   EXPECT_NE(console.find("Ghost Always objects received."), std::string::npos) << console;
   EXPECT_NE(console.find("Got message: changed"), std::string::npos) << console;

   // The sample is the only ghost-always object here, so it gets the topmost index, 4095.
   auto* ghost = dynamic_cast<SimpleNetObject*>(client->resolveGhost(4095));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->getServerObject(), sample);
   EXPECT_STREQ(ghost->getMessage(), "changed");
   EXPECT_EQ(server->resolveObjectFromGhostIndex(4095), sample);
   sample->deleteObject();
   client->deleteObject();
   if (!server.isNull())
      server->deleteObject();
}

// A demo started in the middle of a game has to rebuild the ghosts that exist at that moment. The
// receiver's state is written out and read into a second connection that has received no packets,
// so whatever it holds afterwards came from the stream.
TEST(Ghosting, TheReceivingSideDemoStateRemakesItsGhosts)
{
   GhostPair ghosts;
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   ghosts.activate();
   object->setValue(1, 77);
   ghosts.sync();
   const S32 index = ghosts.pair.server->getGhostIndex(object);

   U8 buffer[4096] = {};
   BitStream stream(buffer, sizeof(buffer));
   ghosts.receiver().writeDemoState(stream);
   PairTestConnection* replay = ghosts.make<PairTestConnection>();
   replay->setGhostFrom(true);
   // The reader gets just the bytes that were written, so reading more than the writer wrote
   // raises the packet error instead of running on into the zeroed rest of the buffer.
   BitStream readBack(buffer, S32(stream.getPosition()));
   NetConnection::clearPacketError();
   replay->getGhostReceiver()->readDemoState(readBack);
   EXPECT_STREQ(NetConnection::getPacketError(), "");
   auto* ghost = dynamic_cast<TestGhostObject*>(replay->resolveGhost(index));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[1], 77u);
   // The sequence number must carry over as well, so that the replaying connection goes on in the
   // same round of ghosting as the recorded one.
   EXPECT_EQ(replay->getGhostReceiver()->getGhostingSequence(), ghosts.receiver().getGhostingSequence());
   replay->deleteObject();
}

TEST(Ghosting, ScriptMethodsAnswerForGhosts)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   ghosts.sync();
   const S32 index = ghosts.pair.server->getGhostIndex(object);
   NetObject* ghost = ghosts.ghostOf(object);
   ASSERT_NE(ghost, nullptr);
   auto eval = [](const std::string& text) { return std::string(Con::evaluate(text.c_str())); };
   const std::string server = std::to_string(ghosts.pair.server->getId());
   const std::string client = std::to_string(ghosts.pair.client->getId());
   const std::string id = std::to_string(object->getId());

   EXPECT_EQ(eval("return " + server + ".getGhostID(" + id + ");"), std::to_string(index));
   EXPECT_EQ(eval("return " + server + ".resolveObjectFromGhostIndex(" + std::to_string(index) + ");"), id);
   EXPECT_EQ(eval("return " + client + ".resolveGhostID(" + std::to_string(index) + ");"),
             std::to_string(ghost->getId()));
   EXPECT_EQ(eval("return " + client + ".getGhostsActive();"), "1");
   EXPECT_EQ(eval("return " + std::to_string(ghost->getId()) + ".getGhostID();"), std::to_string(index));
   // 4096 is one past the last index and -1 one before the first. Script can pass any number, so
   // the method checks the range and answers 0, meaning no object.
   EXPECT_EQ(eval("return " + client + ".resolveGhostID(4096);"), "0");
   EXPECT_EQ(eval("return " + client + ".resolveGhostID(-1);"), "0");
   startConsoleCapture();
   // An unknown object gives -1 rather than 0, because 0 is a valid ghost index.
   EXPECT_EQ(eval("return " + server + ".getGhostID(999999);"), "-1");
   eval(id + ".scopeToClient(noSuchConnection);");
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("NetConnection::serverToGhostID - could not find specified object"), std::string::npos);
   EXPECT_NE(console.find("NetObject::scopeToClient: Couldn't find connection noSuchConnection"), std::string::npos);
}

// scopeToClient holds the object in scope independently of the scope query, so it is ghosted and
// updated even with no scope object. clearScopeToClient ends that hold.
TEST(Ghosting, AnObjectScopedToAClientStaysWhenTheScopeQueryDropsIt)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   const std::string call = std::to_string(object->getId()) + ".scopeToClient(" +
                            std::to_string(ghosts.pair.server->getId()) + ");";
   Con::evaluate(call.c_str());
   ghosts.pair.server->setScopeObject(nullptr); // nothing else puts it in scope
   ghosts.sync();
   object->setValue(0, 3);
   ghosts.sync();
   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[0], 3u);

   const std::string clear = std::to_string(object->getId()) + ".clearScopeToClient(" +
                             std::to_string(ghosts.pair.server->getId()) + ");";
   Con::evaluate(clear.c_str());
   // Leaving scope is noticed when the record comes up with an update pending. Without this change
   // the ghost would stay on the client.
   object->setValue(0, 4);
   ghosts.sync();
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0) << "out of scope once it has an update";
}

// The marks of the scope query are kept from section to section and cleared once in many: an
// object the query puts in scope stays there over hundreds of sections, and leaves it once the
// query no longer does.
TEST(Ghosting, ScopeHoldsOverHundredsOfSectionsAndEndsWithTheQuery)
{
   GhostPair ghosts;
   ghosts.activate();
   TestGhostObject* object = ghosts.make<TestGhostObject>();
   for (U32 i = 1; i <= 600; i++)
   {
      // A change in every round makes the sender look at the record each time, so a scope mark
      // that was cleared or misread in any of the 600 rounds would kill the ghost.
      object->setValue(0, i);
      ghosts.sync();
   }
   auto* ghost = dynamic_cast<TestGhostObject*>(ghosts.ghostOf(object));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->values[0], 600u);

   ghosts.pair.server->setScopeObject(nullptr);
   object->setValue(0, 601);
   ghosts.sync();
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), 0) << "out of scope once it has an update";
}

TEST(Ghosting, TheGhostAlwaysHandshakeCallsItsScriptCallbacks)
{
   GhostPair ghosts;
   // The three callbacks count what arrives: the start function gets the number of objects, the
   // second runs once for each object, and the last is a method of the connection, found through
   // its class name.
   Con::evaluate("$started = \"\"; $objectsReceived = 0; $allReceived = 0;"
                 "function onGhostAlwaysStarted(%count) { $started = %count; }"
                 "function onGhostAlwaysObjectReceived() { $objectsReceived++; }"
                 "function PairTestConnection::onGhostAlwaysObjectsReceived(%this) { $allReceived = %this; }");
   TestGhostAlwaysObject* first = ghosts.make<TestGhostAlwaysObject>();
   TestGhostAlwaysObject* second = ghosts.make<TestGhostAlwaysObject>();
   startConsoleCapture();
   ghosts.activate();
   EXPECT_NE(takeConsoleCapture().find("Ghost Always objects received."), std::string::npos);
   EXPECT_STREQ(Con::getVariable("started"), "2");
   EXPECT_EQ(Con::getIntVariable("objectsReceived"), 2);
   // The last callback runs on the server end, once the client has reported that it has all the
   // objects.
   EXPECT_EQ(Con::getIntVariable("allReceived"), S32(ghosts.pair.server->getId()));
   EXPECT_TRUE(ghosts.sender().isGhosting());
   first->deleteObject();
   second->deleteObject();
}

// With four objects more than the table has records, four must wait without one. Running out is no
// error: they are picked up as soon as records come free.
TEST(Ghosting, ObjectsPastTheTableWaitForAFreeRecord)
{
   GhostPair ghosts;
   ghosts.activate();
   std::vector<TestGhostObject*> objects;
   for (U32 i = 0; i < NetGhostSender::MaxGhostCount + 4; i++)
      objects.push_back(ghosts.make<TestGhostObject>());
   ghosts.pair.step();
   EXPECT_EQ(ghosts.sender().getFreeIndex(), NetGhostSender::MaxGhostCount);
   U32 withoutRecord = 0;
   for (TestGhostObject* object : objects)
      withoutRecord += ghosts.sender().findRecord(object) == nullptr;
   EXPECT_EQ(withoutRecord, 4u);

   ghosts.sync(20000);
   for (U32 i = 0; i < 4; i++)
      objects[i]->deleteObject();
   ghosts.sync(20000);
   // With four objects deleted, exactly as many are left as the table holds, so every one of them
   // must now have a ghost, including those that had to wait.
   for (U32 i = 4; i < objects.size(); i++)
      EXPECT_NE(ghosts.ghostOf(objects[i]), nullptr) << i;
   EXPECT_EQ(ghosts.pair.client->getGhostsActive(), S32(NetGhostSender::MaxGhostCount));
}

TEST(Ghosting, MessagesForTheReceivingSideNeedItsStructures)
{
   const U32 refused[] = {NetConnection::GhostAlwaysBatchEnd, NetConnection::EndGhosting,
                          NetConnection::GhostAlwaysStarting, 4, 5};
   GhostPair ghosts;
   for (U32 type : refused)
   {
      NetConnection::clearPacketError();
      // The server end of the pair has no receiving structures, so a message that would use them
      // must raise the packet error instead of reaching for them.
      ghosts.pair.server->onConnectionMessage(type, 0, 0);
      EXPECT_STREQ(NetConnection::getPacketError(), "Invalid packet.") << type;
   }
   NetConnection::clearPacketError();
   ghosts.pair.client->onConnectionMessage(NetConnection::GhostAlwaysDone, 0, 0);
   EXPECT_STREQ(NetConnection::getPacketError(), "") << "a stray done message changes nothing";

   ghosts.pair.server->ghostAlwaysObjectArrived(new TestGhostObject, 3);
   EXPECT_STREQ(NetConnection::getPacketError(), "Invalid packet.");
   NetConnection::clearPacketError();
}

TEST(Ghosting, AConnectionThatGoesSettlesTheGhostsOfItsPacketsInFlight)
{
   {
      GhostPair ghosts;
      ghosts.activate();
      TestGhostObject* object = ghosts.make<TestGhostObject>();
      ghosts.sync();
      object->setValue(0, 1);
      NetObject::collapseDirtyList();
      // The packet is sent but not delivered, so its refs are still waiting for an outcome when
      // the pair goes.
      ghosts.pair.server->sendPacketIfDue(true); // never delivered
      EXPECT_GT(NetGhostSender::getLiveRefCount(), 0u);
   }
   // This stands after the block because the refs are settled when the connections are destroyed.
   // The count is shared by all senders, so a ref left behind would show here.
   EXPECT_EQ(NetGhostSender::getLiveRefCount(), 0u);
}

// The counterpart of the download test: neither the file nor a note of its arrival comes before
// the completion call. The second failure must end in an error, as asking again would leave the
// handshake waiting forever.
TEST(Ghosting, AGhostAlwaysObjectStillFailingAfterTheDownloadIsAConnectionError)
{
   MissingFileLog log;
   {
      GhostPair ghosts;
      FileNeedingObject* object = ghosts.make<FileNeedingObject>();
      ghosts.pair.server->activateGhosting();
      ghosts.pair.settle();
      PairTestConnection* client = ghosts.pair.client;
      ASSERT_EQ(client->downloads.size(), 1u);
      client->fileDownloadsComplete(); // nothing was downloaded
      EXPECT_EQ(client->errors, std::vector<std::string>{"Invalid packet."});
      EXPECT_EQ(client->getGhostsActive(), 0);
      object->deleteObject();
   }
}

// The dirty list hands its bits to the records of several objects at once; the records that
// had no updates pending still enter the update partition in the order of the list (newest
// change first), after those that had, past a batch of objects.
TEST(Ghosting, TheDirtyListMovesRecordsIntoTheUpdatePartitionInItsOrder)
{
   GhostPair ghosts;
   ghosts.activate();
   constexpr U32 Count = 20;
   std::vector<TestGhostObject*> objects;
   for (U32 i = 0; i < Count; i++)
      objects.push_back(ghosts.make<TestGhostObject>());
   ghosts.sync();
   // Records with updates pending stand before this index and the idle ones from it on. After a
   // sync none is pending, so it is 0.
   ASSERT_EQ(ghosts.sender().getZeroUpdateIndex(), 0u);

   for (U32 i = 0; i < Count; i += 3)
      objects[i]->setValue(0, i);
   NetObject::collapseDirtyList();
   for (U32 i = 0; i < Count; i++)
      objects[i]->setValue(1, i);
   NetObject::collapseDirtyList();

   // Those with bit 0 pending were in the partition already; the others follow them.
   std::vector<std::pair<NetObject*, U32>> expected;
   // First come the 7 objects that already had bit 0 pending, 18 down to 0 in steps of 3, now with
   // both bits. Then come the other 13, 19, 17, 16 and so on down to 1, with bit 1 alone. Testing
   // i before lowering it lets the unsigned counter reach 0 without wrapping.
   for (U32 i = Count; i-- > 0;)
      if (i % 3 == 0)
         expected.push_back({objects[i], 0b11u});
   for (U32 i = Count; i-- > 0;)
      if (i % 3 != 0)
         expected.push_back({objects[i], 0b10u});
   ASSERT_EQ(ghosts.sender().getZeroUpdateIndex(), Count);
   for (U32 i = 0; i < Count; i++)
   {
      const GhostInfo* record = ghosts.sender().getRecordAt(i);
      EXPECT_EQ(ghosts.sender().objectOf(*record), expected[i].first) << "position " << i;
      EXPECT_EQ(ghosts.sender().updateMaskOf(*record), expected[i].second) << "position " << i;
   }
}
