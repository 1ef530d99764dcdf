// The receiving side of ghosting: local ghosts, the ghost section reader, the ghost-always
// handshake and the ghosts' demo state.
#include "sim/net/netGhostReceiver.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/net/netClassId.h"
#include "sim/net/netConnection.h"
#include "sim/net/netGhostSender.h"

// Raised only around the registerObject call in loadNextGhostAlwaysObject, where it takes that
// pass's newFiles value. It is static, so code run by the registration can ask without knowing
// which receiver is at work.
bool NetGhostReceiver::smRegisteringWithNewFiles = false;

namespace
{
constexpr U32 AllBits = 0xFFFFFFFF;
constexpr const char* InvalidPacket = "Invalid packet.";

void setMissingFileLogging(bool on)
{
   if (gResourceManager)
      gResourceManager->setMissingFileLogging(on);
}
} // namespace

NetGhostReceiver::NetGhostReceiver(NetConnection* connection) : mConnection(connection), mLocalGhosts(MaxGhostCount)
{
}

NetGhostReceiver::~NetGhostReceiver()
{
   // Only the waiting objects are owned outright here; ghosts already in slots are removed by
   // clearGhosts.
   destroyWaitingObjects();
}

NetObject* NetGhostReceiver::resolveGhost(S32 index) const
{
   if (index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mLocalGhosts[U32(index)];
}

// ---- The ghost section ---------------------------------------------------------------------------

NetObject* NetGhostReceiver::createGhost(BitStream& stream, S32 index)
{
   const U32 group = mConnection->getNetClassGroup();
   const S32 classId = readClassId(stream, AbstractClassRep::NetClassTypeObject, group);
   ConsoleObject* made =
      classId < 0 ? nullptr : AbstractClassRep::create(group, AbstractClassRep::NetClassTypeObject, U32(classId));
   NetObject* ghost = dynamic_cast<NetObject*>(made);
   if (!ghost)
   {
      // The class id may name a class that is not a NetObject, so the object made is deleted
      // through its base pointer; when nothing was made this deletes null, which does nothing.
      delete made;
      NetConnection::setPacketError("%s", InvalidPacket);
      return nullptr;
   }
   ghost->setNetFlags(NetObject::IsGhost);
   ghost->setNetIndex(index);
   return ghost;
}

// Takes ownership of the ghost: on failure it is deleted here and the caller must not touch it
// again.
bool NetGhostReceiver::adoptGhost(NetObject* ghost, S32 index)
{
   if (!ghost->registerObject())
   {
      // An error set during registration says more than the general one, so it is kept.
      if (!NetConnection::hasPacketError())
         NetConnection::setPacketError("%s", InvalidPacket);
      delete ghost;
      return false;
   }
   // With the other end of the connection in this process, the same index gives the object the
   // ghost stands for.
   if (NetConnection* remote = mConnection->getRemoteConnection())
      ghost->setServerObject(remote->resolveObjectFromGhostIndex(index));
   mConnection->addObject(ghost);
   mLocalGhosts[U32(index)] = ghost;
   mGhostsActive++;
   return true;
}

void NetGhostReceiver::readGhosts(BitStream& stream)
{
   if (!stream.readFlag())
      return;
   // The sender writes the index width as its excess over MinIndexWidth, so both sides must share
   // both constants or every later bit is misread.
   const S32 width = stream.readInt(NetGhostSender::IndexWidthBits) + S32(NetGhostSender::MinIndexWidth);
   S32 updates = 0;
   while (stream.readFlag())
   {
      updates++;
      const S32 index = stream.readInt(width);
      // The width comes from the stream and may allow indices beyond the table, so the index is
      // checked before it selects a slot.
      if (!stream.isValid() || U32(index) >= MaxGhostCount)
      {
         NetConnection::setPacketError("%s", InvalidPacket);
         break;
      }
      NetObject* existing = mLocalGhosts[U32(index)];
      if (stream.readFlag())
      {
         // A kill entry ends at its flag, so one for an empty slot needs no further reading.
         if (existing)
         {
            // The slot is emptied before the deletion, so that a lookup made meanwhile finds no
            // dying ghost.
            mGhostsActive--;
            mLocalGhosts[U32(index)] = nullptr;
            existing->deleteObject();
         }
      }
      else if (existing)
         existing->readUpdate(mConnection, &stream);
      else if (NetObject* ghost = createGhost(stream, index))
      {
         // A new ghost gets its first state before it is registered. Until then no slot or group
         // holds it, so a failed read can simply delete it.
         ghost->readUpdate(mConnection, &stream);
         if (!stream.isValid() && !NetConnection::hasPacketError())
            NetConnection::setPacketError("%s", InvalidPacket);
         if (NetConnection::hasPacketError())
            delete ghost;
         else
            adoptGhost(ghost, index);
      }
      if (!stream.isValid() && !NetConnection::hasPacketError())
         NetConnection::setPacketError("%s", InvalidPacket);
      // Entries carry no length, so after a bad one the start of the next cannot be found.
      if (NetConnection::hasPacketError())
         break;
   }
   Con::setIntVariable("Stats::netGhostUpdates", Con::getIntVariable("Stats::netGhostUpdates") + updates);
}

// ---- Ghost-always objects ------------------------------------------------------------------------

void NetGhostReceiver::appendWaiting(Waiting entry)
{
   // Only an entry that finds the list empty starts a pass. Otherwise an earlier one is still held
   // back, and the new one queues behind it to keep the order of arrival.
   const bool wasEmpty = mWaiting.empty();
   mWaiting.push_back(entry);
   if (wasEmpty)
      loadNextGhostAlwaysObject(true);
}

void NetGhostReceiver::ghostAlwaysObjectArrived(NetObject* object, S32 index)
{
   object->setNetFlags(NetObject::IsGhost);
   object->setNetIndex(index);
   if (NetConnection* remote = mConnection->getRemoteConnection())
      object->setServerObject(remote->resolveObjectFromGhostIndex(index));
   appendWaiting({object, index});
}

void NetGhostReceiver::endGhostAlwaysBatch(U32 sequence)
{
   // Set before the marker is appended, because an empty list handles the marker at once and posts
   // this number.
   mGhostingSequence = sequence;
   appendWaiting({nullptr, 0});
}

bool NetGhostReceiver::loadNextGhostAlwaysObject(bool newFiles)
{
   while (!mWaiting.empty())
   {
      if (newFiles)
         setMissingFileLogging(true);
      // Emptied for each attempt, so the list of missing files names only what this object missed.
      if (gResourceManager)
         gResourceManager->clearMissingFileLog();

      // A copy, since the entry is erased below while its object and index are still needed.
      const Waiting head = mWaiting.front();
      if (!head.object)
      {
         mWaiting.erase(mWaiting.begin());
         mConnection->postConnectionMessage(NetConnection::GhostAlwaysDone, mGhostingSequence, 0);
         setMissingFileLogging(false);
         return true;
      }

      smRegisteringWithNewFiles = newFiles;
      const bool registered = head.object->registerObject();
      smRegisteringWithNewFiles = false;
      if (registered)
      {
         setMissingFileLogging(false);
         mConnection->addObject(head.object);
         mWaiting.erase(mWaiting.begin());
         // A replaced ghost leaves the active count as it was; only a filled empty slot raises it.
         if (mLocalGhosts[U32(head.index)])
            mLocalGhosts[U32(head.index)]->deleteObject();
         else
            mGhostsActive++;
         mLocalGhosts[U32(head.index)] = head.object;
         // The next object is on its first attempt, so it may start a download of its own.
         newFiles = true;
         continue;
      }

      if (!NetConnection::hasPacketError())
         NetConnection::setPacketError("%s", InvalidPacket);
      // A retry for which no file arrived would only miss the same files again, so it ends with
      // the error saved when the download was started.
      if (!newFiles)
      {
         NetConnection::setPacketError("%s", mSavedPacketError.c_str());
         return false;
      }
      // The pass is set up before it starts: a client that fetches nothing completes it at once.
      Vector<char*> missing;
      // Kept before the error is cleared, to be put back if no download starts.
      const std::string packetError = NetConnection::getPacketError();
      if (gResourceManager && gResourceManager->getMissingFileList(missing))
      {
         mSavedPacketError = packetError;
         mFilesDownloaded = 0;
         NetConnection::clearPacketError();
         // The object stays first in line until the files are there.
         if (mConnection->startFileDownloads(missing))
            return true;
         NetConnection::setPacketError("%s", packetError.c_str());
      }
      setMissingFileLogging(false);
      return false;
   }
   return true;
}

bool NetGhostReceiver::fileDownloadsComplete()
{
   if (mWaiting.empty())
      return true;
   // If two files were missing and none came, the count is 0 and one last attempt follows; if one
   // came, a failure may start another download. Each further round thus needs at least one new
   // file.
   return loadNextGhostAlwaysObject(mFilesDownloaded > 0);
}

void NetGhostReceiver::destroyWaitingObjects()
{
   // These objects were never registered, so they are deleted directly; an end marker holds null,
   // which is harmless.
   for (const Waiting& entry : mWaiting)
      delete entry.object;
   mWaiting.clear();
}

void NetGhostReceiver::clearGhosts()
{
   for (SimObjectPtr<NetObject>& ghost : mLocalGhosts)
      if (NetObject* object = ghost)
      {
         ghost = nullptr;
         object->deleteObject();
      }
   mGhostsActive = 0;
   destroyWaitingObjects();
}

// ---- Demo state ----------------------------------------------------------------------------------

void NetGhostReceiver::writeDemoState(BitStream& stream)
{
   const U32 group = mConnection->getNetClassGroup();
   stream.write(mGhostingSequence);
   // The reader takes the updates in the order of this list, so both loops must visit the same
   // ghosts in the same order.
   for (U32 i = 0; i < MaxGhostCount; i++)
      if (NetObject* ghost = mLocalGhosts[i])
      {
         stream.writeFlag(true);
         stream.writeInt(S32(i), GhostIndexBitSize);
         writeClassId(stream, U32(ghost->getClassRep()->getClassId(group)), AbstractClassRep::NetClassTypeObject,
                      group);
      }
   stream.writeFlag(false);
   for (U32 i = 0; i < MaxGhostCount; i++)
      if (NetObject* ghost = mLocalGhosts[i])
         ghost->writeUpdate(mConnection, AllBits, &stream);
}

void NetGhostReceiver::readDemoState(BitStream& stream)
{
   stream.read(&mGhostingSequence);
   std::vector<Waiting> made;
   while (stream.readFlag())
   {
      // Twelve bits reach at most 4095, so the index always fits the table of 4096 slots.
      const S32 index = stream.readInt(GhostIndexBitSize);
      NetObject* ghost = createGhost(stream, index);
      if (!ghost)
         break;
      made.push_back({ghost, index});
   }
   for (const Waiting& entry : made)
   {
      // After an error the loop goes on only to delete the ghosts still held in the list. A ghost
      // whose slot is taken has its update read all the same, to bring the stream to the next
      // one's.
      if (!NetConnection::hasPacketError())
      {
         entry.object->readUpdate(mConnection, &stream);
         if (!stream.isValid())
            NetConnection::setPacketError("%s", InvalidPacket);
      }
      // A slot named twice keeps its first ghost.
      if (NetConnection::hasPacketError() || mLocalGhosts[U32(entry.index)])
         delete entry.object;
      else
         adoptGhost(entry.object, entry.index);
   }
}
