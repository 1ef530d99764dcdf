// NetGhostReceiver: the receiving (ghost-from) side of a connection's ghosting. It keeps the
// local ghost of every ghost index, reads the ghost section of data packets (new ghosts,
// updates, kills), and registers the ghost-always objects that arrived as events in their
// order, pausing for file downloads when one of them misses files.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/net/netObject.h"

class BitStream;
class NetConnection;

class NetGhostReceiver
{
public:
   static constexpr U32 MaxGhostCount = 4096;
   static constexpr U32 GhostIndexBitSize = 12;

   explicit NetGhostReceiver(NetConnection* connection);
   ~NetGhostReceiver();
   NetGhostReceiver(const NetGhostReceiver&) = delete;
   NetGhostReceiver& operator=(const NetGhostReceiver&) = delete;

   // Reads the ghost section; a bad one sets the packet error and stops.
   void readGhosts(BitStream& stream);

   // The local ghost of that index, or none.
   NetObject* resolveGhost(S32 index) const;
   S32 getGhostsActive() const { return mGhostsActive; }
   U32 getGhostingSequence() const { return mGhostingSequence; }

   // A ghost-always object made by its event joins the waiting list.
   void ghostAlwaysObjectArrived(NetObject* object, S32 index);
   // The end of a ghost-always batch.
   void endGhostAlwaysBatch(U32 sequence);
   // Registers the waiting objects in order; false when one failed and no download resumes it
   // (the packet error then says why).
   bool loadNextGhostAlwaysObject(bool newFiles);
   // After the last missing file arrived: the waiting objects are registered again.
   bool fileDownloadsComplete();
   // Counts a file the download brought.
   void noteFileDownloaded() { mFilesDownloaded++; }

   // Ghosting ended: every local ghost is deleted and the waiting objects destroyed.
   void clearGhosts();
   void destroyWaitingObjects();

   // The ghosting sequence, the class of every local ghost, then each one's full state.
   void writeDemoState(BitStream& stream);
   void readDemoState(BitStream& stream);

   // True while a ghost-always object registers after files were downloaded for it.
   static bool isRegisteringWithNewFiles() { return smRegisteringWithNewFiles; }

private:
   struct Waiting
   {
      NetObject* object; // none marks the end of a batch
      S32 index;
   };

   // Makes a ghost of the class id read from the stream; none (packet error set) when the id
   // is not a network object class.
   NetObject* createGhost(BitStream& stream, S32 index);
   // Registers a made ghost into its slot, a member of the connection's group.
   bool adoptGhost(NetObject* ghost, S32 index);
   void appendWaiting(Waiting entry);

   NetConnection* mConnection;
   std::vector<SimObjectPtr<NetObject>> mLocalGhosts;
   S32 mGhostsActive = 0;
   U32 mGhostingSequence = 0;
   std::vector<Waiting> mWaiting;
   U32 mFilesDownloaded = 0;
   std::string mSavedPacketError;

   static bool smRegisteringWithNewFiles;
};
