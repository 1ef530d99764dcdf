// The sample ghosted object and its script method.
#include "sim/net/simpleNetObject.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "sim/net/netConnection.h"
#include "sim/net/peerText.h"

// Keeps one text the same on an object and its ghosts: setMessage stores it and sets the mask bit,
// writeUpdate sends it, and readUpdate overwrites the ghost's copy and prints it.
IMPLEMENT_NET_OBJECT_CLASS(SimpleNetObject);

SimpleNetObject::SimpleNetObject()
{
   std::snprintf(mMessage, sizeof(mMessage), "Hello World!");
   setNetFlags(Ghostable | ScopeAlways);
}

void SimpleNetObject::setMessage(const char* message)
{
   setMaskBits(MessageBit);
   std::snprintf(mMessage, sizeof(mMessage), "%s", message);
}

U32 SimpleNetObject::writeUpdate(NetConnection*, U32, BitStream* stream)
{
   // The mask is ignored: an update carries the whole message, so the 0 returned leaves nothing to
   // send later.
   stream->writeString(mMessage, MessageSize - 1);
   return 0;
}

void SimpleNetObject::readUpdate(NetConnection* connection, BitStream* stream)
{
   stream->readString(mMessage);
   // Without a connection there is nobody to ask, so the message is printed.
   if (!connection || connection->mayLogPeerLine())
      Con::printf("Got message: %s", PeerText(mMessage).get());
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(string msg) Changes the message the ghosts show.")
{
   object->setMessage(argv[2]);
}
