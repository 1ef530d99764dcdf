// ConnectionMessageEvent: a control message between the two ends of a connection (a type of 3
// bits, a sequence and a 13-bit argument), handed to the receiver's onConnectionMessage.
#pragma once

#include "sim/net/netEvent.h"

class ConnectionMessageEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(ConnectionMessageEvent, NetEvent);

   static constexpr U32 TypeBits = 3;
   static constexpr U32 ArgumentBits = 13;

   ConnectionMessageEvent() = default;
   ConnectionMessageEvent(U32 sequence, U32 type, U32 argument)
      : mSequence(sequence), mMessage(type), mArgument(argument)
   {
   }

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

private:
   U32 mSequence = 0;
   U32 mMessage = 0;
   U32 mArgument = 0;
};
