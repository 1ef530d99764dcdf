// NetConnection's handshake side: the registry of established connections and its address
// hash, the connect request's class-table check, keep-alive pings, and the connection's
// construction and removal.
#include "sim/net/netConnection.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/net/connectionStringCache.h"
#include "sim/net/netFileTransfer.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/netGhostSender.h"
#include "sim/net/netInterface.h"
#include "sim/net/netTransport.h"

// Tracks connections from handshake to removal. setEstablished puts each one at the head of a
// doubly linked list and, for a network connection, also in a hash bucket chosen by its address,
// which lookup searches. onRemove takes it out of the list and settles its outstanding packets
// while the queues still exist; the hash entry stays until the destructor. The connect request
// carries a class group and a checksum of its class names, so that peers with differing tables are
// refused.
IMPLEMENT_CONSOLE_CLASS(NetConnection);

NetConnection* NetConnection::smConnectionList = nullptr;
NetConnection* NetConnection::smHashTable[NetConnection::HashTableSize] = {};
NetConnection::RemoteCreatable* NetConnection::smRemoteCreatableList = nullptr;

NetConnection::RemoteCreatable::RemoteCreatable(const AbstractClassRep* rep)
   : classRep(rep), next(smRemoteCreatableList)
{
   // The list head is null before any constructor runs, so static records in other source files
   // can link themselves in whatever order they are built.
   smRemoteCreatableList = this;
}

bool NetConnection::isRemoteCreatableClass(const AbstractClassRep* classRep)
{
   for (const RemoteCreatable* walk = smRemoteCreatableList; walk; walk = walk->next)
      if (classRep && walk->classRep == classRep)
         return true;
   return false;
}

// Starting the clock at construction gives a new connection a full wait before its first ping.
NetConnection::NetConnection() : mLastAliveTime(Platform::getVirtualMilliseconds())
{
   setRates();
}

NetConnection::~NetConnection()
{
   removeFromHash();
   // Records still queued here are freed without a delivery notice, unlike in onRemove, which
   // reports each as lost.
   while (SentPacketRecord* record = mNotifyQueueHead)
   {
      mNotifyQueueHead = record->nextPacket;
      NetEventQueue::discard(record->eventList);
      NetGhostSender::discardRefs(record->ghostList);
      delete record;
   }
   delete mGhostSender;
   delete mGhostReceiver;
   delete mFileTransfer;
   delete mStringCache;
   delete mDemoRecordStream;
   delete mDemoPlaybackStream;
}

bool NetConnection::isRemoteCreatable()
{
   return isRemoteCreatableClass(getClassRep());
}

// ---- Keep-alive -------------------------------------------------------------------------------------

void NetConnection::markAlive()
{
   mPingCount = 0;
   mLastAliveTime = Platform::getVirtualMilliseconds();
}

bool NetConnection::checkPingTimeout(U32 now)
{
   if (!isNetworkConnection() || now <= mLastAliveTime + PingTimeoutMs)
      return false;
   // With 15 pings allowed and 4500 ms between them, the fifteenth goes out after about 67500 ms
   // of silence and the time-out follows after about 72000 ms.
   if (mPingCount >= mMaxPingCount)
      return true;
   // Restarts the wait only; the ping count keeps growing until markAlive clears it.
   mLastAliveTime = now;
   mPingCount++;
   sendPingPacket();
   return false;
}

// ---- Connect request and accept -----------------------------------------------------------------

U32 NetConnection::getClassTableChecksum(U32 netClassGroup)
{
   U32 crc = InitialCRC;
   if (netClassGroup >= U32(AbstractClassRep::NetClassGroupsCount))
      return crc;
   for (S32 type = 0; type < AbstractClassRep::NetClassTypesCount; type++)
   {
      const U32 count = AbstractClassRep::getNetClassCount(netClassGroup, U32(type));
      // Searching the whole class list for each id makes the result depend on the ids, not on the
      // order in which classes were linked. Each name is summed with its terminating zero, so
      // "ab", "c" and "a", "bc" feed different bytes.
      for (U32 id = 0; id < count; id++)
         for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
            if (walk->getClassType() == type && walk->getClassId(netClassGroup) == S32(id) &&
                (walk->getClassGroupMask() & (1u << netClassGroup)))
               crc = calculateCRC(walk->getClassName(), U32(std::strlen(walk->getClassName())) + 1, crc);
   }
   return crc;
}

void NetConnection::writeConnectRequest(BitStream& stream)
{
   stream.write(mNetClassGroup);
   stream.write(getClassTableChecksum(mNetClassGroup));
}

bool NetConnection::readConnectRequest(BitStream& stream, const char** errorText)
{
   U32 classGroup = 0;
   U32 classChecksum = 0;
   const bool complete = stream.read(&classGroup) && stream.read(&classChecksum);
   // The group is compared first, so the checksum is computed only for our own group, not for
   // whatever number the peer sent.
   if (complete && classGroup == mNetClassGroup && classChecksum == getClassTableChecksum(classGroup))
      return true;
   *errorText = ClassTableMismatchError;
   return false;
}

// ---- Handshake state and the registry ----------------------------------------------------------

void NetConnection::countConnectSend()
{
   mConnectSendCount++;
   mConnectLastSendTime = Platform::getVirtualMilliseconds();
}

void NetConnection::setConnectDigest(const U32 digest[4])
{
   // The size comes from the member because an array parameter is really a pointer, whose sizeof
   // would be too small.
   std::memcpy(mConnectDigest, digest, sizeof(mConnectDigest));
}

U32 NetConnection::hashAddress(const NetAddress& address)
{
   // The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513, and 513 % 127 is bucket 5. Different addresses
   // can share a bucket, so lookup still compares the full address.
   const U32 number = U32(address.netNum[0]) | (U32(address.netNum[1]) << 8) | (U32(address.netNum[2]) << 16) |
                      (U32(address.netNum[3]) << 24);
   return number % HashTableSize;
}

NetConnection* NetConnection::lookup(const NetAddress& address)
{
   for (NetConnection* walk = smHashTable[hashAddress(address)]; walk; walk = walk->mNextTableHash)
      if (Net::compareAddresses(walk->mNetAddress, address))
         return walk;
   return nullptr;
}

void NetConnection::setEstablished()
{
   // Linking twice would make the connection its own neighbour and turn the list into an endless
   // loop.
   if (mEstablished)
      return;
   mEstablished = true;
   mPrevConnection = nullptr;
   mNextConnection = smConnectionList;
   if (smConnectionList)
      smConnectionList->mPrevConnection = this;
   smConnectionList = this;

   if (isNetworkConnection())
   {
      // The bucket is taken by reference so that the new head is stored in the table itself.
      // mNetAddress must be set before this point.
      NetConnection*& bucket = smHashTable[hashAddress(mNetAddress)];
      mNextTableHash = bucket;
      bucket = this;
      mInHash = true;
   }
}

void NetConnection::unlinkFromRegistry()
{
   if (!mEstablished)
      return;
   if (mPrevConnection)
      mPrevConnection->mNextConnection = mNextConnection;
   else
      smConnectionList = mNextConnection;
   if (mNextConnection)
      mNextConnection->mPrevConnection = mPrevConnection;
   mNextConnection = mPrevConnection = nullptr;
}

void NetConnection::removeFromHash()
{
   if (!mInHash)
      return;
   // Walking the links rather than the connections lets one assignment remove the bucket's head or
   // a later entry. The bucket is computed again from mNetAddress, so the address must not change
   // while the connection is hashed.
   for (NetConnection** walk = &smHashTable[hashAddress(mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash)
      if (*walk == this)
      {
         *walk = mNextTableHash;
         break;
      }
   mInHash = false;
}

void NetConnection::onRemove()
{
   // A script may delete a connection while its handshake is still running.
   NetInterface::get().removePendingConnection(this);
   if (mGhostReceiver)
      mGhostReceiver->destroyWaitingObjects();
   unlinkFromRegistry();
   // The ghost records and the event queue are cleared only after this loop, since the packet
   // records still hold events and ghost references.
   while (mNotifyQueueHead)
      notifyDelivery(false);
   if (mGhostSender)
      mGhostSender->clearGhostRecords();
   mEventQueue.clear(*this);
   // Frees the download buffer and closes a file being sent.
   delete mFileTransfer;
   // The destructor deletes this pointer too, so it must be null by then.
   mFileTransfer = nullptr;
   Parent::onRemove();
}

void NetConnection::connect(const char* addressText)
{
   // Parsing into a local leaves mNetAddress as it was when the text is invalid.
   NetAddress address;
   if (!Net::stringToAddress(addressText, &address))
   {
      Con::errorf("NetConnection::connect: invalid address - %s", addressText);
      return;
   }
   mNetAddress = address;
   NetInterface::get().startConnection(this);
}
