// GhostAlwaysObjectEvent: a scope-always object sent whole, as a guaranteed ordered event,
// before normal ghosting starts. The receiving side makes the object on arrival and hands it to
// the connection, which registers the objects of a batch in order.
#pragma once

#include "sim/net/netEvent.h"
#include "sim/simObject.h"

class NetObject;

class GhostAlwaysObjectEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(GhostAlwaysObjectEvent, NetEvent);

   GhostAlwaysObjectEvent() = default;
   GhostAlwaysObjectEvent(NetObject* object, U32 ghostIndex);
   // Deletes an object it still holds.
   ~GhostAlwaysObjectEvent() override;

   // The ghost index, then whether the object still exists and, when it does, its class and
   // its whole state.
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   // Calls "onGhostAlwaysObjectReceived" and hands the object to the connection.
   void process(NetConnection* connection) override;

private:
   SimObjectId mObjectId = 0;
   U32 mGhostIndex = 0;
   NetObject* mObject = nullptr;
   bool mValid = false;
};
