// The event that maps one index of a connection's string cache at the peer.
#include "sim/net/netStringEvent.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/netConnection.h"
#include "sim/net/peerText.h"

// Carries one slot of a connection's string cache to the peer. The sender packs the slot's index
// with the text behind its tag; the receiver enters the text in its own string table and maps the
// index to the resulting id.
IMPLEMENT_NET_EVENT_CLASS(NetStringEvent);

NetStringEvent::NetStringEvent(U32 index, U32 tag) : mIndex(index), mString(tag)
{
}

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(S32(mIndex), ConnectionStringCache::EntryBitSize);
   const char* text = mString.getString();
   stream->writeString(text ? text : "", 255);
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
   mIndex = U32(stream->readInt(ConnectionStringCache::EntryBitSize));
   char text[256];
   stream->readString(text);
   NetStringTable* table = NetStringTable::get();
   const U32 id = table->addString(text);
   // The member takes the id before the reference from addString is given back.
   mString.set(id);
   table->removeString(id);
}

void NetStringEvent::process(NetConnection* connection)
{
   if (connection->mayLogPeerLine())
      Con::printf("Mapping string: %s to index: %d", PeerText(mString.getString()).get(), mIndex);
   connection->getOrCreateStringCache()->mapPeerString(mIndex, mString.getId());
}

void NetStringEvent::onDelivered(NetConnection* connection, bool madeIt)
{
   // The connection can be gone or removed by the time delivery is reported, so both are ruled out
   // before its cache is touched.
   if (madeIt && connection && !connection->isRemoved() && connection->getStringCache())
      connection->getStringCache()->markReceived(mIndex, mString.getId());
}
