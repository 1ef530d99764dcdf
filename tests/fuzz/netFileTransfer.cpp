// Fuzzes the file transfer's messages. The first byte picks the side: a server-side connection
// reads and serves a download request, or a client-side connection that asked for one file
// reads a run of file-size messages and chunks. A bad input only sets the packet error; a client
// never holds more than the one path it asked for and never writes outside the game's folder.
#include "core/resManager.h"
#include "netFuzzSupport.h"
#include "sim/net/fileTransferEvents.h"
#include "sim/net/netFileTransfer.h"
#include "platform/platformString.h"

using FuzzSupport::check;

namespace
{
constexpr U32 MaxSteps = 64;

void serveRequest(NetConnection* server, BitStream& stream)
{
   FileDownloadRequestEvent request;
   request.unpack(server, &stream);
   check(request.getPaths().size() <= NetFileTransfer::MaxRequestPaths);
   if (stream.isValid() && !NetConnection::hasPacketError())
      request.process(server);
}

void receiveFile(NetConnection* client, BitStream& stream)
{
   Vector<char*> files;
   files.push_back(strDuplicate("fuzzGame/data/asked.png", __FILE__, __LINE__));
   client->startFileDownloads(files);
   NetFileTransfer& transfer = client->getFileTransfer();
   for (U32 step = 0; step < MaxSteps && stream.isValid() && !NetConnection::hasPacketError(); step++)
   {
      if (stream.readFlag())
      {
         U32 size = 0;
         stream.read(&size);
         transfer.fileSizeReceived(size % (NetFileTransfer::MaxFileSize * 2));
      }
      else
      {
         FileChunkEvent chunk;
         chunk.unpack(client, &stream);
         check(chunk.getCount() <= NetFileTransfer::ChunkSize);
         if (stream.isValid())
            chunk.process(client);
      }
      check(transfer.getMissingFileCount() <= 1);
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   NetFuzz::start();
   if (!gResourceManager)
   {
      ResourceManager::create();
      gResourceManager->setWritablePaths("fuzzNoWritableFolder");
   }
   if (size == 0)
      return 0;
   SimObjectPtr<NetConnection> connection = NetFuzz::registeredConnection();
   connection->setTypeFlag(NetConnection::NetworkConnection);
   std::vector<U8> body(data + 1, data + size);
   BitStream stream(body.data(), S32(body.size()));
   if (data[0] & 1)
   {
      connection->setTypeFlag(NetConnection::ConnectionToServer);
      connection->setGhostFrom(true);
      receiveFile(connection, stream);
   }
   else
      serveRequest(connection, stream);
   connection->deleteObject();
   NetConnection::clearPacketError();
   return 0;
}
