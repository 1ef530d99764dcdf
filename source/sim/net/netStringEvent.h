// NetStringEvent: tells the peer the text behind one index of a connection's string cache.
#pragma once

#include "sim/net/netEvent.h"
#include "sim/netStringTable.h"

class NetStringEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(NetStringEvent, NetEvent);

   NetStringEvent() = default;
   NetStringEvent(U32 index, U32 tag);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   // Stores the text as the peer's string of the index.
   void process(NetConnection* connection) override;
   // Marks the sender's slot received.
   void onDelivered(NetConnection* connection, bool madeIt) override;

private:
   U32 mIndex = 0;
   TaggedStringRef mString;
};
