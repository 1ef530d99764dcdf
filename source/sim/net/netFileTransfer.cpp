// A connection's file transfer: requests, the served file's chunks and the saved downloads.
#include "sim/net/netFileTransfer.h"

#include <cstring>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/numberConversion.h"
#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/net/fileTransferEvents.h"
#include "sim/net/netConnection.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/peerText.h"

namespace
{
const char* const NeverDownloadVariable = "$NetConnection::neverDownloadFiles";
const char* const NeverUploadVariable = "$NetConnection::neverUploadFiles";
const char* const InvalidChunkError = "Invalid file chunk from server.";

// Extensions of the files a connection may carry: images, sounds, shapes and chunk files.
const char* const DataExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".bm8",
                                      ".dbm", ".wav", ".ogg", ".dts", ".dsq", ".chunk"};
} // namespace

NetFileTransfer::~NetFileTransfer()
{
   closeUpload();
   freeDownload();
   for (char* path : mMissingFiles)
      Memory::free(path);
}

// Accepts relative paths with forward slashes only. The extension is sought behind the last slash
// and from the last dot, ignoring case: "a/b.PNG" passes, "x.png.cs" and "shapes.dts/readme" do
// not. Two dots in a row are refused anywhere, even inside a name.
bool NetFileTransfer::isTransferablePath(const char* path)
{
   if (!path || !*path || strLength(path) > MaxPathLength || path[0] == '/' || strFindChar(path, ':') ||
       strFindChar(path, '\\') || strFindString(path, ".."))
      return false;
   const char* name = strFindCharReverse(path, '/');
   const char* extension = strFindCharReverse(name ? name + 1 : path, '.');
   if (!extension)
      return false;
   for (const char* allowed : DataExtensions)
      if (strCompareNoCase(extension, allowed) == 0)
         return true;
   return false;
}

// ---- Client side -------------------------------------------------------------------------

void NetFileTransfer::addMissingFiles(Vector<char*>& files)
{
   // The strings themselves change hands: this object frees them with Memory::free, and the
   // caller's list is emptied so that they have one owner.
   for (char* path : files)
      mMissingFiles.push_back(path);
   files.clear();
   sendNextRequest();
}

void NetFileTransfer::sendNextRequest()
{
   const bool neverDownload = Con::getBoolVariable(NeverDownloadVariable);
   // Only the head of the list is tested, again and again, until a file that is really missing
   // stands there. With downloads off, or no resource manager, the whole list drains and the
   // downloads count as complete.
   while (!mMissingFiles.empty() &&
          (neverDownload || !gResourceManager || gResourceManager->find(mMissingFiles[0])))
      dropFirstMissingFile();
   if (mMissingFiles.empty())
   {
      mConnection->fileDownloadsComplete();
      return;
   }
   FileDownloadRequestEvent* request = new FileDownloadRequestEvent(mMissingFiles);
   for (const char* path : request->getPaths())
      Con::printf("Sending request for file %s", PeerText(path).get());
   mConnection->postNetEvent(request);
}

void NetFileTransfer::fileSizeReceived(U32 size)
{
   // The message names no file: the size belongs to the first missing one. The limit is tested
   // before the size is used to allocate.
   if (mMissingFiles.empty() || size > MaxFileSize)
   {
      NetConnection::setPacketError("%s", InvalidChunkError);
      return;
   }
   freeDownload();
   mDownloadBuffer = static_cast<U8*>(Memory::alloc(size ? size : 1));
   mReceiving = true;
   mFileSize = size;
   mFileOffset = 0;
   // An empty file has no chunk to wait for.
   if (size == 0)
      saveDownloadedFile();
}

void NetFileTransfer::chunkReceived(const U8* data, U32 count)
{
   if (mMissingFiles.empty())
   {
      NetConnection::setPacketError("%s", InvalidChunkError);
      return;
   }
   // An empty chunk means the server does not have the first file. If A and B were requested and
   // only B exists, this drops A, so the size that follows applies to B. No new request is made
   // here.
   if (count == 0)
   {
      freeDownload();
      dropFirstMissingFile();
      return;
   }
   // The offset never exceeds the size, so the subtraction cannot wrap. With 60 of 100 bytes
   // received, 40 more complete the file and 41 are refused.
   if (!mReceiving || count > mFileSize - mFileOffset)
   {
      NetConnection::setPacketError("%s", InvalidChunkError);
      return;
   }
   std::memcpy(mDownloadBuffer + mFileOffset, data, count);
   mFileOffset += count;
   if (mFileOffset < mFileSize)
   {
      char received[Number::TextSize];
      char size[Number::TextSize];
      Number::formatInt(received, S32(mFileOffset));
      Number::formatInt(size, S32(mFileSize));
      Con::executef(4, "onFileChunkReceived", mMissingFiles[0], received, size);
      return;
   }
   saveDownloadedFile();
}

void NetFileTransfer::saveDownloadedFile()
{
   // Points into the list, so it must not be used after dropFirstMissingFile, which frees it.
   const char* path = mMissingFiles[0];
   Con::printf("Saving file %s.", PeerText(path).get());
   FileStream stream;
   if (!isTransferablePath(path) || !gResourceManager || !gResourceManager->openFileForWrite(stream, path))
   {
      NetConnection::setPacketError("Couldn't open file downloaded by server.");
      return;
   }
   stream.write(mFileSize, mDownloadBuffer);
   stream.close();
   dropFirstMissingFile();
   freeDownload();
   if (NetGhostReceiver* receiver = mConnection->getGhostReceiver())
      receiver->noteFileDownloaded();
   sendNextRequest();
}

void NetFileTransfer::dropFirstMissingFile()
{
   Memory::free(mMissingFiles[0]);
   mMissingFiles.erase(U32(0));
}

void NetFileTransfer::freeDownload()
{
   Memory::free(mDownloadBuffer);
   mDownloadBuffer = nullptr;
   mReceiving = false;
}

// ---- Server side -------------------------------------------------------------------------

void NetFileTransfer::requestReceived(const Vector<char*>& paths)
{
   // One request yields at most one file. Each path before it has been answered by an empty chunk,
   // and those after it stay on the client's list for its next request.
   for (const char* path : paths)
      if (sendFile(path))
         return;
   sendFile(nullptr);
}

bool NetFileTransfer::sendFile(const char* path)
{
   if (!path)
   {
      mConnection->postConnectionMessage(NoFileMessage, 0, 0);
      return false;
   }
   closeUpload();
   // A server that never uploads answers each path as one it does not have: the client drops
   // it, where a bare "no file" message would only make it ask for the same path again, and
   // every request would be answered by more messages than it held paths.
   const bool refused = Con::getBoolVariable(NeverUploadVariable);
   if (!refused && isTransferablePath(path) && gResourceManager)
      mUploadStream = gResourceManager->openStream(path);
   if (!mUploadStream)
   {
      if (mConnection->mayLogPeerLine())
         Con::printf(refused ? "Not sending file '%s': uploads are off." : "No such file '%s'.", PeerText(path).get());
      mConnection->postNetEvent(new FileChunkEvent(nullptr, 0));
      return false;
   }
   if (mConnection->mayLogPeerLine())
      Con::printf("Sending file '%s'.", PeerText(path).get());
   mFileSize = mUploadStream->getStreamSize();
   mFileOffset = 0;
   // The size must be posted ahead of the chunks, since the client refuses data before it knows
   // the size.
   mConnection->postConnectionMessage(FileSizeMessage, mFileSize, 0);
   // A short file runs out before the loop ends: one call closes the stream and the rest return at
   // once.
   for (U32 i = 0; i < ChunksInFlight; i++)
      sendNextChunk();
   return true;
}

void NetFileTransfer::sendNextChunk()
{
   if (!mUploadStream)
      return;
   if (mFileOffset >= mFileSize)
   {
      closeUpload();
      return;
   }
   U8 data[ChunkSize];
   // The last chunk carries just the remainder. The count is never 0 here, which matters because
   // an empty chunk tells the client that the file is missing.
   const U32 count = mFileSize - mFileOffset < ChunkSize ? mFileSize - mFileOffset : ChunkSize;
   if (!mUploadStream->read(count, data))
   {
      Con::errorf("NetFileTransfer - could not read the file being sent.");
      closeUpload();
      return;
   }
   mFileOffset += count;
   mConnection->postNetEvent(new FileChunkEvent(data, count));
}

void NetFileTransfer::closeUpload()
{
   if (mUploadStream)
      gResourceManager->closeStream(mUploadStream);
   mUploadStream = nullptr;
}
