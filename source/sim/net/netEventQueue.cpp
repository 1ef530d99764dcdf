// The event queues of a connection and the event section of a data packet.
#include "sim/net/netEventQueue.h"

#include <initializer_list>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/piecePool.h"
#include "sim/net/netClassId.h"
#include "sim/net/netConnection.h"
#include "sim/net/netEvent.h"

namespace
{
// Bits kept free behind the events of a packet for the section ends that follow them.
constexpr S32 TailReserveBits = 64;

// Never destroyed: a connection still alive when the program exits holds entries in it, and
// they must stay readable (and their events reachable) after static destructors have run.
PiecePool& notePool()
{
   static PiecePool* pool = new PiecePool(sizeof(NetEventNote));
   return *pool;
}

// Takes no reference itself: the caller has already counted one, which travels with the note
// through queues and packet lists until releaseNote drops it.
NetEventNote* allocNote(NetEvent* event, S32 seqCount)
{
   auto* note = static_cast<NetEventNote*>(notePool().take());
   *note = {event, seqCount, nullptr};
   return note;
}

void freeNote(NetEventNote* note)
{
   notePool().give(note);
}

// Releases the note's event (optionally telling it how it went) and the note.
void releaseNote(NetConnection* connection, NetEventNote* note, bool notify, bool madeIt)
{
   // The notice must come before decRef, which may delete the event. Without a notice the
   // connection is not used, so callers that have none pass null.
   if (notify)
      note->event->onDelivered(connection, madeIt);
   note->event->decRef();
   freeNote(note);
}

void releaseList(NetConnection* connection, NetEventNote* list, bool notify, bool madeIt)
{
   while (list)
   {
      NetEventNote* next = list->nextEvent;
      releaseNote(connection, list, notify, madeIt);
      list = next;
   }
}

void pushBack(NetEventNote*& head, NetEventNote*& tail, NetEventNote* note)
{
   note->nextEvent = nullptr;
   if (tail)
      tail->nextEvent = note;
   else
      head = note;
   tail = note;
}

// The list must not be empty. Clearing the tail along with the last note is what lets pushBack
// recognise an empty list.
NetEventNote* popFront(NetEventNote*& head, NetEventNote*& tail)
{
   NetEventNote* note = head;
   head = note->nextEvent;
   if (!head)
      tail = nullptr;
   note->nextEvent = nullptr;
   return note;
}

// The largest event a packet can carry behind its header and rate fields.
constexpr S32 MaxEventBits = S32(BitStream::MaxPacketDataSize * 8) - 256;
} // namespace

U32 NetEventQueue::getLiveNoteCount()
{
   return notePool().getLiveCount();
}

void NetEventQueue::discard(NetEventNote* packetList)
{
   releaseList(nullptr, packetList, false, false);
}

NetEventQueue::~NetEventQueue()
{
   // Covers only notes still in this object's lists; those handed over in a sent packet's list are
   // released through discard.
   releaseList(nullptr, mSendEventQueueHead, false, false);
   releaseList(nullptr, mUnorderedSendEventQueueHead, false, false);
   releaseList(nullptr, mNotifyEventList, false, false);
   releaseList(nullptr, mWaitSeqEvents, false, false);
}

U32 NetEventQueue::getPendingCount() const
{
   U32 count = 0;
   for (NetEventNote* walk = mSendEventQueueHead; walk; walk = walk->nextEvent)
      count++;
   for (NetEventNote* walk = mUnorderedSendEventQueueHead; walk; walk = walk->nextEvent)
      count++;
   return count;
}

// ---- Posting -------------------------------------------------------------------------------------

bool NetEventQueue::post(NetEvent* event)
{
   if (!mSendingEvents)
   {
      // Taking and dropping a reference deletes an event that nobody else holds (0 to 1 to 0).
      // After a false return the caller may use the event only if it holds a reference of its own.
      event->incRef();
      event->decRef();
      return false;
   }
   // An event no packet can hold would block its queue for good.
   InfiniteBitStream measure;
   // pack runs here without a connection and again at each attempt to send, so every event class
   // must accept a null connection and repeated calls.
   event->pack(nullptr, &measure);
   if (measure.getCurPos() > MaxEventBits)
   {
      Con::errorf("NetConnection::postNetEvent - %s is too large for a packet (%d bits)", event->getClassName(),
                  measure.getCurPos());
      event->incRef();
      event->decRef();
      return false;
   }

   event->incRef();
   // Only ordered events use up a sequence number, so the numbers have no gaps for the receiver to
   // get stuck on. Guaranteed and unguaranteed events share the other queue and are told apart
   // again only when a packet is lost.
   if (event->getGuaranteeType() == NetEvent::GuaranteedOrdered)
      pushBack(mSendEventQueueHead, mSendEventQueueTail, allocNote(event, mNextSendEventSeq++));
   else
      pushBack(mUnorderedSendEventQueueHead, mUnorderedSendEventQueueTail, allocNote(event, -1));
   return true;
}

// ---- Writing -------------------------------------------------------------------------------------

void NetEventQueue::write(NetConnection& connection, BitStream& stream, U32 packetBits, NetEventNote** packetList)
{
   const U32 group = connection.getNetClassGroup();
   NetEventNote* listHead = nullptr;
   NetEventNote* listTail = nullptr;
   bool full = false;

   // Writes one event; when it does not fit, takes it back and reports false.
   auto writeOne = [&](NetEventNote* note, S32 prevSeq) {
      const S32 start = stream.getCurPos();
      stream.writeFlag(true);
      // An unordered event writes no sequence at all. An ordered one writes flag 1 if it directly
      // follows the previous event, otherwise flag 0 and its low seven bits: 130, 131, 133 go out
      // as explicit 2, flag 1, explicit 5.
      if (note->seqCount >= 0 && stream.writeFlag(note->seqCount == prevSeq + 1) == false)
         stream.writeInt(note->seqCount & ((1 << SequenceBits) - 1), SequenceBits);
      writeClassId(stream, U32(note->event->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeEvent,
                   group);
      note->event->pack(&connection, &stream);
      if (stream.isValid() && stream.getCurPos() <= S32(BitStream::MaxPacketDataSize * 8) - TailReserveBits)
         return true;
      // After the rewind, the 0 flag that ends the section overwrites the 1 flag of the failed
      // event. The note was not popped yet, so it stays first in line for the next packet.
      stream.clearError();
      stream.setCurPos(start);
      return false;
   };

   // The budget is tested before each event, so the last one may run past packetBits; the hard
   // limit is the one in writeOne.
   while (mUnorderedSendEventQueueHead && !full && stream.getCurPos() < S32(packetBits))
   {
      if (!writeOne(mUnorderedSendEventQueueHead, -2))
      {
         full = true;
         break;
      }
      pushBack(listHead, listTail, popFront(mUnorderedSendEventQueueHead, mUnorderedSendEventQueueTail));
   }
   stream.writeFlag(false);

   S32 prevSeq = -2;
   // With 4 as the last acknowledged sequence, events up to 130 may go out; 131 waits even if the
   // packet has room.
   while (mSendEventQueueHead && !full && stream.getCurPos() < S32(packetBits) &&
          mSendEventQueueHead->seqCount <= mLastAckedEventSeq + OrderedWindow)
   {
      if (!writeOne(mSendEventQueueHead, prevSeq))
         break;
      prevSeq = mSendEventQueueHead->seqCount;
      pushBack(listHead, listTail, popFront(mSendEventQueueHead, mSendEventQueueTail));
   }
   // Told only now, so an event that was taken back gets no onSent. The notes and their references
   // then belong to the holder of *packetList.
   for (NetEventNote* walk = listHead; walk; walk = walk->nextEvent)
      walk->event->onSent(&connection);
   *packetList = listHead;
   stream.writeFlag(false);
}

// ---- Reading -------------------------------------------------------------------------------------

NetEvent* NetEventQueue::readEvent(NetConnection& connection, BitStream& stream)
{
   const U32 group = connection.getNetClassGroup();
   const S32 classId = readClassId(stream, AbstractClassRep::NetClassTypeEvent, group);
   ConsoleObject* object =
      classId < 0 ? nullptr : AbstractClassRep::create(group, AbstractClassRep::NetClassTypeEvent, U32(classId));
   NetEvent* event = dynamic_cast<NetEvent*>(object);
   if (!event)
   {
      delete object;
      NetConnection::setPacketError("Invalid packet.");
      return nullptr;
   }
   const S32 direction = event->getClassRep()->getNetEventDir();
   // Tested before unpack, so an event from the wrong side never reads the stream. It has no
   // reference yet, hence the plain delete; from incRef on, decRef must be used.
   if ((direction == NetEvent::DirServerToClient && !connection.isConnectionToServer()) ||
       (direction == NetEvent::DirClientToServer && connection.isConnectionToServer()))
   {
      delete event;
      NetConnection::setPacketError("Invalid Packet.");
      return nullptr;
   }
   event->incRef();
   event->setSourceConnectionId(connection.getId());
   event->unpack(&connection, &stream);
   if (!stream.isValid() && !NetConnection::hasPacketError())
      NetConnection::setPacketError("Invalid packet.");
   if (NetConnection::hasPacketError())
   {
      event->decRef();
      return nullptr;
   }
   return event;
}

void NetEventQueue::read(NetConnection& connection, BitStream& stream)
{
   while (stream.readFlag())
   {
      NetEvent* event = readEvent(connection, stream);
      if (!event)
         return;
      event->process(&connection);
      event->decRef();
      if (NetConnection::hasPacketError())
         return;
   }

   const S32 wrap = 1 << SequenceBits;
   S32 prevSeq = -2;
   while (stream.readFlag())
   {
      // prevSeq holds only the low seven bits, and the mask carries 127 on to 0.
      S32 seq = stream.readFlag() ? (prevSeq + 1) & (wrap - 1) : stream.readInt(SequenceBits);
      prevSeq = seq;
      // Borrows the upper bits from the next expected sequence and moves up one wrap if that falls
      // behind it. With 130 expected, 5 becomes 133, while 1 becomes 129 and then 257, which lies
      // beyond the window's end at 256 and is dropped below.
      seq |= mNextRecvEventSeq & ~(wrap - 1);
      if (seq < mNextRecvEventSeq)
         seq += wrap;

      NetEvent* event = readEvent(connection, stream);
      if (!event)
         return;
      // The sender never has more than the window in flight, and sends each sequence once
      // per loss: anything else would wait in the queue for good.
      bool waiting = seq > mNextRecvEventSeq + OrderedWindow;
      for (NetEventNote* walk = mWaitSeqEvents; walk && !waiting; walk = walk->nextEvent)
         waiting = walk->seqCount == seq;
      // A dropped event has still been unpacked, because only that moves the stream on to the next
      // event's flag.
      if (waiting)
      {
         event->decRef();
         continue;
      }
      insertBySequence(&mWaitSeqEvents, allocNote(event, seq));
   }
   processReceived(connection);
}

void NetEventQueue::processReceived(NetConnection& connection)
{
   while (mWaitSeqEvents && mWaitSeqEvents->seqCount == mNextRecvEventSeq)
   {
      // The counter and the list move on before process runs, so code called from there finds the
      // queue already past this event.
      mNextRecvEventSeq++;
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->nextEvent;
      note->event->process(&connection);
      releaseNote(&connection, note, false, false);
      if (NetConnection::hasPacketError())
         return;
   }
}

// Walks the links rather than the notes, so the head needs no special case. It knows nothing of a
// tail pointer: a caller whose queue has one must repair it.
void NetEventQueue::insertBySequence(NetEventNote** head, NetEventNote* note)
{
   NetEventNote** walk = head;
   while (*walk && (*walk)->seqCount < note->seqCount)
      walk = &(*walk)->nextEvent;
   note->nextEvent = *walk;
   *walk = note;
}

// ---- Delivery notices ----------------------------------------------------------------------------

void NetEventQueue::packetAcknowledged(NetConnection& connection, NetEventNote* packetList)
{
   while (packetList)
   {
      NetEventNote* next = packetList->nextEvent;
      // Unordered events are reported at once, ordered ones only in sequence. If 4 was the last
      // and a packet with 6 and 7 is acknowledged first, both wait in mNotifyEventList; when 5
      // follows, all three are reported and the send window moves on to start from 7.
      if (packetList->seqCount < 0)
         releaseNote(&connection, packetList, true, true);
      else
         insertBySequence(&mNotifyEventList, packetList);
      packetList = next;
   }
   while (mNotifyEventList && mNotifyEventList->seqCount == mLastAckedEventSeq + 1)
   {
      mLastAckedEventSeq++;
      NetEventNote* note = mNotifyEventList;
      mNotifyEventList = note->nextEvent;
      releaseNote(&connection, note, true, true);
   }
}

void NetEventQueue::packetLost(NetConnection& connection, NetEventNote* packetList)
{
   while (packetList)
   {
      NetEventNote* next = packetList->nextEvent;
      if (packetList->event->getGuaranteeType() == NetEvent::Unguaranteed)
         releaseNote(&connection, packetList, true, false);
      else if (packetList->seqCount >= 0)
      {
         // A lost event keeps its sequence and goes back among the unsent ones in order, as the
         // receiver cannot pass the gap. If it lands last, or the queue was empty, it becomes the
         // tail.
         insertBySequence(&mSendEventQueueHead, packetList);
         if (!packetList->nextEvent)
            mSendEventQueueTail = packetList;
      }
      else
      {
         // Put at the front, so it is resent before events still waiting. Several from one packet
         // end up reversed, which this guarantee allows.
         packetList->nextEvent = mUnorderedSendEventQueueHead;
         mUnorderedSendEventQueueHead = packetList;
         if (!mUnorderedSendEventQueueTail)
            mUnorderedSendEventQueueTail = packetList;
      }
      packetList = next;
   }
}

void NetEventQueue::clear(NetConnection& connection)
{
   for (NetEventNote** queue : {&mNotifyEventList, &mUnorderedSendEventQueueHead, &mSendEventQueueHead})
   {
      releaseList(&connection, *queue, true, true);
      *queue = nullptr;
   }
   mUnorderedSendEventQueueTail = mSendEventQueueTail = nullptr;
   // Received events still waiting for their turn are dropped without being processed.
   releaseList(&connection, mWaitSeqEvents, false, false);
   mWaitSeqEvents = nullptr;
}

// ---- Demo state ----------------------------------------------------------------------------------

void NetEventQueue::writeDemoState(NetConnection& connection, BitStream& stream)
{
   const U32 group = connection.getNetClassGroup();
   stream.write(U32(mNextRecvEventSeq));
   for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->nextEvent)
   {
      stream.writeFlag(true);
      // The full sequence is stored, not the seven bits of a packet. The data comes from write but
      // is loaded through unpack, so a class that overrides write must keep to what its unpack
      // reads.
      stream.write(U32(walk->seqCount));
      writeClassId(stream, U32(walk->event->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeEvent,
                   group);
      walk->event->write(&connection, &stream);
   }
   stream.writeFlag(false);
}

void NetEventQueue::readDemoState(NetConnection& connection, BitStream& stream)
{
   U32 nextRecv = 0;
   stream.read(&nextRecv);
   mNextRecvEventSeq = S32(nextRecv);
   while (stream.readFlag())
   {
      U32 seq = 0;
      stream.read(&seq);
      NetEvent* event = readEvent(connection, stream);
      if (!event)
         return;
      insertBySequence(&mWaitSeqEvents, allocNote(event, S32(seq)));
   }
}
