// NetConnection's demo blocks and demo state: a recording holds every received packet and
// every send tick as a block of a U16 (size | type << 12) and the block's bytes, so that
// playing the blocks back drives the connection through the same steps.
#include <cstring>

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/netConnection.h"

// Records and replays the traffic of a connection, and saves the state that a recording starts
// from. While a record stream is set, recordBlock appends blocks to it; playNextDemoBlock reads
// them back one at a time and hands each to playDemoBlock, which feeds the normal receive and send
// paths. writeDemoState and readDemoState must handle the same fields in the same order, as
// nothing in the stream marks them. The connection owns both streams and deletes the old one when
// another is set.
void NetConnection::setDemoRecordStream(Stream* stream)
{
   delete mDemoRecordStream;
   mDemoRecordStream = stream;
}

void NetConnection::setDemoPlaybackStream(Stream* stream)
{
   delete mDemoPlaybackStream;
   mDemoPlaybackStream = stream;
}

void NetConnection::recordBlock(U32 type, U32 size, const void* data)
{
   // Size has the low 12 bits of the header and type the high 4, so a larger value would spill
   // over; such a block is left out whole. Type 1 with size 300 gives 4096 + 300 = 4396.
   if (!mDemoRecordStream || type > MaxDemoBlockType || size > MaxDemoBlockSize)
      return;
   mDemoRecordStream->write(U16(size | (type << 12)));
   if (size)
      mDemoRecordStream->write(size, data);
}

bool NetConnection::playNextDemoBlock()
{
   U16 header = 0;
   if (!mDemoPlaybackStream || !mDemoPlaybackStream->read(&header))
      return false;
   const U32 type = U32(header) >> 12;
   const U32 size = U32(header) & MaxDemoBlockSize;
   U8 data[MaxDemoBlockSize];
   if (size && !mDemoPlaybackStream->read(size, data))
      return false;
   playDemoBlock(type, size, data);
   return true;
}

void NetConnection::playDemoBlock(U32 type, U32 size, const void* data)
{
   if (type == DemoBlockPacket)
   {
      // The bit stream needs a writable buffer, and data is const.
      U8 buffer[MaxDemoBlockSize];
      std::memcpy(buffer, data, size);
      BitStream stream(buffer, S32(size));
      receiveRawPacket(stream);
   }
   else if (type == DemoBlockSendTick)
      sendPacketIfDue(true);
}

void NetConnection::writeDemoState(Stream& stream)
{
   BitStream* bits = dynamic_cast<BitStream*>(&stream);
   if (!bits)
   {
      Con::errorf("NetConnection::writeDemoState - the demo stream must be a bit stream");
      return;
   }
   ConnectionProtocol::writeDemoState(stream);
   stream.write(mRoundTripTime);
   stream.write(mPacketLoss);
   ConnectionStringCache::writeDemoState(mStringCache, *bits);
   // Just the number of packets still awaiting notice is saved, not what they carried.
   stream.write(getSentPacketRecordCount());
   mEventQueue.writeDemoState(*this, *bits);
}

bool NetConnection::readDemoState(Stream& stream)
{
   BitStream* bits = dynamic_cast<BitStream*>(&stream);
   if (!bits)
   {
      Con::errorf("NetConnection::readDemoState - the demo stream must be a bit stream");
      return false;
   }
   ConnectionProtocol::readDemoState(stream);
   stream.read(&mRoundTripTime);
   stream.read(&mPacketLoss);
   getOrCreateStringCache()->readDemoState(*bits);
   U32 recordCount = 0;
   stream.read(&recordCount);
   // Never more records than packets the send window allows.
   for (U32 i = 0; i < recordCount && i < ConnectionProtocol::SendWindow; i++)
   {
      // Empty records stand in for packets sent before the recording began, so that each later
      // delivery notice takes the record of its own packet.
      SentPacketRecord* record = newSentPacketRecord();
      record->nextPacket = nullptr;
      if (mNotifyQueueTail)
         mNotifyQueueTail->nextPacket = record;
      else
         mNotifyQueueHead = record;
      mNotifyQueueTail = record;
   }
   mEventQueue.readDemoState(*this, *bits);
   return bits->isValid();
}
