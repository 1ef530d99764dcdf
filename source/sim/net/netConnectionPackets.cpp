// NetConnection's data packets: the rate preferences and their negotiation, when a packet is
// due, the sent-packet records and their delivery notices, simulated loss and delay, the
// packet error, deferred deletion, and the per-frame send steps.
#include <algorithm>
#include <initializer_list>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "platform/platformTime.h"
#include "sim/net/netConnection.h"
#include "sim/net/netEvent.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/netGhostSender.h"
#include "sim/net/netTransport.h"
#include "sim/simEvents.h"

// Moves data packets out and in and settles what became of them. Each frame sendPacketsTo offers
// every suitable connection a turn; sendPacketIfDue checks time and window, queues a record, has
// writePacket fill the packet and passes it to deliverPacket. Incoming packets go from
// receiveRawPacket through the protocol to readDataPacket and readPacket. notifyDelivery takes
// records from the head of the queue, so notices must come in sending order. The packet error is
// one static buffer for all connections, cleared before each data packet is read.
char NetConnection::smPacketError[NetConnection::PacketErrorSize] = {};

namespace
{
// The rate preferences, bound as script variables.
S32 gPacketRateToServer = 32;
S32 gPacketRateToClient = 10;
S32 gPacketSize = 200;
// Matches the default rate of 32 until setRates computes it again.
U32 gToServerPacketPeriod = 1024 / 32;

// Limits of the preferences.
constexpr S32 MinRateToServer = 8, MaxRateToServer = 32;
// The lower limits also keep the divisor in setRates above zero.
constexpr S32 MinRateToClient = 1, MaxRateToClient = 32;
constexpr S32 MinPacketSize = 100, MaxPacketSize = 450;

// A sent packet held back for the simulated delay.
class NetDelayEvent : public SimEvent
{
public:
   // Copies the bytes written so far, because the shared packet stream will be reused before the
   // delay is over.
   explicit NetDelayEvent(const BitStream& stream) : mSize(stream.getPosition())
   {
      std::memcpy(mBuffer, stream.getBuffer(), mSize);
   }
   void process(SimObject* object) override
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(object);
      if (!connection)
         return;
      BitStream stream(mBuffer, S32(mSize));
      // deliverPacket takes the packet's length from the write position, so it is moved to the
      // end: 120 bytes put it at bit 960.
      stream.setCurPos(S32(mSize * 8));
      connection->deliverPacket(stream);
   }

private:
   U32 mSize;
   U8 mBuffer[BitStream::MaxPacketDataSize];
};
} // namespace

void NetConnection::consoleInit()
{
   // Scripts write straight into these integers, so they may be out of range until setRates clamps
   // them.
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &gPacketSize);
}

U32 NetConnection::getToServerPacketPeriod()
{
   return gToServerPacketPeriod;
}

void NetConnection::setRates()
{
   gPacketRateToServer = std::clamp(gPacketRateToServer, MinRateToServer, MaxRateToServer);
   gPacketRateToClient = std::clamp(gPacketRateToClient, MinRateToClient, MaxRateToClient);
   gPacketSize = std::clamp(gPacketSize, MinPacketSize, MaxPacketSize);
   gToServerPacketPeriod = U32(1024 / gPacketRateToServer);

   // Whole milliseconds between packets: a rate of 10 gives 1024 / 10 = 102.
   const U32 period = U32(1024 / gPacketRateToClient);
   const U32 size = U32(gPacketSize);
   // The changed flag makes the next packet carry the limits to the peer, so it is set just for a
   // real difference.
   if (period != mMaxRate.period || size != mMaxRate.size)
   {
      mMaxRate = {period, size, true};
   }
}

// The loss is compared with a random number for each packet, and 0 turns it off. The delay is
// added to the simulation time.
void NetConnection::setSimulatedNetParams(F32 packetLoss, U32 delay)
{
   mSimulatedLoss = packetLoss;
   mSimulatedDelay = delay;
}

void NetConnection::setPacketError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(smPacketError, sizeof(smPacketError), format, args);
   va_end(args);
}

// ---- Deferred deletion ---------------------------------------------------------------------------

void NetConnection::deleteWhenIdle()
{
   // While packet work is under way, callers further up the stack still use this object, so
   // deletion is left to the outermost endPacketWork.
   if (mPacketWorkDepth)
      mDeleteAfterPacket = true;
   else
      deleteObject();
}

// May delete the connection, so it has to be the last thing a method does with it. Calls nest: a
// local delivery inside a send raises the depth to 2, and deletion waits for 0.
void NetConnection::endPacketWork()
{
   if (--mPacketWorkDepth == 0 && mDeleteAfterPacket)
   {
      mDeleteAfterPacket = false;
      deleteObject();
   }
}

// ---- Sending -------------------------------------------------------------------------------------

NetConnection::SentPacketRecord* NetConnection::newSentPacketRecord()
{
   // The empty braces zero the record, so its lists start null and its flags false.
   return new SentPacketRecord{};
}

U32 NetConnection::getSentPacketRecordCount() const
{
   U32 count = 0;
   for (SentPacketRecord* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      count++;
   return count;
}

// With force set, the time check and the recording are skipped, as demo playback calls this for a
// tick that was already found due.
void NetConnection::sendPacketIfDue(bool force)
{
   const U32 now = Platform::getVirtualMilliseconds();
   const U32 period = isConnectionToServer() ? gToServerPacketPeriod : mCurRate.period;
   if (!force)
   {
      // Signed, so that credit larger than the time since the clock started cannot wrap.
      if (S64(now) < S64(mLastPacketSendTime) + S64(period) - S64(mSendCredit))
         return;
      // Time beyond the period is kept as credit towards the next packet. With a period of 32, a
      // last send at 1000 and no credit, sending at 1040 leaves 8, so the next is due at 1064, not
      // 1072. The cap limits the burst after a long pause.
      mSendCredit = std::min(mSendCredit + (now - mLastPacketSendTime) - period, MaxSendCredit);
      // Recorded before the window test, so that playback also repeats the ticks on which the
      // window was full.
      recordBlock(DemoBlockSendTick, 0, nullptr);
   }
   if (windowFull())
      return;

   // Guards against deletion by code run while the packet is written or delivered.
   beginPacketWork();
   BitStream& stream = *BitStream::acquirePacketStream(mCurRate.size);
   buildPacketHeader(stream, DataPacket);
   mLastPacketSendTime = now;

   SentPacketRecord* record = newSentPacketRecord();
   record->sendTime = now;
   // Both flags are saved before the loop below clears them, so that notifyDelivery can raise them
   // again if this packet is lost.
   record->rateChanged = mCurRate.changed;
   record->maxRateChanged = mMaxRate.changed;
   record->nextPacket = nullptr;
   if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = record;
   else
      mNotifyQueueHead = record;
   mNotifyQueueTail = record;

   // Current rate first, then the limits, each behind a flag; readDataPacket depends on this
   // order.
   for (Rate* rate : {&mCurRate, &mMaxRate})
      if (stream.writeFlag(rate->changed))
      {
         stream.writeInt(S32(rate->period), RateBits);
         stream.writeInt(S32(rate->size), RateBits);
         rate->changed = false;
      }
   writePacket(stream, record);

   // A dropped packet stays in the records and is reported lost.
   const bool dropped = mSimulatedLoss != 0 && Platform::getRandom() < mSimulatedLoss;
   if (!dropped)
   {
      if (mSimulatedDelay)
         Sim::postEvent(this, new NetDelayEvent(stream), Sim::getCurrentTime() + mSimulatedDelay);
      else
         deliverPacket(stream);
   }
   endPacketWork();
}

void NetConnection::deliverPacket(BitStream& stream)
{
   // Playback goes through all the sending steps to keep its state in step, but nothing leaves the
   // program.
   if (isPlayingDemo())
      return;
   Con::setIntLiteralVariable("$Stats::netBitsSent", S32(stream.getStreamSize()));
   if (isNetworkConnection())
   {
      NetTransport::send(mNetAddress, stream);
      return;
   }
   if (mRemoteConnection.isNull())
      return;
   // The other end reads its own copy: what it runs may reuse the shared packet buffer.
   U8 buffer[BitStream::MaxPacketDataSize];
   const U32 size = std::min<U32>(stream.getPosition(), sizeof(buffer));
   std::memcpy(buffer, stream.getBuffer(), size);
   BitStream received(buffer, S32(size));
   // The other end may run code that deletes this one, so this end is kept alive until the call
   // returns.
   beginPacketWork();
   mRemoteConnection->receiveRawPacket(received);
   endPacketWork();
}

void NetConnection::writePacket(BitStream& stream, SentPacketRecord* record)
{
   // The limit is in bits, so a size of 200 allows 1600. Events are written first and ghosts get
   // the room they leave.
   mEventQueue.write(*this, stream, mCurRate.size * 8, &record->eventList);
   if (mGhostSender)
      mGhostSender->writeGhosts(stream, mCurRate.size * 8, &record->ghostList);
}

// ---- Receiving -----------------------------------------------------------------------------------

void NetConnection::receiveRawPacket(BitStream& stream)
{
   // Recorded before any reading, so that the block holds the packet as it arrived.
   recordBlock(DemoBlockPacket, stream.getStreamSize(), stream.getBuffer());
   beginPacketWork();
   ConnectionProtocol::receiveRawPacket(stream);
   endPacketWork();
}

void NetConnection::readDataPacket(BitStream& stream)
{
   clearPacketError();
   // What the peer asks of this side never goes past this side's own limits.
   auto readRate = [&](Rate* rate) {
      // The longer period and the smaller size win. If the peer asks for 32 and 450 while the
      // limits here are 102 and 200, the result is 102 and 200. Period must be read before size,
      // as it was written.
      const U32 period = std::max(U32(stream.readInt(RateBits)), mMaxRate.period);
      const U32 size = std::min(U32(stream.readInt(RateBits)), mMaxRate.size);
      rate->period = period;
      rate->size = size;
   };
   if (stream.readFlag())
      readRate(&mCurRate);
   if (stream.readFlag())
   {
      // The peer's limits are worked out on a copy, so that the current rate is marked changed,
      // and sent back, just when they alter it.
      Rate agreed = mCurRate;
      readRate(&agreed);
      if (agreed.period != mCurRate.period || agreed.size != mCurRate.size)
         mCurRate = {agreed.period, agreed.size, true};
   }
   readPacket(stream);
   if (hasPacketError())
      connectionError(smPacketError);
}

void NetConnection::readPacket(BitStream& stream)
{
   mEventQueue.read(*this, stream);
   // After an error in the events the read position can no longer be relied on, so the ghosts are
   // not read.
   if (mGhostReceiver && !hasPacketError())
      mGhostReceiver->readGhosts(stream);
}

// ---- Delivery notices ----------------------------------------------------------------------------

void NetConnection::notifyDelivery(bool delivered)
{
   SentPacketRecord* record = mNotifyQueueHead;
   if (!record)
      return;
   // Unlinked before the handlers run, so they see a queue without this packet.
   mNotifyQueueHead = record->nextPacket;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;

   if (delivered)
   {
      // Averages the old value with the new sample, so older samples fade by half each time: 100
      // and then 60 gives 80.
      mRoundTripTime = (mRoundTripTime + F32(Platform::getVirtualMilliseconds() - record->sendTime)) * 0.5f;
      packetAcknowledged(record);
   }
   else
   {
      // Combined with or, so that a change made since the packet was sent stays pending. The next
      // packet carries the present values, not the lost ones.
      mCurRate.changed |= record->rateChanged;
      mMaxRate.changed |= record->maxRateChanged;
      packetLost(record);
   }
   delete record;
}

void NetConnection::packetAcknowledged(SentPacketRecord* record)
{
   // The event queue and the ghost sender settle their own lists; the record then lets go of them.
   // The ghost list may already be null after resetGhosting.
   mEventQueue.packetAcknowledged(*this, record->eventList);
   record->eventList = nullptr;
   if (mGhostSender)
      mGhostSender->ghostPacketAcknowledged(record->ghostList);
   record->ghostList = nullptr;
}

void NetConnection::packetLost(SentPacketRecord* record)
{
   // Same split as for an acknowledged packet, but each part is told that its contents did not
   // arrive.
   mEventQueue.packetLost(*this, record->eventList);
   record->eventList = nullptr;
   if (mGhostSender)
      mGhostSender->ghostPacketLost(record->ghostList);
   record->ghostList = nullptr;
}

// ---- The per-frame steps -------------------------------------------------------------------------

void NetConnection::sendPacketsTo(bool toServer)
{
   SimObjectPtr<NetConnection> walk = smConnectionList;
   while (!walk.isNull())
   {
      // The next connection is fetched before sending, because sending can delete the current one.
      // Object pointers become null on deletion instead of dangling.
      SimObjectPtr<NetConnection> next = walk->mNextConnection;
      if ((walk->isLocalConnection() || walk->isNetworkConnection()) && walk->isConnectionToServer() == toServer)
         walk->sendPacketIfDue(false);
      walk = next;
   }
}

void NetConnection::serverNetProcess()
{
   // Gathers the objects' pending changes before any packet is written, so that this frame's ghost
   // updates can include them.
   NetObject::collapseDirtyList();
   sendPacketsTo(false);
}

void NetConnection::clientNetProcess()
{
   NetObject::collapseDirtyList();
   sendPacketsTo(true);
}
