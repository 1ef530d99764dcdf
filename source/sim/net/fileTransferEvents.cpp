// The file transfer's request and chunk events.
#include "sim/net/fileTransferEvents.h"

#include <cstring>

#include "core/bitStream.h"
#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/net/netConnection.h"

// Moves files from server to client in two kinds of event: the client's request lists paths, and
// the server's chunks carry the bytes. On arrival each event passes its content to the
// connection's file transfer object. Sending is paced by delivery, as a chunk reported as
// delivered triggers the next one.
IMPLEMENT_NET_EVENT_CLASS_DIR(FileDownloadRequestEvent, NetEvent::DirClientToServer);
IMPLEMENT_NET_EVENT_CLASS_DIR(FileChunkEvent, NetEvent::DirServerToClient);

FileDownloadRequestEvent::FileDownloadRequestEvent(const Vector<char*>& paths)
{
   // Paths beyond MaxRequestPaths are dropped, which keeps the count within the range pack writes.
   for (U32 i = 0; i < paths.size() && i < NetFileTransfer::MaxRequestPaths; i++)
      addPath(paths[i]);
}

FileDownloadRequestEvent::~FileDownloadRequestEvent()
{
   // The event owns these copies, made by addPath.
   for (char* path : mPaths)
      Memory::free(path);
}

void FileDownloadRequestEvent::addPath(const char* path)
{
   // Cutting to MaxPathLength gives the stored path the same limit that pack uses, and the
   // caller's text is left untouched.
   char cut[NetFileTransfer::MaxPathLength + 1];
   strCopyN(cut, path, sizeof(cut) - 1);
   cut[sizeof(cut) - 1] = 0;
   mPaths.push_back(strDuplicate(cut, __FILE__, __LINE__));
}

void FileDownloadRequestEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeUnsignedInRange(mPaths.size(), 0, NetFileTransfer::MaxRequestPaths);
   for (const char* path : mPaths)
      stream->writeString(path, NetFileTransfer::MaxPathLength);
}

void FileDownloadRequestEvent::unpack(NetConnection*, BitStream* stream)
{
   const U32 count = stream->readUnsignedInRange(0, NetFileTransfer::MaxRequestPaths);
   // The validity test ends the loop when the packet runs out before the announced number of paths
   // has been read.
   for (U32 i = 0; i < count && stream->isValid(); i++)
   {
      char path[256];
      stream->readString(path);
      addPath(path);
   }
}

void FileDownloadRequestEvent::process(NetConnection* connection)
{
   connection->getFileTransfer().requestReceived(mPaths);
}

FileChunkEvent::FileChunkEvent(const U8* data, U32 count) : mCount(count)
{
   // An empty chunk copies nothing, so data is not touched when count is 0.
   if (count)
      std::memcpy(mData, data, count);
}

void FileChunkEvent::pack(NetConnection*, BitStream* stream)
{
   // The count goes first because unpack needs it to know how many bytes follow.
   stream->writeUnsignedInRange(mCount, 0, NetFileTransfer::ChunkSize);
   stream->write(mCount, mData);
}

void FileChunkEvent::unpack(NetConnection*, BitStream* stream)
{
   mCount = stream->readUnsignedInRange(0, NetFileTransfer::ChunkSize);
   stream->read(mCount, mData);
}

void FileChunkEvent::process(NetConnection* connection)
{
   connection->getFileTransfer().chunkReceived(mData, mCount);
}

void FileChunkEvent::onDelivered(NetConnection* connection, bool madeIt)
{
   // A lost chunk does not advance the transfer from here, and a connection already removed is not
   // asked to send more.
   if (madeIt && !connection->isRemoved())
      connection->getFileTransfer().sendNextChunk();
}
