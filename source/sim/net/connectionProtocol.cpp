// ConnectionProtocol: packet headers, sequence numbers, the ack mask and delivery notices, and
// the script switch of the header trace.
#include "sim/net/connectionProtocol.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "platform/platformString.h"

bool ConnectionProtocol::smLogging = false;

namespace
{
// A 9-bit number from the wire as the 32-bit counter nearest at or above the reference: the
// reference's upper bits, one wrap further when that lands below the reference.
U32 expandSequence(U32 received, U32 reference)
{
   U32 sequence = received | (reference & ~(ConnectionProtocol::SequenceWrap - 1));
   if (sequence < reference)
      sequence += ConnectionProtocol::SequenceWrap;
   return sequence;
}

// Bit index of a mask, 0 past its 32 bits.
bool maskBit(U32 mask, U32 index)
{
   return index < 32 && ((mask >> index) & 1) != 0;
}
} // namespace

ConnectionProtocol::ConnectionProtocol()
   : mLastSeqRecvdAtSend{}, mLastSeqRecvd(0), mHighestAckedSeq(0), mLastSendSeq(0), mAckMask(0),
     mConnectSequence(0), mLastRecvAckAck(0), mConnectionEstablished(false)
{
}

const char* ConnectionProtocol::packetTypeName(U32 packetType)
{
   static const char* const names[] = {"DataPacket", "PingPacket", "AckPacket", "InvalidPacket"};
   return names[packetType & 3];
}

void ConnectionProtocol::buildPacketHeader(BitStream& stream, PacketType packetType)
{
   if (packetType == DataPacket)
      mLastSendSeq++;

   // Enough bytes of ack mask to reach back to the last ack the peer has seen ours of.
   const U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) / 8;

   stream.writeFlag(true);
   stream.writeInt(S32(mConnectSequence & 1), 1);
   stream.writeInt(S32(mLastSendSeq), SequenceBits);
   stream.writeInt(S32(mLastSeqRecvd), SequenceBits);
   stream.writeInt(S32(packetType), 2);
   stream.writeInt(S32(ackByteCount), 3);
   if (ackByteCount)
      stream.writeInt(S32(mAckMask), S32(ackByteCount * 8));

   if (smLogging)
      Con::printf("build hdr %d %d", mLastSendSeq, S32(packetType));

   if (packetType == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq % AckWindow] = mLastSeqRecvd;
}

void ConnectionProtocol::sendControlPacket(PacketType packetType, const char* traceFormat)
{
   U8 buffer[ControlPacketSize];
   BitStream stream(buffer, ControlPacketSize);
   buildPacketHeader(stream, packetType);
   if (smLogging)
      Con::printf(traceFormat, mLastSendSeq);
   deliverPacket(stream);
}

void ConnectionProtocol::sendPingPacket()
{
   sendControlPacket(PingPacket, "send ping %d");
}

void ConnectionProtocol::sendAckPacket()
{
   sendControlPacket(AckPacket, "send ack %d");
}

bool ConnectionProtocol::windowFull() const
{
   return mLastSendSeq - mHighestAckedSeq >= SendWindow;
}

void ConnectionProtocol::receiveRawPacket(BitStream& stream)
{
   Con::setIntLiteralVariable("$Stats::netBitsReceived", S32(stream.getStreamSize()));

   stream.readFlag();
   const U32 parity = U32(stream.readInt(1));
   const U32 sequenceBits = U32(stream.readInt(SequenceBits));
   const U32 highestAckBits = U32(stream.readInt(SequenceBits));
   const U32 packetType = U32(stream.readInt(2));
   const U32 ackByteCount = U32(stream.readInt(3));

   // A packet of an earlier connection from the same address, or one no sender writes.
   if (parity != (mConnectSequence & 1) || ackByteCount > MaxAckByteCount || packetType == InvalidPacketType)
      return;
   const U32 ackMask = ackByteCount ? U32(stream.readInt(S32(ackByteCount * 8))) : 0;
   // A datagram too short for its own header.
   if (!stream.isValid())
      return;

   const U32 sequence = expandSequence(sequenceBits, mLastSeqRecvd);
   if (sequence > mLastSeqRecvd + MaxSequenceAhead)
      return;
   const U32 highestAck = expandSequence(highestAckBits, mHighestAckedSeq);
   // It acknowledges a packet never sent.
   if (highestAck > mLastSendSeq)
      return;

   if (smLogging)
   {
      for (U32 missed = mLastSeqRecvd + 1; missed < sequence; missed++)
         Con::printf("Not recv %d", missed);
      Con::printf("Recv %d %s", sequence, packetTypeName(packetType));
   }

   mAckMask <<= sequence - mLastSeqRecvd;
   if (packetType == DataPacket)
      mAckMask |= 1;

   for (U32 acked = mHighestAckedSeq + 1; acked <= highestAck; acked++)
   {
      const bool delivered = maskBit(ackMask, highestAck - acked);
      notifyDelivery(delivered);
      if (smLogging)
         Con::printf("Ack %d %d", acked, delivered ? 1 : 0);
      if (delivered)
      {
         mLastRecvAckAck = mLastSeqRecvdAtSend[acked % AckWindow];
         if (!mConnectionEstablished)
         {
            mConnectionEstablished = true;
            onFirstAcknowledged();
         }
      }
   }

   // The ack mask never needs to reach back more than 32 packets.
   if (sequence - mLastRecvAckAck > AckWindow)
      mLastRecvAckAck = sequence - AckWindow;
   mHighestAckedSeq = highestAck;

   if (packetType == PingPacket)
      sendAckPacket();
   markAlive();

   if (sequence != mLastSeqRecvd)
   {
      mLastSeqRecvd = sequence;
      if (packetType == DataPacket)
         readDataPacket(stream);
   }
}

void ConnectionProtocol::writeDemoState(Stream& stream)
{
   for (U32 word : mLastSeqRecvdAtSend)
      stream.write(word);
   stream.write(mLastSeqRecvd);
   stream.write(mHighestAckedSeq);
   stream.write(mLastSendSeq);
   stream.write(mAckMask);
   stream.write(mConnectSequence);
   stream.write(mLastRecvAckAck);
   stream.write(mConnectionEstablished);
}

bool ConnectionProtocol::readDemoState(Stream& stream)
{
   for (U32& word : mLastSeqRecvdAtSend)
      stream.read(&word);
   stream.read(&mLastSeqRecvd);
   stream.read(&mHighestAckedSeq);
   stream.read(&mLastSendSeq);
   stream.read(&mAckMask);
   stream.read(&mConnectSequence);
   stream.read(&mLastRecvAckAck);
   stream.read(&mConnectionEstablished);
   return true;
}

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool enabled)")
{
   ConnectionProtocol::setLogging(strToBool(argv[1]));
}
