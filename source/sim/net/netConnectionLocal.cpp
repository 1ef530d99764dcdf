// NetConnection's local pairs (two connected objects in one program), the lookups of the
// connection to a server and of the local client, and the posting of events and messages.
#include <cstdio>

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "sim/net/connectionMessageEvent.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/netConnection.h"
#include "sim/simBase.h"

namespace
{
// An object pointer that becomes null when the connection is deleted, so getLocalClientConnection
// cannot return a dangling pointer.
SimObjectPtr<NetConnection> gLocalClientConnection;

// Deletes a connection of a failed local pair, registered or not.
void discard(NetConnection* connection)
{
   // A registered connection may be in the middle of packet work, so its deletion goes through
   // deleteWhenIdle.
   if (connection->isProperlyAdded())
      connection->deleteWhenIdle();
   else
      delete connection;
}
} // namespace

NetConnection* NetConnection::getLocalClientConnection()
{
   return gLocalClientConnection;
}

NetConnection* NetConnection::getConnectionToServer()
{
   for (NetConnection* walk = smConnectionList; walk; walk = walk->mNextConnection)
      if (walk->isConnectionToServer())
         return walk;
   return nullptr;
}

// Creates a client of this object's class and runs the connect handshake with it directly, without
// the network. Returns an empty text on success. On failure both ends are discarded, this one
// included, so the caller must not use the object after an error text.
const char* NetConnection::connectLocal()
{
   ConsoleObject* object = ConsoleObject::create(getClassName());
   NetConnection* client = dynamic_cast<NetConnection*>(object);
   const char* errorText = nullptr;
   if (!client || !client->isRemoteCreatable() || !client->registerObject())
   {
      // A null client can mean that nothing was created or that the object is of another class;
      // the latter is still deleted through its base pointer.
      if (client)
         discard(client);
      else
         delete object;
      discard(this);
      return "Unknown Error";
   }
   if (SimGroup* root = Sim::getRootGroup())
      root->addObject(client);

   client->setTypeFlag(LocalClientConnection);
   // Both ends need the same connect sequence; no exchange with a remote peer has chosen one here.
   setConnectSequence(0);
   client->setConnectSequence(0);
   mRemoteConnection = client;
   client->mRemoteConnection = this;

   bool accepted = false;
   // Each step writes into the shared packet stream, and the next acquires it again to read the
   // same bytes from the start. Nothing may use that stream between a write and its read.
   writeConnectRequest(*BitStream::acquirePacketStream());
   if (client->readConnectRequest(*BitStream::acquirePacketStream(), &errorText))
   {
      client->writeConnectAccept(*BitStream::acquirePacketStream());
      accepted = readConnectAccept(*BitStream::acquirePacketStream(), &errorText);
   }
   if (!accepted)
   {
      discard(client);
      discard(this);
      return errorText ? errorText : "Unknown Error";
   }

   // connectionAccepted can run code that deletes either end, so both are held by object pointers
   // and tested before each further use. From here on even this may be gone.
   SimObjectPtr<NetConnection> self = this;
   SimObjectPtr<NetConnection> other = client;
   connectionAccepted(true);
   if (!other.isNull())
      other->connectionAccepted(false);
   if (!self.isNull())
      self->setEstablished();
   if (other.isNull())
      return "";
   other->setEstablished();
   // Published once both ends are established, so that a failed attempt leaves the earlier value
   // alone.
   gLocalClientConnection = other;
   other->assignName("LocalClientConnection");
   return "";
}

void NetConnection::getAddressText(char* buffer, U32 size) const
{
   // The client end is recognised by its type flag as well, so both ends of a pair give the same
   // text.
   if (isLocalConnection() || (mTypeFlags & LocalClientConnection))
   {
      std::snprintf(buffer, size, "local");
      return;
   }
   char address[Net::AddressStringSize];
   Net::addressToString(&mNetAddress, address);
   std::snprintf(buffer, size, "%s", address);
}

bool NetConnection::postNetEvent(NetEvent* event)
{
   return mEventQueue.post(event);
}

void NetConnection::postConnectionMessage(U32 type, U32 sequence, U32 argument)
{
   // The event takes the sequence before the type, the reverse of this method's parameters. Both
   // are integers, so a swap would go unnoticed by the compiler.
   postNetEvent(new ConnectionMessageEvent(sequence, type, argument));
}

ConnectionStringCache* NetConnection::getOrCreateStringCache()
{
   // Created on first use, so connections that neither translate strings nor load demo state may
   // have none.
   if (!mStringCache)
      mStringCache = new ConnectionStringCache(this);
   return mStringCache;
}

void NetConnection::startTranslatingStrings()
{
   getOrCreateStringCache()->setTranslating(true);
}
