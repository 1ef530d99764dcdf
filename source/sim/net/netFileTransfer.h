// NetFileTransfer: one connection's file transfer. The client side asks its server for the
// files a ghost-always object missed, one file at a time, and saves each as it completes; the
// server side answers from its own resource tree in chunks of ChunkSize bytes, keeping
// ChunksInFlight of them unacknowledged. Only data files travel: see isTransferablePath.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class NetConnection;
class Stream;

class NetFileTransfer
{
public:
   static constexpr U32 ChunkSize = 63;
   static constexpr U32 MaxRequestPaths = 31;
   static constexpr U32 MaxPathLength = 255;
   static constexpr U32 ChunksInFlight = 32;
   // The largest file a client accepts; a larger announced size is a packet error.
   static constexpr U32 MaxFileSize = 16u * 1024u * 1024u;

   // Connection messages of the transfer.
   enum Message : U32
   {
      NoFileMessage = 4,   // to the client: nothing was sent, ask again
      FileSizeMessage = 5, // to the client: the size of the file that follows
   };

   explicit NetFileTransfer(NetConnection* connection) : mConnection(connection) {}
   ~NetFileTransfer();
   NetFileTransfer(const NetFileTransfer&) = delete;
   NetFileTransfer& operator=(const NetFileTransfer&) = delete;

   // A relative path without "..", drive or backslash whose extension names a data file
   // (images, sounds, shapes, chunk files): never a script or a preference file.
   static bool isTransferablePath(const char* path);

   // ---- Client side ---------------------------------------------------------------------

   // Takes the paths to fetch (appended to those still waiting) and asks for the first.
   void addMissingFiles(Vector<char*>& files);
   // Drops the paths that are now found (all of them when the client never downloads); asks
   // for up to MaxRequestPaths of the rest, or reports the downloads complete.
   void sendNextRequest();
   // The size of the file about to arrive.
   void fileSizeReceived(U32 size);
   // A chunk of the file being received; a count of 0 means the server has no such file.
   void chunkReceived(const U8* data, U32 count);
   U32 getMissingFileCount() const { return mMissingFiles.size(); }

   // ---- Server side ---------------------------------------------------------------------

   // Sends the first of the paths that opens, or tells the client there was none.
   void requestReceived(const Vector<char*>& paths);
   // Sends one more chunk of the open file, or closes it when it is all sent.
   void sendNextChunk();

private:
   bool sendFile(const char* path);
   void closeUpload();
   void freeDownload();
   void dropFirstMissingFile();
   void saveDownloadedFile();

   NetConnection* mConnection;
   Vector<char*> mMissingFiles;
   Stream* mUploadStream = nullptr;
   U8* mDownloadBuffer = nullptr;
   bool mReceiving = false;
   U32 mFileSize = 0;
   U32 mFileOffset = 0;
};
