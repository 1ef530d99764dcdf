// NetEvent: a connection's message. One side posts it; the other creates it from its network
// class id, unpacks it and processes it. Each class picks a delivery guarantee: guaranteed and
// processed in posting order, guaranteed in any order, or sent once and possibly lost. An
// event counts its holders (queue entries, the reader) and deletes itself when none is left.
#pragma once

#include "console/consoleObject.h"
#include "platform/types.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
public:
   enum GuaranteeType : U32
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2,
   };

   // Which connections accept a class of event, by the side that sent it.
   enum Direction : S32
   {
      DirAny = 0,
      DirServerToClient = 1, // accepted only on a connection to a server
      DirClientToServer = 2, // accepted only on a connection from a client
   };

   NetEvent() = default;
   ~NetEvent() override = default;

   // The event into a demo stream; the same as pack unless a class says otherwise.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   // Readers of peer data: a bad event sets the connection's packet error.
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   virtual void process(NetConnection* connection) = 0;
   virtual void onSent(NetConnection* /*connection*/) {}
   virtual void onDelivered(NetConnection* /*connection*/, bool /*madeIt*/) {}

   void incRef() { mRefCount++; }
   // Drops one holder; the last one deletes the event.
   void decRef();

   U32 getGuaranteeType() const { return mGuaranteeType; }
   U32 getSourceConnectionId() const { return mSourceConnectionId; }
   void setSourceConnectionId(U32 id) { mSourceConnectionId = id; }

protected:
   U32 mGuaranteeType = GuaranteedOrdered;

private:
   U32 mRefCount = 0;
   U32 mSourceConnectionId = 0;
};

// Registers a network event class of the game group that only one direction accepts (the
// plain IMPLEMENT_NET_EVENT_CLASS accepts both).
#define IMPLEMENT_NET_EVENT_CLASS_DIR(className, direction)                                                   \
   ConcreteClassRep<className> className::smClassRep(#className, AbstractClassRep::NetClassGroupGameMask,    \
                                                     AbstractClassRep::NetClassTypeEvent, direction,         \
                                                     className::Parent::getStaticClassRep())
