// The events of a file transfer: a client's request for up to 31 paths, accepted only from a
// client, and a server's chunk of up to 63 bytes, accepted only from a server.
#pragma once

#include "core/vector.h"
#include "sim/net/netEvent.h"
#include "sim/net/netFileTransfer.h"

class FileDownloadRequestEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(FileDownloadRequestEvent, NetEvent);

   FileDownloadRequestEvent() = default;
   // Copies the first MaxRequestPaths paths, each cut to MaxPathLength characters.
   explicit FileDownloadRequestEvent(const Vector<char*>& paths);
   ~FileDownloadRequestEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   const Vector<char*>& getPaths() const { return mPaths; }

private:
   void addPath(const char* path);

   Vector<char*> mPaths;
};

class FileChunkEvent : public NetEvent
{
public:
   DECLARE_CONSOLE_CLASS(FileChunkEvent, NetEvent);

   FileChunkEvent() = default;
   FileChunkEvent(const U8* data, U32 count);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   // A delivered chunk makes room for the next one.
   void onDelivered(NetConnection* connection, bool madeIt) override;

   U32 getCount() const { return mCount; }

private:
   U8 mData[NetFileTransfer::ChunkSize] = {};
   U32 mCount = 0;
};
