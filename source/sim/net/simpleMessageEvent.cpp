// The simple message event and its script function.
#include "sim/net/simpleMessageEvent.h"

#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "sim/net/netConnection.h"
#include "sim/net/peerText.h"
#include "sim/simBase.h"

// Carries one text from a script to the peer: msg posts the event, pack writes the text, and at
// the other end unpack fills the same buffer before process prints it.
IMPLEMENT_NET_EVENT_CLASS(SimpleMessageEvent);

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
   // Longer text is cut to 255 characters plus the terminator, which matches the limit pack gives
   // writeString.
   std::snprintf(mMessage, sizeof(mMessage), "%s", message);
}

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeString(mMessage, 255);
}

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->readString(mMessage);
}

void SimpleMessageEvent::process(NetConnection* connection)
{
   // When the connection refuses the line, the message is dropped silently.
   if (connection->mayLogPeerLine())
      Con::printf("RMSG %d  %s", getSourceConnectionId(), PeerText(mMessage).get());
}

ConsoleFunction(msg, void, 3, 3, "(NetConnection id, string message) Sends a message to be printed at the peer.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (!connection)
   {
      Con::errorf("msg - no connection \"%s\"", argv[1]);
      return;
   }
   connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}
