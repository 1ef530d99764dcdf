// The connection control message event.
#include "sim/net/connectionMessageEvent.h"

#include "core/bitStream.h"
#include "sim/net/netConnection.h"

// Carries one control message to the peer: pack writes the sequence, type and argument, unpack
// must read them in the same order and widths, and process then hands them to the receiving
// connection.
IMPLEMENT_NET_EVENT_CLASS(ConnectionMessageEvent);

void ConnectionMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(mSequence);
   // Three bits carry types 0 to 7; the argument's thirteen carry 0 to 8191.
   stream->writeInt(S32(mMessage), TypeBits);
   stream->writeInt(S32(mArgument), ArgumentBits);
}

void ConnectionMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&mSequence);
   mMessage = U32(stream->readInt(TypeBits));
   mArgument = U32(stream->readInt(ArgumentBits));
}

void ConnectionMessageEvent::process(NetConnection* connection)
{
   connection->onConnectionMessage(mMessage, mSequence, mArgument);
}
