// Events over a connection: the three delivery guarantees over a lossy, duplicating and
// reordering wire, the ordered window, and refused event sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/bitStream.h"
#include "sim/net/connectionPair.h"

namespace
{
// One datagram in four is lost; the other two figures make the wire duplicate and reorder.
const NetHarness::LossyChannel::Settings Rough = {0.25, 0.1, 0.3};
const NetHarness::LossyChannel::Settings Clean = {};

// The numbers 0 to count - 1, as posted by the loops below: range(3) gives 0, 1, 2.
std::vector<S32> range(S32 count)
{
   std::vector<S32> numbers(size_t(count), 0);
   for (S32 i = 0; i < count; i++)
      numbers[size_t(i)] = i;
   return numbers;
}
} // namespace

// Posts more events than the ordered window holds, so most of them queue up and go out as
// acknowledgements free room. Comparing with range(300) checks for gaps, repeats and order at
// once.
TEST(NetEvents, OrderedEventsArriveOnceInPostingOrderOverARoughWire)
{
   // Different seeds give different patterns of loss, and a failing one can be run again by its
   // seed.
   for (U32 seed : {1u, 7u, 42u})
   {
      WiredPair pair(seed, Rough);
      for (S32 i = 0; i < 300; i++)
         ASSERT_TRUE(pair.client->postNetEvent(new OrderedTestEvent(i)));
      pair.settle();
      EXPECT_EQ(EventLog::get().numbers(), range(300)) << "seed " << seed;
      // Sequences start at 0, so 300 events end at 299.
      EXPECT_EQ(pair.client->getEventQueue().getLastAckedEventSeq(), 299);
      // Each is reported delivered once.
      EXPECT_EQ(EventLog::get().delivered.size(), 300u);
   }
}

TEST(NetEvents, GuaranteedEventsArriveOnceEachInAnyOrder)
{
   WiredPair pair(3, Rough);
   for (S32 i = 0; i < 200; i++)
      pair.server->postNetEvent(new GuaranteedTestEvent(i));
   pair.settle();
   std::vector<S32> numbers = EventLog::get().numbers();
   // Arrival order is not promised for these events. Once sorted, the list equals the range only
   // if nothing is missing and nothing came twice.
   std::sort(numbers.begin(), numbers.end());
   EXPECT_EQ(numbers, range(200));
   for (const EventLog::Processed& entry : EventLog::get().processed)
      EXPECT_EQ(entry.connectionId, pair.client->getId());
}

TEST(NetEvents, UnguaranteedEventsAreNeverSentAgain)
{
   // Loss alone, with no duplication: a number that arrives twice can then only have been sent
   // twice.
   WiredPair pair(5, {0.4, 0, 0});
   for (S32 i = 0; i < 200; i++)
      pair.client->postNetEvent(new UnguaranteedTestEvent(i));
   pair.settle();
   const EventLog& log = EventLog::get();
   std::set<S32> arrived;
   for (S32 number : log.numbers())
      EXPECT_TRUE(arrived.insert(number).second) << number << " arrived twice";
   ASSERT_EQ(log.delivered.size(), 200u);
   U32 lost = 0;
   for (auto [number, madeIt] : log.delivered)
   {
      // The sender's report must agree with what the receiver saw, for lost events as much as for
      // those that arrived.
      EXPECT_EQ(madeIt, arrived.count(number) == 1) << number;
      lost += madeIt ? 0 : 1;
   }
   // Makes sure that the wire did lose something, without which the checks above would prove
   // little.
   EXPECT_GT(lost, 0u);
   EXPECT_EQ(arrived.size() + lost, 200u);
}

// Event 2 is posted before the client knows that event 1 was lost. When the loss is reported,
// event 1 goes back to the front of the queue, so both travel in the next packet with the older
// one first.
TEST(NetEvents, LostGuaranteedEventGoesAheadOfNewerUnorderedOnes)
{
   WiredPair pair(9, Clean);
   pair.client->postNetEvent(new GuaranteedTestEvent(1));
   pair.client->sendPacketIfDue(true);
   pair.wire.take(); // the packet is lost
   // Carries no event, but gives the server a later packet to acknowledge; the gap before it is
   // what reveals the loss.
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   pair.client->postNetEvent(new UnguaranteedTestEvent(2));
   // The server acknowledges the second packet, so the first is reported lost.
   pair.server->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_TRUE(EventLog::get().processed.empty());
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(EventLog::get().numbers(), (std::vector<S32>{1, 2}));
}

// At most 126 ordered events may be unacknowledged at a time, which keeps the 7-bit sequence
// numbers unambiguous. Of 127 posted, number 126 has to stay queued until the server's packet
// acknowledges earlier ones.
TEST(NetEvents, TheHundredAndTwentySeventhOrderedEventWaits)
{
   WiredPair pair(11, Clean);
   for (S32 i = 0; i < 127; i++)
      pair.client->postNetEvent(new OrderedTestEvent(i));
   // Nothing comes back, so nothing is acknowledged.
   for (U32 i = 0; i < 20; i++)
   {
      pair.client->sendPacketIfDue(true);
      pair.deliver();
   }
   EXPECT_EQ(pair.client->getEventQueue().getPendingCount(), 1u);
   EXPECT_EQ(EventLog::get().numbers(), range(126));
   pair.server->sendPacketIfDue(true);
   pair.deliver();
   pair.client->sendPacketIfDue(true);
   pair.deliver();
   EXPECT_EQ(pair.client->getEventQueue().getPendingCount(), 0u);
   EXPECT_EQ(EventLog::get().numbers(), range(127));
}

TEST(NetEvents, EventsOfAConnectionThatSendsNoneAreDeleted)
{
   WiredPair pair(13, Clean);
   // With sending switched off, postNetEvent() answers false and queues nothing. The caller has
   // already given the event away at that point and must not delete it or use it again.
   pair.client->setSendingEvents(false);
   const U32 before = NetEventQueue::getLiveNoteCount();
   EXPECT_FALSE(pair.client->postNetEvent(new OrderedTestEvent(1)));
   EXPECT_EQ(NetEventQueue::getLiveNoteCount(), before);
   EXPECT_EQ(pair.client->getEventQueue().getPendingCount(), 0u);
}

// Deleting a connection must account for events in both places: five in a packet that was never
// acknowledged and one still queued, 5 + 1 = 6. They are reported as delivered although none
// arrived, so a delivery report is no proof of arrival when the connection goes away.
TEST(NetEvents, RemovalReportsQueuedEventsDeliveredAndReturnsTheirEntries)
{
   // Counted before the pair exists and compared after the inner scope has destroyed it, so an
   // entry that either end fails to return shows up.
   const U32 before = NetEventQueue::getLiveNoteCount();
   {
      WiredPair pair(15, Clean);
      for (S32 i = 0; i < 5; i++)
         pair.client->postNetEvent(new OrderedTestEvent(i));
      pair.client->sendPacketIfDue(true);
      pair.wire.take();
      pair.client->postNetEvent(new GuaranteedTestEvent(9));
      pair.client->deleteObject();
      EXPECT_EQ(EventLog::get().delivered.size(), 6u);
      for (auto [number, madeIt] : EventLog::get().delivered)
         EXPECT_TRUE(madeIt) << number;
   }
   EXPECT_EQ(NetEventQueue::getLiveNoteCount(), before);
}

// An event section as a peer might write it: the unordered part, then the ordered part.
struct SectionCase
{
   const char* name;
   bool toServerSide; // read by the server side (a connection from a client)
   AbstractClassRep* eventClass;
   S32 rawClassId;    // used when eventClass is none
   const char* error;
};

TEST(NetEvents, BadEventSectionsAreRefusedWithThePacketError)
{
   // The two error texts differ in the case of one letter and are compared exactly, which tells
   // the unknown class apart from the event sent in the wrong direction. An empty error means that
   // the section is accepted.
   const SectionCase cases[] = {
      {"unknown class id", true, nullptr, 1000, "Invalid packet."},
      {"server-to-client event at the server", true, ToClientTestEvent::getStaticClassRep(), 0, "Invalid Packet."},
      {"server-to-client event at the client", false, ToClientTestEvent::getStaticClassRep(), 0, ""},
   };
   for (const SectionCase& c : cases)
   {
      WiredPair pair(17, Clean);
      PairTestConnection* reader = c.toServerSide ? pair.server.getObject() : pair.client.getObject();
      U8 buffer[64] = {};
      BitStream stream(buffer, sizeof(buffer));
      // A set flag announces an event, followed by its class id and its data. The two clear flags
      // further down end the unordered and the ordered part.
      stream.writeFlag(true);
      const S32 id = c.eventClass ? c.eventClass->getClassId(0) : c.rawClassId;
      // The width depends on how many event classes are registered, so it is asked for and not
      // written as a number.
      stream.writeInt(id, S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent)));
      stream.write(S32(77));
      stream.writeFlag(false);
      stream.writeFlag(false);
      BitStream readBack(buffer, S32(stream.getPosition()));
      // The packet error is static and would otherwise carry over from the case before.
      NetConnection::clearPacketError();
      reader->readPacket(readBack);
      EXPECT_STREQ(NetConnection::getPacketError(), c.error) << c.name;
      // A refused section must not have run its event; the accepted one runs it once.
      EXPECT_EQ(EventLog::get().processed.size(), c.error[0] ? 0u : 1u) << c.name;
   }
}

TEST(NetEvents, AWaitingOrderedEventOutsideTheWindowIsDropped)
{
   WiredPair pair(19, Clean);
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   const S32 idBits = S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent));
   // Ends the unordered part at once, so that what follows is read as ordered events.
   stream.writeFlag(false);
   // Sequence 127 is one past what a sender may have in flight; 1 is a duplicate waiting twice.
   for (S32 seq : {127, 1, 1})
   {
      stream.writeFlag(true);
      // A clear flag here is followed by the full sequence in 7 bits, which can hold 0 to 127.
      stream.writeFlag(false);
      stream.writeInt(seq, 7);
      stream.writeInt(OrderedTestEvent::getStaticClassRep()->getClassId(0), idBits);
      stream.write(seq);
   }
   stream.writeFlag(false);
   const U32 before = NetEventQueue::getLiveNoteCount();
   BitStream readBack(buffer, S32(stream.getPosition()));
   pair.server->readPacket(readBack);
   // Of the three events one is kept: 127 is outside the window, the first 1 waits and the second
   // 1 is dropped. The kept one does not run, because event 0 has not come.
   EXPECT_EQ(NetEventQueue::getLiveNoteCount(), before + 1);
   EXPECT_TRUE(EventLog::get().processed.empty());
}
