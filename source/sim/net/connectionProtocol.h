// ConnectionProtocol: the sequencing and acknowledgement layer under every connection. It
// numbers the data packets a connection sends, writes and reads the header that starts every
// connection packet, reports each sent data packet once as delivered or lost (oldest first),
// answers pings with acks and keeps the connection alive. It never retransmits: what to send
// again is the business of the layers above.
#pragma once

#include "platform/types.h"

class BitStream;
class Stream;

class ConnectionProtocol
{
public:
   // The 2-bit packet type of the header.
   enum PacketType : U32
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3,
   };

   // Sequence numbers travel in this many bits and wrap on the wire every SequenceWrap
   // packets; the counters themselves never wrap.
   static constexpr U32 SequenceBits = 9;
   static constexpr U32 SequenceWrap = 1u << SequenceBits;
   // A packet more than this far ahead of the last one received is dropped.
   static constexpr U32 MaxSequenceAhead = 31;
   // Sent packets whose lastSeqRecvd is remembered (indexed by sequence modulo this), and the
   // span of the ack mask in packets.
   static constexpr U32 AckWindow = 32;
   // Bytes of ack mask a header may carry.
   static constexpr U32 MaxAckByteCount = 4;
   // Unacknowledged data packets at which the send window is full.
   static constexpr U32 SendWindow = 30;
   // Bytes of the buffer a ping or ack packet is built in.
   static constexpr U32 ControlPacketSize = 16;

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;

   // ---- Virtual operations, in slot order --------------------------------------------------

   // The protocol state for a demo recording: the 38 words (lastSeqRecvdAtSend, then the six
   // counters) as little-endian U32, then connectionEstablished as one byte.
   virtual void writeDemoState(Stream& stream);
   // Reads what writeDemoState wrote; true.
   virtual bool readDemoState(Stream& stream);
   // Processes one arrived connection packet: checks and reads its header, reports the
   // deliveries it acknowledges, answers a ping, and hands a new data packet's body on.
   virtual void receiveRawPacket(BitStream& stream);
   // Hands a finished packet to the wire (or to the other end of a local pair).
   virtual void deliverPacket(BitStream& stream) = 0;
   // Called for every packet that passes the header checks.
   virtual void markAlive() = 0;
   // Called once, when the peer first acknowledges a delivered packet.
   virtual void onFirstAcknowledged() = 0;
   // Called once per sent data packet, oldest first: true when the peer received it.
   virtual void notifyDelivery(bool delivered) = 0;
   // Reads the body of a new data packet.
   virtual void readDataPacket(BitStream& stream) = 0;

   // ---- Building packets -------------------------------------------------------------------

   // Writes the packet header; a data packet first takes the next sequence number and
   // remembers the lastSeqRecvd it acknowledges.
   void buildPacketHeader(BitStream& stream, PacketType packetType);
   // Builds a ping (or ack) header in a buffer of its own and delivers it at once; neither
   // advances the send sequence nor counts as a sent packet.
   void sendPingPacket();
   void sendAckPacket();
   // True while SendWindow or more data packets are unacknowledged.
   bool windowFull() const;

   // ---- State ------------------------------------------------------------------------------

   U32 getLastSendSeq() const { return mLastSendSeq; }
   U32 getLastSeqRecvd() const { return mLastSeqRecvd; }
   U32 getHighestAckedSeq() const { return mHighestAckedSeq; }
   U32 getAckMask() const { return mAckMask; }
   U32 getLastRecvAckAck() const { return mLastRecvAckAck; }
   bool isConnectionEstablished() const { return mConnectionEstablished; }
   U32 getConnectSequence() const { return mConnectSequence; }
   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }

   // The trace of packet headers ("build hdr", "send ping", "send ack", "Not recv", "Recv",
   // "Ack"): one switch for every connection, off at start.
   static void setLogging(bool enabled) { smLogging = enabled; }
   static bool isLogging() { return smLogging; }
   // "DataPacket", "PingPacket", "AckPacket" (and "InvalidPacket" for type 3).
   static const char* packetTypeName(U32 packetType);

protected:
   U32 mLastSeqRecvdAtSend[AckWindow];
   U32 mLastSeqRecvd;
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   U32 mAckMask;
   U32 mConnectSequence;
   U32 mLastRecvAckAck;
   bool mConnectionEstablished;

private:
   // Builds a ping or ack header and delivers it.
   void sendControlPacket(PacketType packetType, const char* traceFormat);

   static bool smLogging;
};
