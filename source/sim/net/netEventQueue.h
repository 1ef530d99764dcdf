// NetEventQueue: a connection's events in both directions. Posted events wait in an ordered and
// an unordered send queue; the event section of each data packet takes from them and the sent
// packet's record keeps what it took, so that a delivery notice can release or resend it.
// Ordered events carry 7-bit sequence numbers: at most OrderedWindow of them beyond the last
// acknowledged one are in flight, so the numbers never collide, and arrivals ahead of their
// turn wait in a receive queue until their predecessors have been processed.
#pragma once

#include "platform/types.h"

class BitStream;
class NetConnection;
class NetEvent;

// One event in a queue or in a sent packet's list; entries come from one pool shared by every
// connection.
struct NetEventNote
{
   NetEvent* event;
   S32 seqCount; // -1 for an unordered event
   NetEventNote* nextEvent;
};

class NetEventQueue
{
public:
   // Ordered events sent beyond the last acknowledged one.
   static constexpr S32 OrderedWindow = 126;
   static constexpr U32 SequenceBits = 7;

   NetEventQueue() = default;
   ~NetEventQueue();
   NetEventQueue(const NetEventQueue&) = delete;
   NetEventQueue& operator=(const NetEventQueue&) = delete;

   // Queues the event for sending; when events are not being sent it is released instead and
   // false returned.
   bool post(NetEvent* event);
   void setSendingEvents(bool sending) { mSendingEvents = sending; }
   bool isSendingEvents() const { return mSendingEvents; }

   // The event section of a data packet: what fits of the unordered, then of the ordered
   // queue, each ended by a 0 flag. The events written are handed over in *packetList.
   void write(NetConnection& connection, BitStream& stream, U32 packetBits, NetEventNote** packetList);
   // Reads the event section, processes the unordered events and the ordered ones whose turn
   // has come. A bad section sets the connection's packet error and stops.
   void read(NetConnection& connection, BitStream& stream);
   // Delivery notices of one sent packet's list.
   void packetAcknowledged(NetConnection& connection, NetEventNote* packetList);
   void packetLost(NetConnection& connection, NetEventNote* packetList);
   // At removal: every queued event is reported delivered and released.
   void clear(NetConnection& connection);

   // The receive side for a demo: the next expected sequence, then each waiting ordered event
   // (flag 1, class id, its write data), then flag 0.
   void writeDemoState(NetConnection& connection, BitStream& stream);
   void readDemoState(NetConnection& connection, BitStream& stream);

   S32 getNextSendEventSeq() const { return mNextSendEventSeq; }
   S32 getLastAckedEventSeq() const { return mLastAckedEventSeq; }
   S32 getNextRecvEventSeq() const { return mNextRecvEventSeq; }
   // Events waiting to be sent.
   U32 getPendingCount() const;

   // Releases the events of a sent packet's list without telling them, when its connection is
   // destroyed without having been removed.
   static void discard(NetEventNote* packetList);

   // Pool entries given out and not yet returned, over every connection.
   static U32 getLiveNoteCount();

private:
   // Reads one event's class id and creates it, checking the direction; null (with the
   // packet error set) when the event may not come here.
   NetEvent* readEvent(NetConnection& connection, BitStream& stream);
   // Inserts by sequence into a queue kept in order.
   static void insertBySequence(NetEventNote** head, NetEventNote* note);
   // Processes the waiting ordered events whose turn has come.
   void processReceived(NetConnection& connection);

   bool mSendingEvents = true;
   NetEventNote* mSendEventQueueHead = nullptr;
   NetEventNote* mSendEventQueueTail = nullptr;
   NetEventNote* mUnorderedSendEventQueueHead = nullptr;
   NetEventNote* mUnorderedSendEventQueueTail = nullptr;
   NetEventNote* mWaitSeqEvents = nullptr;
   NetEventNote* mNotifyEventList = nullptr;
   S32 mNextSendEventSeq = 0;
   S32 mLastAckedEventSeq = -1;
   S32 mNextRecvEventSeq = 0;
};
