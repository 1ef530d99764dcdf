// NetConnection's ghosting: the sending and receiving structures, the rounds of ghosting with
// their ghost-always handshake, and the connection messages that drive it.
#include "console/console.h"
#include "core/bitStream.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "sim/net/ghostAlwaysObjectEvent.h"
#include "sim/net/netConnection.h"
#include "sim/net/netFileTransfer.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/netGhostSender.h"
#include "sim/net/netObject.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

namespace
{
constexpr const char* InvalidPacket = "Invalid packet.";
}

// Creates the sending structures once; false leaves an existing sender in place. Methods here test
// mGhostSender to learn whether this side sends ghosts.
void NetConnection::setGhostTo(bool ghostTo)
{
   if (ghostTo && !mGhostSender)
      mGhostSender = new NetGhostSender(this);
}

void NetConnection::setGhostFrom(bool ghostFrom)
{
   if (ghostFrom && !mGhostReceiver)
      mGhostReceiver = new NetGhostReceiver(this);
}

void NetConnection::setScopeObject(NetObject* object)
{
   if (mGhostSender)
      mGhostSender->setScopeObject(object);
}

void NetConnection::objectInScope(NetObject* object)
{
   if (mGhostSender)
      mGhostSender->objectInScope(object);
}

// Without a sender the object's own net index is the answer, so object must not be null there.
S32 NetConnection::getGhostIndex(NetObject* object)
{
   return mGhostSender ? mGhostSender->getGhostIndex(object) : object->getNetIndex();
}

NetObject* NetConnection::resolveGhost(S32 index) const
{
   return mGhostReceiver ? mGhostReceiver->resolveGhost(index) : nullptr;
}

NetObject* NetConnection::resolveObjectFromGhostIndex(S32 index) const
{
   return mGhostSender ? mGhostSender->resolveObjectFromGhostIndex(index) : nullptr;
}

S32 NetConnection::getGhostsActive() const
{
   return mGhostReceiver ? mGhostReceiver->getGhostsActive() : 0;
}

// Starts a round of ghosting: announces it, posts each ghost-always object as an event and closes
// the batch. Ordinary updates wait until the peer answers with GhostAlwaysDone for the same
// sequence, handled in onConnectionMessage.
void NetConnection::activateGhosting()
{
   if (!mGhostSender)
      return;
   if (mGhostSender->isScoping())
   {
      Con::errorf("NetConnection::activateGhosting - ghosting is already active; reset it first");
      return;
   }
   // The number is advanced before it is read, so that every message of this round carries the new
   // one and answers to an earlier round no longer match.
   mGhostSender->nextGhostingSequence();
   const U32 sequence = mGhostSender->getGhostingSequence();
   SimSet* ghostAlways = Sim::getGhostAlwaysSet();
   // This is the size of the whole set. Members that are not ghostable are skipped below, so fewer
   // objects than announced may follow.
   const U32 count = ghostAlways ? ghostAlways->size() : 0;
   mGhostSender->beginGhosting(count);
   mGhostSender->setScoping(true);
   for (U32 i = 0; i < count; i++)
      if (NetObject* object = dynamic_cast<NetObject*>(ghostAlways->at(i)); object && object->isGhostable())
         mGhostSender->objectInScope(object);

   postConnectionMessage(GhostAlwaysStarting, sequence, count);
   // Walks down from the last record below the zero-update index: an index of 3 visits 2, 1 and 0.
   // The counter is signed so that the loop can end below 0, and an index of 0 posts nothing.
   for (S32 i = S32(mGhostSender->getZeroUpdateIndex()) - 1; i >= 0; i--)
   {
      // Copied by value, so that the event below uses the record as it was before markSentAsEvent
      // changed the sender's records.
      const GhostInfo info = *mGhostSender->getRecordAt(U32(i));
      mGhostSender->markSentAsEvent(U32(i));
      postNetEvent(new GhostAlwaysObjectEvent(mGhostSender->objectOf(info), info.ghostIndex));
   }
   postConnectionMessage(GhostAlwaysBatchEnd, sequence, 0);
}

// Ends the round on both sides. Scoping is switched off too, which lets activateGhosting run
// again.
void NetConnection::resetGhosting()
{
   if (!mGhostSender)
      return;
   mGhostSender->setGhosting(false);
   mGhostSender->setScoping(false);
   postConnectionMessage(EndGhosting, mGhostSender->getGhostingSequence(), 0);
   // Advanced after EndGhosting is posted with the old number; a GhostAlwaysDone still on its way
   // for the ended round is then ignored.
   mGhostSender->nextGhostingSequence();
   for (SentPacketRecord* record = mNotifyQueueHead; record; record = record->nextPacket)
   {
      // Packets in flight still hold lists of ghost updates. They are settled as acknowledged
      // before the ghost records are cleared, and set to null so that a later delivery notice does
      // not process them a second time.
      mGhostSender->ghostPacketAcknowledged(record->ghostList);
      record->ghostList = nullptr;
   }
   mGhostSender->clearGhostRecords();
}

void NetConnection::ghostAlwaysObjectArrived(NetObject* object, S32 index)
{
   if (!mGhostReceiver)
   {
      // The object was handed over to this method, so it is deleted when no receiver can take it.
      delete object;
      setPacketError("%s", InvalidPacket);
      return;
   }
   mGhostReceiver->ghostAlwaysObjectArrived(object, index);
}

// Takes over the strings in files, which must come from the Memory allocator. If this side is not
// connected to a server they are freed here and the result is false.
bool NetConnection::startFileDownloads(Vector<char*>& files)
{
   if (!isConnectionToServer())
   {
      for (char* file : files)
         Memory::free(file);
      files.clear();
      return false;
   }
   getFileTransfer().addMissingFiles(files);
   return true;
}

NetFileTransfer& NetConnection::getFileTransfer()
{
   if (!mFileTransfer)
      mFileTransfer = new NetFileTransfer(this);
   return *mFileTransfer;
}

void NetConnection::fileDownloadsComplete()
{
   // A failure here is reported at once, without waiting for the error check in readDataPacket.
   if (mGhostReceiver && !mGhostReceiver->fileDownloadsComplete())
      connectionError(getPacketError());
}

void NetConnection::onConnectionMessage(U32 type, U32 sequence, U32 argument)
{
   // Messages to the receiving side need its structures.
   const bool toReceiver = type == GhostAlwaysBatchEnd || type == EndGhosting || type == GhostAlwaysStarting ||
                           type == NetFileTransfer::NoFileMessage || type == NetFileTransfer::FileSizeMessage;
   if (toReceiver && !mGhostReceiver)
   {
      setPacketError("%s", InvalidPacket);
      return;
   }
   switch (type)
   {
   case GhostAlwaysBatchEnd:
      mGhostReceiver->endGhostAlwaysBatch(sequence);
      break;
   case GhostAlwaysDone:
      if (!mGhostSender || sequence != mGhostSender->getGhostingSequence())
         break;
      // The script callback runs before updates start, so what it does comes ahead of the first
      // ordinary ghost update.
      Con::executef(this, 1, "onGhostAlwaysObjectsReceived");
      Con::printf("Ghost Always objects received.");
      mGhostSender->startSendingUpdates();
      break;
   case EndGhosting:
      mGhostReceiver->clearGhosts();
      break;
   case GhostAlwaysStarting:
   {
      char count[Number::TextSize];
      Number::formatInt(count, argument);
      Con::executef(2, "onGhostAlwaysStarted", count);
      break;
   }
   case NetFileTransfer::NoFileMessage:
      getFileTransfer().sendNextRequest();
      break;
   case NetFileTransfer::FileSizeMessage:
      // For this message the sequence field carries the file size, not a ghosting round.
      getFileTransfer().fileSizeReceived(sequence);
      break;
   default:
      break;
   }
}
